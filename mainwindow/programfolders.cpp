// Command lines and program folders: the file an uninstall command starts,
// the program folder worked out from it, and the small name tests that the
// icon search and the list filter use.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "mainwindow/folderguard.h"
#include "mainwindow/inventory.h"
#include "mainwindow/inventorydetail.h"
#include "platform/runtime.h"
#include "services/convert.h"
#include "services/files.h"
#include "services/registry.h"
#include "services/shell.h"

using namespace inventory_detail;

namespace {

std::string WindowsFolder()
{
    std::string w = ui::Environ("windir");
    if (w.empty()) {
        char buf[MAX_PATH] = "";
        UINT n = GetWindowsDirectoryA(buf, MAX_PATH);
        if (n > 0 && n < MAX_PATH) w.assign(buf, n);
    }
    return w;
}

// Folders a program folder must never be, since Cleanup sends the program
// folder to the Recycle Bin: the Windows folder and its system folders, the
// Program Files folders and their Common Files folders.
struct ProtectedFolders {
    std::vector<std::string> exact;      // refused as they are
    std::vector<std::string> contained;  // refused, and every folder above them
};

const ProtectedFolders& Protected()
{
    static const ProtectedFolders folders = [] {
        ProtectedFolders f;
        const std::string w = ComparableFolder(WindowsFolder());
        if (!w.empty()) {
            f.contained.push_back(w);
            for (const char* sub : {"system32\\", "command\\", "inf\\", "system\\"})
                f.exact.push_back(w + sub);
        }
        // Both views of Program Files: a 32-bit program on a 64-bit system
        // is told of the 32-bit one only, except by ProgramW6432.
        for (const std::string& folder : {GetProgramFilesDir(), ui::Environ("ProgramFiles"),
                                          ui::Environ("ProgramW6432"), ui::Environ("ProgramFiles(x86)")}) {
            const std::string pf = ComparableFolder(folder);
            if (pf.empty()) continue;
            f.contained.push_back(pf);
            f.exact.push_back(pf + "common files\\");
        }
        for (const std::string& c : f.contained) f.exact.push_back(c);
        return f;
    }();
    return folders;
}

// True for a folder that must not be taken as a program folder: a drive or
// share root, any folder holding the Windows or Program Files folder, those
// folders themselves and their system folders, and any path that names no
// definite folder.
bool IsRefusedFolder(const std::string& folder)
{
    const std::string c = ComparableFolder(folder);
    if (c.empty()) return true;
    // A root is "x:\" or "\\server\share\": no element after it.
    const size_t rootEnd = (c[0] == '\\') ? c.find('\\', c.find('\\', 2) + 1) : 2;
    if (rootEnd + 1 >= c.size()) return true;
    const ProtectedFolders& p = Protected();
    for (const std::string& e : p.exact)
        if (c == e) return true;
    for (const std::string& inner : p.contained)
        if (inner.compare(0, c.size(), c) == 0) return true;
    return false;
}

}  // namespace

std::string Inventory::RemoveParams(const std::string& Smth) const
{
    std::string t = convert::ToLower(convert::Replace(Smth, "\"", ""));
    const std::string pf = GetProgramFilesDir();
    if (!pf.empty()) {
        size_t at = t.find(pf);
        if (at != std::string::npos) t.erase(0, at);
    }
    size_t at = t.find(".exe");
    if (at != std::string::npos) t.erase(at + 4);
    at = t.find(".isu");
    if (at != std::string::npos) t.erase(at + 4);
    at = t.find('/');
    if (at != std::string::npos) t.erase(at);
    return t;
}

std::string Inventory::FindLocation(const std::string& KeyName, const std::string& TallerName) const
{
    EntryValues e = EntryValues::Read(KeyName);
    return FindLocationOf(e, TallerName);
}

std::string Inventory::FindLocationOf(EntryValues& e, const std::string& TallerName) const
{
    const std::string& KeyName = e.key;
    std::string loc = e.cachedLocation;
    if (convert::Val(loc) == 2) return "";
    if (loc.empty()) {
        loc = e.installLocation;
        if (convert::Val(loc) == 2) return "";
    }

    // The file system sees a text only up to its first NUL; so must the checks.
    std::string candidate = convert::Trim(StripNulls(loc));
    if (candidate.empty()) {
        candidate = RemoveParams(StripNulls(TallerName));
        size_t slash = candidate.rfind('\\');
        if (slash != std::string::npos) candidate.erase(slash + 1);
        if (candidate.size() < 4 || candidate[1] != ':') {
            Registry::SetValue(HKEY_LOCAL_MACHINE, CacheKey(KeyName), "InstallLocation", REG_SZ,
                               std::string("2"));
            e.cachedLocation = "2";
            return "";
        }
        if (candidate.back() != '\\') candidate += '\\';
    }

    // Helper folders of installers stand for the program folder above them.
    for (const char* sub : {"\\bin\\", "\\setup\\", "\\1033\\", "\\common\\", "\\uninstall\\",
                            "\\uninst\\", "\\98\\", "\\install\\", "\\rollback\\"})
        candidate = convert::Replace(candidate, sub, "\\");
    candidate = convert::ToLower(candidate);

    if (IsRefusedFolder(candidate)) return "";
    return candidate;
}

bool Inventory::IsUninstaller(const std::string& Text) const
{
    const std::string t = convert::ToLower(Text);
    for (const char* part : {"unwise", "unins", "unis", "setup", "install", "remov"})
        if (Contains(t, part)) return true;
    return false;
}

bool Inventory::IsOSUpdate(const std::string& KeyName) const
{
    if (KeyName.size() < 4) return false;
    const std::string lower = convert::ToLower(KeyName);
    if (lower.compare(0, 2, "kb") == 0 && KeyName[2] >= '1' && KeyName[2] <= '9') return true;
    if (KeyName.compare(0, 4, "98SE") == 0) return true;
    if (lower == "servicepack" || lower == "tovrix") return true;
    return convert::NumberToText(convert::Val(KeyName)) == KeyName;
}

long Inventory::GetIconsCount(const std::string& Text) const
{
    return CountFileIcons(Text);
}
