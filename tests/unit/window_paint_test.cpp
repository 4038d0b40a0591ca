// What the main window shows while it appears and while it is resized: no
// area left unpainted (black on this display), and the details pane keeps
// its picture, the program's icon and the link icons through every change
// of size.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "mainwindow_support.h"

namespace {

constexpr int kSquare = 8;  // text and frames are thinner; an unpainted area is not
constexpr COLORREF kPaneColor = RGB(237, 252, 255);

app::Pixels Client(HWND w)
{
    return app::ScreenPixels(app::ClientRectOnScreen(w));
}

// Wine shows what a thread painted when the thread next looks for a
// message. A look for a message that never comes shows it without
// handling any waiting paint.
void ShowPainted()
{
    MSG m;
    PeekMessageA(&m, nullptr, WM_APP + 0x3F00, WM_APP + 0x3F00, PM_NOREMOVE);
}

// Describes where an unpainted square lies, "" when there is none.
std::string BlackSquare(HWND w)
{
    POINT at = {};
    if (!app::FindBlackSquare(Client(w), kSquare, &at)) return "";
    return "black at " + std::to_string(at.x) + "," + std::to_string(at.y);
}

// Another program's painting may be caught half done; an area that its
// paint left out is still black a moment later. Describes such an area in
// p, "" when there is none.
std::string LeftUnpainted(HWND w, const app::Pixels& p)
{
    POINT at = {};
    if (!app::FindBlackSquare(p, kSquare, &at)) return "";
    Sleep(30);
    const app::Pixels later = Client(w);
    bool still = later.width == p.width && later.height == p.height;
    for (int y = at.y; still && y < at.y + kSquare; ++y)
        for (int x = at.x; still && x < at.x + kSquare; ++x) still = later.At(x, y) == RGB(0, 0, 0);
    return still ? "black at " + std::to_string(at.x) + "," + std::to_string(at.y) : "";
}

void SeedOne()
{
    mw::Clean();
    fx::AddEntry("PaintProbe", {{"DisplayName", "Paint Probe"},
                                {"UninstallString", "rundll32.exe probe"},
                                {"Publisher", "Probe Works"},
                                {"DisplayIcon", fx::IconExePath() + ",1"},
                                {"HelpLink", "http://help.example/"},
                                {"URLUpdateInfo", "http://updates.example/"}});
}

struct Shot {
    std::string name;
    std::string black;
};

void CheckShots(const std::vector<Shot>& shots)
{
    for (const Shot& s : shots) {
        CAPTURE(s.name);
        CHECK(s.black == "");
    }
}

HWND Pane(HWND main)
{
    for (int i = 0;; ++i) {
        HWND box = app::FindChild(main, "SorvantaPictureBox", i);
        if (!box) return nullptr;
        RECT rc = {};
        GetClientRect(box, &rc);
        if (IsWindowVisible(box) && rc.right == 160) return box;
    }
}

// The pane's upper part: header picture, icon, name, publisher and links.
app::Pixels PaneTop(HWND pane)
{
    RECT rc = app::ClientRectOnScreen(pane);
    rc.right = rc.left + 159;  // its last column lies outside the window
    rc.bottom = rc.top + 120;
    return app::ScreenPixels(rc);
}

int Drawn(const app::Pixels& p)
{
    int n = 0;
    for (COLORREF c : p.px)
        if (c != kPaneColor) ++n;
    return n;
}

}  // namespace

TEST_CASE("every part of the window is painted as soon as it shows and while it is resized")
{
    SeedOne();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    const HWND h = mwin.hwnd();
    SetWindowPos(h, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
    app::Pause(300);
    std::vector<Shot> shots;

    // Shown again the way start-up shows it, looked at before any message
    // is handled: what the first paint left out would still be black.
    w.Hide();
    app::Pause(100);
    w.Show();
    w.Refresh();
    ShowPainted();
    shots.push_back({"show", BlackSquare(h)});
    app::Screenshot("paint_show", h);

    // Each size change, looked at as soon as it is made: the areas that it
    // uncovers must not wait for a later paint.
    const SIZE sizes[] = {{760, 600}, {900, 700}, {500, 400}, {1000, 760}, {646, 555}};
    int n = 0;
    for (SIZE s : sizes) {
        SetWindowPos(h, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER);
        ShowPainted();
        const std::string name = "paint_size" + std::to_string(++n);
        shots.push_back({name, BlackSquare(h)});
        app::Screenshot(name, h);
        app::Pause(50);
    }
    ShowWindow(h, SW_MAXIMIZE);
    ShowPainted();
    shots.push_back({"maximized", BlackSquare(h)});
    app::Screenshot("paint_maximized", h);
    app::Pause(50);
    ShowWindow(h, SW_RESTORE);
    ShowPainted();
    shots.push_back({"restored", BlackSquare(h)});
    CheckShots(shots);
    mw::Clean();
}

TEST_CASE("the real program shows no unpainted area, starting or resized")
{
    SeedOne();
    app::Running r;
    REQUIRE(app::Start(r));
    std::vector<Shot> shots;
    // From the window's first paint (the band's left line is there; the
    // system shows a new window before anyone can paint it) until the list
    // is ready, and a little longer.
    int painted = 0;
    for (int i = 0; i < 400 && painted < 40; ++i) {
        const app::Pixels p = Client(r.main);
        if (p.width == 0 || p.At(0, 15) != RGB(114, 165, 201)) {
            Sleep(5);
            continue;
        }
        if (painted++ == 0) app::Screenshot("paint_start", r.main);
        const std::string black = LeftUnpainted(r.main, p);
        if (!black.empty()) {
            const std::string name = "paint_start_black" + std::to_string(painted);
            shots.push_back({name, black});
            app::Screenshot(name, r.main);
        }
    }
    CHECK(painted > 0);
    REQUIRE(app::WaitListReady(r));
    SetWindowPos(r.main, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
    app::Pause(300);

    // A fast drag of the corner: one size after the other, each looked at
    // as soon as the window has taken it. The program's own timing plays
    // in here; the window made in this process, above, is looked at before
    // it can paint again.
    for (int step = 1; step <= 12; ++step) {
        const int cx = 646 + step * 30, cy = 555 + step * 20;
        SetWindowPos(r.main, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        const std::string black = LeftUnpainted(r.main, Client(r.main));
        if (!black.empty()) {
            shots.push_back({"drag " + std::to_string(step), black});
            app::Screenshot("paint_drag" + std::to_string(step), r.main);
        }
    }
    app::Screenshot("paint_dragged", r.main);
    CheckShots(shots);
    CHECK(app::Close(r));
    app::Kill(r);
    mw::Clean();
}

TEST_CASE("the pane keeps its picture, icon and link icons whatever the window's size")
{
    SeedOne();
    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));
    SetWindowPos(r.main, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
    app::Pause(500);
    HWND pane = Pane(r.main);
    REQUIRE(pane);
    const app::Pixels before = PaneTop(pane);
    // The header picture, the icon and the link icons are there to keep.
    REQUIRE(Drawn(before) > 48 * 48);
    app::Screenshot("pane_before", r.main);

    struct Change {
        const char* name;
        void (*apply)(HWND);
    };
    const Change changes[] = {
        {"taller", [](HWND m) { SetWindowPos(m, nullptr, 0, 0, 646, 700, SWP_NOMOVE | SWP_NOZORDER); }},
        {"shorter", [](HWND m) { SetWindowPos(m, nullptr, 0, 0, 646, 420, SWP_NOMOVE | SWP_NOZORDER); }},
        {"maximized", [](HWND m) { PostMessageA(m, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
        {"restored", [](HWND m) { PostMessageA(m, WM_SYSCOMMAND, SC_RESTORE, 0); }},
    };
    for (const Change& c : changes) {
        CAPTURE(c.name);
        c.apply(r.main);
        app::Pause(400);
        const app::Pixels after = PaneTop(pane);
        app::Screenshot(std::string("pane_") + c.name, r.main);
        CHECK(after.px == before.px);
    }
    CHECK(app::Close(r));
    app::Kill(r);
    mw::Clean();
}
