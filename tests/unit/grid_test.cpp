// The grid control in a real window: rows, cells, sorting, data files,
// redraw suppression, selection and key events, the header, the list-box
// messages as another process reads them, and a long list.
#include <doctest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/grid.h"
#include "support/fixtures.h"

namespace {

void Pump()
{
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

struct GridForm : ui::Form {
    ui::Grid& grid;
    GridForm() : grid(Add<ui::Grid>("sGrid")) {}
};

// A shown form whose whole client area is the grid, with the columns the
// program list has: "name" (left) and "size" (right, 70 wide). One window
// serves every test: under Xvfb without a window manager Wine waits about
// two seconds for each top-level window that goes away.
struct Window {
    GridForm form;
    ui::Grid& g;
    Window() : g(form.grid)
    {
        form.QuitOnClose = false;
        REQUIRE(form.CreateForm("Grid test", 400, 500));
        g.Create();
        REQUIRE(g.ListHwnd() != nullptr);
        g.Move(0, 0, 400, 500);
        CHECK(g.AddColumn("name", "Title") == 1);
        CHECK(g.AddColumn("size", "Size", DT_RIGHT, 70) == 2);
        form.Show();
        Pump();
    }
    // The grid as a new one is, columns apart.
    void Reset()
    {
        g.SelectionChange = nullptr;
        g.KeyDown = nullptr;
        g.ColumnClick = nullptr;
        g.SetRedraw(true);
        g.SetEnabled(true);
        g.SetImageList(nullptr);
        g.Clear();
        g.DefaultRowHeight = 24;
        g.SortObject() = ui::GridSortObject();
        g.SetColumnWidth("name", 100);
        g.SetColumnWidth("size", 70);
        form.SetCaption("Grid test");
        Pump();
    }
    int Add(const std::string& name, long nameData = 0, long sizeData = 0)
    {
        int r = g.AddRow();
        g.CellDetails(r, 1, name, DT_SINGLELINE | DT_WORD_ELLIPSIS, -1, -1, -1, nullptr, 0, -1, nameData);
        g.CellDetails(r, 2, "", DT_RIGHT, -1, -1, -1, nullptr, 0, -1, sizeData);
        return r;
    }
    // The list box's own view of the rows.
    int Count() const { return static_cast<int>(SendMessageA(g.ListHwnd(), LB_GETCOUNT, 0, 0)); }
    std::string ItemText(int index) const
    {
        LRESULT n = SendMessageA(g.ListHwnd(), LB_GETTEXTLEN, index, 0);
        if (n == LB_ERR) return "<none>";
        std::string s(n, '\0');
        SendMessageA(g.ListHwnd(), LB_GETTEXT, index, reinterpret_cast<LPARAM>(&s[0]));
        return s;
    }
    int ItemHeight(int index) const
    {
        return static_cast<int>(SendMessageA(g.ListHwnd(), LB_GETITEMHEIGHT, index, 0));
    }
    std::vector<long> NameData() const
    {
        std::vector<long> v;
        for (int r = 1; r <= g.Rows(); ++r) v.push_back(g.CellItemData(r, 1));
        return v;
    }
    // Every row's list-box item says the row's name and has its height.
    void CheckListInStep() const
    {
        REQUIRE(Count() == g.Rows());
        for (int r = 1; r <= g.Rows(); ++r) {
            CHECK(ItemText(r - 1) == g.CellText(r, 1));
            CHECK(ItemHeight(r - 1) == g.RowHeight(r));
        }
    }
};

Window& Grid()
{
    static Window* w = new Window();  // never destroyed, see above
    w->Reset();
    return *w;
}

std::string TempFile(const std::string& name)
{
    char dir[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

void WriteText(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr);
    CloseHandle(h);
}

std::string ReadText(const std::string& path)
{
    return fx::ReadBytes(path);
}

// Counts messages that reach a window, behind its current procedure.
struct MessageCounter {
    static MessageCounter* list;
    static MessageCounter* host;
    HWND hwnd;
    UINT what;
    WNDPROC prev = nullptr;
    int count = 0;
    MessageCounter(HWND w, UINT msg, MessageCounter*& slot) : hwnd(w), what(msg), slot_(slot)
    {
        slot_ = this;
        prev = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&slot == &list ? ListProc : HostProc)));
    }
    ~MessageCounter()
    {
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
        slot_ = nullptr;
    }
    static LRESULT Count(MessageCounter* c, HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m == c->what) ++c->count;
        return CallWindowProcA(c->prev, w, m, wp, lp);
    }
    static LRESULT CALLBACK ListProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return Count(list, w, m, wp, lp); }
    static LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return Count(host, w, m, wp, lp); }

private:
    MessageCounter*& slot_;
};
MessageCounter* MessageCounter::list = nullptr;
MessageCounter* MessageCounter::host = nullptr;

// Sets or clears the modifier keys as this thread's keyboard state shows them.
void SetModifiers(bool shift, bool ctrl, bool alt)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    auto set = [&](int vk, bool down) { keys[vk] = down ? 0x80 : 0; };
    set(VK_SHIFT, shift);
    set(VK_LSHIFT, shift);
    set(VK_CONTROL, ctrl);
    set(VK_LCONTROL, ctrl);
    set(VK_MENU, alt);
    set(VK_LMENU, alt);
    SetKeyboardState(keys);
}

}  // namespace

TEST_CASE("column hit-testing and left edges")
{
    using ui::gridlayout::ColumnAt;
    using ui::gridlayout::ColumnLeft;
    const std::vector<int> w = {100, 70, 0, 30};
    struct { int x, col; } at[] = {{-1, 0}, {0, 1}, {99, 1}, {100, 2}, {169, 2}, {170, 4}, {199, 4}, {200, 0}};
    for (auto& c : at) {
        CAPTURE(c.x);
        CHECK(ColumnAt(w, c.x) == c.col);
    }
    struct { int col, left; } left[] = {{1, 0}, {2, 100}, {3, 170}, {4, 170}, {5, 200}};
    for (auto& c : left) {
        CAPTURE(c.col);
        CHECK(ColumnLeft(w, c.col) == c.left);
    }
    CHECK(ColumnAt({}, 0) == 0);
}

TEST_CASE("columns keep keys, headers and widths")
{
    Window& w = Grid();
    CHECK(w.g.Columns() == 2);
    CHECK(w.g.ColumnIndex("name") == 1);
    CHECK(w.g.ColumnIndex("size") == 2);
    CHECK(w.g.ColumnIndex("nope") == 0);
    CHECK(w.g.ColumnKey(2) == "size");
    CHECK(w.g.ColumnKey(3) == "");
    CHECK(w.g.ColumnWidth("name") == 100);
    CHECK(w.g.ColumnWidth("size") == 70);
    HWND hdr = w.g.HeaderHwnd();
    REQUIRE(SendMessageA(hdr, HDM_GETITEMCOUNT, 0, 0) == 2);
    char text[32] = "";
    HDITEMA hi = {};
    hi.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
    hi.pszText = text;
    hi.cchTextMax = sizeof text;
    SendMessageA(hdr, HDM_GETITEMA, 1, reinterpret_cast<LPARAM>(&hi));
    CHECK(std::string(text) == "Size");
    CHECK((hi.fmt & HDF_JUSTIFYMASK) == HDF_RIGHT);
    CHECK(hi.cxy == 70);

    w.g.SetColumnWidth("name", 215);
    SendMessageA(hdr, HDM_GETITEMA, 0, reinterpret_cast<LPARAM>(&hi));
    CHECK(hi.cxy == 215);
    CHECK((hi.fmt & HDF_JUSTIFYMASK) == HDF_LEFT);

    // A width changed on the header itself, as a user's drag ends, is the column's.
    HDITEMA set = {};
    set.mask = HDI_WIDTH;
    set.cxy = 133;
    SendMessageA(hdr, HDM_SETITEMA, 0, reinterpret_cast<LPARAM>(&set));
    CHECK(w.g.ColumnWidth("name") == 133);
}

TEST_CASE("rows: list-box items follow the name column, heights are per row")
{
    Window& w = Grid();
    w.Add("Alpha");
    w.Add("Beta");
    CHECK(w.g.Rows() == 2);
    CHECK(w.g.RowHeight(1) == 24);
    w.g.SetRowHeight(2, 48);
    CHECK(w.g.RowHeight(2) == 48);
    w.g.DefaultRowHeight = 30;
    w.Add("Gamma");
    CHECK(w.g.RowHeight(3) == 30);
    w.CheckListInStep();

    // Renaming the selected row keeps it selected, its height and the scroll position.
    w.g.SetSelectedRow(2);
    w.g.SetCellText(2, 1, "Beta, longer\nsecond line");
    CHECK(w.g.SelectedRow() == 2);
    w.CheckListInStep();
    w.g.SetCellText(2, 2, "12 MB");  // other columns leave the item alone
    CHECK(w.ItemText(1) == "Beta, longer\nsecond line");
    CHECK(w.g.CellText(2, 2) == "12 MB");

    // Renaming rows, the selected one below the top of the view and one
    // above it, does not scroll the list.
    for (int i = 0; i < 40; ++i) w.Add("filler " + std::to_string(i));
    SendMessageA(w.g.ListHwnd(), LB_SETTOPINDEX, 10, 0);
    w.g.SetSelectedRow(15);
    SendMessageA(w.g.ListHwnd(), LB_SETTOPINDEX, 10, 0);
    w.g.SetCellText(15, 1, "renamed while selected");
    w.g.SetCellText(4, 1, "renamed above the view");
    CHECK(SendMessageA(w.g.ListHwnd(), LB_GETTOPINDEX, 0, 0) == 10);
    CHECK(w.g.SelectedRow() == 15);
    w.CheckListInStep();

    const ui::GridCell& c = w.g.cell(2, 1);
    CHECK(c.TextAlign == (DT_SINGLELINE | DT_WORD_ELLIPSIS));
    w.g.SetCellTextAlign(2, 1, DT_WORDBREAK);
    CHECK(w.g.CellTextAlign(2, 1) == DT_WORDBREAK);
    w.g.SetCellItemData(3, 2, 2048);
    CHECK(w.g.CellItemData(3, 2) == 2048);
    CHECK(w.g.CellIcon(1, 1) == -1);
}

TEST_CASE("RemoveRow moves later rows up; Clear empties the list and keeps the columns")
{
    Window& w = Grid();
    for (const char* n : {"A", "B", "C", "D"}) w.Add(n);
    w.g.SetRowHeight(3, 40);
    w.g.SetSelectedRow(3);
    w.g.RemoveRow(1);
    CHECK(w.g.Rows() == 3);
    CHECK(w.g.CellText(1, 1) == "B");
    CHECK(w.g.CellText(2, 1) == "C");
    CHECK(w.g.RowHeight(2) == 40);
    CHECK(w.g.SelectedRow() == 2);  // still C
    w.CheckListInStep();
    w.g.RemoveRow(2);  // the selected row goes: nothing selected
    CHECK(w.g.SelectedRow() == 0);
    CHECK(w.g.CellText(2, 1) == "D");
    w.CheckListInStep();

    w.g.SetSelectedRow(1);
    w.g.Clear();
    CHECK(w.g.Rows() == 0);
    CHECK(w.Count() == 0);
    CHECK(w.g.SelectedRow() == 0);
    CHECK(SendMessageA(w.g.ListHwnd(), LB_GETCURSEL, 0, 0) == LB_ERR);
    CHECK(w.g.Columns() == 2);
    CHECK(w.Add("again") == 1);
}

TEST_CASE("cell access outside the rows or columns throws GridError")
{
    Window& w = Grid();
    w.Add("only");
    ui::Grid& g = w.g;
    CHECK_THROWS_AS(g.CellText(0, 1), ui::GridError);
    CHECK_THROWS_AS(g.CellText(2, 1), ui::GridError);
    CHECK_THROWS_AS(g.CellText(1, 0), ui::GridError);
    CHECK_THROWS_AS(g.CellText(1, 3), ui::GridError);
    CHECK_THROWS_AS(g.SetCellText(2, 1, "x"), ui::GridError);
    CHECK_THROWS_AS(g.CellDetails(-1, 1, "x"), ui::GridError);
    CHECK_THROWS_AS(g.cell(1, 9), ui::GridError);
    CHECK_THROWS_AS(g.CellItemData(5, 1), ui::GridError);
    CHECK_THROWS_AS(g.SetCellTextAlign(0, 1, 0), ui::GridError);
    CHECK_THROWS_AS(g.RowHeight(2), ui::GridError);
    CHECK_THROWS_AS(g.SetRowHeight(0, 10), ui::GridError);
    CHECK_THROWS_AS(g.RemoveRow(2), ui::GridError);
    CHECK_THROWS_AS(g.SetSelectedRow(2), ui::GridError);
    g.Clear();
    CHECK_THROWS_AS(g.CellText(1, 1), ui::GridError);  // the row count is read at each access
    CHECK_NOTHROW(g.SetSelectedRow(0));
}

TEST_CASE("sorting by text ignores case, by item value compares numbers, and is stable")
{
    Window& w = Grid();
    // Item data of the name cell tells the rows apart.
    struct { const char* name; long size; } rows[] = {
        {"cherry", 0}, {"apple", 2048}, {"Banana", -1}, {"apple", 0}, {"APPLE", 5},
    };
    long id = 1;
    for (auto& r : rows) w.Add(r.name, id++, r.size);
    w.g.SetRowHeight(3, 48);  // Banana
    int sortEvents = 0;
    w.g.SelectionChange = [&](int, int) { ++sortEvents; };

    ui::GridSortObject& so = w.g.SortObject();
    CHECK(so.Count == 0);
    so.SetSortColumn(1);
    CHECK(so.Count == 1);
    so.Type = ui::CCLSortStringNoCase;

    struct Case { int column, type, order; std::vector<long> ids; } cases[] = {
        {1, ui::CCLSortStringNoCase, ui::CCLOrderAscending, {2, 4, 5, 3, 1}},
        {1, ui::CCLSortStringNoCase, ui::CCLOrderDescending, {1, 3, 2, 4, 5}},
        {2, ui::CCLSortItemData, ui::CCLOrderAscending, {3, 1, 4, 5, 2}},
        {2, ui::CCLSortItemData, ui::CCLOrderDescending, {2, 5, 1, 4, 3}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.column);
        CAPTURE(c.order);
        so.SetSortColumn(c.column);
        so.Type = c.type;
        so.Order = c.order;
        w.g.Sort();
        CHECK(w.NameData() == c.ids);
        w.CheckListInStep();
        for (int r = 1; r <= w.g.Rows(); ++r)  // the expanded height went with Banana
            CHECK(w.g.RowHeight(r) == (w.g.CellItemData(r, 1) == 3 ? 48 : 24));
    }
    CHECK(sortEvents == 0);

    // Enough equal keys that an unstable sort would mix them up.
    w.g.Clear();
    const char* names[] = {"b", "A", "a", "B", "c"};
    for (long i = 0; i < 60; ++i) w.Add(names[(i * 7) % 5], i);
    so.SetSortColumn(1);
    so.Type = ui::CCLSortStringNoCase;
    for (int order : {ui::CCLOrderAscending, ui::CCLOrderDescending}) {
        CAPTURE(order);
        so.Order = order;
        w.g.Sort();
        for (int r = 2; r <= w.g.Rows(); ++r) {
            int cmp = lstrcmpiA(w.g.CellText(r - 1, 1).c_str(), w.g.CellText(r, 1).c_str());
            CHECK((order == ui::CCLOrderAscending ? cmp <= 0 : cmp >= 0));
            if (cmp == 0) CHECK(w.g.CellItemData(r - 1, 1) < w.g.CellItemData(r, 1));
        }
    }
}

TEST_CASE("the selected row stays selected at its new place after a sort")
{
    Window& w = Grid();
    for (const char* n : {"delta", "Alpha", "charlie", "bravo"}) w.Add(n);
    int events = 0;
    w.g.SelectionChange = [&](int, int) { ++events; };
    w.g.SetSelectedRow(1);  // delta
    ui::GridSortObject& so = w.g.SortObject();
    so.SetSortColumn(1);
    so.Order = ui::CCLOrderAscending;
    w.g.Sort();
    CHECK(w.g.SelectedRow() == 4);
    CHECK(w.g.CellText(w.g.SelectedRow(), 1) == "delta");
    so.Order = ui::CCLOrderDescending;
    w.g.Sort();
    CHECK(w.g.SelectedRow() == 1);
    w.g.SetSelectedRow(0);
    w.g.Sort();
    CHECK(w.g.SelectedRow() == 0);
    CHECK(events == 0);
}

TEST_CASE("save and load give back every row and every cell datum")
{
    Window& w = Grid();
    const std::string file = TempFile("grid_roundtrip.tmp");
    struct Datum {
        std::string text;
        UINT align;
        int icon;
        long back, fore;
        int indent, extra;
        long data;
    };
    const std::vector<std::vector<Datum>> rows = {
        {{"Plain name", 0x40020, 9, -1, -1, 0, -1, 17}, {"2,5 MB", DT_RIGHT, -1, -1, -1, 0, -1, 2560}},
        {{"line one\r\nline two\ttab \\ back\\x41", DT_WORDBREAK, 5, static_cast<long>(0x80000008UL), 0x00FF8040L, 12, 3, -1},
         {"", 0, -1, 0, 0, 0, 0, 0}},
        // cp1251 bytes ("Программа"), spaces at both ends, an ampersand.
        {{"  \xCF\xF0\xEE\xE3\xF0\xE0\xEC\xEC\xE0 & Co  ", DT_CENTER, 0, 255, 65280, -3, 8, 2147483647L},
         {"\x01\x7F\xFF", DT_SINGLELINE, 7, 1, 2, 4, 5, -2147483647L - 1}},
    };
    const int heights[] = {24, 48, 7};
    for (size_t r = 0; r < rows.size(); ++r) {
        int row = w.g.AddRow();
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const Datum& d = rows[r][c];
            w.g.CellDetails(row, static_cast<int>(c) + 1, d.text, d.align, d.icon, d.back, d.fore, nullptr,
                            d.indent, d.extra, d.data);
        }
        w.g.SetRowHeight(row, heights[r]);
    }
    REQUIRE(w.g.SaveGridData(file));

    w.g.Clear();
    w.Add("a row that the load replaces");
    w.Add("and another");
    w.g.SetSelectedRow(2);
    REQUIRE(w.g.LoadGridData(file));
    CHECK(w.g.SelectedRow() == 0);
    REQUIRE(w.g.Rows() == 3);
    for (size_t r = 0; r < rows.size(); ++r) {
        CAPTURE(r);
        CHECK(w.g.RowHeight(static_cast<int>(r) + 1) == heights[r]);
        for (size_t c = 0; c < rows[r].size(); ++c) {
            CAPTURE(c);
            const Datum& d = rows[r][c];
            const ui::GridCell& g = w.g.cell(static_cast<int>(r) + 1, static_cast<int>(c) + 1);
            CHECK(g.Text == d.text);
            CHECK(g.TextAlign == d.align);
            CHECK(g.IconIndex == d.icon);
            CHECK(g.BackColor == d.back);
            CHECK(g.ForeColor == d.fore);
            CHECK(g.Indent == d.indent);
            CHECK(g.ExtraIconIndex == d.extra);
            CHECK(g.ItemData == d.data);
        }
    }
    w.CheckListInStep();

    // An empty grid saves and loads as no rows.
    w.g.Clear();
    REQUIRE(w.g.SaveGridData(file));
    w.Add("x");
    REQUIRE(w.g.LoadGridData(file));
    CHECK(w.g.Rows() == 0);
    CHECK(w.Count() == 0);
    DeleteFileA(file.c_str());
}

TEST_CASE("a missing, foreign or damaged file loads nothing and leaves the rows")
{
    Window& w = Grid();
    const std::string good = TempFile("grid_good.tmp");
    const std::string bad = TempFile("grid_bad.tmp");
    w.Add("one", 1);
    w.Add("two", 2);
    REQUIRE(w.g.SaveGridData(good));
    const std::string saved = ReadText(good);
    REQUIRE(saved.size() > 20);
    w.Add("three", 3);
    w.g.SetSelectedRow(3);

    const std::string cut = saved.substr(0, saved.find("row", saved.find("row", 30) + 3));
    std::string otherVersion = saved;
    otherVersion.replace(otherVersion.find(' '), 2, " 9");
    std::string badEscape = saved;
    badEscape.insert(badEscape.find("one"), "\\q");
    const struct { const char* what; std::string content; } files[] = {
        {"text of another program", "[Settings]\r\nName=one\r\n"},
        {"empty", ""},
        {"cut short", cut},
        {"another version", otherVersion},
        {"an unknown escape", badEscape},
        {"without its end line", saved.substr(0, saved.size() - 5)},
    };
    for (const auto& f : files) {
        CAPTURE(f.what);
        WriteText(bad, f.content);
        CHECK_FALSE(w.g.LoadGridData(bad));
        CHECK(w.NameData() == std::vector<long>{1, 2, 3});
        CHECK(w.g.SelectedRow() == 3);
    }
    DeleteFileA(bad.c_str());
    CHECK_FALSE(w.g.LoadGridData(bad));
    CHECK(w.g.Rows() == 3);
    CHECK_FALSE(w.g.SaveGridData(TempFile("no such folder\\grid.tmp")));
    DeleteFileA(good.c_str());
}

TEST_CASE("with redraw off nothing is painted; on again repaints once")
{
    Window& w = Grid();
    for (int i = 0; i < 5; ++i) w.Add("row " + std::to_string(i), i);
    const std::string file = TempFile("grid_redraw.tmp");
    REQUIRE(w.g.SaveGridData(file));
    UpdateWindow(w.form.Hwnd());
    Pump();
    MessageCounter paints(w.g.ListHwnd(), WM_PAINT, MessageCounter::list);
    MessageCounter draws(w.g.Hwnd(), WM_DRAWITEM, MessageCounter::host);

    w.g.SetRedraw(false);
    CHECK_FALSE(w.g.Redraw());
    w.Add("added");
    w.g.SetCellText(1, 1, "renamed");
    w.g.SetCellText(2, 2, "9 MB");
    w.g.SetRowHeight(2, 48);
    w.g.SetCellTextAlign(2, 1, DT_WORDBREAK);
    w.g.SetSelectedRow(3);
    w.g.SortObject().SetSortColumn(1);
    w.g.SortObject().Order = ui::CCLOrderDescending;
    w.g.Sort();
    w.g.RemoveRow(1);
    w.g.SetColumnWidth("name", 150);
    REQUIRE(w.g.LoadGridData(file));
    w.g.Refresh();
    w.g.Clear();
    for (int i = 0; i < 30; ++i) w.Add("more " + std::to_string(i));
    Pump();
    UpdateWindow(w.g.ListHwnd());
    CHECK(paints.count == 0);
    CHECK(draws.count == 0);

    w.g.SetRedraw(true);
    CHECK(w.g.Redraw());
    UpdateWindow(w.g.ListHwnd());
    Pump();
    CHECK(paints.count == 1);
    CHECK(draws.count > 0);

    // One cell changed with redraw on repaints only its row.
    RECT item = {}, dirty = {};
    SendMessageA(w.g.ListHwnd(), LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    w.g.SetCellText(2, 2, "1 MB");
    CHECK(GetUpdateRect(w.g.ListHwnd(), &dirty, FALSE));
    CHECK(EqualRect(&dirty, &item));
    draws.count = 0;
    UpdateWindow(w.g.ListHwnd());
    CHECK(draws.count > 0);
    DeleteFileA(file.c_str());
}

TEST_CASE("setting the selection raises no event; a key in the list does")
{
    Window& w = Grid();
    for (const char* n : {"one", "two", "three"}) w.Add(n);
    std::vector<std::pair<int, int>> events;
    w.g.SelectionChange = [&](int row, int col) { events.push_back({row, col}); };
    w.g.SetSelectedRow(1);
    CHECK(w.g.SelectedRow() == 1);
    CHECK(SendMessageA(w.g.ListHwnd(), LB_GETCURSEL, 0, 0) == 0);
    CHECK(events.empty());

    w.g.SetFocus();
    SendMessageA(w.g.ListHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    SendMessageA(w.g.ListHwnd(), WM_KEYUP, VK_DOWN, 0);
    CHECK(w.g.SelectedRow() == 2);
    REQUIRE(events.size() == 1);
    CHECK(events[0] == std::make_pair(2, 1));
}

TEST_CASE("KeyDown reports the key and the modifiers; doDefault false keeps the list's own handling out")
{
    Window& w = Grid();
    for (const char* n : {"one", "two", "three"}) w.Add(n);
    w.g.SetSelectedRow(1);
    int code = 0, shift = -1, selEvents = 0;
    bool block = false;
    w.g.KeyDown = [&](int k, int s, bool& doDefault) {
        code = k;
        shift = s;
        if (block) doDefault = false;
    };
    w.g.SelectionChange = [&](int, int) { ++selEvents; };
    const struct { bool shift, ctrl, alt; int bits; } mods[] = {
        {false, false, false, 0}, {false, true, false, 2}, {true, false, false, 1},
        {true, true, false, 3}, {false, false, true, 4}, {true, true, true, 7},
    };
    for (const auto& m : mods) {
        CAPTURE(m.bits);
        SetModifiers(m.shift, m.ctrl, m.alt);
        SendMessageA(w.g.ListHwnd(), WM_KEYDOWN, 'Q', 0);
        CHECK(code == 'Q');
        CHECK(shift == m.bits);
    }
    SetModifiers(false, false, false);

    block = true;
    SendMessageA(w.g.ListHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    CHECK(code == VK_DOWN);
    CHECK(w.g.SelectedRow() == 1);
    CHECK(selEvents == 0);
    block = false;
    SendMessageA(w.g.ListHwnd(), WM_KEYDOWN, VK_END, 0);
    CHECK(w.g.SelectedRow() == 3);
    CHECK(selEvents == 1);

    // The list asks its dialog for the arrow keys.
    CHECK((SendMessageA(w.g.ListHwnd(), WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS) != 0);
}

TEST_CASE("a click on a column header raises ColumnClick with the column number")
{
    Window& w = Grid();
    std::vector<int> clicks;
    w.g.ColumnClick = [&](int col) { clicks.push_back(col); };
    HWND hdr = w.g.HeaderHwnd();
    for (int item : {1, 0}) {
        RECT rc = {};
        REQUIRE(SendMessageA(hdr, HDM_GETITEMRECT, item, reinterpret_cast<LPARAM>(&rc)));
        LPARAM at = MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        SendMessageA(hdr, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(hdr, WM_LBUTTONUP, 0, at);
        Pump();
    }
    CHECK(clicks == std::vector<int>{2, 1});
}

TEST_CASE("a grid filled before its window exists shows its columns and rows once made")
{
    Window& w = Grid();
    {
        ui::Grid early(w.form, "early");
        early.AddColumn("name", "Name");
        early.AddColumn("size", "Size", DT_RIGHT, 50);
        early.AddRow();
        early.CellDetails(1, 1, "made early", DT_LEFT);
        early.AddRow();
        early.SetRowHeight(2, 40);
        early.SetRedraw(false);
        early.Create();
        REQUIRE(early.ListHwnd() != nullptr);
        early.Move(0, 0, 200, 150);
        CHECK(SendMessageA(early.HeaderHwnd(), HDM_GETITEMCOUNT, 0, 0) == 2);
        CHECK(SendMessageA(early.ListHwnd(), LB_GETCOUNT, 0, 0) == 2);
        CHECK(SendMessageA(early.ListHwnd(), LB_GETITEMHEIGHT, 1, 0) == 40);
        CHECK_FALSE(early.Redraw());
        early.SetRedraw(true);

        // A larger font makes the header taller; the list starts below it.
        ui::Font big = early.GetFont();
        big.Size = 20;
        RECT before = {}, after = {}, list = {};
        GetWindowRect(early.HeaderHwnd(), &before);
        early.SetFont(big);
        GetWindowRect(early.HeaderHwnd(), &after);
        GetWindowRect(early.ListHwnd(), &list);
        CHECK(after.bottom - after.top > before.bottom - before.top);
        CHECK(list.top == after.bottom);
    }
    // Its windows went with it; the shared grid still works.
    w.Add("still here");
    Pump();
    CHECK(w.Count() == 1);
}

TEST_CASE("rows are drawn with their colours, icons and the selection")
{
    Window& w = Grid();
    HIMAGELIST iml = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    // A solid green icon.
    HDC screen = GetDC(nullptr);
    HBITMAP color = CreateCompatibleBitmap(screen, 16, 16);
    HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, color);
    RECT all = {0, 0, 16, 16};
    HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    FillRect(mem, &all, green);
    SelectObject(mem, mask);
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    DeleteObject(green);
    ICONINFO ii = {TRUE, 0, 0, mask, color};
    HICON icon = CreateIconIndirect(&ii);
    REQUIRE(ImageList_AddIcon(iml, icon) == 0);
    DestroyIcon(icon);
    DeleteObject(color);
    DeleteObject(mask);
    w.g.SetImageList(iml);

    w.Add("first");
    int r = w.g.AddRow();
    w.g.CellDetails(r, 1, "second", DT_SINGLELINE, 0, RGB(255, 0, 0), RGB(0, 0, 255));
    w.Add("third");
    w.g.SetSelectedRow(3);
    w.g.SetFocus();
    Pump();
    UpdateWindow(w.g.ListHwnd());

    HWND list = w.g.ListHwnd();
    RECT second = {}, third = {};
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
    HDC dc = GetDC(list);
    // The icon at 2 px from the cell's left and 4 px below the row's top.
    CHECK(GetPixel(dc, 2 + 8, second.top + 4 + 8) == RGB(0, 200, 0));
    CHECK(GetPixel(dc, 1, second.top + 1) == RGB(255, 0, 0));    // the cell's own back colour
    CHECK(GetPixel(dc, 150, second.top + 1) == GetSysColor(COLOR_WINDOW));  // "size" cell: the default
    CHECK(GetPixel(dc, 150, third.top + 3) == GetSysColor(COLOR_HIGHLIGHT));
    ReleaseDC(list, dc);

    w.g.SetEnabled(false);
    CHECK_FALSE(IsWindowEnabled(list));
    w.g.SetEnabled(true);
    CHECK(IsWindowEnabled(list));
    w.g.SetImageList(nullptr);
    ImageList_Destroy(iml);
}

TEST_CASE("another process reads the rows through the list-box messages")
{
    const std::string title = "Grid reader " + std::to_string(GetCurrentProcessId());
    Window& w = Grid();
    w.form.SetCaption(title);
    const std::vector<std::string> names = {"Caf\xE9 Browser", "AT&T Tools", "", "Zeta\r\nsecond line"};
    for (const std::string& n : names) w.Add(n);
    w.g.SetSelectedRow(2);

    const std::string out = TempFile("grid_reader.txt");
    DeleteFileA(out.c_str());
    std::string cmd = "\"" + fx::BinDir() + "grid_reader.exe\" \"" + title + "\" \"" + out + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    REQUIRE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    // Its messages are answered by this thread, so keep pumping while it runs.
    DWORD start = GetTickCount();
    while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 200, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           GetTickCount() - start < 20000)
        Pump();
    DWORD rc = 99;
    GetExitCodeProcess(pi.hProcess, &rc);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    REQUIRE(rc == 0);

    auto utf8 = [](const std::string& ansi) {
        std::wstring wide(ansi.size(), L'\0');
        int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), &wide[0],
                                    static_cast<int>(wide.size()));
        std::string s(n * 3, '\0');
        int m = WideCharToMultiByte(CP_UTF8, 0, wide.data(), n, &s[0], static_cast<int>(s.size()), nullptr,
                                    nullptr);
        s.resize(m);
        return std::make_pair(n, s);
    };
    std::string expected = "count 4\ncursel 1\n";
    for (size_t i = 0; i < names.size(); ++i) {
        auto u = utf8(names[i]);
        expected += "item " + std::to_string(i) + " " + std::to_string(u.first) + " " + u.second + "\n";
    }
    CHECK(ReadText(out) == expected);
    DeleteFileA(out.c_str());
}

TEST_CASE("ten thousand rows: added with redraw off and scrolled to the end quickly")
{
    Window& w = Grid();
    DWORD t0 = GetTickCount();
    w.g.SetRedraw(false);
    for (int i = 0; i < 10000; ++i) {
        int r = w.g.AddRow();
        w.g.CellDetails(r, 1, "Program number " + std::to_string(i), DT_SINGLELINE | DT_WORD_ELLIPSIS, -1, -1,
                        -1, nullptr, 0, -1, i);
        w.g.CellDetails(r, 2, std::to_string(i % 97) + " MB", DT_RIGHT, -1, -1, -1, nullptr, 0, -1, i % 97);
    }
    w.g.SetRowHeight(5000, 48);
    w.g.SetRedraw(true);
    UpdateWindow(w.g.ListHwnd());
    DWORD t1 = GetTickCount();
    SendMessageA(w.g.ListHwnd(), WM_VSCROLL, SB_BOTTOM, 0);
    UpdateWindow(w.g.ListHwnd());
    Pump();
    DWORD t2 = GetTickCount();
    w.g.SortObject().SetSortColumn(2);
    w.g.SortObject().Type = ui::CCLSortItemData;
    w.g.SortObject().Order = ui::CCLOrderDescending;
    w.g.Sort();
    UpdateWindow(w.g.ListHwnd());
    DWORD t3 = GetTickCount();
    MESSAGE("10000 rows: add " << (t1 - t0) << " ms, scroll to the end and paint " << (t2 - t1)
                               << " ms, sort by size " << (t3 - t2) << " ms");
    CHECK(w.g.Rows() == 10000);
    CHECK(w.Count() == 10000);
    CHECK(SendMessageA(w.g.ListHwnd(), LB_GETTOPINDEX, 0, 0) > 9900);
    CHECK(w.g.CellItemData(1, 2) == 96);
    CHECK(t2 - t0 < 2000);
    CHECK(t3 - t2 < 2000);
}
