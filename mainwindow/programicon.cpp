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
// pick share one look at each file; the icon kept is the one of the file
// last found to hold any.
class IconTrial {
public:
    IconTrial(IconCache& icons, bool huge) : icons_(icons), huge_(huge) {}

    // True when the file holds an icon; it is then the kept one.
    bool Try(const std::string& path)
    {
        if (path.size() >= MAX_PATH) return false;
        auto icon = icons_.Get(path, 0, huge_);
        if (!icon) return false;
        path_ = path;
        icon_ = std::move(icon);
        return true;
    }
    // The first icon of path: the kept one when it is that file's.
    std::shared_ptr<const KeptIcon> Take(const std::string& path)
    {
        if (icon_ && path == path_) return icon_;
        if (path.empty() || path.size() >= MAX_PATH) return nullptr;
        return icons_.Get(path, 0, huge_);
    }

private:
    IconCache& icons_;
    bool huge_;
    std::string path_;
    std::shared_ptr<const KeptIcon> icon_;
};

// The Windows Installer folder of an entry, remembered in the cache.
std::string InstallerFolder(EntryValues& e)
{
    const std::string& keyName = e.key;
    const std::string cached = e.fakeInstallerPath;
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
            e.fakeInstallerPath = folder;
            return folder;
        }
    }
    Registry::SetValue(HKEY_LOCAL_MACHINE, CacheKey(keyName), "FakeInstallerPath", REG_SZ,
                       std::string("2"));
    e.fakeInstallerPath = "2";
    return "";
}

}  // namespace

LONG_PTR Inventory::FindAndExtractMeIcon(const std::string& KeyName, const std::string& TallerPath,
                                         bool Huge) const
{
    EntryValues e = EntryValues::Read(KeyName);
    const IconPick pick = PickIcon(e, TallerPath, Huge);
    if (!pick.icon) return pick.category;
    // Without a handle the caller still gets an image to show.
    HICON h = pick.icon->MakeIcon();
    return h ? reinterpret_cast<LONG_PTR>(h) : static_cast<LONG_PTR>(IconGeneric);
}

IconPick Inventory::PickIcon(EntryValues& e, const std::string& TallerPath, bool Huge) const
{
    const std::string& KeyName = e.key;
    IconPick pick;
    // The icon the entry names itself.
    std::string iconFile = StripNulls(e.displayIcon);
    if (!iconFile.empty()) {
        if (iconFile[0] == '"') iconFile = convert::Replace(iconFile, "\"", "");
        long index = 0;
        const size_t comma = iconFile.find(',');
        if (comma != std::string::npos) {
            convert::ToLong(convert::Val(iconFile.substr(comma + 1)), &index);
            iconFile.erase(comma);
        }
        if (iconFile.size() < MAX_PATH) {
            pick.icon = icons_.Get(iconFile, index, Huge);
            if (pick.icon) return pick;
        }
    }

    const std::string command = StripNulls(TallerPath);
    std::string folder;
    bool fromCommand = false;
    if (convert::ToLower(command).compare(0, 11, "msiexec.exe") == 0)
        folder = InstallerFolder(e);
    if (folder.empty()) folder = FindLocationOf(e, command);
    if (folder.empty() || KeyName.compare(0, 2, "98") == 0) {
        folder = RemoveParams(command);
        fromCommand = true;
    }
    if (!Contains(folder, "rundll") && !Contains(folder, "msiexec")) iconFile = folder;
    // A named folder is gone only when it holds nothing either; the scan
    // below answers most calls without this extra search.
    const bool mayBeGone = !fromCommand && !Contains(folder, ".exe");

    IconTrial trial(icons_, Huge);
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
    if (found.empty() && mayBeGone && !Exists(folder)) {
        pick.category = IconMissingFiles;
        return pick;
    }

    pick.icon = trial.Take(iconFile);
    if (pick.icon) return pick;
    if (IsOSUpdate(KeyName))
        pick.category = IconOSUpdate;
    else if (Contains(folder, "msiexec"))
        pick.category = IconInstallerPackage;
    else
        pick.category = IconGeneric;
    return pick;
}
