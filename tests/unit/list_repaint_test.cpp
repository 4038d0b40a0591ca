// The program list as the user sees it after selection changes, which
// repaint only the rows that moved: the real window under Wine shows the
// same pixels as after a repaint of the whole list.
#include <doctest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/appdriver.h"
#include "support/fixtures.h"

namespace {

// The list's pixels on the screen.
std::vector<COLORREF> Pixels(HWND list)
{
    return app::ScreenPixels(app::ClientRectOnScreen(list)).px;
}

}  // namespace

TEST_CASE("after arrow keys and clicks the list shows what a whole repaint shows")
{
    fx::ClearUninstall();
    fx::ClearCache();
    for (int i = 0; i < 40; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "Prog%02d", i);
        fx::AddEntry(key, {{"DisplayName", std::string("Program ") + key},
                           {"UninstallString", "rundll32.exe sorvanta,Remove"}});
    }
    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));
    HWND list = app::ProgramList(r);
    REQUIRE(list);

    struct Step {
        const char* what;
        int key;  // a key, or 0 for a click at y (below 0: from the bottom)
        int y;
    };
    // The last click takes the row cut off at the bottom, which the list
    // then scrolls into view.
    const Step steps[] = {
        {"down", VK_DOWN, 0},   {"down", VK_DOWN, 0},     {"up", VK_UP, 0},
        {"click low", 0, 330},  {"click high", 0, 40},    {"down", VK_DOWN, 0},
        {"click bottom", 0, -3}, {"down at the bottom", VK_DOWN, 0},
    };
    for (const Step& s : steps) {
        const std::string what = s.what;
        CAPTURE(what);
        int row = app::ListCurSel(list) + 1;
        if (s.key) {
            if (s.key == VK_UP) row -= 2;
            app::Key(list, s.key);
        } else {
            RECT rc;
            GetClientRect(list, &rc);
            const int y = s.y < 0 ? rc.bottom + s.y : s.y;
            row = LOWORD(SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(60, y)));
            app::Click(list, 60, y);
        }
        for (int k = 0; k < 100 && app::ListCurSel(list) != row; ++k) app::Pause(20);
        REQUIRE(app::ListCurSel(list) == row);
        app::Pause(300);
        const std::vector<COLORREF> seen = Pixels(list);
        RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        app::Pause(300);
        CHECK(Pixels(list) == seen);
    }
    app::Screenshot("list_repaint", r.main);
    app::Close(r);
    fx::ClearUninstall();
}
