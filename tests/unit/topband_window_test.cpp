// The band's buttons of the real program, released upon from outside: the
// action behind each one runs, and only over a shown button.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/appdriver.h"
#include "support/fixtures.h"

namespace {

std::string WindowsFolder()
{
    char buf[MAX_PATH] = {};
    GetEnvironmentVariableA("windir", buf, MAX_PATH);
    return buf;
}

std::string Res(UINT id)
{
    char buf[1024] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, buf, sizeof buf);
    return buf;
}

}  // namespace

TEST_CASE("releasing over Rollback installation without rollback data tells text 109")
{
    fx::ClearUninstall();
    DeleteFileA((WindowsFolder() + "\\wininit.ini").c_str());
    DeleteFileA((WindowsFolder() + "\\rollback\\system.dat").c_str());

    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));

    // In free band space right of the buttons nothing opens.
    app::Click(r.main, 490, 15);
    CHECK(app::WaitDialog(r.pid, 600) == nullptr);

    // "Rollback installation", the third button, stands about x 340-480.
    app::Click(r.main, 400, 15);
    HWND box = app::WaitDialog(r.pid, 5000);
    REQUIRE(box != nullptr);
    CHECK(app::Text(box) == Res(5));
    CHECK(app::DialogMessage(box) == Res(109));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);
    CHECK_FALSE(IsWindow(box));

    // While Windows waits for a restart, the same release tells text 108.
    struct Pending {
        std::string path = WindowsFolder() + "\\wininit.ini";
        Pending() { fx::MakeFile(path, 10); }
        ~Pending() { DeleteFileA(path.c_str()); }
    } pending;
    app::Click(r.main, 400, 15);
    box = app::WaitDialog(r.pid, 5000);
    REQUIRE(box != nullptr);
    CHECK(app::DialogMessage(box) == Res(108));
    PostMessageA(box, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 100 && IsWindow(box); ++i) Sleep(20);

    CHECK(app::Close(r));
}
