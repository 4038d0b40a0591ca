// The real program, read from outside as a screen reader would: its list
// after start-up, after F5, after another program added an entry, and
// while the user searches.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/appdriver.h"
#include "support/fixtures.h"

namespace {

// Seeds uninstall entries, starts the program and judges it by what its list box reports. The
// entries must be written before app::Start, since the first list is built from them. The first
// case keeps one program running through start-up, F5, an added entry and a search, and each stage
// starts from the selection and row count that the stage before it left. Changes in the program
// arrive with a delay, so the cases pause or poll with WaitCount before they compare. The second
// case covers the placeholder shown when no entry qualifies.
struct Entry {
    const char* key;
    const char* name;  // nullptr: no DisplayName
    DWORD kb;
    const char* publisher;
    bool ownIcon;
    DWORD systemComponent;
};

// Eight entries, of which six are expected in the list: DirectX Runtime is marked as a system
// component and NamelessTool has no display name. The table is deliberately out of order, so a
// list that kept registry or table order would not match.
const Entry kEntries[] = {
    {"Mozilla Firefox", "Mozilla Firefox (3.6.28)", 30720, "Mozilla", true, 0},
    {"7-Zip", "7-Zip 9.20", 3584, "Igor Pavlov", true, 0},
    {"WinRAR archiver", "WinRAR archiver", 4096, "win.rar GmbH", false, 0},
    {"{90120000-0030-0000-0000-0000000FF1CE}", "Microsoft Office Standard 2000", 512000,
     "Microsoft Corporation", false, 0},
    {"Adobe Reader", "adobe reader 9", 0, "Adobe Systems", true, 0},
    {"KB891711", "Windows 98 Security Update (KB891711)", 120, "Microsoft Corporation", false, 0},
    {"DirectX Runtime", "DirectX Runtime", 0, nullptr, false, 1},
    {"NamelessTool", nullptr, 0, nullptr, false, 0},
};

void SeedRealistic()
{
    fx::ClearUninstall();
    fx::ClearCache();
    for (const Entry& e : kEntries) {
        // Every entry gets a command, because one without it is not listed, as the second case
        // shows.
        std::vector<fx::Value> v = {fx::Value("UninstallString", "rundll32.exe setupx,Remove")};
        if (e.name) v.push_back(fx::Value("DisplayName", e.name));
        // A zero or null field leaves the value out of the registry altogether; it does not write
        // 0 or an empty string.
        if (e.kb) v.push_back(fx::Value("EstimatedSize", e.kb));
        if (e.publisher) v.push_back(fx::Value("Publisher", e.publisher));
        if (e.ownIcon) v.push_back(fx::Value("DisplayIcon", fx::IconExePath() + ",1"));
        if (e.systemComponent) v.push_back(fx::Value("SystemComponent", e.systemComponent));
        fx::AddEntry(e.key, v);
    }
}

std::vector<std::string> ListRows(HWND list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < app::ListCount(list); ++i) rows.push_back(app::ListText(list, i));
    return rows;
}

bool WaitCount(HWND list, int n)
{
    // At most 250 waits of 20 ms, about five seconds. The count is read again afterwards, so
    // running out of time gives false.
    for (int i = 0; i < 250 && app::ListCount(list) != n; ++i) Sleep(20);
    return app::ListCount(list) == n;
}

// The row texts begin with the display names; the expanded row says more.
bool StartsWith(const std::string& s, const std::string& prefix)
{
    // A text shorter than the prefix compares unequal and does not throw, since position 0 is
    // valid even in an empty string.
    return s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TEST_CASE("the running program lists, rebuilds, notices and searches")
{
    SeedRealistic();
    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));
    HWND list = app::ProgramList(r);
    REQUIRE(list);

    // Sorted without regard to case: by byte value the lower-case "adobe reader 9" would come
    // last, after WinRAR.
    const std::vector<std::string> names = {"7-Zip 9.20",
                                            "adobe reader 9",
                                            "Microsoft Office Standard 2000",
                                            "Mozilla Firefox (3.6.28)",
                                            "Windows 98 Security Update (KB891711)",
                                            "WinRAR archiver"};
    std::vector<std::string> rows = ListRows(list);
    // Must hold before the loop, which indexes rows by the positions in names.
    REQUIRE(rows.size() == names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        CAPTURE(i);
        CHECK(StartsWith(rows[i], names[i]));
    }
    CHECK(app::ListCurSel(list) == 0);
    const std::string shot = app::Screenshot("list_window", r.main);
    CHECK(!shot.empty());

    // F5 rebuilds the same list and keeps row 1.
    app::Key(list, VK_DOWN);
    app::Key(list, VK_DOWN);
    app::Pause(300);
    // The selection has to have left row 0 first, or a rebuild that reset it to the top would pass
    // unnoticed.
    REQUIRE(app::ListCurSel(list) == 2);
    app::Key(list, VK_F5);
    app::Pause(500);
    CHECK(ListRows(list).size() == names.size());
    CHECK(app::ListCurSel(list) == 2);

    // Another program adds an entry that comes before the last subkey; the
    // next selection change notices it.
    fx::AddEntry("Aardvark", {fx::Value("DisplayName", "Aardvark Notes"),
                              fx::Value("UninstallString", "rundll32.exe aard,Remove")});
    app::Key(list, VK_UP);
    CHECK(WaitCount(list, static_cast<int>(names.size()) + 1));
    // Digits sort before letters, so the new entry lands at index 1, between 7-Zip and adobe
    // reader.
    CHECK(StartsWith(app::ListText(list, 1), "Aardvark Notes"));

    // The search box, clicked and typed into.
    HWND search = app::FindByText(r.main, "Edit", "Type to search...");
    // The box is recognised by the hint it still shows, so it has to be found before anything is
    // typed.
    REQUIRE(search);
    app::Click(search, 5, 5);
    app::Pause(200);
    app::TypeText(search, "ZIP");
    // Capital ZIP still finds "7-Zip 9.20", and no other listed name contains it.
    CHECK(WaitCount(list, 1));
    CHECK(StartsWith(app::ListText(list, 0), "7-Zip 9.20"));
    CHECK(app::ListCurSel(list) == 0);
    app::Pause(300);
    CHECK(!app::Screenshot("list_window_search", r.main).empty());

    CHECK(app::Close(r));
    app::Kill(r);
}

TEST_CASE("the running program with nothing to list")
{
    fx::ClearUninstall();
    fx::ClearCache();
    fx::AddEntry("Broken", {fx::Value("DisplayName", "No uninstall command")});
    app::Running r;
    REQUIRE(app::Start(r));
    HWND list = nullptr;
    // Polls until the list window exists; the assignment inside the condition keeps the handle for
    // the lines below.
    for (int i = 0; i < 250 && !(list = app::ProgramList(r)); ++i) Sleep(20);
    REQUIRE(list);
    REQUIRE(WaitCount(list, 1));
    app::Pause(300);
    CHECK(app::ListText(list, 0) == "          No installed programs were found!");
    // A disabled list takes no mouse or keyboard input, so the placeholder row cannot be picked
    // like a program.
    CHECK_FALSE(IsWindowEnabled(list));
    CHECK(!app::Screenshot("list_window_empty", r.main).empty());
    CHECK(app::Close(r));
    app::Kill(r);
}
