// ctest-prefixes: nt64
#include <doctest.h>
#include <windows.h>
#include <cstdlib>
#include <cstring>

static bool InNt64Prefix()
{
    const char *kind = std::getenv("SORVANTA_PREFIX_KIND");
    return kind && std::strcmp(kind, "nt64") == 0;
}

TEST_CASE("the test prefix reports the Windows it was made for")
{
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    REQUIRE(GetVersionExA(&vi));
    if (InNt64Prefix()) {
        // Windows XP x64 reports 5.2; a 32-bit program there runs under WOW64.
        CHECK(vi.dwPlatformId == VER_PLATFORM_WIN32_NT);
        CHECK(vi.dwMajorVersion == 5);
        typedef BOOL(WINAPI * IsWow64Fn)(HANDLE, PBOOL);
        IsWow64Fn isWow64 = (IsWow64Fn)(void *)GetProcAddress(GetModuleHandleA("kernel32"), "IsWow64Process");
        BOOL wow = FALSE;
        const bool found = isWow64 != 0;
        REQUIRE(found);
        REQUIRE(isWow64(GetCurrentProcess(), &wow));
        CHECK(wow);
    } else {
        CHECK(vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS);
        CHECK(vi.dwMajorVersion == 4);
        CHECK(vi.dwMinorVersion == 10);
    }
}
