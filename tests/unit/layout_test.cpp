// The main window's layout for the designed size, for client areas below
// the layout's minimums, and while minimised.
#include <doctest.h>
#include <windows.h>

#include "mainwindow_support.h"

namespace {

// A control's place in the order left, top, width, height; the brace lists in the tests rely on
// that order.
struct Box {
    int left, top, width, height;
};

Box BoxOf(const ui::Control& c)
{
    return {c.Left(), c.Top(), c.Width(), c.Height()};
}

void CheckGeometry(const ui::Control& c, Box want)
{
    // The same checks run for many controls, so a failure has to name the one it is about.
    CAPTURE(c.Name());
    CHECK(c.Left() == want.left);
    CHECK(c.Top() == want.top);
    CHECK(c.Width() == want.width);
    CHECK(c.Height() == want.height);
}

// The name column gets what the size column (70), a vertical scroll bar and 3 more pixels leave of
// the list, but at least 60. A list 100 wide leaves less than 27, so the result is 60.
long NameColumnFor(long listWidth)
{
    return MaxLong(listWidth - 70 - GetSystemMetrics(SM_CXVSCROLL) - 3, 60);
}

}  // namespace

TEST_CASE("MaxLong gives the larger number")
{
    CHECK(MaxLong(3, 7) == 7);
    CHECK(MaxLong(7, 3) == 7);
    CHECK(MaxLong(-5, -9) == -5);
    CHECK(MaxLong(4, 4) == 4);
}

TEST_CASE("the designed client area lays out list, pane, search box and canvas")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    // The boxes below hold for this size alone: the list is 638 - 160 = 478 wide and 528 - 30 =
    // 498 high.
    REQUIRE(w.ScaleWidth() == 638);
    REQUIRE(w.ScaleHeight() == 528);

    CheckGeometry(*w.sGrid, {0, 30, 478, 498});
    CHECK(w.sGrid->ColumnWidth("name") == NameColumnFor(478));
    CHECK(w.sGrid->ColumnWidth("size") == 70);
    CheckGeometry(*w.detPane, {479, 30, 160, 498});
    CheckGeometry(*w.txtSearch, {496, 7, 120, 17});
    CheckGeometry(*w.lblSearch, {496, 5, 120, 19});
    CheckGeometry(*w.imgSearch, {616, 5, 16, 19});
    CheckGeometry(*w.shpSearch, {495, 4, 138, 21});
    CheckGeometry(*w.picDraw, {0, 0, 638, 30});
    // The frame ends 5 pixels from the window's right edge.
    CHECK(w.ScaleWidth() - (w.shpSearch->Left() + w.shpSearch->Width()) == 5);
}

TEST_CASE("client areas below the layout's minimums keep the list at 100 x 80")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    // The window's own minimum size has to go first, or the small client areas below could not be
    // reached.
    mwin.DropMinimumSize();
    // The list is the client area less 160 across and 30 down, with floors of 100 and 80: width
    // 200 leaves 40 and gives 100, height 90 leaves 60 and gives 80. The search box stays at width
    // - 142 even then, so 200 gives 58.
    struct Case {
        int width, height;
        int listWidth, listHeight;
        int searchLeft;
    } cases[] = {
        {260, 300, 100, 270, 118},
        {200, 300, 100, 270, 58},
        {261, 300, 101, 270, 119},
        {400, 110, 240, 80, 258},
        {400, 90, 240, 80, 258},
        {500, 400, 340, 370, 358},
    };
    for (const Case& c : cases) {
        CAPTURE(c.width);
        CAPTURE(c.height);
        mw::SetClientSize(mwin.hwnd(), c.width, c.height);
        REQUIRE(w.ScaleWidth() == c.width);
        REQUIRE(w.ScaleHeight() == c.height);
        CheckGeometry(*w.sGrid, {0, 30, c.listWidth, c.listHeight});
        CheckGeometry(*w.detPane, {c.listWidth + 1, 30, 160, c.listHeight});
        CHECK(w.txtSearch->Left() == c.searchLeft);
        CHECK(w.shpSearch->Left() == c.width - 143);
        CHECK(w.imgSearch->Left() == c.width - 22);
        CHECK(w.picDraw->Width() == c.width);
        CHECK(w.sGrid->ColumnWidth("name") == NameColumnFor(c.listWidth));
        CHECK(w.sGrid->ColumnWidth("name") >= 60);
        CHECK(w.sGrid->ColumnWidth("size") == 70);
    }
}

TEST_CASE("a minimised window keeps its layout and is laid out again when restored")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    const HWND h = mwin.hwnd();
    mw::SetClientSize(h, 600, 450);
    // Taken before minimising, these boxes are the reference for both the minimised and the
    // restored window.
    const Box grid = BoxOf(*w.sGrid), pane = BoxOf(*w.detPane), search = BoxOf(*w.txtSearch);
    const long name = w.sGrid->ColumnWidth("name");

    ShowWindow(h, SW_MINIMIZE);
    app::Pause(50);
    REQUIRE(w.Minimized());
    CheckGeometry(*w.sGrid, grid);
    CheckGeometry(*w.detPane, pane);
    CheckGeometry(*w.txtSearch, search);
    CHECK(w.sGrid->ColumnWidth("name") == name);

    // Disturbed while minimised, the restore puts everything back.
    w.sGrid->Move(0, 30, 10, 10);
    // Moving the pane as well means the restore must lay out both controls afresh, since unchanged
    // positions would pass without any layout.
    w.detPane->Move(5, 30, 160, 10);
    ShowWindow(h, SW_RESTORE);
    app::Pause(50);
    REQUIRE_FALSE(w.Minimized());
    CheckGeometry(*w.sGrid, grid);
    CheckGeometry(*w.detPane, pane);
    CheckGeometry(*w.txtSearch, search);
}
