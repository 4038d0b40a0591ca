// The guard over program folders and settings keys: what the size search
// and Cleanup may touch. Every folder is compared in one normalised form.
#include "mainwindow/folderguard.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mainwindow/inventory.h"
#include "mainwindow/inventorydetail.h"
#include "platform/runtime.h"
#include "services/convert.h"
#include "services/files.h"
#include "services/registry.h"
#include "services/shell.h"

using namespace inventory_detail;

namespace {

constexpr const char* kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kProfileList = "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
// CSIDL numbers run from 0 (the desktop) to below 0x40.
constexpr int kLastCsidl = 0x3F;

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The long name of a path element written in its 8.3 form, so that
// "c:\progra~1" is known as the Program Files folder.
std::string LongElement(const std::string& parent, const std::string& element)
{
    const std::string full = parent + element;
    if (full.size() >= MAX_PATH) return element;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(full.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return element;
    FindClose(h);
    return convert::ToLower(fd.cFileName);
}

// a is b or a folder above it (both comparable forms).
bool IsAtOrAbove(const std::string& a, const std::string& b)
{
    return !a.empty() && !b.empty() && b.compare(0, a.size(), a) == 0;
}

std::string Expanded(const std::string& text)
{
    char buf[MAX_PATH] = "";
    const DWORD n = ExpandEnvironmentStringsA(text.c_str(), buf, MAX_PATH);
    return (n == 0 || n > MAX_PATH) ? std::string() : std::string(buf);
}

// A folder the shell names by its CSIDL; the call is looked up at run time
// since not every shell has it.
std::string ShellFolder(int csidl)
{
    typedef BOOL(WINAPI * GetPath)(HWND, LPSTR, int, BOOL);
    HMODULE shell32 = GetModuleHandleA("shell32.dll");
    if (!shell32) shell32 = LoadLibraryA("shell32.dll");
    const auto get = shell32 ? reinterpret_cast<GetPath>(reinterpret_cast<void*>(
                                   GetProcAddress(shell32, "SHGetSpecialFolderPathA")))
                             : nullptr;
    char buf[MAX_PATH] = "";
    if (!get || !get(nullptr, buf, csidl, FALSE)) return "";
    buf[MAX_PATH - 1] = '\0';
    return buf;
}

std::string FromSystem(UINT(WINAPI* get)(LPSTR, UINT))
{
    char buf[MAX_PATH] = "";
    const UINT n = get(buf, MAX_PATH);
    return (n == 0 || n >= MAX_PATH) ? std::string() : std::string(buf, n);
}

std::string TempFolder()
{
    char buf[MAX_PATH] = "";
    const DWORD n = GetTempPathA(MAX_PATH, buf);
    return (n == 0 || n >= MAX_PATH) ? std::string() : std::string(buf, n);
}

// What the guard compares against, read from the system and the registry.
struct FolderFacts {
    std::vector<std::string> inside;  // refused, with all inside them and all above
    std::vector<std::string> exact;   // refused, and every folder above them
    struct Owned {
        std::string key;     // lower case
        std::string folder;  // comparable form
    };
    std::vector<Owned> owned;  // the folders of every uninstall entry
    // Folders resolved while these facts live: entries share the folders
    // above their own.
    std::map<std::string, std::string> resolved;
};

void AddTo(std::vector<std::string>& list, const std::string& path)
{
    const std::string c = ComparableFolder(path);
    if (!c.empty()) list.push_back(c);
}

// The folder of every drive-letter path in a command line. A path is taken
// up to the last backslash before a quote or the end: cut short or run on
// into the arguments, it still lies at or below the folder it names.
std::vector<std::string> CommandFolders(const std::string& command)
{
    std::vector<std::string> folders;
    for (size_t i = 0; i + 2 < command.size(); ++i) {
        if (!IsLetter(command[i]) || command[i + 1] != ':' ||
            (command[i + 2] != '\\' && command[i + 2] != '/'))
            continue;
        if (i > 0 && (IsLetter(command[i - 1]) || (command[i - 1] >= '0' && command[i - 1] <= '9')))
            continue;
        size_t end = command.find('"', i);
        std::string path = command.substr(i, end == std::string::npos ? std::string::npos : end - i);
        for (char& c : path)
            if (c == '/') c = '\\';
        path.erase(path.rfind('\\') + 1);
        folders.push_back(path);
    }
    return folders;
}

void AddSystemFolders(FolderFacts& f)
{
    // The Windows folder in every form the system gives it.
    for (const std::string& w : {ui::Environ("windir"), ui::Environ("SystemRoot"),
                                 FromSystem(GetWindowsDirectoryA), FromSystem(GetSystemDirectoryA),
                                 ShellFolder(0x24), ShellFolder(0x25), ShellFolder(0x29)})
        AddTo(f.inside, w);

    // Program Files and Common Files of both views: a 32-bit program on a
    // 64-bit system is told of the 32-bit folders only, except here.
    std::vector<std::string> programFiles = {
        ui::Environ("ProgramFiles"), ui::Environ("ProgramW6432"), ui::Environ("ProgramFiles(x86)"),
        GetProgramFilesDir(), ShellFolder(0x26), ShellFolder(0x2A)};
    for (const char* value : {"ProgramFilesDir", "ProgramFilesDir (x86)", "ProgramW6432Dir"})
        programFiles.push_back(Registry::GetString(HKEY_LOCAL_MACHINE, kCurrentVersion, value));
    std::vector<std::string> commonFiles = {ui::Environ("CommonProgramFiles"), ui::Environ("CommonProgramW6432"),
                                            ui::Environ("CommonProgramFiles(x86)"), ShellFolder(0x2B),
                                            ShellFolder(0x2C)};
    for (const char* value : {"CommonFilesDir", "CommonFilesDir (x86)", "CommonW6432Dir"})
        commonFiles.push_back(Registry::GetString(HKEY_LOCAL_MACHINE, kCurrentVersion, value));
    for (const std::string& p : programFiles) {
        AddTo(f.exact, p);
        if (!p.empty()) commonFiles.push_back(p + "\\Common Files");
    }
    for (const std::string& c : commonFiles) AddTo(f.inside, c);

    // The profiles, the folders that hold them, and data shared by all users.
    const std::string profile = ui::Environ("USERPROFILE");
    const std::string drive = ui::Environ("SystemDrive");
    std::vector<std::string> exact = {profile, profile + "\\..", ui::Environ("ALLUSERSPROFILE"),
                                      ui::Environ("PUBLIC"), ui::Environ("ProgramData"),
                                      ui::Environ("APPDATA"), ui::Environ("LOCALAPPDATA"),
                                      ui::Environ("TEMP"), ui::Environ("TMP"), TempFolder(),
                                      ui::AppPath()};
    if (!drive.empty())
        for (const char* sub : {"\\Users", "\\Documents and Settings", "\\ProgramData"})
            exact.push_back(drive + sub);
    for (const char* value : {"ProfilesDirectory", "ProgramData", "Public", "Default", "AllUsersProfile"})
        exact.push_back(Expanded(Registry::GetString(HKEY_LOCAL_MACHINE, kProfileList, value)));
    for (int csidl = 0; csidl <= kLastCsidl; ++csidl) exact.push_back(ShellFolder(csidl));
    for (const std::string& e : exact) AddTo(f.exact, e);
}

void AddEntryFolders(FolderFacts& f)
{
    const Inventory inventory;
    const std::string windir = ui::Environ("windir");
    const std::string appData = GetSpecialFolder(26);
    const std::string commonAppData = GetSpecialFolder(35);
    // One opening of each entry's key and of its cache subkey for all values.
    for (const std::string& key : Registry::EnumKeys(HKEY_LOCAL_MACHINE, keys::Uninstall)) {
        const EntryValues e = EntryValues::Read(key);
        const std::string command = StripNulls(e.uninstallString);
        std::vector<std::string> folders = CommandFolders(command);
        for (const std::string& place : {e.installLocation, e.cachedLocation})
            folders.push_back(convert::Trim(StripNulls(place)));
        folders.push_back(inventory.FindLocation(key, command));
        // The Windows Installer keeps a folder per product in these places.
        folders.push_back(e.fakeInstallerPath);
        if (!windir.empty()) folders.push_back(windir + "\\Installer\\" + key);
        if (!appData.empty()) folders.push_back(appData + "\\Microsoft\\Installer\\" + key);
        if (!commonAppData.empty()) folders.push_back(commonAppData + "\\Microsoft\\Installer\\" + key);
        for (const std::string& folder : folders) {
            const std::string c = ComparableFolder(folder);
            if (!c.empty()) f.owned.push_back({convert::ToLower(key), c});
        }
    }
}

std::unique_ptr<FolderFacts> ReadFacts()
{
    std::unique_ptr<FolderFacts> f(new FolderFacts);
    AddSystemFolders(*f);
    AddEntryFolders(*f);
    return f;
}

int scopes = 0;
std::unique_ptr<FolderFacts> scopedFacts;

// The facts of the living scope, or fresh ones kept in local.
FolderFacts& Facts(std::unique_ptr<FolderFacts>& local)
{
    if (scopes == 0) {
        local = ReadFacts();
        return *local;
    }
    if (!scopedFacts) scopedFacts = ReadFacts();
    return *scopedFacts;
}

// The existing folder under its own long names, element by element from the
// drive root; "" when an element is missing, no folder, or a link.
std::string ResolvedFolder(const std::string& comparable, std::map<std::string, std::string>& known)
{
    std::string real = comparable.substr(0, 3);
    if (real[0] >= 'a' && real[0] <= 'z') real[0] = static_cast<char>(real[0] - 'a' + 'A');
    size_t pos = 3;
    while (pos < comparable.size()) {
        const size_t next = comparable.find('\\', pos);
        const std::string upTo = comparable.substr(0, next + 1);
        auto seen = known.find(upTo);
        if (seen != known.end()) {
            if (seen->second.empty()) return "";
            real = seen->second;
            pos = next + 1;
            continue;
        }
        std::string& result = known[upTo];
        const std::string path = real + comparable.substr(pos, next - pos);
        if (path.size() >= MAX_PATH) return "";
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA(path.c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return "";
        FindClose(h);
        // A link (Wine shows Unix links so) leads to what is not the entry's.
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return "";
        real += fd.cFileName;
        real += '\\';
        result = real;
        pos = next + 1;
    }
    return real;
}

}  // namespace

std::string ComparableFolder(const std::string& path)
{
    std::string p = convert::ToLower(path);
    for (char& c : p)
        if (c == '/') c = '\\';
    if (p.find_first_of("*?") != std::string::npos) return "";

    std::string root;
    size_t pos = 0;
    if (p.size() >= 2 && IsLetter(p[0]) && p[1] == ':') {
        if (p.size() > 2 && p[2] != '\\') return "";  // "c:foo" is relative to the drive
        root = p.substr(0, 2) + "\\";
        pos = 2;
    } else if (p.compare(0, 2, "\\\\") == 0) {
        // \\server\share: the share is the root. \\?\ and \\.\ are devices.
        size_t serverEnd = p.find('\\', 2);
        if (serverEnd == std::string::npos || serverEnd == 2) return "";
        const std::string server = p.substr(2, serverEnd - 2);
        if (server == "?" || server == ".") return "";
        size_t shareEnd = p.find('\\', serverEnd + 1);
        if (shareEnd == std::string::npos) shareEnd = p.size();
        if (shareEnd == serverEnd + 1) return "";
        root = p.substr(0, shareEnd) + "\\";
        pos = shareEnd;
    } else {
        return "";
    }

    std::vector<std::string> elements;
    while (pos < p.size()) {
        size_t next = p.find('\\', pos);
        if (next == std::string::npos) next = p.size();
        std::string element = p.substr(pos, next - pos);
        pos = next + 1;
        if (element == "..") {
            if (!elements.empty()) elements.pop_back();
            continue;
        }
        while (!element.empty() && (element.back() == '.' || element.back() == ' '))
            element.pop_back();
        if (element.empty()) continue;
        std::string parent = root;
        for (const std::string& e : elements) parent += e + "\\";
        if (element.find('~') != std::string::npos) element = LongElement(parent, element);
        elements.push_back(element);
    }
    std::string out = root;
    for (const std::string& e : elements) out += e + "\\";
    return out;
}

std::string GuardedFolder(const std::string& keyName, const std::string& folder)
{
    const std::string given = ComparableFolder(StripNulls(folder));
    // Only folders below a drive root; shares have no Recycle Bin.
    if (given.size() < 4 || given[1] != ':') return "";
    std::unique_ptr<FolderFacts> local;
    FolderFacts& f = Facts(local);
    const std::string real = ResolvedFolder(given, f.resolved);
    if (real.empty()) return "";
    const std::string c = convert::ToLower(real);

    for (const std::string& p : f.inside)
        if (IsAtOrAbove(c, p) || IsAtOrAbove(p, c)) return "";
    for (const std::string& p : f.exact)
        if (IsAtOrAbove(c, p)) return "";
    const std::string own = convert::ToLower(keyName);
    for (const FolderFacts::Owned& o : f.owned)
        if (o.key != own && IsAtOrAbove(c, o.folder)) return "";
    return real.substr(0, real.size() - 1);
}

bool MayDeleteSettingsKey(HKEY root, const std::string& keyName)
{
    const std::string own = convert::ToLower(keyName);
    std::set<std::string> others;
    for (long i = 0;; ++i) {
        const std::string key = Registry::EnumKey(HKEY_LOCAL_MACHINE, keys::Uninstall, i);
        if (key.empty()) break;
        if (convert::ToLower(key) == own) continue;
        others.insert(convert::ToLower(key));
        const std::string name = Registry::GetString(HKEY_LOCAL_MACHINE, EntryKey(key), "DisplayName");
        if (!name.empty()) others.insert(convert::ToLower(name));
    }
    for (long i = 0;; ++i) {
        const std::string sub = Registry::EnumKey(root, "SOFTWARE\\" + keyName, i);
        if (sub.empty()) return true;
        if (others.count(convert::ToLower(sub))) return false;
    }
}

FolderFactsScope::FolderFactsScope()
{
    ++scopes;
}

FolderFactsScope::~FolderFactsScope()
{
    if (--scopes == 0) scopedFacts.reset();
}
