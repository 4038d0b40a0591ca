// Cleanup after an uninstaller that left its entry behind (or could not
// run): the Windows Installer data, the entry's registry keys and the
// program folder, which goes to the Recycle Bin.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "mainwindow/frmAppWiz.h"
#include "mainwindow/paneactions.h"
#include "platform/runtime.h"
#include "services/convert.h"
#include "services/registry.h"
#include "services/shell.h"

namespace {

constexpr COLORREF kCleaning = RGB(0, 128, 48);
constexpr DWORD kAfterToolPause = 500;
constexpr DWORD kAfterKeysPause = 400;
constexpr DWORD kAfterFolderPause = 200;
constexpr size_t kShortestKeyName = 3;
// FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI | FOF_WANTNUKEWARNING
constexpr FILEOP_FLAGS kRecycleFlags = 0x4450;

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string FullPath(const std::string& path)
{
    char buf[MAX_PATH] = "";
    char* file = nullptr;
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buf, &file);
    return (n == 0 || n >= MAX_PATH) ? std::string() : std::string(buf, n);
}

std::string ShortPath(const std::string& path)
{
    char buf[MAX_PATH] = "";
    const DWORD n = GetShortPathNameA(path.c_str(), buf, MAX_PATH);
    return (n == 0 || n >= MAX_PATH) ? std::string() : std::string(buf, n);
}

std::string WithSlash(std::string path)
{
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return convert::ToLower(path) + "\\";
}

// The two spellings under which a folder can be compared: its full long
// form and, when it exists, its 8.3 form; lower case, one trailing "\".
struct Spellings {
    std::string full, brief;
};

Spellings SpellingsOf(const std::string& path)
{
    Spellings s;
    const std::string full = FullPath(path);
    if (full.empty()) return s;
    s.full = WithSlash(full);
    const std::string brief = ShortPath(full);
    if (!brief.empty()) s.brief = WithSlash(brief);
    return s;
}

// a is b or a folder above it.
bool IsAtOrAbove(const std::string& a, const std::string& b)
{
    return !a.empty() && !b.empty() && b.compare(0, a.size(), a) == 0;
}

// Folders that Cleanup never removes, nor any folder above them.
std::vector<std::string> ProtectedFolders()
{
    std::vector<std::string> folders;
    auto add = [&folders](const std::string& path) {
        if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') folders.push_back(path);
    };
    const std::string windir = ui::Environ("windir");
    add(windir);
    for (const char* sub : {"system", "system32", "syswow64", "command", "inf", "fonts", "profiles"})
        add(windir + "\\" + sub);
    for (const char* var : {"SystemRoot", "USERPROFILE", "ALLUSERSPROFILE", "PUBLIC", "ProgramData",
                            "APPDATA", "LOCALAPPDATA", "TEMP", "TMP", "ProgramFiles", "ProgramFiles(x86)",
                            "CommonProgramFiles", "CommonProgramFiles(x86)"})
        add(ui::Environ(var));
    const std::string programFiles = GetProgramFilesDir();
    add(programFiles);
    add(programFiles + "\\common files");
    // The shell's own folders: desktop, start menu, documents, fonts and
    // the like, for this user and for all users.
    for (long csidl : {0x02L, 0x05L, 0x06L, 0x07L, 0x08L, 0x09L, 0x0BL, 0x10L, 0x14L, 0x15L, 0x16L, 0x17L,
                       0x18L, 0x19L, 0x1AL, 0x1CL, 0x23L, 0x24L, 0x25L, 0x26L, 0x28L, 0x2BL, 0x2EL})
        add(GetSpecialFolder(csidl));
    add(ui::AppPath());
    return folders;
}

}  // namespace

bool IsWindowsInstallerEntry(const std::string& uninstallString)
{
    return convert::ToLower(uninstallString).find("msiexec") != std::string::npos;
}

std::string MsizapCommand(const std::string& appFolder, const std::string& keyName)
{
    // A quote in the name would end the argument and pass the rest as switches.
    if (keyName.find('"') != std::string::npos || appFolder.find('"') != std::string::npos) return "";
    std::string tool = appFolder;
    if (tool.empty() || tool.back() != '\\') tool += '\\';
    tool += "msizap.exe";
    // Quoted, so that a folder with blanks cannot start another program.
    return "\"" + tool + "\" TW! \"" + keyName + "\"";
}

bool MayRecycleFolder(const std::string& folder)
{
    if (folder.size() < 4 || !IsLetter(folder[0]) || folder[1] != ':' || folder[2] != '\\') return false;
    if (folder.find_first_of("*?\"<>|") != std::string::npos) return false;
    const Spellings f = SpellingsOf(folder);
    // "x:\" and its like, once "." and ".." are resolved.
    if (f.full.size() <= 3) return false;
    const DWORD attributes = GetFileAttributesA(f.full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    for (const std::string& path : ProtectedFolders()) {
        const Spellings p = SpellingsOf(path);
        for (const std::string* mine : {&f.full, &f.brief})
            for (const std::string* theirs : {&p.full, &p.brief})
                if (IsAtOrAbove(*mine, *theirs)) return false;
    }
    return true;
}

void frmAppWiz::cmdCleanup_Click()
{
    cmdFinish->SetVisible(false);
    cmdCleanup->SetVisible(false);
    lblHelper->SetForeColor(kCleaning);
    ui::Font font = lblHelper->GetFont();
    font.Bold = true;
    lblHelper->SetFont(font);

    if (IsWindowsInstallerEntry(SelUninstallString)) {
        lblHelper->SetText(Localized(60));
        const std::string command = MsizapCommand(ui::AppPath(), SelKeyName);
        if (!command.empty()) {
            const ui::StartResult tool = ui::StartProcess(command, ui::WindowStyle::MinimizedNoFocus);
            if (tool.ok)
                while (ProcessRunning(static_cast<long>(tool.pid))) ui::DoEvents();
        }
        Sleep(kAfterToolPause);
    }

    lblHelper->SetText(Localized(61));
    ui::DoEvents();
    ui::DoEvents();
    if (SelKeyName.size() >= kShortestKeyName) {
        Registry::DeleteKey(HKEY_LOCAL_MACHINE, std::string(keys::Uninstall) + "\\" + SelKeyName);
        Registry::DeleteKey(HKEY_LOCAL_MACHINE, std::string(keys::Cache) + "\\" + SelKeyName);
        if (convert::ToLower(SelKeyName) != "microsoft") {
            Registry::DeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\" + SelKeyName);
            Registry::DeleteKey(HKEY_CURRENT_USER, "SOFTWARE\\" + SelKeyName);
        }
        ui::DoEvents();
        Sleep(kAfterKeysPause);
    }

    lblHelper->SetText(Localized(62));
    if (MayRecycleFolder(SelProgramDir)) {
        // The source list ends with two zero bytes.
        std::string from = SelProgramDir;
        from.append(2, '\0');
        SHFILEOPSTRUCTA op = {};
        op.hwnd = Hwnd();
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = kRecycleFlags;
        SHFileOperationA(&op);
    }
    ui::DoEvents();
    Sleep(kAfterFolderPause);
    ui::DoEvents();

    font.Bold = false;
    lblHelper->SetFont(font);
    cmdFinish_Click();
}
