#include "services/registry.h"

#include "services/convert.h"

namespace Registry {

namespace {

constexpr DWORD kBufferSize = 2048;

// Branches that hold the system's own data or every program's entries:
// removing one would break Windows, so no caller may.
const char* const kProtected[] = {
    "software\\classes",
    "software\\clients",
    "software\\description",
    "software\\microsoft",
    "software\\microsoft\\windows",
    "software\\microsoft\\windows\\currentversion",
    "software\\microsoft\\windows\\currentversion\\uninstall",
    "software\\microsoft\\windows nt",
    "software\\microsoft\\windows nt\\currentversion",
    "software\\odbc",
    "software\\policies",
    "software\\program groups",
    "software\\registeredapplications",
    "software\\secure",
    "software\\windows 3.1 migration status",
    "software\\wine",
    "software\\wow6432node",
};

// A path that DeleteKey may remove: at least two levels, no empty level,
// not a protected branch.
bool MayDelete(const std::string& keyPath)
{
    if (keyPath.empty() || keyPath.front() == '\\' || keyPath.back() == '\\')
        return false;
    if (keyPath.find("\\\\") != std::string::npos || keyPath.find('\\') == std::string::npos)
        return false;
    std::string lower = convert::ToLower(keyPath);
    for (const char* p : kProtected)
        if (lower == p)
            return false;
    return true;
}

bool IsWindows9x()
{
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    return GetVersionExA(&vi) && vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

// Opens parent\name itself: a registry link is opened as the link, not as
// the key it names. Windows 9x knows no links and may refuse the option,
// so there alone the key is opened once more without it.
LONG OpenUnfollowed(HKEY parent, const char* name, REGSAM access, HKEY* h)
{
    const LONG r = RegOpenKeyExA(parent, name, REG_OPTION_OPEN_LINK, access, h);
    return r != ERROR_SUCCESS && IsWindows9x() ? RegOpenKeyExA(parent, name, 0, access, h) : r;
}

// A link carries its target in a value of type REG_LINK.
bool IsLink(HKEY h)
{
    DWORD type = 0;
    return RegQueryValueExA(h, "SymbolicLinkValue", nullptr, &type, nullptr, nullptr) == ERROR_SUCCESS &&
           type == REG_LINK;
}

// Removes the subkeys of parent\name depth first, then the key itself.
// A link is left as it is, and so is the key that holds it: deleting it by
// name would reach the key it names. Returns true when the key is gone.
bool DeleteTree(HKEY parent, const char* name, int depth)
{
    HKEY h = nullptr;
    if (depth >= 512 || OpenUnfollowed(parent, name, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS)
        return false;
    if (IsLink(h)) {
        RegCloseKey(h);
        return false;
    }
    char sub[kBufferSize];
    // Index 0 again while deletions succeed; a subkey that stays is
    // stepped over so the walk always ends.
    DWORD index = 0;
    while (RegEnumKeyA(h, index, sub, kBufferSize) == ERROR_SUCCESS) {
        if (!DeleteTree(h, sub, depth + 1))
            ++index;
    }
    RegCloseKey(h);
    return index == 0 && RegDeleteKeyA(parent, name) == ERROR_SUCCESS;
}

// One value of an open key as text, by the rules of GetString.
std::string QueryText(HKEY h, const char* valueName)
{
    std::string result;
    char buf[kBufferSize];
    DWORD type = 0, size = kBufferSize;
    if (RegQueryValueExA(h, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) ==
        ERROR_SUCCESS) {
        if (type == REG_DWORD) {
            // The number is in the buffer already; asking again would cost
            // another trip to the registry.
            // Data longer than a number do not fit the number's own query.
            DWORD number = 0;
            if (size <= sizeof number) {
                CopyMemory(&number, buf, size);
                result = std::to_string(static_cast<long>(static_cast<LONG>(number)));
            }
        } else if (size > 1 && size <= kBufferSize) {
            result.assign(buf, size - 1);
        }
    }
    return result;
}

}  // namespace

std::string GetString(HKEY root, const std::string& keyPath, const std::string& valueName)
{
    HKEY h = nullptr;
    if (RegOpenKeyA(root, keyPath.c_str(), &h) != ERROR_SUCCESS)
        return "";
    std::string result = QueryText(h, valueName.c_str());
    RegCloseKey(h);
    return result;
}

std::vector<std::string> GetStrings(HKEY root, const std::string& keyPath,
                                    std::initializer_list<const char*> valueNames)
{
    std::vector<std::string> result(valueNames.size());
    HKEY h = nullptr;
    if (RegOpenKeyA(root, keyPath.c_str(), &h) != ERROR_SUCCESS)
        return result;
    size_t k = 0;
    for (const char* name : valueNames) result[k++] = QueryText(h, name);
    RegCloseKey(h);
    return result;
}

void SetValue(HKEY root, const std::string& keyPath, const std::string& valueName, long type,
              const std::string& data)
{
    if (type == REG_DWORD) {
        SetValue(root, keyPath, valueName, type, convert::Val(data));
        return;
    }
    HKEY h = nullptr;
    if (RegCreateKeyA(root, keyPath.c_str(), &h) != ERROR_SUCCESS)
        return;
    RegSetValueExA(h, valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>(data.size() + 1));
    RegFlushKey(h);
    RegCloseKey(h);
}

void SetValue(HKEY root, const std::string& keyPath, const std::string& valueName, long type,
              double data)
{
    if (type != REG_DWORD) {
        SetValue(root, keyPath, valueName, type, convert::NumberToText(data));
        return;
    }
    long number = 0;
    convert::ToLong(data, &number);
    DWORD raw = static_cast<DWORD>(number);
    HKEY h = nullptr;
    if (RegCreateKeyA(root, keyPath.c_str(), &h) != ERROR_SUCCESS)
        return;
    RegSetValueExA(h, valueName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&raw),
                   sizeof raw);
    RegFlushKey(h);
    RegCloseKey(h);
}

std::string EnumKey(HKEY root, const std::string& keyPath, long index)
{
    if (index < 0)
        return "";
    HKEY h = nullptr;
    if (RegOpenKeyA(root, keyPath.c_str(), &h) != ERROR_SUCCESS)
        return "";
    std::string result;
    char buf[kBufferSize];
    if (RegEnumKeyA(h, static_cast<DWORD>(index), buf, kBufferSize) == ERROR_SUCCESS) {
        buf[kBufferSize - 1] = '\0';
        result = buf;
    }
    RegCloseKey(h);
    return result;
}

std::vector<std::string> EnumKeys(HKEY root, const std::string& keyPath)
{
    std::vector<std::string> names;
    HKEY h = nullptr;
    if (RegOpenKeyA(root, keyPath.c_str(), &h) != ERROR_SUCCESS)
        return names;
    char buf[kBufferSize];
    for (DWORD i = 0; RegEnumKeyA(h, i, buf, kBufferSize) == ERROR_SUCCESS; ++i) {
        buf[kBufferSize - 1] = '\0';
        names.emplace_back(buf);
    }
    RegCloseKey(h);
    return names;
}

void DeleteKey(HKEY root, const std::string& keyPath)
{
    if (!MayDelete(keyPath))
        return;
    HKEY base = nullptr;
    if (RegOpenKeyExA(root, "", 0, KEY_ALL_ACCESS, &base) != ERROR_SUCCESS)
        return;
    DeleteTree(base, keyPath.c_str(), 0);
    RegCloseKey(base);
}

}  // namespace Registry
