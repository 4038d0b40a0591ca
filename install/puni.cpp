// The rollback: confirmation, the restore queue in wininit.ini and the
// restart prompt; and the deletion of the rollback folder.
#include "install/puni.h"

#include <windows.h>

#include <string>

#include "platform/runtime.h"
#include "services/convert.h"
#include "services/files.h"
#include "services/registry.h"

namespace {

constexpr int kConfirmTemplate = 1011;
constexpr int kRestartDialogOrdinal = 59;
constexpr int kConfirmText = 12295;
constexpr int kHiddenItems[] = {12291, 12807, 7, 12292, 12293, 12294};
constexpr size_t kTextLimit = 255;
constexpr DWORD kDeletionWaitMs = 30000;
constexpr size_t kOriginListLimit = 1u << 20;

constexpr long kTitleId = 5;
constexpr long kRollbackActionId = 107;

// The process of a started folder deletion that nobody has waited for yet.
DWORD g_deletionPid = 0;

std::string RollbackName()
{
    return Registry::GetString(HKEY_LOCAL_MACHINE, keys::Rollback, "Name");
}

// The system's restart prompt; its prompt text is the system's own.
void RestartPrompt()
{
    HMODULE shell = LoadLibraryA("shell32.dll");
    if (!shell) return;
    typedef int(WINAPI * RestartDialogFn)(HWND, const void*, DWORD);
    auto restart = reinterpret_cast<RestartDialogFn>(
        reinterpret_cast<void*>(GetProcAddress(shell, MAKEINTRESOURCEA(kRestartDialogOrdinal))));
    if (restart) restart(nullptr, nullptr, EWX_REBOOT);
}

// Our own confirmation where the shell has no dialog to borrow.
void ConfirmWithMessageBox()
{
    const std::string text = ui::LoadResString(kRollbackActionId) + ": " + RollbackName() + "?";
    const std::string caption = ui::LoadResString(kTitleId);
    if (MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
        IDYES)
        DoRollback();
}

bool IsAbsoluteFolder(const std::string& p)
{
    const bool drive = p.size() >= 3 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) &&
                       p[1] == ':' && p[2] == '\\';
    const bool unc = p.size() >= 3 && p[0] == '\\' && p[1] == '\\' && p[2] != '\\';
    if (!drive && !unc) return false;
    if (p.find_first_of("*?\"<>|") != std::string::npos) return false;
    return p.find("\\..") == std::string::npos && p.find("\\.\\") == std::string::npos;
}

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// An 8.3 name: up to 8 characters, optionally a dot and up to 3 more, none
// of them a blank or a character that short names exclude.
bool IsShortName(const std::string& name)
{
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (unsigned char c : name)
        if (c <= ' ' || std::string("\"*+,/:;<=>?[\\]|").find(static_cast<char>(c)) != std::string::npos) return false;
    return true;
}

}  // namespace

std::string RollbackText(const std::string& text, const std::string& name)
{
    std::string s = convert::Replace(text, "%1", name);
    if (s.size() > kTextLimit) s.resize(kTextLimit);
    return s;
}

void ShowRollbackDialog()
{
    HMODULE shell = LoadLibraryA("shell32.dll");
    // Wine's shell32 has no such template: our own question stands in.
    if (!shell || !FindResourceA(shell, MAKEINTRESOURCEA(kConfirmTemplate), MAKEINTRESOURCEA(5))) {
        ConfirmWithMessageBox();
        return;
    }
    DialogBoxParamA(shell, MAKEINTRESOURCEA(kConfirmTemplate), nullptr, RollbackDlgProc, 0);
}

INT_PTR CALLBACK RollbackDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
{
    switch (uMsg) {
    case WM_INITDIALOG: {
        for (int id : kHiddenItems) ShowWindow(GetDlgItem(hDlg, id), SW_HIDE);
        HWND item = GetDlgItem(hDlg, kConfirmText);
        char buf[kTextLimit] = {};
        GetWindowTextA(item, buf, static_cast<int>(kTextLimit));
        SetWindowTextA(item, RollbackText(buf, RollbackName()).c_str());
        break;
    }
    case WM_COMMAND:
        EndDialog(hDlg, 0);
        if (wParam == IDYES) DoRollback();
        break;
    default:
        break;
    }
    return 0;
}

void DoRollback()
{
    const std::string folder = RollbackFolder();
    if (!folder.empty()) QueueRestore(folder);
    RestartPrompt();
}

std::vector<CopyOrigin> ReadOrigins(const std::string& folder)
{
    std::vector<CopyOrigin> origins;
    HANDLE h = CreateFileA((folder + "\\" + kOriginList).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return origins;
    std::string text;
    char buf[4096];
    DWORD got = 0;
    while (text.size() < kOriginListLimit && ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        text.append(buf, got);
    CloseHandle(h);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // Copy names never hold "=": the first one ends the name.
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        CopyOrigin o{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
        if (!o.copy.empty() && IsAbsoluteFolder(o.original)) origins.push_back(o);
    }
    return origins;
}

bool RecordOrigin(const std::string& folder, const std::string& copy, const std::string& original)
{
    HANDLE h = CreateFileA((folder + "\\" + kOriginList).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    SetFilePointer(h, 0, nullptr, FILE_END);
    const std::string line = copy + " = " + original + "\r\n";
    DWORD put = 0;
    const bool ok = WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &put, nullptr) && put == line.size();
    CloseHandle(h);
    return ok;
}

void QueueRestore(const std::string& folder)
{
    // Without windir every destination would lie at the root of the drive.
    if (ui::Environ("windir").empty()) return;
    const std::string win = WinDirSlash();
    const std::vector<CopyOrigin> origins = ReadOrigins(folder);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string f = StripNulls(std::string(fd.cFileName, sizeof fd.cFileName));
        if (lstrcmpiA(f.c_str(), kOriginList) == 0) continue;
        const std::string copy = folder + "\\" + f;
        const CopyOrigin* origin = nullptr;
        for (const CopyOrigin& o : origins)
            if (lstrcmpiA(o.copy.c_str(), f.c_str()) == 0) origin = &o;
        if (origin) {
            // Back where it came from, and only there.
            QueueRename(copy, origin->original);
            continue;
        }
        if (FileExists(win + f)) QueueRename(copy, win + f);
        if (FileExists(win + "system\\" + f)) QueueRename(copy, win + "system\\" + f);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
}

void QueueRename(const std::string& source, const std::string& destination)
{
    const std::string dest = ShortDestination(destination);
    const std::string src = ShortPath(source);
    // A line with an empty side would tell Windows to delete or to do
    // something undefined at the next start.
    if (dest.empty() || src.empty()) return;
    WritePrivateProfileStringA("rename", dest.c_str(), src.c_str(), "wininit.ini");
}

std::string ShortDestination(const std::string& path)
{
    const std::string existing = ShortPath(path);
    if (!existing.empty()) return existing;
    const size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) return std::string();
    const std::string name = path.substr(slash + 1);
    // Windows carries the list out before long names exist: a file that is
    // gone can only come back under a name that is its own short form.
    if (!IsShortName(name)) return std::string();
    const std::string parent = ShortPath(path.substr(0, slash == 2 ? 3 : slash));
    if (parent.empty()) return std::string();
    return parent + (parent.back() == '\\' ? "" : "\\") + name;
}

std::string WinDirSlash()
{
    return ui::Environ("windir") + "\\";
}

std::string ShortPath(const std::string& path)
{
    char buf[kTextLimit] = {};
    DWORD n = GetShortPathNameA(path.c_str(), buf, static_cast<DWORD>(kTextLimit));
    if (n == 0 || n >= kTextLimit) return std::string();
    return std::string(buf);
}

std::string RollbackFolder()
{
    std::string windir = ui::Environ("windir");
    while (windir.size() > 3 && windir.back() == '\\') windir.pop_back();
    if (!IsAbsoluteFolder(windir) || windir.back() == '\\') return std::string();
    return windir + "\\rollback";
}

void DeleteRollbackFolder()
{
    const std::string folder = RollbackFolder();
    if (folder.empty()) return;
    // The path goes in expanded: not every interpreter expands %windir% on
    // its command line, and this is the path that was checked.
    const std::string target = folder.find(' ') == std::string::npos ? folder : "\"" + folder + "\"";
    ui::StartResult r = ui::StartProcess("command.com /c deltree /Y " + target + " >nul", ui::WindowStyle::Hidden);
    if (r.ok) {
        g_deletionPid = r.pid;
        return;
    }
    // No command interpreter (Wine has none): the same deletion, here and now.
    RemoveRollbackFolderNow(folder);
}

void WaitForRollbackDeletion()
{
    if (g_deletionPid == 0) return;
    const DWORD pid = g_deletionPid;
    g_deletionPid = 0;
    const DWORD start = GetTickCount();
    while (GetProcessVersion(pid) != 0 && GetTickCount() - start < kDeletionWaitMs) {
        ui::DoEvents();
        Sleep(20);
    }
    // An interpreter without deltree (the NT family's) leaves the folder.
    const std::string folder = RollbackFolder();
    if (!folder.empty()) RemoveRollbackFolderNow(folder);
}

bool RemoveRollbackFolderNow(const std::string& folder)
{
    const std::string expected = RollbackFolder();
    if (expected.empty() || folder != expected) return false;
    const DWORD attr = GetFileAttributesA(folder.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES) return true;
    // A link would lead the deletion into some other folder.
    if (!(attr & FILE_ATTRIBUTE_DIRECTORY) || (attr & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::string path = folder + "\\" + StripNulls(std::string(fd.cFileName, sizeof fd.cFileName));
            // Read-only copies too; a linked file's target is left as it is.
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY) && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
    return GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES;
}
