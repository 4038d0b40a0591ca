// The search box: its hint, and the filter that starts from the snapshot of
// the last build on every change.
#include <doctest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "list_support.h"

using lt::MainWindow;
using lt::Program;

namespace {

void SeedSearchSet()
{
    lt::Seed({
        {"Alpha", Program("Alpha Tool", {fx::Value("EstimatedSize", 50)})},
        {"Coffee", Program("Coffee Timer")},
        {"Nameless", {fx::Value("UninstallString", "rundll32.exe nameless,Remove")}},
        {"Office", Program("Microsoft Office")},
        {"Offline", Program("OFFLINE Reader")},
        {"Zeta", Program("Zeta Viewer", {fx::Value("EstimatedSize", 100)})},
    });
}

const std::vector<std::string> kAllByName = {"Alpha", "Coffee", "Office", "Offline", "Zeta"};

void CheckHintShown(MainWindow& m)
{
    CHECK(m.w.txtSearch->Text() == m.w.Localized(10));
    CHECK(m.w.txtSearch->ForeColor() == RGB(32, 128, 128));
    CHECK(m.w.txtSearch->GetFont().Italic);
}

void Type(MainWindow& m, const std::string& text)
{
    m.w.txtSearch->SetText(text);
}

}  // namespace

TEST_CASE("the hint comes and goes with the focus and never filters")
{
    SeedSearchSet();
    MainWindow m;
    REQUIRE(m.w.SearchHint == m.w.Localized(10));
    CheckHintShown(m);
    CHECK(lt::RowKeys(m.grid()) == kAllByName);

    m.w.txtSearch->SetFocus();
    CHECK(m.w.txtSearch->Text() == "");
    CHECK(m.w.txtSearch->ForeColor() == ui::SystemColor(COLOR_WINDOWTEXT));
    CHECK_FALSE(m.w.txtSearch->GetFont().Italic);
    CHECK_FALSE(m.w.SkipSearchChange);
    CHECK(lt::RowKeys(m.grid()) == kAllByName);  // emptying the box filtered nothing
    CHECK(m.grid().Redraw());

    m.grid().SetFocus();
    CheckHintShown(m);
    CHECK(lt::RowKeys(m.grid()) == kAllByName);

    // A typed text stays when the focus leaves.
    m.w.txtSearch->SetFocus();
    Type(m, "zeta");
    m.grid().SetFocus();
    CHECK(m.w.txtSearch->Text() == "zeta");
    CHECK_FALSE(m.w.txtSearch->GetFont().Italic);
}

TEST_CASE("typing filters the snapshot by substring in any case")
{
    SeedSearchSet();
    MainWindow m;
    m.w.txtSearch->SetFocus();

    struct Case {
        const char* typed;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"o", {"Alpha", "Coffee", "Office", "Offline"}},
        {"off", {"Coffee", "Office", "Offline"}},
        {"OFF", {"Coffee", "Office", "Offline"}},
        {"e r", {"Offline"}},
        {"", kAllByName},
    };
    for (const Case& c : cases) {
        CAPTURE(c.typed);
        Type(m, c.typed);
        CHECK(lt::RowKeys(m.grid()) == c.keys);
        CHECK(m.grid().SelectedRow() == 1);
        CHECK(lt::ExpandedRows(m.grid()) == std::vector<int>{1});
        CHECK(m.w.PreviouslySelected == 1);
        CHECK(m.w.SelKeyName == c.keys.front());
        CHECK(m.grid().Redraw());
    }

    // The hint typed as a search is no search.
    Type(m, "off");
    Type(m, m.w.SearchHint);
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"Coffee", "Office", "Offline"});
}

TEST_CASE("no match empties the list and the pane but keeps the selection state")
{
    SeedSearchSet();
    MainWindow m;
    m.w.txtSearch->SetFocus();
    Type(m, "coffee");
    REQUIRE(m.w.SelKeyName == "Coffee");
    const std::string shownCommand = m.w.SelUninstallString;

    Type(m, "no such program");
    CHECK(m.grid().Rows() == 0);
    CHECK(m.w.lblDisplayName->Text() == "");
    CHECK(m.w.lblHelper->Text() == "");
    CHECK_FALSE(m.w.cmdChangeRemove->Visible());
    CHECK_FALSE(m.w.txtPaneLink[0]->Visible());
    CHECK(m.w.SelKeyName == "Coffee");
    CHECK(m.w.SelUninstallString == shownCommand);
    CHECK(m.grid().Redraw());

    Type(m, "");
    CHECK(lt::RowKeys(m.grid()) == kAllByName);
    CHECK(m.grid().SelectedRow() == 1);
}

TEST_CASE("a nameless entry is found by its key name and the brackets")
{
    SeedSearchSet();
    MainWindow m;
    m.w.chkSystem->SetValue(1);
    m.w.txtSearch->SetFocus();
    for (const char* typed : {"<<nam", "less>>", "NAMELESS"}) {
        CAPTURE(typed);
        Type(m, typed);
        CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"Nameless"});
    }
}

TEST_CASE("the rows keep the order of the last build")
{
    SeedSearchSet();
    MainWindow m;
    m.w.sGrid_ColumnClick(m.sizeCol());
    REQUIRE(lt::RowKey(m.grid(), 1) == "Zeta");
    m.w.txtSearch->SetFocus();
    Type(m, "e");
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"Coffee", "Office", "Offline", "Zeta"});
}

TEST_CASE("a list-option click applies the typed search to its new list")
{
    SeedSearchSet();
    MainWindow m;
    m.w.txtSearch->SetFocus();
    Type(m, "nam");
    CHECK(m.grid().Rows() == 0);
    m.w.chkSystem->SetValue(1);
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"Nameless"});
    CHECK(m.w.txtSearch->Enabled());

    // F5 shows the whole list while the text stays.
    lt::PressKey(m.grid(), VK_F5);
    CHECK(m.grid().Rows() == 6);
    CHECK(m.w.txtSearch->Text() == "nam");
}

TEST_CASE("a missing or foreign snapshot leaves the list drawn")
{
    SeedSearchSet();
    MainWindow m;
    m.w.txtSearch->SetFocus();

    DeleteFileA(m.w.SnapshotFile.c_str());
    Type(m, "off");
    CHECK(m.grid().Redraw());
    CHECK(m.grid().Rows() == 5);

    std::ofstream(m.w.SnapshotFile, std::ios::binary) << "not a list\r\n";
    Type(m, "of");
    CHECK(m.grid().Redraw());
    CHECK(m.grid().Rows() == 5);

    // The next build writes a new snapshot and the search works again.
    lt::PressKey(m.grid(), VK_F5);
    Type(m, "off");
    CHECK(m.grid().Rows() == 3);
}
