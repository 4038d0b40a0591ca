#pragma once
// The program inventory: what the main window reads and works out about
// uninstall entries (program folders, icons, sizes, dates, row texts) and
// the cache it keeps of that. It knows no windows; the main window derives
// from it, so these are the window's own operations.
#include <windows.h>

#include <string>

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
};
