// The program list as the main window builds it from the registry: the
// filter of the two list options, icons, sizes, the sort, the re-selection
// after F5 and the empty list.
// ctest-locales: de_DE.UTF-8
#include <doctest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "list_support.h"
#include "support/inventory_fixtures.h"

using lt::MainWindow;
using lt::Program;

namespace {

const char* kGoneFolder = "C:\\sorvanta-tests\\gone-app";

void SeedFilterSet()
{
    fx::RemoveTree(kGoneFolder);
    lt::Seed({
        {"Alpha", Program("Alpha Tool")},
        {"Bare", {fx::Value("UninstallString", "rundll32.exe bare,Remove")}},
        {"CompOne", Program("Comp One", {fx::Value("SystemComponent", 1)})},
        {"CompText", Program("Comp Text", {fx::Value("SystemComponent", "1 (yes)")})},
        {"CompZero", Program("Comp Zero", {fx::Value("SystemComponent", "0")})},
        {"Gone", {fx::Value("DisplayName", "Gone App"),
                  fx::Value("UninstallString", std::string(kGoneFolder) + "\\unins.exe"),
                  fx::Value("InstallLocation", kGoneFolder)}},
        {"KB123456", Program("Hotfix for Windows")},
        {"NoUninstall", {fx::Value("DisplayName", "No Uninstall Command")}},
        {"98SE_Fix", Program("Second Edition Fix", {fx::Value("SystemComponent", 1)})},
    });
}

std::string ValueText(const invfx::Entry& e, const std::string& name)
{
    for (const fx::Value& v : e.values)
        if (v.name == name) return v.isNumber ? std::to_string(v.number) : v.text;
    return "";
}

// What the list must show of a realistic entry under the two options.
bool Listed(const invfx::Entry& e, bool showSystem, bool hideBogus)
{
    if (ValueText(e, "UninstallString").empty()) return false;
    if (!showSystem && (ValueText(e, "DisplayName").empty() ||
                        std::atol(ValueText(e, "SystemComponent").c_str()) != 0))
        return false;
    return !(hideBogus && (e.osUpdate || e.icon == IconMissingFiles));
}

std::string DecimalSeparator()
{
    char sep[8] = {};
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, sizeof sep);
    return sep;
}

}  // namespace

TEST_CASE("the list options filter the entries")
{
    SeedFilterSet();
    MainWindow m;

    struct Case {
        int showSystem, hideBogus;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {0, 0, {"Alpha", "CompZero", "Gone", "KB123456"}},
        {1, 0, {"98SE_Fix", "Alpha", "Bare", "CompOne", "CompText", "CompZero", "Gone", "KB123456"}},
        {1, 1, {"Alpha", "Bare", "CompOne", "CompText", "CompZero"}},
        {0, 1, {"Alpha", "CompZero"}},
        {0, 0, {"Alpha", "CompZero", "Gone", "KB123456"}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.showSystem);
        CAPTURE(c.hideBogus);
        // Each change of a box is a click, which rebuilds the list.
        m.w.chkSystem->SetValue(c.showSystem);
        m.w.chkSystem2->SetValue(c.hideBogus);
        CHECK(lt::Sorted(lt::RowKeys(m.grid())) == c.keys);
    }

    m.w.chkSystem->SetValue(1);
    for (int r = 1; r <= m.grid().Rows(); ++r) {
        if (lt::RowKey(m.grid(), r) != "Bare") continue;
        // The expanded row shows the long text; the nameless entry is found
        // by its key name either way.
        CHECK(m.grid().CellText(r, m.nameCol()).rfind("<<Bare>>", 0) == 0);
    }
}

TEST_CASE("the realistic set under each option pair, with its icons and sizes")
{
    const std::vector<invfx::Entry> table = invfx::SeedTable();
    MainWindow m;
    for (int showSystem = 0; showSystem <= 1; ++showSystem) {
        for (int hideBogus = 0; hideBogus <= 1; ++hideBogus) {
            CAPTURE(showSystem);
            CAPTURE(hideBogus);
            m.w.chkSystem->SetValue(showSystem);
            m.w.chkSystem2->SetValue(hideBogus);
            std::vector<std::string> keys;
            int ownIcons = 0;
            for (const invfx::Entry& e : table) {
                if (!Listed(e, showSystem, hideBogus)) continue;
                keys.push_back(e.key);
                if (e.icon >= invfx::kOwnIcon) ++ownIcons;
            }
            CHECK(lt::Sorted(lt::RowKeys(m.grid())) == lt::Sorted(keys));
            CHECK(m.w.Imgl.ImageCount() == 9 + ownIcons);

            for (int r = 1; r <= m.grid().Rows(); ++r) {
                for (const invfx::Entry& e : table) {
                    if (e.key != lt::RowKey(m.grid(), r)) continue;
                    CAPTURE(e.key);
                    CHECK(m.grid().CellItemData(r, m.sizeCol()) == e.sizeKB);
                    CHECK(m.grid().CellText(r, m.sizeCol()).empty() == (e.sizeKB == 0));
                    const int img = m.grid().CellIcon(r, m.nameCol());
                    if (e.icon >= invfx::kOwnIcon)
                        CHECK(img >= 9);
                    else
                        CHECK(img == e.icon);
                }
            }
        }
    }
    invfx::Reset();
}

TEST_CASE("the options saved at the last close apply to the first list")
{
    SeedFilterSet();
    fx::SetString(HKEY_LOCAL_MACHINE, fx::kCache, "ShowSystem", "1");
    fx::SetString(HKEY_LOCAL_MACHINE, fx::kCache, "HideUpdates", "1");
    MainWindow m;
    CHECK(lt::Sorted(lt::RowKeys(m.grid())) ==
          std::vector<std::string>{"Alpha", "Bare", "CompOne", "CompText", "CompZero"});
    CHECK(m.w.WasTotal == 9);
}

TEST_CASE("the image list holds the base images and one per row with an own icon")
{
    const std::string icon = fx::IconExePath();
    lt::Seed({
        {"IconA", Program("Icon A", {fx::Value("DisplayIcon", icon)})},
        {"IconB", Program("Icon B", {fx::Value("DisplayIcon", icon + ",1")})},
        {"IconC", Program("Icon C", {fx::Value("DisplayIcon", "\"" + icon + "\",2")})},
        {"Plain", Program("Plain")},
        {"Hidden", {fx::Value("UninstallString", "rundll32.exe h,Remove"),
                    fx::Value("DisplayIcon", icon)}},
    });
    MainWindow m;
    CHECK(m.w.Imgl.ImageCount() == 9 + 3);

    for (int i = 0; i < 3; ++i) lt::PressKey(m.grid(), VK_F5);
    CHECK(m.w.Imgl.ImageCount() == 9 + 3);

    // F5 pressed again while a rebuild pumps its messages.
    PostMessageA(m.grid().ListHwnd(), WM_KEYDOWN, VK_F5, 0);
    m.w.PopulateUninstall();
    CHECK(m.w.Imgl.ImageCount() == 9 + 3);
    CHECK(m.grid().Rows() == 4);
    CHECK(m.grid().Redraw());

    m.w.chkSystem->SetValue(1);  // the nameless entry with its icon comes in
    CHECK(m.w.Imgl.ImageCount() == 9 + 4);
    m.w.chkSystem->SetValue(0);
    CHECK(m.w.Imgl.ImageCount() == 9 + 3);

    std::vector<int> own;
    for (int r = 1; r <= m.grid().Rows(); ++r) {
        const int img = m.grid().CellIcon(r, m.nameCol());
        if (lt::RowKey(m.grid(), r) == "Plain")
            CHECK(img == IconGeneric);
        else
            own.push_back(img);
    }
    std::sort(own.begin(), own.end());
    CHECK(own == std::vector<int>{9, 10, 11});
}

TEST_CASE("sizes show in MB with the user's decimal separator and sort by KB")
{
    lt::Seed({
        {"Big", Program("Big", {fx::Value("EstimatedSize", 2048)})},
        {"Half", Program("Half", {fx::Value("EstimatedSize", 1536)})},
        {"Text", Program("Text", {fx::Value("EstimatedSize", "3072")})},
        {"None", Program("None")},
    });
    MainWindow m;
    const std::string sep = DecimalSeparator();
    const std::string mb = m.w.Localized(9);
    REQUIRE(!mb.empty());

    struct Case {
        const char* key;
        std::string text;
        long kb;
    };
    const Case cases[] = {
        {"Big", "2" + sep + "00" + mb, 2048},
        {"Half", "1" + sep + "50" + mb, 1536},
        {"Text", "3" + sep + "00" + mb, 3072},
        {"None", "", 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key);
        int row = 0;
        for (int r = 1; r <= m.grid().Rows(); ++r)
            if (lt::RowKey(m.grid(), r) == c.key) row = r;
        REQUIRE(row > 0);
        CHECK(m.grid().CellText(row, m.sizeCol()) == c.text);
        CHECK(m.grid().CellItemData(row, m.sizeCol()) == c.kb);
        if (c.kb) CHECK(m.grid().CellTextAlign(row, m.sizeCol()) == DT_RIGHT);
    }

    m.w.sGrid_ColumnClick(m.sizeCol());  // the first header click: descending
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"Text", "Big", "Half", "None"});
}

TEST_CASE("the first list sorts by name and F5 keeps the user's sort")
{
    lt::Seed({
        {"k1", Program("beta", {fx::Value("EstimatedSize", 10)})},
        {"k2", Program("Alpha", {fx::Value("EstimatedSize", 30)})},
        {"k3", Program("gamma", {fx::Value("EstimatedSize", 20)})},
        {"k4", Program("Delta")},
    });
    MainWindow m;
    const ui::GridSortObject& so = m.grid().SortObject();
    CHECK(so.Column == m.nameCol());
    CHECK(so.Order == ui::CCLOrderAscending);
    CHECK(so.Type == ui::CCLSortStringNoCase);
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"k2", "k1", "k4", "k3"});

    m.w.sGrid_ColumnClick(m.sizeCol());
    const std::vector<std::string> bySizeDown = {"k2", "k3", "k1", "k4"};
    CHECK(lt::RowKeys(m.grid()) == bySizeDown);
    lt::PressKey(m.grid(), VK_F5);
    CHECK(lt::RowKeys(m.grid()) == bySizeDown);
    CHECK(so.Type == ui::CCLSortItemData);

    m.w.sGrid_ColumnClick(m.nameCol());  // ascending again, now by name
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"k2", "k1", "k4", "k3"});
    m.w.sGrid_ColumnClick(m.nameCol());
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"k3", "k4", "k1", "k2"});
}

TEST_CASE("F5 selects and expands the same row number again")
{
    lt::Seed({{"A", Program("A")}, {"B", Program("B")}, {"C", Program("C")},
              {"D", Program("D")}, {"E", Program("E")}, {"F", Program("F")}});
    MainWindow m;
    ui::Grid& g = m.grid();
    CHECK(g.SelectedRow() == 1);
    CHECK(lt::ExpandedRows(g) == std::vector<int>{1});

    for (int i = 0; i < 4; ++i) lt::PressKey(g, VK_DOWN);  // the user walks to row 5
    REQUIRE(g.SelectedRow() == 5);
    CHECK(lt::ExpandedRows(g) == std::vector<int>{5});

    lt::PressKey(g, VK_F5);
    CHECK(g.SelectedRow() == 5);
    CHECK(lt::ExpandedRows(g) == std::vector<int>{5});
    CHECK(m.w.PreviouslySelected == 5);
    CHECK(m.w.SelKeyName == "E");
    CHECK(g.CellTextAlign(1, m.nameCol()) == 0x40020);  // rebuilt rows are one-liners again

    for (const char* k : {"D", "E", "F"}) fx::RemoveEntry(k);
    lt::PressKey(g, VK_F5);
    CHECK(g.Rows() == 3);
    CHECK(g.SelectedRow() == 1);
    CHECK(lt::ExpandedRows(g) == std::vector<int>{1});
    CHECK(m.w.SelKeyName == "A");
    CHECK(g.Redraw());
}

TEST_CASE("no listed entry gives the empty list")
{
    lt::Seed({{"NoUninstall", {fx::Value("DisplayName", "No Uninstall Command")}}});
    MainWindow m;
    ui::Grid& g = m.grid();
    REQUIRE(g.Rows() == 1);
    CHECK(g.CellText(1, m.nameCol()) == m.w.Localized(11));
    CHECK_FALSE(g.Enabled());
    CHECK_FALSE(m.w.txtSearch->Enabled());
    CHECK(g.Redraw());
    CHECK(m.w.lblDisplayName->Text() == m.w.Localized(1));
    CHECK(m.w.WasTotal == 1);

    // The snapshot holds no rows.
    REQUIRE(g.LoadGridData(m.w.SnapshotFile));
    CHECK(g.Rows() == 0);
}

TEST_CASE("a typed search meets an empty rebuild")
{
    lt::Seed({{"A", Program("Alpha")}});
    MainWindow m;
    m.w.txtSearch_GotFocus();
    m.w.txtSearch->SetText("alp");
    REQUIRE(m.grid().Rows() == 1);

    fx::RemoveEntry("A");
    m.w.PopulateUninstall();
    // The search reloads the empty snapshot: the row of text 11 goes too.
    CHECK(m.grid().Rows() == 0);
    CHECK(m.w.lblDisplayName->Text() == "");
    CHECK_FALSE(m.w.txtSearch->Enabled());
    CHECK(m.grid().Redraw());
}

TEST_CASE("a snapshot that cannot be written does not stop the build")
{
    lt::Seed({{"A", Program("Alpha")}, {"B", Program("Beta")}});
    MainWindow m;
    m.w.SnapshotFile = "C:\\sorvanta-no-such-folder\\deeper\\~sorv.tmp";
    m.w.PopulateUninstall();
    CHECK(m.grid().Redraw());
    CHECK(m.grid().Enabled());
    CHECK(m.w.txtSearch->Enabled());
    CHECK(m.grid().Rows() == 2);
    CHECK(m.grid().SelectedRow() == 1);
    CHECK(lt::ExpandedRows(m.grid()) == std::vector<int>{1});

    // The search then has nothing to reload, and must not leave the list
    // without redraw.
    m.w.txtSearch_GotFocus();
    m.w.txtSearch->SetText("b");
    CHECK(m.grid().Redraw());
}
