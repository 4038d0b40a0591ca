// Sorting by header clicks, the expansion of the selected row and the
// list's shortcut keys.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "list_support.h"

using lt::MainWindow;
using lt::Program;

namespace {

void SeedThree()
{
    lt::Seed({
        {"a1", Program("Alpha", {fx::Value("Publisher", "Acme"), fx::Value("EstimatedSize", 5)})},
        {"b2", Program("bravo", {fx::Value("DisplayVersion", "2.5"), fx::Value("EstimatedSize", 9)})},
        {"c3", Program("Charlie")},
    });
}

int RowOf(const ui::Grid& g, const std::string& key)
{
    for (int r = 1; r <= g.Rows(); ++r)
        if (lt::RowKey(g, r) == key) return r;
    return 0;
}

void CheckExpanded(MainWindow& m, int row)
{
    ui::Grid& g = m.grid();
    CHECK(lt::ExpandedRows(g) == std::vector<int>{row});
    CHECK(g.CellTextAlign(row, m.nameCol()) == DT_WORDBREAK);
    CHECK(g.CellText(row, m.nameCol()) == m.w.GetALoadOfInfo(lt::RowKey(g, row), true));
    CHECK(m.w.PreviouslySelected == row);
    CHECK(m.w.SelKeyName == lt::RowKey(g, row));
}

}  // namespace

TEST_CASE("selecting a row expands it and collapses the one before")
{
    SeedThree();
    MainWindow m;
    ui::Grid& g = m.grid();
    CheckExpanded(m, 1);

    lt::PressKey(g, VK_DOWN);
    REQUIRE(g.SelectedRow() == 2);
    CheckExpanded(m, 2);
    // The collapsed row shows its name without ellipsis, at the default height.
    CHECK(g.CellTextAlign(1, m.nameCol()) == 0);
    CHECK(g.CellText(1, m.nameCol()) == "Alpha");
    CHECK(g.RowHeight(1) == g.DefaultRowHeight);
    // Rows never expanded keep the build's flags.
    CHECK(g.CellTextAlign(3, m.nameCol()) == 0x40020);

    // The expanded row again: nothing is refilled.
    m.w.SelKeyName = "untouched";
    m.w.sGrid_SelectionChange(2, 1);
    CHECK(m.w.SelKeyName == "untouched");

    // Outside the list: nothing changes.
    m.w.sGrid_SelectionChange(0, 1);
    m.w.sGrid_SelectionChange(4, 1);
    CHECK(m.w.PreviouslySelected == 2);
    CHECK(lt::ExpandedRows(g) == std::vector<int>{2});
}

TEST_CASE("every header click reverses the order and re-expands the selected row")
{
    SeedThree();
    MainWindow m;
    ui::Grid& g = m.grid();
    lt::PressKey(g, VK_DOWN);  // bravo
    REQUIRE(lt::RowKey(g, g.SelectedRow()) == "b2");

    struct Step {
        const char* column;
        std::vector<std::string> order;
    };
    const Step steps[] = {
        {"name", {"c3", "b2", "a1"}},
        {"name", {"a1", "b2", "c3"}},
        {"size", {"b2", "a1", "c3"}},
        {"size", {"c3", "a1", "b2"}},
        {"name", {"c3", "b2", "a1"}},
    };
    for (const Step& s : steps) {
        CAPTURE(s.column);
        m.w.sGrid_ColumnClick(g.ColumnIndex(s.column));
        CHECK(lt::RowKeys(g) == s.order);
        const int row = RowOf(g, "b2");
        CHECK(g.SelectedRow() == row);
        CheckExpanded(m, row);
    }
}

TEST_CASE("a header click with no row selected sorts and expands nothing")
{
    SeedThree();
    MainWindow m;
    ui::Grid& g = m.grid();
    g.SetSelectedRow(0);
    m.w.sGrid_ColumnClick(m.nameCol());
    CHECK(lt::RowKeys(g) == std::vector<std::string>{"c3", "b2", "a1"});
    CHECK(lt::ExpandedRows(g).empty());
    CHECK(m.w.PreviouslySelected == -1);
    CHECK(g.CellText(3, m.nameCol()) == "Alpha");
}

TEST_CASE("Ctrl+Q moves to the search box, other modifiers do not")
{
    SeedThree();
    MainWindow m;
    bool doDefault = true;
    struct Case {
        int shift;
        bool moves;
    };
    const Case cases[] = {{ui::vbCtrlMask, true},
                          {ui::vbCtrlMask | ui::vbShiftMask, false},
                          {ui::vbCtrlMask | ui::vbAltMask, false},
                          {0, false}};
    for (const Case& c : cases) {
        CAPTURE(c.shift);
        m.grid().SetFocus();
        REQUIRE(GetFocus() == m.grid().ListHwnd());
        m.w.sGrid_KeyDown('Q', c.shift, doDefault);
        CHECK((GetFocus() == m.w.txtSearch->Hwnd()) == c.moves);
        if (c.moves) CHECK(m.w.txtSearch->Text() == "");  // the hint went with the focus
        CHECK(doDefault);
    }

    m.grid().SetFocus();
    m.w.txtSearch->SetEnabled(false);
    m.w.sGrid_KeyDown('Q', ui::vbCtrlMask, doDefault);
    CHECK(GetFocus() != m.w.txtSearch->Hwnd());
}

TEST_CASE("F5 rebuilds with any modifier")
{
    SeedThree();
    MainWindow m;
    for (int shift : {0, static_cast<int>(ui::vbShiftMask), static_cast<int>(ui::vbCtrlMask)}) {
        CAPTURE(shift);
        lt::PlantMarker(m.grid());
        bool doDefault = true;
        m.w.sGrid_KeyDown(VK_F5, shift, doDefault);
        CHECK_FALSE(lt::MarkerStands(m.grid()));
        CHECK(m.grid().Rows() == 3);
    }
    // And from the keyboard, through the list itself.
    lt::PlantMarker(m.grid());
    lt::PressKey(m.grid(), VK_F5);
    CHECK_FALSE(lt::MarkerStands(m.grid()));
}

TEST_CASE("Delete starts the removal only where the pane offers Remove or Change/Remove")
{
    struct Case {
        const char* what;
        std::vector<fx::Value> flags;
        bool removes;
    };
    const std::string change = "C:\\sorvanta-tests\\none\\change.exe";
    const Case cases[] = {
        {"Change/Remove", {}, true},
        {"Remove only", {fx::Value("NoModify", 1), fx::Value("ModifyPath", change)}, true},
        {"Change and Remove", {fx::Value("ModifyPath", change)}, true},
        {"Remove shown disabled", {fx::Value("NoRemove", 1), fx::Value("ModifyPath", change)}, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // The command names no program, so nothing is started and a removal
        // waits for Finish or Cleanup.
        std::vector<fx::Value> values = {fx::Value("DisplayName", "Some Program"),
                                         fx::Value("UninstallString", "C:\\sorvanta-tests\\none\\unins.exe")};
        values.insert(values.end(), c.flags.begin(), c.flags.end());
        lt::Seed({{"some", values}});
        MainWindow m;
        bool doDefault = true;
        m.w.sGrid_KeyDown(VK_DELETE, ui::vbShiftMask, doDefault);
        CHECK(m.w.Uninstalling == c.removes);
        CHECK(m.grid().Enabled() == !c.removes);
        if (c.removes) m.w.cmdFinish_Click();
        CHECK_FALSE(m.w.Uninstalling);
    }
}
