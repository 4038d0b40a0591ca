// Entries added or removed by other programs: which changes the check
// notices, its sentinels and its guards.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "list_support.h"

using lt::MainWindow;
using lt::Program;

namespace {

// The raw name at an index, as another program sees the key.
std::string RawSubkey(DWORD index)
{
    // A key that cannot be opened and an index past the last subkey both end in an empty name, so
    // callers get no separate sign of failure.
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, fx::kUninstall, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return "";
    char name[512];
    const bool ok = RegEnumKeyA(h, index, name, sizeof name) == ERROR_SUCCESS;
    RegCloseKey(h);
    return ok ? name : "";
}

// The three names leave room at both ends: A sorts before all of them and Z after them, so a test
// can choose on which side of the last key an addition lands.
void SeedBDF()
{
    lt::Seed({{"B", Program("Bravo")}, {"D", Program("Delta")}, {"F", Program("Foxtrot")}});
}

}  // namespace

TEST_CASE("the first check counts every subkey, listed or not")
{
    std::vector<std::pair<std::string, std::vector<fx::Value>>> entries;
    for (int i = 0; i < 40; ++i) {
        char key[16];
        wsprintfA(key, "Entry%02d", i);
        // Entries 0 to 24 get a full set of values and 25 to 39 only a name, so the list holds 25
        // rows while the remembered count is 40.
        if (i < 25)
            entries.push_back({key, Program(key)});
        else
            entries.push_back({key, {fx::Value("DisplayName", key)}});  // no uninstall command
    }
    lt::Seed(entries);
    MainWindow m;
    CHECK(m.grid().Rows() == 25);
    CHECK(m.w.WasTotal == 40);
    // Index 39 is the last of 40 subkeys. In name order that is Entry39, which has no row, so the
    // remembered name has to come from the key and not from the list.
    CHECK(m.w.LastKeyName == RawSubkey(39));
    CHECK_FALSE(m.w.CheckingKeys);
}

TEST_CASE("what the check notices")
{
    // Wine enumerates subkeys in name order, which places the additions.
    struct Case {
        const char* what;
        std::vector<const char*> remove, add;
        // The outcome expected of one check: whether the list is filled anew, then the count and
        // the last name remembered afterwards.
        bool rebuilt;
        long count;
        const char* lastKey;
    };
    // The results fit a look at the name in the old last place, with a count only when it differs.
    // After adding Z, F is still third, so the count stays 3 although four keys exist. After
    // adding A, D is third and the count of 4 brings a rebuild. With B gone and Z added, Z is
    // third but the count is 3 again, so only the last name moves on.
    const Case cases[] = {
        {"removed before the last", {"B"}, {}, true, 2, "F"},
        {"the last removed", {"F"}, {}, true, 2, "D"},
        {"added before the last", {}, {"A"}, true, 4, "F"},
        {"added after the last", {}, {"Z"}, false, 3, "F"},
        {"one removed, one added after", {"B"}, {"Z"}, false, 3, "Z"},
        {"one removed, one added before", {"B"}, {"A"}, false, 3, "F"},
        {"values changed", {}, {}, false, 3, "F"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        SeedBDF();
        MainWindow m;
        REQUIRE(m.w.WasTotal == 3);
        REQUIRE(m.w.LastKeyName == "F");
        // Planted after the window has filled its list: a later rebuild wipes the marker out, and
        // a list left alone keeps it.
        lt::PlantMarker(m.grid());

        for (const char* k : c.remove) fx::RemoveEntry(k);
        for (const char* k : c.add) fx::AddEntry(k, Program(std::string("New ") + k));
        // This rename happens in every case and is the only change in the last one, where it must
        // not bring a rebuild. D is in no case's remove list, so its key is there to be written
        // to.
        fx::SetString(HKEY_LOCAL_MACHINE, std::string(fx::kUninstall) + "\\D", "DisplayName",
                      "Delta renamed");
        m.w.CheckIfBitchTrickedUs();

        CHECK(lt::MarkerStands(m.grid()) == !c.rebuilt);
        CHECK(m.w.WasTotal == c.count);
        CHECK(m.w.LastKeyName == c.lastKey);
        CHECK_FALSE(m.w.CheckingKeys);
    }
}

TEST_CASE("a selection change by the user runs the check")
{
    SeedBDF();
    MainWindow m;
    // The window is not told of the removal and the test never calls the check itself, so the drop
    // to two rows has to come from the key press.
    fx::RemoveEntry("B");
    lt::PressKey(m.grid(), VK_DOWN);
    CHECK(m.grid().Rows() == 2);
    CHECK(m.w.WasTotal == 2);
    // Exactly one row is expanded, the one the pane shows.
    const std::vector<int> expanded = lt::ExpandedRows(m.grid());
    REQUIRE(expanded.size() == 1);
    CHECK(lt::RowKey(m.grid(), expanded[0]) == m.w.SelKeyName);
    CHECK(m.grid().SelectedRow() == expanded[0]);
}

TEST_CASE("the last row clicked while an entry went away")
{
    std::vector<std::pair<std::string, std::vector<fx::Value>>> entries;
    for (char k = 'A'; k <= 'J'; ++k) entries.push_back({std::string(1, k), Program(std::string(1, k))});
    lt::Seed(entries);
    MainWindow m;
    REQUIRE(m.grid().Rows() == 10);
    fx::RemoveEntry("C");
    // Row 10 exists when it is selected, but the rebuild set off by the handler leaves nine rows.
    // The row number passed in is then past the end, and the selection must still finish on the
    // one expanded row.
    m.grid().SetSelectedRow(10);
    m.w.sGrid_SelectionChange(10, 1);
    CHECK(m.grid().Rows() == 9);
    const std::vector<int> expanded = lt::ExpandedRows(m.grid());
    REQUIRE(expanded.size() == 1);
    CHECK(lt::RowKey(m.grid(), expanded[0]) == m.w.SelKeyName);
    CHECK(m.grid().SelectedRow() == expanded[0]);
}

TEST_CASE("no check while the list's redraw is off or a check runs")
{
    SeedBDF();
    MainWindow m;
    lt::PlantMarker(m.grid());
    fx::RemoveEntry("B");

    m.grid().SetRedraw(false);
    m.w.CheckIfBitchTrickedUs();
    m.grid().SetRedraw(true);
    CHECK(lt::MarkerStands(m.grid()));
    // The count must stay at 3 while the check is held off. Were it updated here, the later check
    // would find nothing new and the removal of B would never reach the list.
    CHECK(m.w.WasTotal == 3);

    // Set by hand to imitate a check in progress, as when a rebuild causes a selection change that
    // calls the check again.
    m.w.CheckingKeys = true;
    m.w.CheckIfBitchTrickedUs();
    CHECK(lt::MarkerStands(m.grid()));
    CHECK(m.w.WasTotal == 3);
    m.w.CheckingKeys = false;

    // With both guards lifted the same removal is noticed, which shows that the earlier calls were
    // held back and not blind to it.
    m.w.CheckIfBitchTrickedUs();
    CHECK_FALSE(lt::MarkerStands(m.grid()));
    CHECK(m.w.WasTotal == 2);
}

TEST_CASE("a requested rebuild happens once, with the same count")
{
    SeedBDF();
    MainWindow m;
    lt::PlantMarker(m.grid());
    // No enumeration can give a negative count, so this value can stand for a requested rebuild.
    // The next check puts the real count of 3 in its place.
    m.w.WasTotal = -665;

    m.w.chkSystem->SetValue(1);  // ignored while a rebuild is pending
    CHECK(lt::MarkerStands(m.grid()));

    m.w.CheckIfBitchTrickedUs();
    CHECK_FALSE(lt::MarkerStands(m.grid()));
    CHECK(m.w.WasTotal == 3);
    CHECK(m.grid().Rows() == 3);

    // A fresh marker survives the second check, so the first one used up the request.
    lt::PlantMarker(m.grid());
    m.w.CheckIfBitchTrickedUs();
    CHECK(lt::MarkerStands(m.grid()));
}

TEST_CASE("an empty Uninstall key rebuilds once")
{
    SeedBDF();
    MainWindow m;
    fx::ClearUninstall();
    m.w.CheckIfBitchTrickedUs();
    CHECK(m.w.WasTotal == 0);
    CHECK(m.w.LastKeyName == "F");  // a count of 0 names no last key
    CHECK(m.grid().CellText(1, m.nameCol()) == m.w.Localized(11));

    // The count of 0 now matches the remembered 0, so the message row is not rebuilt at every
    // check, even though LastKeyName still holds a key that is gone.
    lt::PlantMarker(m.grid());
    m.w.CheckIfBitchTrickedUs();
    CHECK(lt::MarkerStands(m.grid()));
    CHECK(m.w.WasTotal == 0);

    fx::AddEntry("N", Program("New"));
    m.w.CheckIfBitchTrickedUs();
    CHECK(m.w.WasTotal == 1);
    CHECK(m.grid().Rows() == 1);
    CHECK(m.grid().Enabled());
}
