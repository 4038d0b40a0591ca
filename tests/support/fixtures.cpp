#include "support/fixtures.h"

#include <cstring>

namespace fx {

namespace {

HKEY CreateKey(HKEY root, const std::string& key)
{
    HKEY h = nullptr;
    if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                        nullptr, &h, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return h;
}

HKEY OpenKey(HKEY root, const std::string& key, REGSAM access)
{
    HKEY h = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, access, &h) != ERROR_SUCCESS)
        return nullptr;
    return h;
}

// Deletes every subkey of an open key, depth first.
void DeleteSubkeys(HKEY h)
{
    char name[1024];
    // Index 0 again and again: each deletion renumbers the rest. The bound
    // stops a key that refuses deletion from spinning forever.
    for (int guard = 0; guard < 100000; ++guard) {
        DWORD len = sizeof name;
        if (RegEnumKeyExA(h, 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        HKEY sub = OpenKey(h, name, KEY_ALL_ACCESS);
        if (sub) {
            DeleteSubkeys(sub);
            RegCloseKey(sub);
        }
        if (RegDeleteKeyA(h, name) != ERROR_SUCCESS)
            break;
    }
}

std::string EntryKey(const std::string& keyName)
{
    return std::string(kUninstall) + "\\" + keyName;
}

void WriteValues(const std::string& keyName, const std::vector<Value>& values)
{
    RemoveEntry(keyName);
    HKEY h = CreateKey(HKEY_LOCAL_MACHINE, EntryKey(keyName));
    if (!h)
        return;
    for (const Value& v : values) {
        if (v.isNumber)
            RegSetValueExA(h, v.name.c_str(), 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&v.number), sizeof v.number);
        else
            RegSetValueExA(h, v.name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(v.text.c_str()),
                           static_cast<DWORD>(v.text.size() + 1));
    }
    RegCloseKey(h);
}

void MakeFolders(const std::string& folder)
{
    // Every prefix that ends before a backslash, past the drive ("C:\").
    for (size_t i = 3; i <= folder.size(); ++i) {
        if (i == folder.size() || folder[i] == '\\')
            CreateDirectoryA(folder.substr(0, i).c_str(), nullptr);
    }
}

void MakeParentFolders(const std::string& path)
{
    size_t slash = path.find_last_of('\\');
    if (slash != std::string::npos && slash > 2)
        MakeFolders(path.substr(0, slash));
}

std::string WithBackslash(const std::string& path)
{
    return (!path.empty() && path.back() == '\\') ? path : path + "\\";
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Folders a test must never remove, even by a mistaken argument.
bool IsProtectedFolder(const std::string& path)
{
    std::string p = Lower(WithBackslash(path));
    if (p.size() <= 3)
        return true;  // a drive root or less
    char windows[MAX_PATH] = "";
    GetWindowsDirectoryA(windows, MAX_PATH);
    std::string w = Lower(WithBackslash(windows));
    if (p == w || p == "c:\\program files\\" || p == "c:\\users\\")
        return true;
    // Anything that holds the Windows folder.
    return w.compare(0, p.size(), p) == 0;
}

void RemoveFolderContents(const std::string& folder, int depth)
{
    if (depth > 64)
        return;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, ".."))
            continue;
        std::string full = folder + fd.cFileName;
        SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // A link is removed itself, never what it points to.
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveFolderContents(full + "\\", depth + 1);
            if (!RemoveDirectoryA(full.c_str()))
                DeleteFileA(full.c_str());
        } else {
            DeleteFileA(full.c_str());
        }
    } while (FindNextFileA(find, &fd));
    FindClose(find);
}

}  // namespace

void SetString(HKEY root, const std::string& key, const std::string& name, const std::string& value,
               DWORD type)
{
    SetRaw(root, key, name, type, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void SetDword(HKEY root, const std::string& key, const std::string& name, DWORD value)
{
    SetRaw(root, key, name, REG_DWORD, &value, sizeof value);
}

void SetRaw(HKEY root, const std::string& key, const std::string& name, DWORD type,
            const void* data, DWORD size)
{
    HKEY h = CreateKey(root, key);
    if (!h)
        return;
    RegSetValueExA(h, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(h);
}

void DeleteTree(HKEY root, const std::string& key)
{
    if (key.empty() || key.find_first_not_of('\\') == std::string::npos)
        return;  // never a root
    HKEY h = OpenKey(root, key, KEY_ALL_ACCESS);
    if (!h)
        return;
    DeleteSubkeys(h);
    RegCloseKey(h);
    RegDeleteKeyA(root, key.c_str());
}

bool KeyExists(HKEY root, const std::string& key)
{
    HKEY h = OpenKey(root, key, KEY_READ);
    if (!h)
        return false;
    RegCloseKey(h);
    return true;
}

bool ValueExists(HKEY root, const std::string& key, const std::string& name)
{
    DWORD type = 0;
    std::string bytes;
    return ReadRaw(root, key, name, &type, &bytes);
}

bool ReadRaw(HKEY root, const std::string& key, const std::string& name, DWORD* type,
             std::string* bytes)
{
    HKEY h = OpenKey(root, key, KEY_READ);
    if (!h)
        return false;
    DWORD t = 0, size = 0;
    bool ok = RegQueryValueExA(h, name.c_str(), nullptr, &t, nullptr, &size) == ERROR_SUCCESS;
    if (ok) {
        std::string data(size, '\0');
        ok = RegQueryValueExA(h, name.c_str(), nullptr, &t,
                              size ? reinterpret_cast<BYTE*>(&data[0]) : nullptr,
                              &size) == ERROR_SUCCESS;
        data.resize(size);
        if (ok) {
            if (type)
                *type = t;
            if (bytes)
                *bytes = data;
        }
    }
    RegCloseKey(h);
    return ok;
}

void AddEntry(const std::string& keyName, std::initializer_list<Value> values)
{
    WriteValues(keyName, std::vector<Value>(values));
}

void AddEntry(const std::string& keyName, const std::vector<Value>& values)
{
    WriteValues(keyName, values);
}

void RemoveEntry(const std::string& keyName)
{
    if (!keyName.empty())
        DeleteTree(HKEY_LOCAL_MACHINE, EntryKey(keyName));
}

void ClearUninstall()
{
    HKEY h = CreateKey(HKEY_LOCAL_MACHINE, kUninstall);
    if (!h)
        return;
    DeleteSubkeys(h);
    RegCloseKey(h);
}

void ClearCache()
{
    DeleteTree(HKEY_LOCAL_MACHINE, kCache);
}

std::string FreshFolder(const std::string& name)
{
    std::string folder = "C:\\sorvanta-tests\\" + name + "\\";
    if (!name.empty())
        RemoveTree(folder);
    MakeFolders(folder.substr(0, folder.size() - 1));
    return folder;
}

void MakeFile(const std::string& path, long long size)
{
    MakeParentFolders(path);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    if (size > 0) {
        // Moving the end leaves a hole, so a huge file costs no disk.
        LONG high = static_cast<LONG>(size >> 32);
        SetFilePointer(h, static_cast<LONG>(size & 0xFFFFFFFF), &high, FILE_BEGIN);
        SetEndOfFile(h);
    }
    CloseHandle(h);
}

void MakeTree(const std::string& root,
              std::initializer_list<std::pair<std::string, long long>> files)
{
    std::string base = WithBackslash(root);
    MakeFolders(base.substr(0, base.size() - 1));
    for (const auto& f : files)
        MakeFile(base + f.first, f.second);
}

void RemoveTree(const std::string& path)
{
    if (path.size() < 3 || IsProtectedFolder(path))
        return;
    std::string p = path;
    while (p.size() > 3 && p.back() == '\\')
        p.pop_back();
    DWORD attr = GetFileAttributesA(p.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES)
        return;
    SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (attr & FILE_ATTRIBUTE_DIRECTORY) {
        if (!(attr & FILE_ATTRIBUTE_REPARSE_POINT))
            RemoveFolderContents(p + "\\", 0);
        if (!RemoveDirectoryA(p.c_str()))
            DeleteFileA(p.c_str());
    } else {
        DeleteFileA(p.c_str());
    }
}

std::string UnixPath(const std::string& windowsPath)
{
    typedef char*(CDECL * UnixNameFn)(LPCWSTR);
    const auto unixName = reinterpret_cast<UnixNameFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH);
    char* unix = unixName ? unixName(wide) : nullptr;
    if (!unix)
        return "";
    std::string s = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return s;
}

bool RunUnixOn(const std::string& tool, const std::string& args, const std::string& path, bool wantExists)
{
    std::string unix = UnixPath(path);
    if (unix.empty())
        return false;
    std::string cmd = tool + " " + args + " \"" + unix + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(("Z:\\bin\\" + tool).c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    for (int i = 0; i < 100; ++i) {
        if ((GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) == wantExists)
            return true;
        Sleep(50);
    }
    return false;
}

bool MakeUnixLink(const std::string& target, const std::string& linkPath)
{
    return RunUnixOn("ln", "-sfn \"" + target + "\"", linkPath, true);
}

bool RemoveUnixLink(const std::string& linkPath)
{
    return RunUnixOn("rm", "-f", linkPath, false);
}

std::string BinDir()
{
    char buf[MAX_PATH] = "";
    DWORD n = GetModuleFileNameA(nullptr, buf, MAX_PATH);
    std::string path(buf, n);
    size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string IconExePath()
{
    return BinDir() + "iconfile.exe";
}

std::string NoIconExePath()
{
    return BinDir() + "noicon.exe";
}

void CopyTo(const std::string& source, const std::string& dest)
{
    MakeParentFolders(dest);
    CopyFileA(source.c_str(), dest.c_str(), FALSE);
}

bool RestartWindows()
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    char cmd[] = "wineboot.exe -r";
    if (!CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    const bool ended = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return ended;
}

std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
    CloseHandle(h);
    return bytes;
}

}  // namespace fx
