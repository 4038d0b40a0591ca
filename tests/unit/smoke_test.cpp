#include <doctest.h>
#include <windows.h>

TEST_CASE("the test prefix reports Windows 98")
{
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof vi;
    REQUIRE(GetVersionExA(&vi));
    CHECK(vi.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS);
    CHECK(vi.dwMajorVersion == 4);
    CHECK(vi.dwMinorVersion == 10);
}
