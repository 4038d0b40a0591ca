// The wizard window: its loading, the AutoPlay and volume-arrival answers,
// the media check on a drive mapped onto a test folder, drops, the rule
// for Install, the closing rules and the Close button's effect on the
// main window.
#include <doctest.h>
#include <windows.h>
#include <shlobj.h>

#include <cctype>
#include <string>
#include <vector>

#include "install_support.h"
#include "platform/runtime.h"

using inst::Wizard;

namespace {

std::string Res(long id) { return ui::LoadResString(id); }

// A volume-arrival record as the system sends it (18 bytes used).
struct VolumeRecord {
    DWORD size = 18;
    DWORD deviceType = 2;
    DWORD reserved = 0;
    DWORD unitMask = 0;
    WORD flags = 0;
    WORD pad = 0;
};

LRESULT SendVolume(HWND w, WPARAM event, const VolumeRecord& r)
{
    return SendMessageA(w, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&r));
}

DWORD Bit(char drive) { return 1u << (drive - 'A'); }

// A shell drop of these paths onto window w at client point pt.
void Drop(HWND w, const std::vector<std::string>& files, POINT pt)
{
    size_t chars = 2;  // the list ends with an empty name
    for (const std::string& f : files) chars += f.size() + 1;
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars);
    REQUIRE(mem);
    auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->pt = pt;
    char* p = reinterpret_cast<char*>(df + 1);
    for (const std::string& f : files) {
        lstrcpyA(p, f.c_str());
        p += f.size() + 1;
    }
    GlobalUnlock(mem);
    SendMessageA(w, WM_DROPFILES, reinterpret_cast<WPARAM>(mem), 0);
}

// Drive R: mapped onto a fresh test folder through the prefix's
// dosdevices links, as Wine maps its drives; unmapped at the end.
struct MappedDrive {
    std::string folder;  // Windows path of the medium's root, with "\"
    std::string link;
    MappedDrive()
    {
        folder = fx::FreshFolder("medium");
        const std::string prefix = ui::Environ("WINEPREFIX");
        REQUIRE_FALSE(prefix.empty());
        link = prefix + "/dosdevices/r:";
        REQUIRE(inst::RunUnix("ln", "-sfn \"" + prefix + "/drive_c/sorvanta-tests/medium\" \"" + link + "\""));
        inst::WriteFile(folder + "probe.txt", "x");
        REQUIRE(inst::WaitFor([] { return inst::Exists("R:\\probe.txt"); }, 5000));
        inst::Remove(folder + "probe.txt");
    }
    ~MappedDrive()
    {
        SetCurrentDirectoryA("C:\\");
        if (inst::RunUnix("rm", "-f \"" + link + "\"")) inst::WaitFor([] { return !inst::Exists("R:\\"); }, 5000);
    }
};

// The display name in the main list's first row (an expanded row adds
// its summary after a line break).
std::string FirstName(const Wizard& z)
{
    const std::string cell = z.main.w.sGrid->CellText(1, 1);
    return cell.substr(0, cell.find_first_of("\r\n"));
}

}  // namespace

TEST_CASE("the wizard loads with its texts, status icon, fonts and Install disabled")
{
    inst::CleanState();
    Wizard z;
    frmInstall& w = z.w;
    CHECK(w.Caption() == Res(64));
    CHECK(w.Caption() == "Safe Program Installation");
    CHECK(w.Label1->Text() == Res(65));
    CHECK(w.Label2->Text() == Res(66));
    CHECK(w.lblResult->Text() == Res(67));
    CHECK(w.Label4->Text() == Res(68));
    CHECK(w.cmdNext->Text() == "&Install");
    CHECK(w.cmdCancel->Text() == Res(70));
    CHECK(w.txtPath->Text().empty());

    for (ui::Control* c : w.Controls()) {
        CAPTURE(c->Name());
        if (c->HasFont()) CHECK(c->GetFont().Name == "Tahoma");
    }
    CHECK(w.Label1->GetFont().Size == doctest::Approx(14.25));
    CHECK(w.Label1->GetFont().Bold);
    CHECK(w.txtPath->GetFont().Size == doctest::Approx(9));
    CHECK(w.Label2->GetFont().Size == doctest::Approx(8.25));
    CHECK(w.txtPath->ForeColor() == RGB(64, 64, 64));

    CHECK(w.systemz.ImageCount() == 2);
    CHECK(w.dummy->Tag == "1");
    CHECK(w.imgSetup->Picture() != nullptr);
    CHECK(w.imgSetup->Width() == 84);
    CHECK(w.imgSetup->Height() == 84);
    CHECK_FALSE(w.cmdNext->Enabled());
    CHECK_FALSE(IsWindowEnabled(w.cmdNext->Hwnd()));
    CHECK(w.cmdCancel->Enabled());

    RECT rc;
    GetClientRect(z.hwnd(), &rc);
    CHECK(rc.right == 434);
    CHECK(rc.bottom == 294);
    const LONG style = GetWindowLongA(z.hwnd(), GWL_STYLE);
    CHECK((style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) == 0);
    CHECK(GetWindow(z.hwnd(), GW_OWNER) == z.main.hwnd());
}

TEST_CASE("AutoPlay is refused while the wizard is open, and only then")
{
    inst::CleanState();
    const UINT autoPlay = RegisterWindowMessageA("QueryCancelAutoPlay");
    Wizard z;
    CHECK(z.w.AutoPlayMsg == autoPlay);
    CHECK(SendMessageA(z.hwnd(), autoPlay, 0, 0) == 1);
    // The main window does not answer for it.
    CHECK(SendMessageA(z.main.hwnd(), autoPlay, 0, 0) == 0);
}

TEST_CASE("volume notices: only an arrival record of a volume starts a media check")
{
    inst::CleanState();
    Wizard z;
    struct Case {
        const char* what;
        WPARAM event;
        VolumeRecord record;
        LRESULT answer;
        const char* drive;  // nullptr: no media check
    };
    auto rec = [](DWORD size, DWORD type, DWORD mask) {
        VolumeRecord r;
        r.size = size;
        r.deviceType = type;
        r.unitMask = mask;
        return r;
    };
    const Case cases[] = {
        {"E arrives", 0x8000, rec(18, 2, Bit('E')), 1, "E"},
        {"E and G in one notice", 0x8000, rec(18, 2, Bit('E') | Bit('G')), 1, "E"},
        {"A, the lowest bit", 0x8000, rec(18, 2, Bit('A') | Bit('Z')), 1, "A"},
        {"the padded record of 20 bytes", 0x8000, rec(20, 2, Bit('F')), 1, "F"},
        {"size field 17, too short", 0x8000, rec(17, 2, Bit('E')), 0, nullptr},
        {"a port, not a volume", 0x8000, rec(18, 3, Bit('E')), 0, nullptr},
        {"no drive bit", 0x8000, rec(18, 2, 0), 1, nullptr},
        {"only bits beyond Z", 0x8000, rec(18, 2, 1u << 26 | 1u << 31), 1, nullptr},
        {"removal of E", 0x8004, rec(18, 2, Bit('E')), 1, nullptr},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        z.w.tmrCD->SetEnabled(false);
        z.w.NewDrive = "-";
        CHECK(SendVolume(z.hwnd(), c.event, c.record) == c.answer);
        CHECK(z.w.tmrCD->Enabled() == (c.drive != nullptr));
        CHECK(z.w.NewDrive == (c.drive ? c.drive : "-"));
    }
    z.w.tmrCD->SetEnabled(false);
    // Other device events carry no record at all.
    CHECK(SendMessageA(z.hwnd(), WM_DEVICECHANGE, 0x0007, 0) == 1);
    CHECK(z.w.txtPath->Text().empty());
}

TEST_CASE("the media check fills the path box from the new medium")
{
    inst::CleanState();
    MappedDrive drive;
    const std::string root = drive.folder;
    Wizard z;

    SUBCASE("setup.exe at the root, 800 ms after the notice")
    {
        inst::WriteFile(root + "setup.exe", "MZ");
        inst::WriteFile(root + "autorun.inf", "[autorun]\r\nopen=other.exe\r\n");
        VolumeRecord r;
        r.unitMask = Bit('R');
        const DWORD start = GetTickCount();
        REQUIRE(SendVolume(z.hwnd(), 0x8000, r) == 1);
        app::Pause(400);
        CHECK(z.w.txtPath->Text().empty());
        REQUIRE(inst::WaitFor([&] { return !z.w.txtPath->Text().empty(); }, 3000));
        CHECK(GetTickCount() - start >= 700);
        CHECK(z.w.txtPath->Text() == "R:\\setup.exe");
        CHECK(z.w.cmdNext->Enabled());
        CHECK_FALSE(z.w.tmrCD->Enabled());  // one check per notice
    }

    struct Case {
        const char* what;
        bool setup, hiddenSetup, setupFolder;
        const char* autorun;  // nullptr: no autorun.inf
        std::string expected;
        bool changesDrive;
    };
    const std::string longValue(300, 'x');
    const Case cases[] = {
        {"hidden setup.exe: the autorun data instead", false, true, false,
         "[autorun]\r\nopen=disk1\\inst.exe /s\r\n", "R:\\disk1\\inst.exe /s", true},
        {"autorun.inf only", false, false, false, "[AutoRun]\r\nicon=a.ico\r\nopen=disk1\\inst.exe /s\r\n",
         "R:\\disk1\\inst.exe /s", true},
        {"a folder named setup.exe does not count", false, false, true, nullptr, "R:\\", false},
        {"neither: the bare root", false, false, false, nullptr, "R:\\", false},
        {"autorun.inf without open", false, false, false, "[autorun]\r\nicon=a.ico\r\n", "R:\\", false},
        {"a long open value is cut to 255", false, false, false, nullptr, "", true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        for (const char* f : {"setup.exe", "autorun.inf"}) inst::Remove(root + f);
        RemoveDirectoryA((root + "setup.exe").c_str());
        std::string expected = c.expected;
        if (c.hiddenSetup) {
            inst::WriteFile(root + "setup.exe", "MZ");
            SetFileAttributesA((root + "setup.exe").c_str(), FILE_ATTRIBUTE_HIDDEN);
            REQUIRE((GetFileAttributesA("R:\\setup.exe") & FILE_ATTRIBUTE_HIDDEN) != 0);
        }
        if (c.setupFolder) CreateDirectoryA((root + "setup.exe").c_str(), nullptr);
        if (c.autorun) inst::WriteFile(root + "autorun.inf", c.autorun);
        if (expected.empty()) {
            inst::WriteFile(root + "autorun.inf", "[autorun]\r\nopen=" + longValue + "\r\n");
            // The profile reader gives at most 254 characters of the value.
            expected = ("R:\\" + longValue.substr(0, 254)).substr(0, 255);
        }
        SetCurrentDirectoryA("C:\\");
        z.w.txtPath->SetText("");
        VolumeRecord r;
        r.unitMask = Bit('R');
        REQUIRE(SendVolume(z.hwnd(), 0x8000, r) == 1);
        z.w.tmrCD_Timer();
        CHECK(z.w.txtPath->Text() == expected);
        CHECK(z.w.txtPath->Text().size() <= 255);
        CHECK(z.w.cmdNext->Enabled());
        char cwd[MAX_PATH] = {};
        GetCurrentDirectoryA(sizeof cwd, cwd);
        CHECK((std::toupper(static_cast<unsigned char>(cwd[0])) == 'R') == c.changesDrive);
    }
    inst::Remove(root + "setup.exe");
    RemoveDirectoryA((root + "setup.exe").c_str());
}

TEST_CASE("a medium that cannot be read leaves its bare root")
{
    inst::CleanState();
    Wizard z;
    VolumeRecord r;
    r.unitMask = Bit('Q');  // no such drive in the prefix
    REQUIRE(SendVolume(z.hwnd(), 0x8000, r) == 1);
    z.w.tmrCD_Timer();
    CHECK(z.w.txtPath->Text() == "Q:\\");
}

TEST_CASE("Install is enabled from two characters on")
{
    inst::CleanState();
    Wizard z;
    HWND edit = z.w.txtPath->Hwnd();
    // Typed through the edit itself, as the user's keys change it.
    struct Step {
        const char* text;
        bool enabled;
    } steps[] = {{"C", false}, {"C:", true}, {"C:\\setup.exe", true}, {"C", false}, {"", false}, {"  ", true}};
    for (const Step& s : steps) {
        CAPTURE(s.text);
        SetWindowTextA(edit, s.text);
        CHECK(z.w.cmdNext->Enabled() == s.enabled);
        CHECK((IsWindowEnabled(z.w.cmdNext->Hwnd()) != FALSE) == s.enabled);
    }
}

TEST_CASE("a drop puts the first dropped file in the path box, wherever it lands")
{
    inst::CleanState();
    Wizard z;
    const std::vector<std::string> two = {"C:\\first\\setup.exe", "C:\\second\\other.exe"};
    struct Target {
        const char* what;
        bool onEdit;
        POINT pt;
    } targets[] = {
        {"the window's empty surface", false, {300, 20}},
        {"the setup picture", false, {50, 80}},
        {"the description", false, {200, 80}},
        {"the instructions", false, {200, 160}},
        {"the path box", true, {10, 10}},
    };
    for (const Target& t : targets) {
        CAPTURE(t.what);
        z.w.txtPath->SetText("");
        Drop(t.onEdit ? z.w.txtPath->Hwnd() : z.hwnd(), two, t.pt);
        CHECK(z.w.txtPath->Text() == two[0]);
        CHECK(z.w.cmdNext->Enabled());
    }
    // A drop without files changes nothing.
    z.w.txtPath->SetText("C:\\kept.exe");
    Drop(z.hwnd(), {}, POINT{300, 20});
    CHECK(z.w.txtPath->Text() == "C:\\kept.exe");
}

TEST_CASE("while an installer is traced, typing, drops and media leave Install disabled")
{
    inst::CleanState();
    Wizard z;
    z.Install(inst::Installer("wait 2500"));
    REQUIRE(z.w.Tracing());
    CHECK_FALSE(z.w.cmdNext->Enabled());
    SetWindowTextA(z.w.txtPath->Hwnd(), "C:\\typed\\setup.exe");
    CHECK_FALSE(z.w.cmdNext->Enabled());
    Drop(z.hwnd(), {"C:\\dropped\\setup.exe"}, POINT{300, 20});
    CHECK(z.w.txtPath->Text() == "C:\\dropped\\setup.exe");
    CHECK_FALSE(z.w.cmdNext->Enabled());
    VolumeRecord r;
    r.unitMask = Bit('Q');
    SendVolume(z.hwnd(), 0x8000, r);
    z.w.tmrCD_Timer();
    CHECK(z.w.txtPath->Text() == "Q:\\");
    CHECK_FALSE(z.w.cmdNext->Enabled());
    REQUIRE(z.WaitFinished());
    // The record names what the path box held when the run ended.
    CHECK(inst::RollbackName() == "~()~");
}

TEST_CASE("closing asks text 95 only while an installer is traced")
{
    inst::CleanState();
    SUBCASE("not tracing: the close box closes at once")
    {
        inst::Boxes boxes({IDNO});
        {
            Wizard z;
            SendMessageA(z.hwnd(), WM_CLOSE, 0, 0);
            CHECK(z.w.Hwnd() == nullptr);
        }
        {
            // The session's end closes it the same way.
            Wizard z;
            CHECK(SendMessageA(z.hwnd(), WM_QUERYENDSESSION, 0, 0) == TRUE);
            CHECK(z.w.Hwnd() == nullptr);
        }
        CHECK(boxes.Answered() == 0);
    }
    SUBCASE("tracing: No keeps the window and the trace, Yes closes untraced")
    {
        Wizard z;
        z.Install(inst::Installer("wait 4000"));
        REQUIRE(z.w.Tracing());
        const DWORD pid = static_cast<DWORD>(z.w.InstallerPid);
        {
            inst::Boxes boxes({IDNO});
            SendMessageA(z.hwnd(), WM_CLOSE, 0, 0);
            REQUIRE(boxes.Answered() == 1);
            CHECK(boxes.seen[0].text == Res(95));
            CHECK(boxes.seen[0].caption == Res(64));
            CHECK(boxes.seen[0].defaultIsNo);
            CHECK(boxes.seen[0].hasIcon);
        }
        CHECK(z.w.Hwnd() != nullptr);
        CHECK(z.w.Tracing());
        {
            // Windows shutting down asks the same question.
            inst::Boxes boxes({IDNO});
            CHECK(SendMessageA(z.hwnd(), WM_QUERYENDSESSION, 0, 0) == FALSE);
            REQUIRE(boxes.Answered() == 1);
            CHECK(boxes.seen[0].text == Res(95));
        }
        CHECK(z.w.Tracing());
        {
            // Asked through the main window, the wizard over it answers first.
            inst::Boxes boxes({IDNO});
            CHECK(SendMessageA(z.main.hwnd(), WM_QUERYENDSESSION, 0, 0) == FALSE);
            REQUIRE(boxes.Answered() == 1);
            CHECK(boxes.seen[0].text == Res(95));
        }
        CHECK(IsWindow(z.main.hwnd()));
        CHECK(z.w.Tracing());
        {
            inst::Boxes boxes({IDYES});
            SendMessageA(z.hwnd(), WM_CLOSE, 0, 0);
            CHECK(boxes.Answered() == 1);
        }
        CHECK(z.w.Hwnd() == nullptr);
        CHECK_FALSE(z.w.Tracing());
        // The installer runs on; nothing is judged or recorded.
        CHECK(GetProcessVersion(pid) != 0);
        inst::WaitFor([&] { return GetProcessVersion(pid) == 0; }, 8000);
        app::Pause(600);
        CHECK(inst::RollbackName() == "<missing>");
        CHECK(inst::Exists(inst::RollbackDir() + "\\win.ini"));
    }
}

TEST_CASE("Close while tracing, answered No: the main window checks, WasTotal untouched")
{
    inst::CleanState();
    fx::AddEntry("Alpha", {{"DisplayName", "Alpha"}, {"UninstallString", "x"}});
    Wizard z;
    REQUIRE(z.main.w.sGrid->Rows() == 1);
    z.Install(inst::Installer("wait 4000"));
    REQUIRE(z.w.Tracing());
    // Sorts first, so that the check's quick look sees the change.
    fx::AddEntry("Able", {{"DisplayName", "Able"}, {"UninstallString", "x"}});
    {
        inst::Boxes boxes({IDNO});
        z.w.cmdCancel_Click();
        CHECK(boxes.Answered() == 1);
    }
    CHECK(z.w.Hwnd() != nullptr);
    CHECK(z.w.Tracing());
    CHECK(z.main.w.WasTotal == 2);  // counted by the check, not set to -665
    CHECK(z.main.w.sGrid->Rows() == 2);
    inst::Boxes boxes({IDYES});
    SendMessageA(z.hwnd(), WM_CLOSE, 0, 0);
}

TEST_CASE("after a finished run, Close rebuilds the main list even at the same count; the close box does not")
{
    for (bool closeButton : {true, false}) {
        CAPTURE(closeButton);
        inst::CleanState();
        fx::AddEntry("Alpha", {{"DisplayName", "Alpha"}, {"UninstallString", "x"}});
        Wizard z;
        REQUIRE(z.main.w.sGrid->Rows() == 1);
        REQUIRE(FirstName(z) == "Alpha");
        z.Install(inst::Installer("wait 50"));
        REQUIRE(z.WaitFinished());
        CHECK(z.w.cmdCancel->Text() == z.main.w.cmdFinish->Text());
        CHECK(z.w.cmdCancel->Text() == "Finish");
        // Another program swaps the entry: the count stays 1.
        fx::RemoveEntry("Alpha");
        fx::AddEntry("Zulu", {{"DisplayName", "Zulu"}, {"UninstallString", "x"}});
        if (closeButton)
            z.w.cmdCancel_Click();
        else
            SendMessageA(z.hwnd(), WM_CLOSE, 0, 0);
        app::Pause(0);
        CHECK(z.w.Hwnd() == nullptr);
        CHECK(FirstName(z) == (closeButton ? "Zulu" : "Alpha"));
        CHECK(z.main.w.WasTotal == 1);
    }
}

TEST_CASE("each opening of the wizard is a new window, judged by its own lists")
{
    inst::CleanState();
    mw::Window main;
    struct Run {
        std::string command;
        std::string record;
    };
    const std::string name = "inst_setup.exe\" wait 50";
    const Run runs[] = {
        {inst::Installer("add Kilo Kilo-Suite"), "Kilo-Suite"},
        // No change this time: lists kept from the first opening would differ.
        {inst::Installer("wait 50"), "~(" + name + ")~"},
    };
    for (const Run& run : runs) {
        CAPTURE(run.command);
        // Drives the modal wizard through its windows from a timer.
        static const Run* current;
        static int stage;
        static HWND owner, seenWizard;
        static bool ownerDisabled;
        current = &run;
        stage = 0;
        owner = main.hwnd();
        seenWizard = nullptr;
        ownerDisabled = false;
        struct Driver {
            static BOOL CALLBACK Find(HWND h, LPARAM lp)
            {
                if (GetWindow(h, GW_OWNER) == owner && IsWindowVisible(h) && ui::IsFormWindow(h)) {
                    *reinterpret_cast<HWND*>(lp) = h;
                    return FALSE;
                }
                return TRUE;
            }
            static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
            {
                HWND wiz = nullptr;
                EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(&wiz));
                if (!wiz) return;
                HWND edit = app::FindChild(wiz, "Edit");
                HWND install = app::FindByText(wiz, "Button", "&Install");
                if (stage == 0) {
                    seenWizard = wiz;
                    ownerDisabled = !IsWindowEnabled(owner);
                    SetWindowTextA(edit, current->command.c_str());
                    PostMessageA(install, BM_CLICK, 0, 0);
                    stage = 1;
                } else if (stage == 1 && !IsWindowVisible(install)) {
                    PostMessageA(app::FindByText(wiz, "Button", "Finish"), BM_CLICK, 0, 0);
                    stage = 2;
                }
            }
        };
        UINT_PTR timer = SetTimer(nullptr, 0, 50, Driver::Tick);
        ShowInstallWizard(main.w);
        KillTimer(nullptr, timer);
        CHECK(stage == 2);
        CHECK(ownerDisabled);
        CHECK(IsWindowEnabled(main.hwnd()));
        CHECK_FALSE(IsWindow(seenWizard));
        CHECK(inst::RollbackName() == run.record);
    }
}

TEST_CASE("screenshot of the wizard before and after a run")
{
    inst::CleanState();
    Wizard z;
    z.w.txtPath->SetText("E:\\disk1\\setup.exe /s");
    z.w.Refresh();
    app::Pause(200);
    CHECK_FALSE(app::Screenshot("install_wizard", z.hwnd()).empty());
    z.Install(inst::Installer("ini NUL=" + inst::WinDir() + "\\system\\none.dll"));
    REQUIRE(z.WaitFinished());
    z.w.Refresh();
    app::Pause(200);
    CHECK(z.w.dummy->Tag == "2");
    CHECK_FALSE(app::Screenshot("install_wizard_finished", z.hwnd()).empty());
    inst::Remove(inst::WininitPath());
}
