// The real program's list driven by keys and header clicks as a user drives
// it, on a short and a long list: after every step the caret is the
// selected row, the selected row is the one expanded, and it lies whole
// inside the list's client area.
#include <doctest.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "support/appdriver.h"
#include "support/fixtures.h"

namespace {

constexpr int kExpandedHeight = 48;
constexpr LPARAM kNoMarker = 0;

void SeedPrograms(int n)
{
    fx::ClearUninstall();
    fx::ClearCache();
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Program %04d", i);
        fx::AddEntry(name, {fx::Value("DisplayName", name),
                            fx::Value("UninstallString", "rundll32.exe sorvanta,Remove"),
                            fx::Value("EstimatedSize", (i * 37) % 1000 + 1)});
    }
}

struct List {
    HWND list;
    HWND header;
    LPARAM marker = kNoMarker;

    // Posted input is handled in order: once a marker posted after it has
    // arrived, everything before it has been handled. The grid keeps no
    // item data of its own in the list box. A rebuild empties the list box
    // and with it a marker that its message pump took early: the marker is
    // posted again.
    bool Settle()
    {
        for (int attempt = 0; attempt < 10; ++attempt) {
            ++marker;
            PostMessageA(list, LB_SETITEMDATA, 0, marker);
            for (int i = 0; i < 100; ++i) {
                if (SendMessageA(list, LB_GETITEMDATA, 0, 0) == marker) return true;
                Sleep(10);
            }
        }
        return false;
    }
    int Count() const { return app::ListCount(list); }
    int Selected() const { return app::ListCurSel(list); }
    int Caret() const { return static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0)); }
    int Top() const { return static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0)); }
    int Height(int i) const { return static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, i, 0)); }
    std::string Name(int i) const { return app::ListText(list, i).substr(0, 12); }

    // Where row i lies in the client area, from the rows' own heights.
    RECT RowRect(int i) const
    {
        RECT rc = {};
        GetClientRect(list, &rc);
        int y = 0;
        const int top = Top();
        if (i >= top)
            for (int k = top; k < i; ++k) y += Height(k);
        else
            for (int k = i; k < top; ++k) y -= Height(k);
        return RECT{0, y, rc.right, y + Height(i)};
    }

    void Key(int vk)
    {
        app::Key(list, vk);
        REQUIRE(Settle());
    }
    // A click on the header of column col (1 name, 2 size); the name
    // column takes the header's width less the size column (70), a scroll
    // bar and 3 pixels.
    void ClickHeader(int col)
    {
        RECT hr = {};
        GetClientRect(header, &hr);
        const int nameRight = hr.right - 70 - GetSystemMetrics(SM_CXVSCROLL) - 3;
        app::Click(header, col == 1 ? 30 : nameRight + 30, hr.bottom / 2);
        REQUIRE(Settle());
    }
};

// Selection, caret, expansion and visibility of the selected row.
void CheckSelected(const List& l, int expected)
{
    CAPTURE(expected);
    const int sel = l.Selected();
    CHECK(sel == expected);
    CHECK(l.Caret() == sel);
    CHECK(l.Height(sel) == kExpandedHeight);
    RECT client = {};
    GetClientRect(l.list, &client);
    const RECT row = l.RowRect(sel);
    CAPTURE(l.Top());
    CAPTURE(row.top);
    CAPTURE(row.bottom);
    CHECK(row.top >= 0);
    CHECK(row.bottom <= client.bottom);
}

void CheckOneExpanded(const List& l)
{
    int expanded = 0;
    for (int i = 0; i < l.Count(); ++i)
        if (l.Height(i) == kExpandedHeight) ++expanded;
    CHECK(expanded == 1);
}

struct Started {
    app::Running r;
    List l{};
    explicit Started(int n)
    {
        SeedPrograms(n);
        REQUIRE(app::Start(r, "", 20000));
        REQUIRE(app::WaitListReady(r, 60000));
        l.list = app::ProgramList(r);
        l.header = app::FindChild(r.main, "SysHeader32");
        REQUIRE(l.header);
        for (int i = 0; i < 500 && l.Count() != n; ++i) Sleep(20);
        REQUIRE(l.Count() == n);
        REQUIRE(l.Settle());
    }
    ~Started()
    {
        app::Close(r);
        app::Kill(r);
        fx::ClearUninstall();
        fx::ClearCache();
    }
};

}  // namespace

TEST_CASE("keys and header clicks keep the caret on the selected row, in view, on 40 rows")
{
    const int n = 40;
    Started s(n);
    List& l = s.l;
    CheckSelected(l, 0);

    // Every row one by one, down and up again.
    for (int i = 1; i < n; ++i) {
        l.Key(VK_DOWN);
        CheckSelected(l, i);
    }
    l.Key(VK_DOWN);
    CheckSelected(l, n - 1);
    for (int i = n - 2; i >= 0; --i) {
        l.Key(VK_UP);
        CheckSelected(l, i);
    }

    struct Step {
        int vk;
        int expected;  // -1: anywhere between the rows before and after
    };
    const Step steps[] = {
        {VK_END, n - 1}, {VK_HOME, 0}, {VK_END, n - 1},  {VK_DOWN, n - 1}, {VK_UP, n - 2},
        {VK_DOWN, n - 1}, {VK_NEXT, n - 1}, {VK_NEXT, n - 1}, {VK_HOME, 0},
    };
    for (const Step& st : steps) {
        CAPTURE(st.vk);
        l.Key(st.vk);
        CheckSelected(l, st.expected);
    }
    // PageDown walks down to the end, PageUp back to the start.
    int last = 0;
    for (int i = 0; i < 10 && last < n - 1; ++i) {
        l.Key(VK_NEXT);
        CHECK(l.Selected() > last);
        last = l.Selected();
        CheckSelected(l, last);
    }
    CHECK(last == n - 1);
    for (int i = 0; i < 10 && last > 0; ++i) {
        l.Key(VK_PRIOR);
        CHECK(l.Selected() < last);
        last = l.Selected();
        CheckSelected(l, last);
    }
    CHECK(last == 0);

    // A click on the row cut off at the list's bottom: it grows, and all
    // of it comes into view.
    RECT client = {};
    GetClientRect(l.list, &client);
    int cut = l.Top();
    while (l.RowRect(cut + 1).top < client.bottom) ++cut;
    REQUIRE(l.RowRect(cut).bottom > client.bottom - 24);
    app::Click(l.list, 40, l.RowRect(cut).top + 3);
    REQUIRE(l.Settle());
    CheckSelected(l, cut);

    // F5 rebuilds the list and keeps the row.
    l.Key(VK_END);
    l.Key(VK_F5);
    CheckSelected(l, n - 1);

    // A header click moves the selected program to its sorted place.
    l.Key(VK_END);
    const std::string name = l.Name(n - 1);
    l.ClickHeader(1);  // name descending: the last program comes first
    CheckSelected(l, 0);
    CHECK(l.Name(0) == name);
    l.ClickHeader(1);  // ascending again
    CheckSelected(l, n - 1);
    CHECK(l.Name(n - 1) == name);
    l.Key(VK_UP);
    l.Key(VK_UP);
    const std::string third = l.Name(n - 3);
    CheckSelected(l, n - 3);
    l.ClickHeader(2);  // by size, descending
    CHECK(l.Name(l.Selected()) == third);
    CheckSelected(l, l.Selected());
    CheckOneExpanded(l);
    CHECK_FALSE(app::Screenshot("list_keys_40", s.r.main).empty());
}

TEST_CASE("keys and header clicks keep the caret on the selected row, in view, on 1,000 rows")
{
    const int n = 1000;
    Started s(n);
    List& l = s.l;
    CheckSelected(l, 0);
    const int vks[] = {VK_END, VK_HOME, VK_END, VK_UP, VK_DOWN, VK_DOWN, VK_NEXT, VK_PRIOR};
    const int expect[] = {n - 1, 0, n - 1, n - 2, n - 1, n - 1, n - 1, -1};
    for (size_t i = 0; i < sizeof vks / sizeof vks[0]; ++i) {
        CAPTURE(vks[i]);
        l.Key(vks[i]);
        CheckSelected(l, expect[i] >= 0 ? expect[i] : l.Selected());
    }
    CHECK(l.Selected() < n - 1);
    l.Key(VK_NEXT);
    CheckSelected(l, n - 1);

    const std::string name = l.Name(n - 1);
    l.ClickHeader(1);
    CheckSelected(l, 0);
    CHECK(l.Name(0) == name);
    l.ClickHeader(1);
    CheckSelected(l, n - 1);
    CHECK(l.Name(n - 1) == name);
    CheckOneExpanded(l);
    CHECK_FALSE(app::Screenshot("list_keys_1000", s.r.main).empty());
}
