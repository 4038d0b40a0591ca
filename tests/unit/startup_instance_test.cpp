// A second start of the program while it runs: it ends at once, shows no
// window, and the running one is left exactly as it was.
#include <doctest.h>
#include <windows.h>

#include <string>

#include "mainwindow_support.h"

TEST_CASE("a second start ends at once without a window and leaves the first alone")
{
    mw::Clean();
    app::Running first;
    REQUIRE(app::Start(first));
    REQUIRE(app::WaitListReady(first));
    RECT before = {};
    GetWindowRect(first.main, &before);
    const std::string title = app::Text(first.main);
    const HWND foreground = GetForegroundWindow();

    const std::string exe = fx::BinDir() + "sorvanta.exe";
    std::string cmd = "\"" + exe + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    REQUIRE(CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);
    bool showedWindow = false;
    const DWORD start = GetTickCount();
    while (WaitForSingleObject(pi.hProcess, 5) == WAIT_TIMEOUT && GetTickCount() - start < 10000)
        if (!app::TopWindows(pi.dwProcessId).empty()) showedWindow = true;
    REQUIRE(WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CHECK(code == 0);
    CHECK_FALSE(showedWindow);

    // The first one runs on, untouched and not brought forward.
    CHECK(WaitForSingleObject(first.process, 0) == WAIT_TIMEOUT);
    CHECK(IsWindowVisible(first.main));
    RECT after = {};
    GetWindowRect(first.main, &after);
    CHECK(EqualRect(&before, &after));
    CHECK(app::Text(first.main) == title);
    CHECK(app::TopWindows(first.pid).size() == 1);
    CHECK(GetForegroundWindow() == foreground);

    // Once it has ended, the program starts again.
    REQUIRE(app::Close(first));
    app::Kill(first);
    app::Running again;
    REQUIRE(app::Start(again));
    CHECK(app::Close(again));
    app::Kill(again);
}
