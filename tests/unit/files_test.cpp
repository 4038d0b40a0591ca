// Files, folders and paths against the prefix's real file system.
#include <doctest.h>
#include <windows.h>

#include "services/files.h"
#include "support/fixtures.h"

namespace {

typedef char*(CDECL* UnixNameFn)(LPCWSTR);

// Wine's own export that maps a Windows path to its Unix path; none
// outside Wine.
UnixNameFn UnixName()
{
    return reinterpret_cast<UnixNameFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
}

std::string UnixPath(const std::string& windowsPath)
{
    UnixNameFn unixName = UnixName();
    WCHAR wide[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide, MAX_PATH);
    char* unix = unixName ? unixName(wide) : nullptr;
    if (!unix)
        return "";
    std::string s = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return s;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Runs a Unix tool on one Windows path (Wine starts Unix programs) and
// waits until the path exists or not, as wanted: Wine cannot wait on a
// Unix process.
bool RunUnixOn(const std::string& tool, const std::string& args, const std::string& path,
               bool wantExists)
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
        if (Exists(path) == wantExists)
            return true;
        Sleep(50);
    }
    return false;
}

// Wine's CreateSymbolicLinkA makes nothing, so /bin/ln makes the link.
bool MakeUnixLink(const std::string& target, const std::string& linkPath)
{
    return RunUnixOn("ln", "-sfn " + target, linkPath, true);
}

FolderInfo Walk(const std::string& folder, bool recurse)
{
    FolderInfo info;
    info.Recurse = recurse;
    GetFolderSize(folder, info);
    return info;
}

}  // namespace

TEST_CASE("FileExists is true only for a file that opens for reading")
{
    std::string dir = fx::FreshFolder("fileexists");
    fx::MakeTree(dir, {{"a.txt", 3}, {"empty.txt", 0}, {"sub\\b.txt", 1}});
    struct Case {
        std::string path;
        bool expected;
    };
    const Case cases[] = {
        {dir + "a.txt", true},  {dir + "empty.txt", true}, {dir + "sub\\b.txt", true},
        {dir + "A.TXT", true},  {dir + "missing.txt", false}, {dir + "sub", false},
        {dir, false},           {"", false},               {dir + "*.txt", false},
        {dir + "a.tx?", false}, {"C:\\", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.path);
        CHECK(FileExists(c.path) == c.expected);
    }
    // A file held open by someone else for writing still counts.
    HANDLE h = CreateFileA((dir + "a.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    CHECK(FileExists(dir + "a.txt"));
    CloseHandle(h);
}

TEST_CASE("GetFolderSize adds files, skips dot names, recurses on request")
{
    std::string dir = fx::FreshFolder("foldersize");
    fx::MakeTree(dir, {{"a.exe", 1000}, {".hidden", 50}, {"sub\\b.dll", 3000000000LL},
                       {".dotdir\\c.dat", 7}});
    SetFileAttributesA((dir + "a.exe").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

    FolderInfo deep = Walk(dir, true);
    CHECK(deep.FileCount == 2);
    CHECK(deep.TotalBytes == 3000001000LL);

    FolderInfo flat = Walk(dir, false);
    CHECK(flat.FileCount == 1);
    CHECK(flat.TotalBytes == 1000);

    // The counters only grow.
    FolderInfo more;
    more.Recurse = true;
    more.FileCount = 5;
    more.TotalBytes = 10;
    GetFolderSize(dir, more);
    CHECK(more.FileCount == 7);
    CHECK(more.TotalBytes == 3000001010LL);

    FolderInfo missing;
    missing.Recurse = true;
    missing.FileCount = 3;
    missing.TotalBytes = 4;
    GetFolderSize(dir + "nothere\\", missing);
    CHECK(missing.FileCount == 3);
    CHECK(missing.TotalBytes == 4);
    SetFileAttributesA((dir + "a.exe").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_CASE("GetFolderSize ends on a link loop and does not count through links")
{
    std::string dir = fx::FreshFolder("linkloop");
    fx::MakeTree(dir, {{"a.bin", 100}, {"sub\\b.bin", 20}});
    if (!UnixName()) {
        MESSAGE("not under Wine: no Unix links, loop not tested");
        return;
    }
    REQUIRE(MakeUnixLink("..", dir + "sub\\loop"));
    REQUIRE(MakeUnixLink("..", dir + "up"));
    FolderInfo info = Walk(dir, true);
    CHECK(info.FileCount == 2);
    CHECK(info.TotalBytes == 120);
    // Wine 8 removes no Unix link to a folder through the file calls.
    CHECK(RunUnixOn("rm", "-f", dir + "up", false));
    CHECK(RunUnixOn("rm", "-f", dir + "sub\\loop", false));
    fx::RemoveTree(dir);
    CHECK_FALSE(Exists(dir));
}

TEST_CASE("StripNulls, AddBackslash")
{
    CHECK(StripNulls(std::string("abc\0def", 7)) == "abc");
    CHECK(StripNulls("abc") == "abc");
    CHECK(StripNulls(std::string("\0x", 2)) == "");
    CHECK(StripNulls("") == "");

    CHECK(AddBackslash("c:\\app") == "c:\\app\\");
    CHECK(AddBackslash("c:\\app\\") == "c:\\app\\");
    CHECK(AddBackslash("") == "\\");
}

TEST_CASE("PathExists finds files, folders and patterns; one trailing backslash is dropped")
{
    std::string dir = fx::FreshFolder("pathexists");
    fx::MakeTree(dir, {{"x.ini", 1}, {"sub\\y.txt", 1}});
    std::string noSlash = dir.substr(0, dir.size() - 1);
    struct Case {
        std::string path;
        bool expected;
    };
    const Case cases[] = {
        {dir, true},
        {noSlash, true},
        {dir + "\\", false},
        {dir + "*.ini", true},
        {dir + "*.dll", false},
        {dir + "sub\\", true},
        {dir + "sub\\y.txt", true},
        {dir + "missing", false},
        {"", false},
        {"\\", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.path);
        CHECK(PathExists(c.path) == c.expected);
    }
    CHECK(PathExists("C:\\windows\\"));
    CHECK(PathExists("C:\\windows\\*.ini"));
}
