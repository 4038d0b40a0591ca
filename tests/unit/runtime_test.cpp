#include <doctest.h>
#include <windows.h>

#include <string>

#include "platform/runtime.h"

namespace {

std::string ChildExe() { return "\"" + ui::AppPath() + "\\plat_child.exe\""; }

// Exit code of a started process, waiting for it up to ms; STILL_ACTIVE
// when it did not end in time.
DWORD ExitCodeOf(DWORD pid, DWORD ms)
{
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, pid);
    if (!h) return 0xFFFFFFFF;
    WaitForSingleObject(h, ms);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(h, &code);
    CloseHandle(h);
    return code;
}

LRESULT CALLBACK QuitterProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER + 7) {
        PostQuitMessage(static_cast<int>(wParam));
        return 0;
    }
    if (msg == WM_USER + 8) {
        ++*reinterpret_cast<int*>(lParam);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND MakeQuitter()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = QuitterProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "RuntimeTestWindow";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "RuntimeTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

}  // namespace

TEST_CASE("a started program is traced by its process id until it ends")
{
    ui::StartResult r = ui::StartProcess(ChildExe() + " sleep 600", ui::WindowStyle::Hidden);
    REQUIRE(r.ok);
    CHECK(r.pid != 0);
    CHECK(r.error == 0);
    CHECK(GetProcessVersion(r.pid) != 0);
    DWORD start = GetTickCount();
    while (GetProcessVersion(r.pid) != 0 && GetTickCount() - start < 10000) Sleep(50);
    CHECK(GetProcessVersion(r.pid) == 0);
    CHECK(GetTickCount() - start >= 300);
}

TEST_CASE("each window style starts the program")
{
    for (ui::WindowStyle style :
         {ui::WindowStyle::NormalFocus, ui::WindowStyle::MinimizedNoFocus, ui::WindowStyle::Hidden}) {
        ui::StartResult r = ui::StartProcess(ChildExe() + " sleep 10", style);
        CHECK(r.ok);
        CHECK(ExitCodeOf(r.pid, 5000) == 0);
    }
}

TEST_CASE("a missing program gives the error and its description")
{
    ui::StartResult r = ui::StartProcess("C:\\windows\\no-such-program-here.exe /x", ui::WindowStyle::Hidden);
    CHECK_FALSE(r.ok);
    CHECK(r.pid == 0);
    CHECK(r.error == ERROR_FILE_NOT_FOUND);
    CHECK_FALSE(r.errorText.empty());
    CHECK(r.errorText == ui::ErrorDescription(ERROR_FILE_NOT_FOUND));

    for (DWORD e : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BAD_EXE_FORMAT}) {
        std::string d = ui::ErrorDescription(e);
        CHECK_FALSE(d.empty());
        CHECK(d.back() != '\n');
        CHECK(d.back() != '\r');
    }
}

TEST_CASE("a program that cannot be started is named in the description, never a raw %1")
{
    CreateDirectoryA("C:\\sorvanta-tests", nullptr);
    CreateDirectoryA("C:\\sorvanta-tests\\bad dir", nullptr);
    const std::string bad = "C:\\sorvanta-tests\\bad dir\\bad.exe";
    HANDLE h = CreateFileA(bad.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD put = 0;
    WriteFile(h, "no program", 10, &put, nullptr);
    CloseHandle(h);
    struct Case {
        std::string command, program;
    } cases[] = {
        {"\"" + bad + "\" /s", bad},
        {bad + " /s", bad},
        {bad, bad},
        {"  C:\\nowhere\\setup.exe /s", "C:\\nowhere\\setup.exe"},
        {"\"C:\\no where\\setup.exe", "C:\\no where\\setup.exe"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.command);
        CHECK(ui::ProgramOfCommandLine(c.command) == c.program);
        const ui::StartResult r = ui::StartProcess(c.command, ui::WindowStyle::Hidden);
        REQUIRE_FALSE(r.ok);
        CHECK(r.errorText.find("%1") == std::string::npos);
        if (r.error == ERROR_BAD_EXE_FORMAT) CHECK(r.errorText.find(c.program) != std::string::npos);
    }
    CHECK(ui::StartProcess(bad, ui::WindowStyle::Hidden).error == ERROR_BAD_EXE_FORMAT);
    // Without a name the insert is left out.
    CHECK(ui::ErrorDescription(ERROR_BAD_EXE_FORMAT).find('%') == std::string::npos);
    DeleteFileA(bad.c_str());
}

TEST_CASE("a kept process handle tells the exit code")
{
    ui::StartResult r = ui::StartProcess(ChildExe() + " sleep 10", ui::WindowStyle::Hidden, true);
    REQUIRE(r.ok);
    REQUIRE(r.process != nullptr);
    CHECK(WaitForSingleObject(r.process, 5000) == WAIT_OBJECT_0);
    DWORD code = STILL_ACTIVE;
    CHECK(GetExitCodeProcess(r.process, &code));
    CHECK(code == 0);
    CloseHandle(r.process);
    CHECK(ui::StartProcess(ChildExe() + " sleep 10", ui::WindowStyle::Hidden).process == nullptr);
}

TEST_CASE("environment variables")
{
    CHECK_FALSE(ui::Environ("windir").empty());
    CHECK(ui::Environ("WINDIR") == ui::Environ("windir"));
    CHECK(ui::Environ("SORVANTA_SURELY_UNSET").empty());
    std::string longValue(1000, 'x');
    SetEnvironmentVariableA("SORVANTA_LONG", longValue.c_str());
    CHECK(ui::Environ("SORVANTA_LONG") == longValue);
    SetEnvironmentVariableA("SORVANTA_LONG", nullptr);
}

TEST_CASE("the program's folder and command line")
{
    std::string path = ui::AppPath();
    REQUIRE_FALSE(path.empty());
    CHECK(path.back() != '\\');
    CHECK(GetFileAttributesA((path + "\\runtime_test.exe").c_str()) != INVALID_FILE_ATTRIBUTES);
    CHECK(ui::CommandLine().find("runtime_test") != std::string::npos);
    CHECK(ui::CommandArgs().find("runtime_test") == std::string::npos);
    CHECK(ui::AppInstance() == GetModuleHandleA(nullptr));
}

TEST_CASE("string resources: a missing id and id 0 give an empty text")
{
    char direct[4096] = {};
    int n = LoadStringA(GetModuleHandleA(nullptr), 5, direct, sizeof direct);
    CHECK(n > 0);
    CHECK(ui::LoadResString(5) == std::string(direct, n));
    CHECK(ui::LoadResString(0).empty());
    CHECK(ui::LoadResString(-1).empty());
    CHECK(ui::LoadResString(65000).empty());
}

TEST_CASE("DoEvents runs pending messages and leaves WM_QUIT for the program's loop")
{
    HWND h = MakeQuitter();
    REQUIRE(h);
    int handled = 0;
    PostMessageA(h, WM_USER + 8, 0, reinterpret_cast<LPARAM>(&handled));
    PostMessageA(h, WM_USER + 8, 0, reinterpret_cast<LPARAM>(&handled));
    ui::DoEvents();
    CHECK(handled == 2);

    PostQuitMessage(3);
    ui::DoEvents();
    MSG msg;
    REQUIRE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    CHECK(msg.wParam == 3);

    PostMessageA(h, WM_USER + 7, 9, 0);
    CHECK(ui::RunMessageLoop() == 9);
    DestroyWindow(h);
}

TEST_CASE("previous instance: ours is seen by another process, another's by us")
{
    std::string mine = "SorvantaTestInstance-" + std::to_string(GetCurrentProcessId());
    CHECK_FALSE(ui::PreviousInstance(mine.c_str()));
    CHECK_FALSE(ui::PreviousInstance(mine.c_str()));  // our own claim is no other instance
    ui::StartResult r = ui::StartProcess(ChildExe() + " mutex " + mine, ui::WindowStyle::Hidden);
    REQUIRE(r.ok);
    CHECK(ExitCodeOf(r.pid, 5000) == 1);

    std::string theirs = mine + "-other";
    r = ui::StartProcess(ChildExe() + " mutex " + theirs, ui::WindowStyle::Hidden);
    REQUIRE(r.ok);
    CHECK(ExitCodeOf(r.pid, 5000) == 0);
    r = ui::StartProcess(ChildExe() + " hold " + theirs + " 3000", ui::WindowStyle::Hidden);
    REQUIRE(r.ok);
    bool seen = false;
    for (int i = 0; i < 100 && !seen; ++i) {
        seen = ui::PreviousInstance(theirs.c_str());
        if (!seen) Sleep(20);
    }
    CHECK(seen);
    CHECK_FALSE(ui::PreviousInstance(""));
}
