// The icon of an uninstall entry: the one its DisplayIcon names, else one
// found in its Windows Installer folder or program folder, else a category
// that says why there is none.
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

bool HasWildcard(const std::string& path)
{
    return path.find_first_of("*?") != std::string::npos;
}

// A directory search for a name with "*" or "?" would find some other file,
// so such a name exists for nobody.
bool Exists(const std::string& path)
{
    return !path.empty() && !HasWildcard(path) && PathExists(path);
}

bool SameFirstLetter(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    return convert::ToLower(a.substr(0, 1)) == convert::ToLower(b.substr(0, 1));
}

// The files of one pattern in a folder, in the order the file system lists
// them; folders, hidden and system files are passed over.
class FileScan {
public:
    FileScan() = default;
    ~FileScan() { Close(); }
    FileScan(const FileScan&) = delete;
    FileScan& operator=(const FileScan&) = delete;

    // Starts a new pattern; the first match comes from Next.
    void Open(const std::string& pattern)
    {
        Close();
        if (pattern.size() >= MAX_PATH) return;
        WIN32_FIND_DATAA fd;
        find_ = FindFirstFileA(pattern.c_str(), &fd);
        if (find_ != INVALID_HANDLE_VALUE && Wanted(fd)) pending_ = fd.cFileName;
    }

    // The next file name, "" when there is none.
    std::string Next()
    {
        if (!pending_.empty()) {
            std::string name;
            name.swap(pending_);
            return name;
        }
        if (find_ == INVALID_HANDLE_VALUE) return "";
        WIN32_FIND_DATAA fd;
        while (FindNextFileA(find_, &fd))
            if (Wanted(fd)) return fd.cFileName;
        Close();
        return "";
    }

private:
    static bool Wanted(const WIN32_FIND_DATAA& fd)
    {
        return !(fd.dwFileAttributes &
                 (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    }
    void Close()
    {
        if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
        find_ = INVALID_HANDLE_VALUE;
        pending_.clear();
    }
    HANDLE find_ = INVALID_HANDLE_VALUE;
    std::string pending_;
};

// The first icon of files tried during the scan. A file whose first icon
// can be taken holds icons, so the scan's "has it icons?" test and the final
// extraction share one read of each file; the icon kept is the one of the
// file last found to hold any.
class IconTrial {
public:
    explicit IconTrial(bool huge) : huge_(huge) {}
    ~IconTrial() { Drop(); }
    IconTrial(const IconTrial&) = delete;
    IconTrial& operator=(const IconTrial&) = delete;

    // True when the file holds an icon; it is then the kept one.
    bool Try(const std::string& path)
    {
        if (path.size() >= MAX_PATH) return false;
        HICON h = ExtractFileIcon(path, 0, huge_);
        if (!h) return false;
        Drop();
        path_ = path;
        icon_ = h;
        return true;
    }
    // The first icon of path: the kept one when it is that file's.
    HICON Take(const std::string& path)
    {
        if (icon_ && path == path_) {
            HICON h = icon_;
            icon_ = nullptr;
            return h;
        }
        if (path.empty() || path.size() >= MAX_PATH) return nullptr;
        return ExtractFileIcon(path, 0, huge_);
    }

private:
    void Drop()
    {
        if (icon_) DestroyIcon(icon_);
        icon_ = nullptr;
    }
    bool huge_;
    std::string path_;
    HICON icon_ = nullptr;
};

// The Windows Installer folder of an entry, remembered in the cache.
std::string InstallerFolder(const std::string& keyName)
{
    const std::string cached =
        Registry::GetString(HKEY_LOCAL_MACHINE, CacheKey(keyName), "FakeInstallerPath");
    if (cached.size() > 2) return cached;
    if (cached.size() == 1) return "";  // searched before, found none

    // "." and ".." would name the Installer folder or the Windows folder.
    const bool folderName =
        !keyName.empty() && keyName != "." && keyName != ".." && !HasWildcard(keyName);
    // The places in order; a special folder is asked for only when needed.
    for (int place = 0; folderName && place < 3; ++place) {
        // Without its base the path would lead to the current drive's root.
        const std::string base = place == 0 ? ui::Environ("windir")
                                            : GetSpecialFolder(place == 1 ? 26 : 35);
        if (base.empty()) continue;
        const std::string folder =
            base + (place == 0 ? "\\Installer\\" : "\\Microsoft\\Installer\\") + keyName;
        if (Exists(folder)) {
            Registry::SetValue(HKEY_LOCAL_MACHINE, CacheKey(keyName), "FakeInstallerPath", REG_SZ,
                               folder);
            return folder;
        }
    }
    Registry::SetValue(HKEY_LOCAL_MACHINE, CacheKey(keyName), "FakeInstallerPath", REG_SZ,
                       std::string("2"));
    return "";
}

}  // namespace

LONG_PTR Inventory::FindAndExtractMeIcon(const std::string& KeyName, const std::string& TallerPath,
                                         bool Huge) const
{
    // The icon the entry names itself.
    std::string iconFile =
        StripNulls(Registry::GetString(HKEY_LOCAL_MACHINE, EntryKey(KeyName), "DisplayIcon"));
    if (!iconFile.empty()) {
        if (iconFile[0] == '"') iconFile = convert::Replace(iconFile, "\"", "");
        long index = 0;
        const size_t comma = iconFile.find(',');
        if (comma != std::string::npos) {
            convert::ToLong(convert::Val(iconFile.substr(comma + 1)), &index);
            iconFile.erase(comma);
        }
        if (iconFile.size() < MAX_PATH) {
            if (HICON h = ExtractFileIcon(iconFile, index, Huge))
                return reinterpret_cast<LONG_PTR>(h);
        }
    }

    const std::string command = StripNulls(TallerPath);
    std::string folder;
    bool fromCommand = false;
    if (convert::ToLower(command).compare(0, 11, "msiexec.exe") == 0)
        folder = InstallerFolder(KeyName);
    if (folder.empty()) folder = FindLocation(KeyName, command);
    if (folder.empty() || KeyName.compare(0, 2, "98") == 0) {
        folder = RemoveParams(command);
        fromCommand = true;
    }
    if (!Contains(folder, "rundll") && !Contains(folder, "msiexec")) iconFile = folder;
    // A named folder is gone only when it holds nothing either; the scan
    // below answers most calls without this extra search.
    const bool mayBeGone = !fromCommand && !Contains(folder, ".exe");

    IconTrial trial(Huge);
    std::string dir = folder;
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    std::string found;
    // No folder at all would make "\" the current drive's root.
    if (!folder.empty() && !HasWildcard(dir)) {
        FileScan scan;
        scan.Open(dir + "*.exe");
        found = scan.Next();
        if (found.empty()) {
            scan.Open(dir + "*.ico");
            found = scan.Next();
        }
        if (found.size() >= 2) {
            iconFile = dir + found;
            const bool good = SameFirstLetter(found, KeyName) && !IsUninstaller(found) &&
                              trial.Try(dir + found);
            if (!good) {
                // Up to five more names; the last one with icons that is no
                // installer wins, and a name like the entry's ends the look.
                std::vector<std::string> fit;
                for (int k = 0; k < 5; ++k) {
                    const std::string match = scan.Next();
                    if (match.empty()) break;
                    if (!IsUninstaller(match)) fit.push_back(dir + match);
                    if (SameFirstLetter(match, KeyName)) break;
                }
                for (size_t k = fit.size(); k-- > 0;) {
                    if (trial.Try(fit[k])) {
                        iconFile = fit[k];
                        break;
                    }
                }
            }
        }
    }
    if (found.empty() && mayBeGone && !Exists(folder)) return IconMissingFiles;

    if (HICON h = trial.Take(iconFile)) return reinterpret_cast<LONG_PTR>(h);
    if (IsOSUpdate(KeyName)) return IconOSUpdate;
    if (Contains(folder, "msiexec")) return IconInstallerPackage;
    return IconGeneric;
}
