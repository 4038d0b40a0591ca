#pragma once
// The program inventory: what the main window reads and works out about
// uninstall entries (program folders, icons, sizes, dates, row texts) and
// the cache it keeps of that. It knows no windows; the main window derives
// from it, so these are the window's own operations.
#include <windows.h>

#include <memory>
#include <string>

#include "mainwindow/iconcache.h"

namespace keys {
constexpr const char* Uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* Cache = "Software\\Microsoft\\Windows\\CurrentVersion\\UninstallCache";
}

// Icon categories: image n of the small image list, icon resource 100 + n.
enum IconCategory {
    IconGeneric = 5,
    IconMissingFiles = 6,
    IconInstallerPackage = 7,
    IconOSUpdate = 8,
};

// The values of one entry that the inventory works with, read with one
// opening of the entry's key and one of its cache subkey. What the
// inventory writes to the cache meanwhile is written here too.
struct EntryValues {
    std::string key;
    // The entry's own.
    std::string uninstallString, systemComponent, displayName, displayIcon, installLocation,
        estimatedSize;
    // Its cache subkey's.
    std::string cachedLocation, fakeInstallerPath, cachedSize, fakeSize;

    static EntryValues Read(const std::string& keyName);  // both keys
    static EntryValues ReadEntry(const std::string& keyName);  // the entry's key only
    void ReadCache();
};

// An icon of the entry's own (icon set) or an IconCategory.
struct IconPick {
    long category = IconGeneric;
    std::shared_ptr<const KeptIcon> icon;
};

class Inventory {
public:
    virtual ~Inventory() = default;

    // Command lines and program folders.
    std::string RemoveParams(const std::string& Smth) const;
    std::string FindLocation(const std::string& KeyName, const std::string& TallerName) const;
    bool IsUninstaller(const std::string& Text) const;
    bool IsOSUpdate(const std::string& KeyName) const;
    long GetIconsCount(const std::string& Text) const;

    // An icon handle (above 10, the caller destroys it) or an IconCategory.
    LONG_PTR FindAndExtractMeIcon(const std::string& KeyName, const std::string& TallerPath,
                                  bool Huge) const;

    // Entry facts.
    long GetProgramSize(const std::string& KeyName, const std::string& TallerPath) const;
    std::string GetInstallDate(const std::string& KeyName) const;
    std::string GetPublisher(const std::string& KeyName) const;
    std::string GetSpecialValue(const std::string& ValueName) const;  // of SelKeyName
    std::string GetALoadOfInfo(const std::string& KeyName, bool Really) const;

    // The string-table text with that id, "" when missing.
    virtual std::string Localized(long Number) const;

    // The entry shown in the details pane.
    std::string SelKeyName;

protected:
    // The same operations over values read before; the list build reads
    // each entry's keys once for all of them.
    std::string FindLocationOf(EntryValues& e, const std::string& TallerName) const;
    IconPick PickIcon(EntryValues& e, const std::string& TallerPath, bool Huge) const;
    long ProgramSizeOf(EntryValues& e, const std::string& TallerPath) const;

private:
    mutable IconCache icons_;
};
