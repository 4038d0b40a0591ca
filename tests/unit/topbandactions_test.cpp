// What releasing the mouse over the top band's buttons starts: the guarded
// installation wizard, Windows Components with its fallback, and the
// guarded rollback. Stand-in tools beside the test program record how
// they were started.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "mainwindow_support.h"
#include "platform/runtime.h"
#include "removal_support.h"

namespace {

const char* kRollbackKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Rollback";

std::string WinDir()
{
    return ui::Environ("windir");
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file in the Windows folder for the length of a test.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& p, DWORD attributes = FILE_ATTRIBUTE_NORMAL) : path(p)
    {
        fx::MakeFile(path, 10);
        SetFileAttributesA(path.c_str(), attributes);
    }
    ~TempFile()
    {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
};

// Saved rollback data: the folder with its system.dat, and the record.
struct RollbackData {
    explicit RollbackData(const char* name)
    {
        fx::MakeFile(WinDir() + "\\rollback\\system.dat", 100);
        fx::MakeFile(WinDir() + "\\rollback\\win.ini", 10);
        fx::DeleteTree(HKEY_LOCAL_MACHINE, kRollbackKey);
        if (name) fx::SetString(HKEY_LOCAL_MACHINE, kRollbackKey, "Name", name);
    }
    ~RollbackData()
    {
        fx::RemoveTree(WinDir() + "\\rollback");
        fx::DeleteTree(HKEY_LOCAL_MACHINE, kRollbackKey);
    }
    RollbackData(const RollbackData&) = delete;
    RollbackData& operator=(const RollbackData&) = delete;
};

// Press and release over button i, as the mouse does.
void Release(mw::Window& m, int i, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP)
{
    const TopButton& b = m.w.TopButtons[i];
    const int x = b.Left + b.Width / 2;
    const int y = b.Top + b.Height / 2;
    mw::Mouse(m.hwnd(), down, MK_LBUTTON, x, y);
    mw::Mouse(m.hwnd(), up, 0, x, y);
}

const char* kQuestionStart = "There is information saved for previous program (";
const char* kQuestionEnd = ") rollback. Do you want to cancel it and install new program?";

}  // namespace

TEST_CASE("while wininit.ini waits for a restart, install and rollback show text 108; components still start")
{
    mw::Clean();
    RollbackData data("~(setup.exe)~");
    act::Recorder sysocmgr(fx::BinDir() + "sysocmgr.exe");
    // A hidden list of renames waits for the restart all the same.
    for (DWORD attributes : {DWORD(FILE_ATTRIBUTE_NORMAL), DWORD(FILE_ATTRIBUTE_HIDDEN)}) {
        CAPTURE(attributes);
        TempFile wininit(WinDir() + "\\wininit.ini", attributes);
        mw::Window m;
        for (int button : {1, 3}) {
            CAPTURE(button);
            act::BoxWatcher ok(IDOK, m.hwnd());
            Release(m, button);
            REQUIRE(ok.Boxes().size() == 1);
            const act::Box box = ok.Boxes()[0];
            CHECK(box.messageBox);
            CHECK(box.text == "You can't use this function while [un]install program is pending reboot.");
            CHECK(box.caption == "Sorvanta");
            CHECK(box.icon == IDI_EXCLAMATION);
        }
        CHECK(Exists(WinDir() + "\\rollback\\system.dat"));
        Release(m, 2);
    }
    REQUIRE(sysocmgr.WaitStarted());
    app::Pause(200);
    CHECK(sysocmgr.Starts() ==
          std::vector<std::string>{"sysocmgr.exe /x /i:sysoc.inf", "sysocmgr.exe /x /i:sysoc.inf"});
}

TEST_CASE("rollback without saved data shows text 109; with data it asks for confirmation")
{
    mw::Clean();
    REQUIRE_FALSE(Exists(WinDir() + "\\wininit.ini"));
    mw::Window m;
    {
        act::BoxWatcher ok(IDOK, m.hwnd());
        Release(m, 3);
        REQUIRE(ok.Boxes().size() == 1);
        CHECK(ok.Boxes()[0].text == "There is no information to rollback.");
        CHECK(ok.Boxes()[0].caption == "Sorvanta");
        CHECK(ok.Boxes()[0].icon == IDI_EXCLAMATION);
    }
    RollbackData data("~(setup.exe)~");
    {
        // The confirmation belongs to the rollback; declining queues nothing.
        act::BoxWatcher no(IDNO, m.hwnd());
        Release(m, 3);
        REQUIRE(no.Boxes().size() == 1);
        CHECK(no.Boxes()[0].messageBox);
        CHECK(no.Boxes()[0].text.find("~(setup.exe)~") != std::string::npos);
    }
    CHECK_FALSE(Exists(WinDir() + "\\wininit.ini"));
    CHECK(m.w.TopButtons[3].State == 0);
}

TEST_CASE("install with saved rollback data asks text 110; No opens nothing and deletes nothing")
{
    struct Case {
        const char* name;
        const char* shown;
    };
    // Without a record the parentheses stay empty.
    for (Case c : {Case{"~(setup.exe)~", "~(setup.exe)~"}, Case{nullptr, ""}}) {
        CAPTURE(c.shown);
        mw::Clean();
        RollbackData data(c.name);
        act::Recorder command(fx::BinDir() + "command.com");
        mw::Window m;
        act::BoxWatcher no(IDNO, m.hwnd());
        Release(m, 1);
        REQUIRE(no.Boxes().size() == 1);
        const act::Box box = no.Boxes()[0];
        CHECK(box.text == std::string(kQuestionStart) + c.shown + kQuestionEnd);
        CHECK(box.caption == "Sorvanta");
        CHECK(box.icon == IDI_QUESTION);
        CHECK(box.defaultButton == IDYES);
        app::Pause(300);
        CHECK(command.Starts().empty());
        CHECK(Exists(WinDir() + "\\rollback\\system.dat"));
        // The band looks normal again.
        for (int i = 1; i <= 3; ++i) CHECK(m.w.TopButtons[i].State == 0);
    }
}

TEST_CASE("Yes discards the rollback data in a hidden interpreter and opens the wizard")
{
    mw::Clean();
    RollbackData data("~(setup.exe)~");
    {
        act::Recorder command(fx::BinDir() + "command.com");
        mw::Window m;
        act::BoxWatcher yes(IDYES, m.hwnd());
        Release(m, 1);
        // The question, then the wizard, which the watcher closed.
        REQUIRE(yes.Boxes().size() == 2);
        CHECK(yes.Boxes()[0].messageBox);
        CHECK_FALSE(yes.Boxes()[1].messageBox);
        CHECK(yes.Boxes()[1].caption == m.w.Localized(64));
        REQUIRE(command.WaitStarted());
        // Wine hands a .com program its command line with %windir% already expanded.
        const std::string started = command.Starts()[0];
        CHECK((started == "command.com /c deltree /Y %windir%\\rollback >nul" ||
               started == "command.com /c deltree /Y " + WinDir() + "\\rollback >nul"));
    }
    // Wine has no command interpreter of that name: the folder goes at once.
    fx::MakeFile(WinDir() + "\\rollback\\system.dat", 100);
    REQUIRE_FALSE(Exists(fx::BinDir() + "command.com"));
    mw::Window m;
    act::BoxWatcher yes(IDYES, m.hwnd());
    Release(m, 1);
    CHECK(yes.Boxes().size() == 2);
    CHECK_FALSE(Exists(WinDir() + "\\rollback"));
}

TEST_CASE("Windows Components starts sysocmgr, else the applet's page through rundll32")
{
    mw::Clean();
    act::Recorder rundll32(fx::BinDir() + "rundll32.exe");
    mw::Window m;
    {
        act::Recorder sysocmgr(fx::BinDir() + "sysocmgr.exe");
        // Any mouse button counts.
        Release(m, 2, WM_RBUTTONDOWN, WM_RBUTTONUP);
        REQUIRE(sysocmgr.WaitStarted());
        CHECK(sysocmgr.Starts()[0] == "sysocmgr.exe /x /i:sysoc.inf");
    }
    app::Pause(300);
    CHECK(rundll32.Starts().empty());

    // Wine has no sysocmgr.exe of its own.
    REQUIRE_FALSE(Exists(fx::BinDir() + "sysocmgr.exe"));
    Release(m, 2);
    REQUIRE(rundll32.WaitStarted());
    CHECK(rundll32.Starts()[0] == "rundll32 shell32.dll,Control_RunDLL appwiz.cpl,,2");
}
