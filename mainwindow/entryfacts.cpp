// Facts of an uninstall entry that the list and the details pane show:
// size, install date, publisher, single values and the row text.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mainwindow/folderguard.h"
#include "mainwindow/inventory.h"
#include "mainwindow/inventorydetail.h"
#include "platform/runtime.h"
#include "services/convert.h"
#include "services/files.h"
#include "services/registry.h"

using namespace inventory_detail;

namespace {

// Sizes are signed 32-bit KB; anything larger (2 TB and up) is shown as
// the largest size that fits rather than wrapping round.
constexpr long kMaxSizeKB = 2147483647L;

std::string EntryValue(const std::string& keyName, const char* value)
{
    return Registry::GetString(HKEY_LOCAL_MACHINE, EntryKey(keyName), value);
}

long ClampKB(double kb)
{
    if (!(kb > 0)) return 0;  // NaN too
    if (kb >= kMaxSizeKB) return kMaxSizeKB;
    long out = 0;
    convert::ToLong(kb, &out);
    return out;
}

// A stored size as a whole number, read the way the user's number format
// writes it (so "1,024" is 1024 in a US locale); a text that is no number
// as a whole gives its numeric reading. Negative sizes are meaningless and
// count as none.
long StoredSizeKB(const std::string& text)
{
    double value = 0;
    bool converted = false;
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (n > 1) {
        std::wstring wide(n, L'\0');
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
        VARIANT in, out;
        VariantInit(&in);
        VariantInit(&out);
        in.vt = VT_BSTR;
        in.bstrVal = SysAllocString(wide.c_str());
        if (in.bstrVal &&
            SUCCEEDED(VariantChangeTypeEx(&out, &in, LOCALE_USER_DEFAULT, 0, VT_R8))) {
            value = out.dblVal;
            converted = true;
        }
        VariantClear(&in);
        VariantClear(&out);
    }
    if (!converted) value = convert::Val(text);
    return ClampKB(convert::RoundHalfEven(value));
}

bool HasStoredSize(const std::string& text)
{
    return convert::Val(text) > 0;
}

}  // namespace

EntryValues EntryValues::ReadEntry(const std::string& keyName)
{
    EntryValues e;
    e.key = keyName;
    const std::vector<std::string> v =
        Registry::GetStrings(HKEY_LOCAL_MACHINE, EntryKey(keyName),
                             {"UninstallString", "SystemComponent", "DisplayName", "DisplayIcon",
                              "InstallLocation", "EstimatedSize"});
    e.uninstallString = v[0];
    e.systemComponent = v[1];
    e.displayName = v[2];
    e.displayIcon = v[3];
    e.installLocation = v[4];
    e.estimatedSize = v[5];
    return e;
}

void EntryValues::ReadCache()
{
    const std::vector<std::string> v = Registry::GetStrings(
        HKEY_LOCAL_MACHINE, CacheKey(key),
        {"InstallLocation", "FakeInstallerPath", "EstimatedSize", "FakeSize"});
    cachedLocation = v[0];
    fakeInstallerPath = v[1];
    cachedSize = v[2];
    fakeSize = v[3];
}

EntryValues EntryValues::Read(const std::string& keyName)
{
    EntryValues e = ReadEntry(keyName);
    e.ReadCache();
    return e;
}

long Inventory::GetProgramSize(const std::string& KeyName, const std::string& TallerPath) const
{
    EntryValues e = EntryValues::Read(KeyName);
    return ProgramSizeOf(e, TallerPath);
}

long Inventory::ProgramSizeOf(EntryValues& e, const std::string& TallerPath) const
{
    std::string es = e.estimatedSize;
    const std::string cache = CacheKey(e.key);
    const double fs = convert::RoundHalfEven(convert::Val(e.fakeSize));
    if (fs != 1) {
        if (!HasStoredSize(es)) es = e.cachedSize;
        if (HasStoredSize(es)) return StoredSizeKB(es);
    }

    const std::string folder = AddBackslash(FindLocationOf(e, TallerPath));
    if (folder.find(".exe") != std::string::npos || folder.size() < 4) return 0;

    // Only the entry's own folder is walked: never a system folder, one that
    // holds another program, or one reached through a link.
    const std::string own = GuardedFolder(e.key, folder);
    if (own.empty()) return 0;

    FolderInfo info;
    info.Recurse = true;
    GetFolderSize(AddBackslash(own), info);
    const long kb = ClampKB(convert::RoundHalfEven(static_cast<double>(info.TotalBytes) / 1024.0));
    if (info.FileCount > 10) {
        Registry::SetValue(HKEY_LOCAL_MACHINE, cache, "EstimatedSize", REG_DWORD,
                           static_cast<double>(kb));
        Registry::SetValue(HKEY_LOCAL_MACHINE, cache, "FakeSize", REG_DWORD, 2.0);
        e.cachedSize = std::to_string(kb);
        e.fakeSize = "2";
    }
    return kb;
}

namespace {

// A stored install date as the list shows it: year-month-day.
std::string InstallDateText(std::string d)
{
    SYSTEMTIME st;
    if (!d.empty() && convert::TextToDate(d, &st)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", static_cast<unsigned>(st.wYear),
                      static_cast<unsigned>(st.wMonth), static_cast<unsigned>(st.wDay));
        d = buf;
    }
    if (d.find('-') == std::string::npos && d.size() == 8) {
        d.insert(6, "-");
        d.insert(4, "-");
    }
    return d;
}

}  // namespace

std::string Inventory::GetInstallDate(const std::string& KeyName) const
{
    return InstallDateText(EntryValue(KeyName, "InstallDate"));
}

std::string Inventory::GetPublisher(const std::string& KeyName) const
{
    return EntryValue(KeyName, "Publisher");
}

std::string Inventory::GetSpecialValue(const std::string& ValueName) const
{
    // No entry shown: never the values of the Uninstall key itself.
    if (SelKeyName.empty()) return "";
    return Registry::GetString(HKEY_LOCAL_MACHINE, EntryKey(SelKeyName), ValueName);
}

std::string Inventory::GetALoadOfInfo(const std::string& KeyName, bool Really) const
{
    if (!Really) {
        std::string t = EntryValue(KeyName, "DisplayName");
        return t.empty() ? "<<" + KeyName + ">>" : t;
    }
    // One opening of the entry's key for all the values of the long text.
    const std::vector<std::string> v =
        Registry::GetStrings(HKEY_LOCAL_MACHINE, EntryKey(KeyName),
                             {"DisplayName", "DisplayVersion", "VersionMinor", "VersionMajor",
                              "Publisher", "InstallDate"});
    std::string t = v[0].empty() ? "<<" + KeyName + ">>" : v[0];
    const std::string& displayVersion = v[1];
    const std::string& minor = v[2];
    const std::string& major = v[3];
    const std::string& publisher = v[4];
    const std::string version =
        convert::Val(major) != 0 ? major + "." + minor : displayVersion;

    if (!publisher.empty()) t += "\r\n" + Localized(29) + publisher;
    if (!version.empty()) t += "\r\n" + Localized(30) + version;
    const std::string date = InstallDateText(v[5]);
    if (!date.empty()) t += Localized(31) + date;
    if (t.find("\r\n") == std::string::npos) t += "\r\n\r\n" + Localized(42);
    return t;
}

std::string Inventory::Localized(long Number) const
{
    return ui::LoadResString(Number);
}
