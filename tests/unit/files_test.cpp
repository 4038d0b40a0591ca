// Files, folders and paths against the prefix's real file system.
#include <doctest.h>
#include <windows.h>

#include "services/files.h"
#include "support/fixtures.h"

namespace {

// Wine's own export that maps a Windows path to its Unix path; none
// outside Wine.
bool UnderWine()
{
    // kernel32 is loaded in every Windows process, so the module handle is there; a missing export
    // gives null, which is the answer here and not a failure.
    return GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name") != nullptr;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

FolderInfo Walk(const std::string& folder, bool recurse)
{
    // Starts from a fresh FolderInfo, because GetFolderSize adds to the counters it is given
    // instead of setting them.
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
    // The upper-case name matches because Windows compares file names without case; the patterns
    // must fail although they would match a.txt in a search.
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
    // This handle has write access, so a second open for reading succeeds only if it shares
    // writing too. FileExists has to do so or the check fails.
    REQUIRE(h != INVALID_HANDLE_VALUE);
    CHECK(FileExists(dir + "a.txt"));
    CloseHandle(h);
}

TEST_CASE("GetFolderSize adds files, skips dot names, recurses on request")
{
    std::string dir = fx::FreshFolder("foldersize");
    // 3000000000 is above 2147483647, so a total kept in a signed 32-bit number would go wrong.
    fx::MakeTree(dir, {{"a.exe", 1000}, {".hidden", 50}, {"sub\\b.dll", 3000000000LL},
                       {".dotdir\\c.dat", 7}});
    // The leading dot keeps a name out of the count; the hidden and system attributes must not.
    SetFileAttributesA((dir + "a.exe").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);

    FolderInfo deep = Walk(dir, true);
    // a.exe gives 1000 and sub\b.dll 3000000000; the 50 bytes of .hidden and the 7 below .dotdir
    // stay out.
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
    if (!UnderWine()) {
        MESSAGE("not under Wine: no Unix links, loop not tested");
        return;
    }
    // A relative target is resolved from the folder holding the link: sub\loop leads back to the
    // test folder, and up leads to its parent, which contains the test folder again.
    REQUIRE(fx::MakeUnixLink("..", dir + "sub\\loop"));
    REQUIRE(fx::MakeUnixLink("..", dir + "up"));
    FolderInfo info = Walk(dir, true);
    // 100 + 20 bytes: the two real files count once.
    CHECK(info.FileCount == 2);
    CHECK(info.TotalBytes == 120);
    // Wine 8 removes no Unix link to a folder through the file calls.
    CHECK(fx::RemoveUnixLink(dir + "up"));
    CHECK(fx::RemoveUnixLink(dir + "sub\\loop"));
    fx::RemoveTree(dir);
    CHECK_FALSE(Exists(dir));
}

TEST_CASE("StripNulls, AddBackslash")
{
    // The length is passed because a plain literal would end at its first null; the result is what
    // stands before that null.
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
    // Only one backslash goes: a path ending in two still ends in one and is not found, while a
    // lone backslash becomes empty and fails like the empty path.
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
