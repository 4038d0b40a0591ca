// The test fixtures themselves: other tests build on them.
#include <doctest.h>
#include <windows.h>
#include <shellapi.h>

#include "support/fixtures.h"

namespace {
const char* kKey = "Software\\SorvantaTests\\Fixtures";
}

TEST_CASE("registry fixtures write, read and delete trees")
{
    // Clears what an earlier run may have left, since the checks below count on an empty branch.
    fx::DeleteTree(HKEY_LOCAL_MACHINE, kKey);
    fx::SetString(HKEY_LOCAL_MACHINE, kKey, "s", "abc");
    fx::SetDword(HKEY_LOCAL_MACHINE, kKey + std::string("\\a\\b"), "d", 7);
    DWORD type = 0;
    std::string bytes;
    REQUIRE(fx::ReadRaw(HKEY_LOCAL_MACHINE, kKey, "s", &type, &bytes));
    CHECK(type == REG_SZ);
    // Length 4 takes in the terminating null, which is part of the stored REG_SZ bytes.
    CHECK(bytes == std::string("abc", 4));
    CHECK(fx::ValueExists(HKEY_LOCAL_MACHINE, kKey + std::string("\\a\\b"), "d"));
    CHECK_FALSE(fx::ValueExists(HKEY_LOCAL_MACHINE, kKey, "missing"));

    fx::DeleteTree(HKEY_LOCAL_MACHINE, kKey);
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, kKey));
    // An empty key name must not reach the root itself: the whole of HKEY_LOCAL_MACHINE would be
    // at stake.
    fx::DeleteTree(HKEY_LOCAL_MACHINE, "");
    CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, "Software"));
}

TEST_CASE("uninstall entries are made anew")
{
    fx::AddEntry("FxOne", {{"DisplayName", "One"}, {"EstimatedSize", 12}});
    // The second call leaves DisplayName out, so its absence shows that the old entry was deleted
    // and not added to.
    fx::AddEntry("FxOne", {{"UninstallString", "x.exe"}});
    std::string key = std::string(fx::kUninstall) + "\\FxOne";
    CHECK_FALSE(fx::ValueExists(HKEY_LOCAL_MACHINE, key, "DisplayName"));
    CHECK(fx::ValueExists(HKEY_LOCAL_MACHINE, key, "UninstallString"));
    fx::ClearUninstall();
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, key));
    CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, fx::kUninstall));
}

TEST_CASE("folder fixtures: fresh folder, sparse big file, tree removal")
{
    std::string dir = fx::FreshFolder("fixtures");
    CHECK(dir == "C:\\sorvanta-tests\\fixtures\\");
    fx::MakeTree(dir, {{"a.txt", 10}, {"sub\\deep\\big.bin", 3000000000LL}});

    WIN32_FILE_ATTRIBUTE_DATA data;
    REQUIRE(GetFileAttributesExA((dir + "sub\\deep\\big.bin").c_str(), GetFileExInfoStandard, &data));
    // 3000000000 is below 4294967296, so it fits the low half, read as unsigned.
    CHECK(data.nFileSizeHigh == 0);
    CHECK(data.nFileSizeLow == 3000000000u);

    // The same name gives the same path, so dir stays valid; the folder is emptied but must exist.
    fx::FreshFolder("fixtures");
    CHECK(GetFileAttributesA((dir + "a.txt").c_str()) == INVALID_FILE_ATTRIBUTES);
    CHECK(GetFileAttributesA(dir.c_str()) != INVALID_FILE_ATTRIBUTES);
    fx::RemoveTree(dir);
    CHECK(GetFileAttributesA(dir.c_str()) == INVALID_FILE_ATTRIBUTES);
}

TEST_CASE("the icon fixture programs")
{
    // With index -1 and no arrays, ExtractIconEx returns the number of icons in the file.
    CHECK(ExtractIconExA(fx::IconExePath().c_str(), -1, nullptr, nullptr, 0) == 3);
    CHECK(ExtractIconExA(fx::NoIconExePath().c_str(), -1, nullptr, nullptr, 0) == 0);

    // The subfolder x does not exist yet, so CopyTo has to make it.
    std::string dest = fx::FreshFolder("fixtures-copy") + "x\\copy.exe";
    fx::CopyTo(fx::IconExePath(), dest);
    CHECK(ExtractIconExA(dest.c_str(), -1, nullptr, nullptr, 0) == 3);
    fx::RemoveTree("C:\\sorvanta-tests\\fixtures-copy");
}
