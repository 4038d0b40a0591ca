// The real program over a realistic set of entries, photographed: the band,
// the list and the pane as the user sees them, a hot button, and the narrow
// window whose buttons gave way to the search box.
#include <doctest.h>
#include <windows.h>

#include <string>

#include "mainwindow_support.h"
#include "support/inventory_fixtures.h"

namespace {

COLORREF ClientPixel(HWND w, int x, int y)
{
    const RECT r = app::ClientRectOnScreen(w);
    return app::ScreenPixel(r.left + x, r.top + y);
}

}  // namespace

TEST_CASE("the program looks finished over a realistic list")
{
    invfx::SeedTable();
    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));
    SetWindowPos(r.main, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE);
    app::Pause(500);
    CHECK(app::ListCount(app::ProgramList(r)) > 5);

    const RECT client = app::ClientRectOnScreen(r.main);
    const int width = client.right - client.left;
    REQUIRE(width == 638);
    CHECK(ClientPixel(r.main, 0, 15) == RGB(114, 165, 201));
    CHECK(ClientPixel(r.main, width - 1, 15) == RGB(138, 215, 143));
    CHECK(ClientPixel(r.main, width - 143, 14) == RGB(128, 128, 0));
    // The pane's background below its header picture.
    CHECK(ClientPixel(r.main, width - 10, 300) == RGB(237, 252, 255));
    CHECK_FALSE(app::Screenshot("look_list", r.main).empty());

    // The pointer over Windows Components lights it up; away from the band,
    // the hover fix puts it back.
    const COLORREF plain = ClientPixel(r.main, 250, 3);
    REQUIRE(SetCursorPos(client.left + 250, client.top + 15));
    app::Pause(300);
    CHECK(ClientPixel(r.main, 250, 3) != plain);
    CHECK_FALSE(app::Screenshot("look_hot", r.main).empty());
    REQUIRE(SetCursorPos(client.left + 250, client.bottom + 100));
    app::Pause(400);
    CHECK(ClientPixel(r.main, 250, 3) == plain);

    SetWindowPos(r.main, nullptr, 0, 0, 420, 420, SWP_NOMOVE | SWP_NOZORDER);
    app::Pause(300);
    CHECK_FALSE(app::Screenshot("look_narrow", r.main).empty());

    CHECK(app::Close(r));
    app::Kill(r);
    invfx::Reset();
}
