#pragma once
// Test fixtures in the test prefix: uninstall entries and other registry
// values written with the raw registry API (independent of the code under
// test), folder trees with files of given sizes, files with icons.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace fx {

constexpr const char* kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* kCache = "Software\\Microsoft\\Windows\\CurrentVersion\\UninstallCache";

// Raw registry writes and reads (HKEY_LOCAL_MACHINE unless a root is given).
void SetString(HKEY root, const std::string& key, const std::string& name, const std::string& value,
               DWORD type = REG_SZ);
void SetDword(HKEY root, const std::string& key, const std::string& name, DWORD value);
void SetRaw(HKEY root, const std::string& key, const std::string& name, DWORD type,
            const void* data, DWORD size);
void DeleteTree(HKEY root, const std::string& key);  // key and all below it; missing is fine
bool KeyExists(HKEY root, const std::string& key);
bool ValueExists(HKEY root, const std::string& key, const std::string& name);
// The value's type and raw bytes; false when missing.
bool ReadRaw(HKEY root, const std::string& key, const std::string& name, DWORD* type,
             std::string* bytes);

// One value of an uninstall entry: a string, or a DWORD when isNumber.
struct Value {
    std::string name;
    std::string text;
    bool isNumber = false;
    DWORD number = 0;
    Value(std::string n, std::string t) : name(std::move(n)), text(std::move(t)) {}
    Value(std::string n, const char* t) : name(std::move(n)), text(t) {}
    Value(std::string n, DWORD v) : name(std::move(n)), isNumber(true), number(v) {}
    Value(std::string n, int v) : name(std::move(n)), isNumber(true), number(static_cast<DWORD>(v)) {}
};

// Writes HKLM\...\Uninstall\<keyName> with the values (the key made anew).
void AddEntry(const std::string& keyName, std::initializer_list<Value> values);
void AddEntry(const std::string& keyName, const std::vector<Value>& values);
void RemoveEntry(const std::string& keyName);
// Empties the Uninstall and UninstallCache keys.
void ClearUninstall();
void ClearCache();

// Folders (Windows paths). A fresh, empty folder C:\sorvanta-tests\<name>\ made anew
// (with the trailing backslash).
std::string FreshFolder(const std::string& name);
// A file of the given size (sparse where the file system allows); folders
// on the way are made.
void MakeFile(const std::string& path, long long size);
// Files below root, relative names with "\" for subfolders.
void MakeTree(const std::string& root,
              std::initializer_list<std::pair<std::string, long long>> files);
void RemoveTree(const std::string& path);

// Unix links under Wine: the Unix path of a Windows path ("" outside
// Wine), a Unix tool run on one path (Wine starts Unix programs but cannot
// wait on them, so this waits until the path exists or not, as wanted), and
// a link made with /bin/ln and removed with /bin/rm (Wine's own calls make
// and remove no such link).
std::string UnixPath(const std::string& windowsPath);
bool RunUnixOn(const std::string& tool, const std::string& args, const std::string& path, bool wantExists);
bool MakeUnixLink(const std::string& target, const std::string& linkPath);
bool RemoveUnixLink(const std::string& linkPath);

// The folder that holds the test programs and sorvanta.exe, with a
// trailing backslash.
std::string BinDir();
// A built fixture program with three icons (16, 32 and 48 pixel images in
// each), and one with none.
std::string IconExePath();
std::string NoIconExePath();
// Copies a file (e.g. IconExePath()) to dest, making folders on the way.
void CopyTo(const std::string& source, const std::string& dest);
// The whole file's bytes; "" when it cannot be read.
std::string ReadBytes(const std::string& path);

// Windows' next start as Wine makes it ("wineboot -r": the renames queued
// in wininit.ini are carried out, no process is ended); true when it ended.
bool RestartWindows();

}  // namespace fx
