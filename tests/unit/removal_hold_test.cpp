// ctest-prefixes: nt64
// The real window keeps hold of the entry the user chose: the entry being
// removed stays pinned while the list is rebuilt, a row whose entry moved
// acts on nothing, Delete does no more than the buttons, and a close
// during Cleanup lets Cleanup end before the window goes.
#include <doctest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "list_support.h"
#include "removal_support.h"

using act::Uninstaller;
using act::EntryPath;
using act::Exists;
using act::ProgramArgs;
using act::WaitUntil;
using lt::MainWindow;

namespace {

act::TrashSweeper sweeper;

const char* kMissing = "C:\\sorvanta-tests\\hold-none\\unins000.exe";

// A program with its own folder (a file in it) and settings key.
struct Program {
    std::string key;
    std::string folder;
    Program(const std::string& k, const std::string& name, const std::string& uninstall,
            std::vector<fx::Value> more = {})
        : key(k), folder(fx::FreshFolder("hold-" + k))
    {
        fx::MakeFile(folder + "file.txt", 10);
        fx::SetString(HKEY_LOCAL_MACHINE, "Software\\" + key, "Setting", "1");
        std::vector<fx::Value> v = {fx::Value("DisplayName", name), fx::Value("UninstallString", uninstall),
                                    fx::Value("InstallLocation", folder)};
        v.insert(v.end(), more.begin(), more.end());
        fx::AddEntry(key, v);
    }
    ~Program()
    {
        fx::DeleteTree(HKEY_LOCAL_MACHINE, "Software\\" + key);
        fx::RemoveTree(folder);
    }
    bool Intact() const
    {
        return fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath(key)) &&
               fx::KeyExists(HKEY_LOCAL_MACHINE, "Software\\" + key) && Exists(folder + "file.txt");
    }
    bool Gone() const
    {
        return !fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath(key)) &&
               !fx::KeyExists(HKEY_LOCAL_MACHINE, "Software\\" + key) && !Exists(folder);
    }
};

struct Window {
    app::Running r;
    HWND list = nullptr;
    Window()
    {
        REQUIRE(app::Start(r, ProgramArgs()));
        REQUIRE(app::WaitListReady(r));
        list = app::ProgramList(r);
    }
    ~Window() { app::Kill(r); }
    HWND Button(const char* caption) { return app::FindByText(r.main, "Button", caption); }
    bool Offers(const char* caption)
    {
        HWND b = Button(caption);
        return b && IsWindowVisible(b);
    }
    void Press(const char* caption)
    {
        REQUIRE(Offers(caption));
        app::Click(Button(caption), 5, 5);
    }
    std::string Selected() { return app::ListText(list, app::ListCurSel(list)); }
    // The pane's name box (the first edit of the window that holds it).
    std::string PaneName()
    {
        for (int i = 0; HWND e = app::FindChild(r.main, "Edit", i); ++i)
            if (IsWindowVisible(e) && GetWindowLongA(e, GWL_STYLE) & ES_MULTILINE) return app::Text(e);
        return "";
    }
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < app::ListCount(list); ++i) rows.push_back(app::ListText(list, i));
        return rows;
    }
};

bool Mentions(const std::vector<std::string>& rows, const std::string& name)
{
    for (const std::string& r : rows)
        if (r.find(name) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_CASE("the entry being removed stays pinned when the list is rebuilt meanwhile")
{
    // B's uninstaller deletes its entry at once and ends 2.5 s later; the
    // user opens Install New Program and closes it with its own button,
    // whose check rebuilds the list and selects A's row.
    lt::Seed({});
    Program a("hold-a", "A Other", Uninstaller("leave 0"));
    Program b("hold-b", "B Slow", Uninstaller("spawn 0 gone 2500 hold-b"));
    Window win;
    REQUIRE(win.Selected().find("A Other") != std::string::npos);
    app::Key(win.list, VK_DOWN);
    REQUIRE(WaitUntil([&] { return win.Selected().find("B Slow") != std::string::npos; }, 3000));
    win.Press("Change/Remove");
    REQUIRE(WaitUntil([&] { return !IsWindowEnabled(win.list); }, 3000));
    REQUIRE(WaitUntil([&] { return !fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath("hold-b")); }, 3000));

    app::Click(win.r.main, 80, 15);  // Install New Program
    HWND wizard = nullptr;
    REQUIRE(WaitUntil([&] {
        for (HWND w : app::TopWindows(win.r.pid))
            if (w != win.r.main) wizard = w;
        return wizard != nullptr;
    }, 5000));
    HWND close = app::FindByText(wizard, "Button", "Close");
    REQUIRE(close);
    app::Click(close, 5, 5);
    REQUIRE(WaitUntil([&] { return win.Rows().size() == 1; }, 3000));
    CHECK_FALSE(IsWindowEnabled(win.list));
    CHECK_FALSE(win.Offers("Finish"));

    // B's uninstaller ends: its entry is gone, so the removal simply ends.
    REQUIRE(WaitUntil([&] { return IsWindowEnabled(win.list); }, 8000));
    app::Pause(300);
    CHECK_FALSE(win.Offers("Finish"));
    CHECK_FALSE(win.Offers("Cleanup"));
    CHECK(win.Rows().size() == 1);
    CHECK(a.Intact());
    CHECK(app::Close(win.r));
}

TEST_CASE("a row whose index names another entry now rebuilds the list and acts on nothing")
{
    // Another program removes an entry and adds one that takes its index;
    // the count and the last key stay as they were.
    lt::Seed({});
    act::Recorder alphaUninstaller("C:\\sorvanta-tests\\hold-tools\\alpha-uninst.exe");
    Program alpha("hold-k1", "Alpha", "\"" + alphaUninstaller.path + "\"");
    Program bravo("hold-k3", "Bravo", Uninstaller("leave 0"));
    Program zulu("hold-k9", "Zulu", Uninstaller("leave 0"));
    Window win;
    REQUIRE(win.Rows().size() == 3);
    REQUIRE(win.PaneName() == "Alpha");
    fx::RemoveEntry("hold-k3");
    fx::AddEntry("hold-k2", {{"DisplayName", "Newcomer"}, {"UninstallString", Uninstaller("remove 0 hold-k2")}});

    // The down arrow would show Bravo's row with the newcomer's details.
    app::Key(win.list, VK_DOWN);
    REQUIRE(WaitUntil([&] { return !Mentions(win.Rows(), "Bravo"); }, 3000));
    CHECK(Mentions(win.Rows(), "Newcomer"));
    CHECK(win.PaneName() == "Alpha");
    CHECK(win.Selected().find("Alpha") == 0);

    // Alpha's entry goes and another takes its index: Change/Remove starts
    // neither program.
    fx::RemoveEntry("hold-k1");
    fx::AddEntry("hold-k0", {{"DisplayName", "Another"}, {"UninstallString", Uninstaller("remove 0 hold-k0")}});
    win.Press("Change/Remove");
    REQUIRE(WaitUntil([&] { return Mentions(win.Rows(), "Another"); }, 3000));
    CHECK_FALSE(Mentions(win.Rows(), "Alpha"));
    app::Pause(800);
    CHECK(alphaUninstaller.Starts().empty());
    CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath("hold-k0")));
    CHECK(IsWindowEnabled(win.list));
    CHECK(app::Close(win.r));
    fx::RemoveEntry("hold-k0");
    fx::RemoveEntry("hold-k2");
}

TEST_CASE("Delete in the list where Remove is shown disabled starts nothing")
{
    lt::Seed({});
    Program p("hold-norm", "Refuses Removal", Uninstaller("remove 0 hold-norm"),
              {fx::Value("NoRemove", 1), fx::Value("ModifyPath", Uninstaller("leave 0"))});
    Window win;
    HWND remove = win.Button("Remove");
    REQUIRE(remove);
    REQUIRE(IsWindowVisible(remove));
    REQUIRE_FALSE(IsWindowEnabled(remove));
    app::Key(win.list, VK_DELETE);
    app::Pause(1200);
    CHECK(IsWindowEnabled(win.list));
    CHECK_FALSE(win.Offers("Finish"));
    CHECK(p.Intact());
    CHECK(app::Close(win.r));
}

TEST_CASE("closing the window during Cleanup: Cleanup ends first, then the window goes")
{
    lt::Seed({});
    Program p("hold-left", "Left Over", kMissing);
    Window win;
    win.Press("Change/Remove");
    REQUIRE(WaitUntil([&] { return win.Offers("Cleanup"); }, 3000));
    win.Press("Cleanup");
    PostMessageA(win.r.main, WM_CLOSE, 0, 0);
    // When the window is no longer shown, nothing of Cleanup is left to do.
    HWND main = win.r.main;
    REQUIRE(WaitUntil([&] { return !IsWindow(main) || !IsWindowVisible(main); }, 10000));
    CHECK(p.Gone());
    CHECK(app::WaitExit(win.r, 5000));
    CHECK(app::TopWindows(win.r.pid).empty());
}

TEST_CASE("after a rebuild during the trace, text 51 and Cleanup take the pinned entry, not the selected row")
{
    lt::Seed({});
    Program a("hold-pa", "A Other", Uninstaller("leave 0"));
    Program b("hold-pb", "B Slow", Uninstaller("spawn 0 leave 1200"));
    MainWindow m;
    act::Select(m, "hold-pb");
    const int row = act::RowOf(m.grid(), "hold-pb");
    m.w.cmdChangeRemove_Click();
    REQUIRE(m.w.tmrInst->Enabled());

    // A new entry sorts first; the rebuild re-selects B's row number, A's now.
    fx::AddEntry("hold-0new", {{"DisplayName", "0 New"}, {"UninstallString", Uninstaller("leave 0")}});
    m.w.CheckIfBitchTrickedUs();
    REQUIRE(act::RowOf(m.grid(), "hold-pa") == row);
    REQUIRE(m.grid().SelectedRow() == row);
    CHECK(m.w.SelKeyName == "hold-pb");
    CHECK(m.w.lblHelper->Text() == m.w.Localized(50));

    REQUIRE(WaitUntil([&] { return !m.w.tmrInst->Enabled(); }, 6000));
    CHECK(m.w.lblHelper->Text() == m.w.Localized(51));
    CHECK(m.w.lblDisplayName->Text() == "B Slow");
    m.w.cmdCleanup_Click();
    CHECK(b.Gone());
    CHECK(a.Intact());
    CHECK(act::RowOf(m.grid(), "hold-pa") > 0);
    fx::RemoveEntry("hold-0new");
}
