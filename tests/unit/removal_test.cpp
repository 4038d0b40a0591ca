// Removal and change with process tracing: the locked list while an
// uninstaller runs, the two ways a removal ends, Finish, the change tracer
// and the refusals, with stand-in uninstallers and change programs.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "list_support.h"
#include "removal_support.h"

using act::RowOf;
using act::Select;
using act::Uninstaller;
using act::WaitUntil;
using lt::MainWindow;

namespace {

const char* kMissing = "C:\\sorvanta-tests\\act-none\\unins000.exe";

// A listed entry whose commands are given; its folder is a test folder, so
// nothing is measured and Cleanup could never reach the bin folder.
std::vector<fx::Value> Entry(const std::string& name, const std::string& uninstall,
                             const std::string& modify = "")
{
    std::vector<fx::Value> v = {fx::Value("DisplayName", name), fx::Value("UninstallString", uninstall),
                                fx::Value("InstallLocation", "C:\\sorvanta-tests\\act-none")};
    if (!modify.empty()) v.push_back(fx::Value("ModifyPath", modify));
    return v;
}

// The state "traced": everything that could start another removal, a
// rebuild or a search is off.
void CheckLocked(MainWindow& m, bool locked)
{
    CHECK(m.grid().Enabled() == !locked);
    CHECK(m.w.txtSearch->Enabled() == !locked);
    CHECK(m.w.chkSystem->Enabled() == !locked);
    CHECK(m.w.chkSystem2->Enabled() == !locked);
    CHECK(m.w.Uninstalling == locked);
}

void CheckAwaitingDecision(MainWindow& m, long text)
{
    CheckLocked(m, true);
    CHECK_FALSE(m.w.tmrInst->Enabled());
    CHECK(m.w.lblHelper->Text() == m.w.Localized(text));
    CHECK(m.w.lblHelper->ForeColor() == RGB(255, 0, 0));
    CHECK(m.w.cmdFinish->Visible());
    CHECK(m.w.cmdCleanup->Visible());
    CHECK(GetFocus() == m.w.cmdFinish->Hwnd());
    for (ui::Button* b : {m.w.cmdRemove, m.w.cmdChange, m.w.cmdChangeRemove}) CHECK_FALSE(b->Visible());
}

// Back to normal use with the entry's own buttons and hint.
void CheckIdleShowing(MainWindow& m, const std::string& key, long hint)
{
    CheckLocked(m, false);
    CHECK(m.w.SelKeyName == key);
    CHECK_FALSE(m.w.cmdFinish->Visible());
    CHECK_FALSE(m.w.cmdCleanup->Visible());
    CHECK(m.w.lblHelper->ForeColor() == ui::SystemColor(COLOR_WINDOWTEXT));
    CHECK(m.w.lblHelper->Text() == m.w.Localized(hint));
}

bool TracerOff(MainWindow& m)
{
    return !m.w.tmrInst->Enabled();
}

}  // namespace

TEST_CASE("Remove, Change/Remove and Delete do nothing while the list has no program")
{
    struct Case {
        const char* how;
        bool emptyKey;  // no entries at all, else a search that matches nothing
    };
    for (Case c : {Case{"Remove", true}, Case{"ChangeRemove", true}, Case{"Delete", true},
                   Case{"Remove", false}, Case{"Delete", false}}) {
        CAPTURE(c.how);
        CAPTURE(c.emptyKey);
        if (c.emptyKey)
            lt::Seed({});
        else
            lt::Seed({{"act-kept", Entry("Kept", Uninstaller("remove 0 act-kept"))}});
        MainWindow m;
        if (!c.emptyKey) {
            m.w.txtSearch->SetFocus();
            m.w.txtSearch->SetText("no such program");
            REQUIRE(m.grid().Rows() == 0);
        }
        const std::string how = c.how;
        if (how == "Remove") m.w.cmdRemove_Click();
        if (how == "ChangeRemove") m.w.cmdChangeRemove_Click();
        bool doDefault = true;
        if (how == "Delete") m.w.sGrid_KeyDown(VK_DELETE, 0, doDefault);
        CHECK_FALSE(m.w.Uninstalling);
        CHECK_FALSE(m.w.tmrInst->Enabled());
        CHECK_FALSE(m.w.cmdFinish->Visible());
        app::Pause(300);
        if (!c.emptyKey) CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, std::string(fx::kUninstall) + "\\act-kept"));
    }
}

TEST_CASE("an uninstaller that removes its entry: locked while traced, then the list without it")
{
    lt::Seed({{"act-gone", Entry("Gone Soon", Uninstaller("remove 600 act-gone"))},
              {"act-stays", Entry("Stays", Uninstaller("leave 0"))}});
    MainWindow m;
    Select(m, "act-gone");
    REQUIRE(m.w.cmdChangeRemove->Visible());

    m.w.cmdChangeRemove_Click();
    CheckLocked(m, true);
    CHECK(m.w.tmrInst->Enabled());
    CHECK(m.w.UninstallPid != 0);
    CHECK(m.w.lblHelper->Text() == m.w.Localized(50));
    CHECK(m.w.lblHelper->ForeColor() == RGB(0, 0, 255));
    for (ui::Button* b : {m.w.cmdRemove, m.w.cmdChange, m.w.cmdChangeRemove, m.w.cmdFinish, m.w.cmdCleanup})
        CHECK_FALSE(b->Visible());

    // A second removal cannot start meanwhile, not even by a key in a link.
    const long pid = m.w.UninstallPid;
    m.w.cmdRemove_Click();
    m.w.txtPaneLink_KeyDown(0, VK_DELETE, 0);
    CHECK(m.w.UninstallPid == pid);

    REQUIRE(WaitUntil([&] { return !m.w.Uninstalling; }, 10000));
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"act-stays"});
    // Finish ran by itself.
    CheckIdleShowing(m, "act-stays", 46);
    CHECK(m.w.cmdChangeRemove->Visible());
    CHECK_FALSE(m.w.tmrInst->Enabled());
}

TEST_CASE("a rebuild for an outside change while an uninstaller runs keeps the window locked")
{
    lt::Seed({{"act-slow", Entry("Slow Uninstaller", Uninstaller("leave 1500"))},
              {"act-other", Entry("Other", Uninstaller("leave 0"))}});
    MainWindow m;
    Select(m, "act-slow");
    m.w.cmdChangeRemove_Click();
    REQUIRE(m.w.tmrInst->Enabled());

    // Another program adds an entry; the next check (the wizard's closing
    // runs one) rebuilds the list.
    fx::AddEntry("act-new", {{"DisplayName", "Newcomer"}, {"UninstallString", Uninstaller("leave 0")}});
    m.w.CheckIfBitchTrickedUs();
    CHECK(RowOf(m.grid(), "act-new") > 0);
    CheckLocked(m, true);
    for (ui::Button* b : {m.w.cmdRemove, m.w.cmdChange, m.w.cmdChangeRemove})
        CHECK_FALSE(b->Visible());
    CHECK(m.w.lblHelper->Text() == m.w.Localized(50));

    REQUIRE(WaitUntil([&] { return TracerOff(m); }, 5000));
    m.w.cmdFinish_Click();
    CheckLocked(m, false);
}

TEST_CASE("the real window: Change/Remove starts the uninstaller, and the list loses its entry")
{
    lt::Seed({{"act-gone", Entry("Gone Soon", Uninstaller("remove 300 act-gone"))},
              {"act-stays", Entry("Stays", Uninstaller("leave 0"))}});
    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));
    HWND list = app::ProgramList(r);
    REQUIRE(app::ListCount(list) == 2);
    REQUIRE(app::ListText(list, app::ListCurSel(list)).find("Gone Soon") != std::string::npos);
    HWND button = app::FindByText(r.main, "Button", "Change/Remove");
    REQUIRE(button);
    app::Click(button, 5, 5);
    CHECK(WaitUntil([&] { return !IsWindowEnabled(list); }, 3000));
    CHECK(WaitUntil([&] { return IsWindowEnabled(list) && app::ListCount(list) == 1; }, 10000));
    CHECK(app::ListText(list, 0).find("Stays") != std::string::npos);
    // No trace is left, so closing asks nothing.
    CHECK(app::Close(r));
}

TEST_CASE("the list is rebuilt at the first tick after the uninstaller ended, after 110 + 100 ms")
{
    lt::Seed({{"act-gone", Entry("Gone Soon", Uninstaller("remove 0 act-gone"))},
              {"act-stays", Entry("Stays", Uninstaller("leave 0"))}});
    MainWindow m;
    Select(m, "act-gone");
    const DWORD start = GetTickCount();
    m.w.cmdRemove_Click();
    REQUIRE(m.w.tmrInst->Enabled());
    // The stand-in ends at once; the tracer ticks every 500 ms and pauses
    // before it looks at the entry and before it rebuilds.
    REQUIRE(WaitUntil([&] { return !m.w.Uninstalling; }, 5000));
    const DWORD spent = GetTickCount() - start;
    CHECK(spent >= 700);
    CHECK(spent < 2500);
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"act-stays"});
}

TEST_CASE("an uninstaller that leaves its entry: text 51 in red, Finish and Cleanup, then Finish")
{
    struct Case {
        const char* args;
        DWORD endsWithin;  // ms until the trace must have ended
    };
    for (Case c : {Case{"leave 300", 3000}}) {
        CAPTURE(c.args);
        lt::Seed({{"act-left", Entry("Left Behind", Uninstaller(c.args), Uninstaller("leave 0"))}});
        MainWindow m;
        Select(m, "act-left");
        REQUIRE(m.w.cmdRemove->Visible());
        m.w.cmdRemove_Click();
        CHECK(m.w.tmrInst->Enabled());
        REQUIRE(WaitUntil([&] { return TracerOff(m); }, c.endsWithin));
        CheckAwaitingDecision(m, 51);
        CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"act-left"});

        m.w.cmdFinish_Click();
        CheckIdleShowing(m, "act-left", 45);
        CHECK(m.w.cmdRemove->Visible());
        CHECK(m.w.cmdChange->Visible());
    }
}

TEST_CASE("the trace lasts while a process that the uninstaller started, or one that it started, runs")
{
    struct Case {
        const char* args;
        DWORD runsAtLeast;  // ms after Remove during which the trace must be on
    };
    // A child that lives on after its parent; a grandchild started after
    // its own parent has been seen and has ended (the started one ends at
    // once, its child at 1.2 s after starting the grandchild).
    for (Case c : {Case{"child 2000", 1700}, Case{"spawn 0 spawn 1200 leave 1500", 2400}}) {
        CAPTURE(c.args);
        lt::Seed({{"act-family", Entry("Family", Uninstaller(c.args))}});
        MainWindow m;
        const DWORD start = GetTickCount();
        m.w.cmdRemove_Click();
        REQUIRE(m.w.tmrInst->Enabled());
        WaitUntil([&] { return TracerOff(m); }, c.runsAtLeast);
        CHECK(GetTickCount() - start >= c.runsAtLeast);
        CHECK(m.w.tmrInst->Enabled());
        REQUIRE(WaitUntil([&] { return TracerOff(m); }, 6000));
        CheckAwaitingDecision(m, 51);
        m.w.cmdFinish_Click();
    }
}

TEST_CASE("an uninstaller that cannot start: text 52 with Finish and Cleanup; closing asks text 12")
{
    // The second has no uninstall command left by the time Remove is pressed.
    for (bool emptyCommand : {false, true}) {
        CAPTURE(emptyCommand);
        lt::Seed({{"act-broken", Entry("Broken", kMissing)}});
        MainWindow m;
        Select(m, "act-broken");
        if (emptyCommand) m.w.SelUninstallString.clear();
        m.w.cmdRemove_Click();
        CheckAwaitingDecision(m, 52);
        app::Pause(700);
        CHECK_FALSE(m.w.tmrInst->Enabled());

        {
            act::BoxWatcher no(IDNO);
            CHECK_FALSE(m.w.Close());
            REQUIRE(no.MessageBoxes().size() == 1);
            CHECK(no.MessageBoxes()[0].text == m.w.Localized(12));
        }
        CHECK(IsWindow(m.w.Hwnd()));
        m.w.cmdFinish_Click();
        CheckIdleShowing(m, "act-broken", 46);
        CHECK(m.w.cmdChangeRemove->Visible());
    }
}

TEST_CASE("Finish after an entry lost its uninstall command shows no pane for it")
{
    // The entry stays, so the count does not change; it is no longer a
    // program of the list, and the list is built without it.
    lt::Seed({{"act-unset", Entry("Unset", Uninstaller("unset 0 act-unset"))},
              {"act-other", Entry("Other", Uninstaller("leave 0"))}});
    MainWindow m;
    Select(m, "act-unset");
    m.w.cmdRemove_Click();
    REQUIRE(WaitUntil([&] { return !m.w.Uninstalling; }, 5000));
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"act-other"});
    CheckIdleShowing(m, "act-other", 46);
}

TEST_CASE("Finish after the last entry has gone leaves the empty list disabled")
{
    lt::Seed({{"act-last", Entry("Last One", Uninstaller("unset 0 act-last"))}});
    MainWindow m;
    m.w.cmdRemove_Click();
    REQUIRE(WaitUntil([&] { return !m.w.Uninstalling; }, 5000));
    CHECK_FALSE(m.grid().Enabled());
    CHECK(m.grid().CellText(1, m.nameCol()) == m.w.Localized(11));
    for (ui::Button* b : {m.w.cmdRemove, m.w.cmdChange, m.w.cmdChangeRemove, m.w.cmdFinish, m.w.cmdCleanup})
        CHECK_FALSE(b->Visible());
}

TEST_CASE("Remove while a change program is traced shows text 13 and starts nothing")
{
    lt::Seed({{"act-both", Entry("Both", Uninstaller("remove 0 act-both"), Uninstaller("leave 1500"))}});
    MainWindow m;
    m.w.cmdChange_Click();
    REQUIRE(m.w.tmrChange->Enabled());
    {
        act::BoxWatcher ok(IDOK);
        m.w.cmdRemove_Click();
        REQUIRE(ok.MessageBoxes().size() == 1);
        const act::Box box = ok.MessageBoxes()[0];
        CHECK(box.text == m.w.Localized(13));
        CHECK(box.caption == m.w.Localized(5));
        CHECK(box.icon == IDI_EXCLAMATION);
    }
    CheckLocked(m, false);
    CHECK_FALSE(m.w.tmrInst->Enabled());
    CHECK(m.w.cmdRemove->Visible());
    app::Pause(300);
    CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, std::string(fx::kUninstall) + "\\act-both"));
    REQUIRE(WaitUntil([&] { return !m.w.tmrChange->Enabled(); }, 5000));
}

TEST_CASE("Change twice: the check runs at once and only the second program is traced")
{
    lt::Seed({{"act-chg", Entry("Changer", Uninstaller("leave 0"), Uninstaller("leave 300"))},
              {"act-zlast", Entry("Last", Uninstaller("leave 0"))}});
    MainWindow m;
    Select(m, "act-chg");
    m.w.cmdChange_Click();
    REQUIRE(m.w.tmrChange->Enabled());
    const long first = m.w.ChangePid;

    // An entry that another program adds meanwhile, before the last one
    // (and after the selected one, whose row stays true to it).
    fx::AddEntry("act-d-added", Entry("Added", Uninstaller("leave 0")));
    m.w.SelModifyPath = Uninstaller("leave 2000");
    lt::PlantMarker(m.grid());
    m.w.cmdChange_Click();
    CHECK(m.w.ChangePid != first);
    CHECK_FALSE(lt::MarkerStands(m.grid()));
    CHECK(lt::Sorted(lt::RowKeys(m.grid())) == std::vector<std::string>{"act-chg", "act-d-added", "act-zlast"});

    // The first program ends long before the second; the tracer waits on.
    app::Pause(1200);
    CHECK(m.w.tmrChange->Enabled());
    // The window stays usable meanwhile: rows can be selected.
    Select(m, "act-d-added");
    CHECK(m.grid().Enabled());

    fx::AddEntry("act-0later", Entry("Later", Uninstaller("leave 0")));
    REQUIRE(WaitUntil([&] { return !m.w.tmrChange->Enabled(); }, 5000));
    // Its end ran the check, which found the new entry.
    CHECK(RowOf(m.grid(), "act-0later") > 0);
}

TEST_CASE("a change command that cannot start: text 53, the check, and the earlier trace goes on")
{
    lt::Seed({{"act-good", Entry("Good Changer", Uninstaller("leave 0"), Uninstaller("leave 1500"))},
              {"act-bad", Entry("Bad Changer", Uninstaller("leave 0"), kMissing)}});
    MainWindow m;
    Select(m, "act-good");
    m.w.cmdChange_Click();
    REQUIRE(m.w.tmrChange->Enabled());
    const long traced = m.w.ChangePid;

    // An entry added after the selected one and before the last.
    Select(m, "act-bad");
    fx::AddEntry("act-c-new", Entry("New", Uninstaller("leave 0")));
    {
        act::BoxWatcher ok(IDOK);
        m.w.cmdChange_Click();
        REQUIRE(ok.MessageBoxes().size() == 1);
        CHECK(ok.MessageBoxes()[0].text == m.w.Localized(53));
        CHECK(ok.MessageBoxes()[0].caption == m.w.Localized(5));
        CHECK(ok.MessageBoxes()[0].icon == IDI_HAND);
    }
    CHECK(RowOf(m.grid(), "act-c-new") > 0);
    CHECK(m.w.tmrChange->Enabled());
    CHECK(m.w.ChangePid == traced);
    CheckLocked(m, false);
    REQUIRE(WaitUntil([&] { return !m.w.tmrChange->Enabled(); }, 5000));
}

TEST_CASE("the end of a change program runs the check once; an unchanged count rebuilds nothing")
{
    lt::Seed({{"act-chg", Entry("Changer", Uninstaller("leave 0"), Uninstaller("leave 200"))}});
    MainWindow m;
    m.w.cmdChange_Click();
    lt::PlantMarker(m.grid());
    REQUIRE(WaitUntil([&] { return !m.w.tmrChange->Enabled(); }, 5000));
    CHECK(lt::MarkerStands(m.grid()));
}
