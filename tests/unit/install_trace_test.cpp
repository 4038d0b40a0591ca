// The traced installation with a stand-in installer: the judgement and the
// rollback record, the wininit.ini lines and their copies, the copies'
// names, a failed start and the deletion of the old rollback folder.
#include <doctest.h>
#include <windows.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "install_support.h"
#include "platform/runtime.h"

using inst::Wizard;

namespace {

std::string Res(long id) { return ui::LoadResString(id); }

std::string Upper(std::string s)
{
    for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

std::set<std::string> RollbackFiles()
{
    std::set<std::string> names;
    for (const std::string& n : inst::FileNames(inst::RollbackDir())) names.insert(Upper(n));
    return names;
}

void Seed()
{
    fx::AddEntry("Beta", {{"DisplayName", "Beta Tool"}, {"UninstallString", "x"}});
    fx::AddEntry("Delta", {{"DisplayName", "Delta Tool"}, {"UninstallString", "x"}});
    fx::AddEntry("Zeta", {{"DisplayName", "Zeta Tool"}, {"UninstallString", "x"}});
}

// The record's first form for a run of the stand-in with these steps.
std::string FileForm(const std::string& steps)
{
    return "~(inst_setup.exe\" " + steps + ")~";
}

}  // namespace

TEST_CASE("GetEXEName takes the text after the last backslash")
{
    inst::CleanState();
    Wizard z;
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\setup\\setup.exe", "~(setup.exe)~"},
        {"setup", "~(setup)~"},
        {"D:\\", "~()~"},
        {"", "~()~"},
        {"E:\\disk1\\inst.exe /s", "~(inst.exe /s)~"},
        {"C:\\a b\\x.exe /log=C:\\logs\\y.txt", "~(y.txt)~"},
        {"\"C:\\Program Files\\Setup\\go.exe\" -q", "~(go.exe\" -q)~"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.path);
        CHECK(z.w.GetEXEName(c.path) == c.name);
    }
}

TEST_CASE("the subkey list: filled only when empty, ended by a one-character name")
{
    inst::CleanState();
    Seed();
    std::vector<std::string> list;
    frmInstall::CollectUninstallKeys(list, fx::kUninstall);
    CHECK(list == std::vector<std::string>{"Beta", "Delta", "Zeta"});
    fx::AddEntry("Alpha", {{"DisplayName", "Alpha"}});
    frmInstall::CollectUninstallKeys(list, fx::kUninstall);
    CHECK(list == std::vector<std::string>{"Beta", "Delta", "Zeta"});
    // Wine enumerates in name order: "C" ends the list before Delta.
    fx::AddEntry("C", {{"DisplayName", "C"}});
    std::vector<std::string> fresh;
    frmInstall::CollectUninstallKeys(fresh, fx::kUninstall);
    CHECK(fresh == std::vector<std::string>{"Alpha", "Beta"});
    std::vector<std::string> none;
    frmInstall::CollectUninstallKeys(none, std::string(fx::kUninstall) + "\\NoSuchKey");
    CHECK(none.empty());
}

TEST_CASE("BackupFile copies only real files, under their bare name")
{
    inst::CleanState();
    const std::string dir = fx::FreshFolder("backup");
    inst::WriteFile(dir + "one.dll", "one");
    inst::WriteFile(dir + "two.dll", "two");
    CreateDirectoryA((dir + "sub").c_str(), nullptr);
    struct Case {
        std::string path;
        const char* copy;  // nullptr: nothing copied
    };
    const Case cases[] = {
        {dir + "one.dll", "one.dll"},
        {"C:/sorvanta-tests/backup/two.dll", "two.dll"},
        {dir + "sub", nullptr},
        {dir + "missing.dll", nullptr},
        {"", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {dir + "..", nullptr},
        {dir, nullptr},
    };
    for (const Case& c : cases) {
        CAPTURE(c.path);
        inst::ClearRollbackDir();
        frmInstall::BackupFile(c.path);
        const std::vector<std::string> names = inst::FileNames(inst::RollbackDir());
        if (c.copy) {
            REQUIRE(names.size() == 1);
            CHECK(names[0] == c.copy);
        } else {
            CHECK(names.empty());
        }
    }
    // A later copy of the same name replaces the earlier one.
    inst::WriteFile(dir + "sub\\one.dll", "newer");
    frmInstall::BackupFile(dir + "one.dll");
    frmInstall::BackupFile(dir + "sub\\one.dll");
    CHECK(inst::ReadFile(inst::RollbackDir() + "\\one.dll") == "newer");
    inst::ClearRollbackDir();
}

TEST_CASE("a traced run: result, icon and rollback record by what the installer did")
{
    struct Case {
        const char* what;
        std::string steps;
        long result;
        const char* icon;
        std::string record;  // "": the file-name form
    };
    const Case cases[] = {
        {"adds an entry after all others", "add Zulu Zulu-Suite", 92, "1", "Zulu-Suite"},
        {"adds an entry in the middle", "add Charlie Charlie-App", 92, "1", "Charlie-App"},
        {"new entry named A", "add Omega A", 92, "1", "Omega"},
        {"new entry without a name", "add Omega -", 92, "1", "Omega"},
        {"removes one from the middle", "del Delta", 92, "1", "Zeta Tool"},
        {"removes the last one", "del Zeta", 92, "1", ""},
        {"replaces one entry by another", "del Delta add Echo Echo", 90, "2", ""},
        {"changes nothing", "wait 100", 90, "2", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        inst::CleanState();
        Seed();
        Wizard z;
        z.Install(inst::Installer(c.steps));
        CHECK(z.w.Tracing());
        CHECK(z.w.InstallerPid != 0);
        CHECK_FALSE(z.w.cmdNext->Enabled());
        CHECK(z.w.KeysBefore == std::vector<std::string>{"Beta", "Delta", "Zeta"});
        REQUIRE(z.WaitFinished());
        CHECK_FALSE(z.w.Tracing());
        CHECK(z.w.lblResult->Text() == Res(c.result));
        CHECK(z.w.dummy->Tag == c.icon);
        CHECK(inst::RollbackName() == (c.record.empty() ? FileForm(c.steps) : c.record));
        // The finished layout.
        CHECK_FALSE(z.w.cmdNext->Visible());
        CHECK_FALSE(z.w.txtPath->Visible());
        CHECK_FALSE(IsWindowVisible(z.w.txtPath->Hwnd()));
        CHECK_FALSE(z.w.Label4->Visible());
        CHECK(z.w.decorate->Height() == 119);
        CHECK(z.w.lblResult->Height() == 107);
        CHECK(z.w.cmdCancel->Text() == z.main.w.cmdFinish->Text());
        // Wine's Windows folder has system.ini and win.ini, no registry files.
        CHECK(RollbackFiles() == std::set<std::string>{"SYSTEM.INI", "WIN.INI"});
    }
}

TEST_CASE("the registry files are copied when the Windows folder has them")
{
    inst::CleanState();
    const std::string win = inst::WinDir() + "\\";
    const char* hives[] = {"system.dat", "user.dat", "classes.dat"};
    for (const char* h : hives) inst::WriteFile(win + h, std::string("hive ") + h);
    Wizard z;
    z.Install(inst::Installer("wait 50"));
    REQUIRE(z.WaitFinished());
    for (const char* h : hives) {
        CAPTURE(h);
        CHECK(inst::ReadFile(inst::RollbackDir() + "\\" + h) == std::string("hive ") + h);
        inst::Remove(win + h);
    }
    CHECK(RollbackFiles().size() == 5);
}

TEST_CASE("wininit.ini lines inside the Windows folder count and have their files copied")
{
    const std::string win = inst::WinDir();  // "C:\windows" in the prefix
    const std::string up = Upper(win);
    const std::string sys = win + "\\system\\";
    const std::string prog = fx::FreshFolder("prog");
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        long result;
        std::set<std::string> copies;  // besides system.ini and win.ini
    };
    const Case cases[] = {
        {"[rename], NUL= and a replacement, upper case",
         {"[rename]", "NUL=" + up + "\\SYSTEM\\OLD.DLL", up + "\\SYSTEM\\NEW.DLL=" + up + "\\TEMP\\NEW.TMP"},
         91,
         {"OLD.DLL", "NEW.DLL"}},
        {"lower case lines, nul= too",
         {"[rename]", "nul=" + Lower(win) + "\\system\\old.dll",
          Lower(win) + "\\system\\new.dll=" + Lower(win) + "\\temp\\new.tmp"},
         91,
         {"OLD.DLL", "NEW.DLL"}},
        {"the Windows folder only after the =",
         {"[rename]", prog + "app.exe=" + up + "\\TEMP\\APP.NEW"},
         91,
         {"APP.EXE"}},
        {"lines outside the Windows folder",
         {"[rename]", "C:\\OTHER\\X.DLL=C:\\OTHER\\Y.DLL", "NUL=C:\\OTHER\\Z.DLL"},
         90,
         {}},
        {"counted lines that name no file copy nothing",
         {"[rename]", up + "\\SYSTEM=" + up + "\\TEMP\\X", "NUL=" + up + "\\SYSTEM\\..", up + "\\SYSTEM\\NOEQUALS.DLL",
          "NUL=" + up + "\\SYSTEM\\MISSING.DLL"},
         91,
         {}},
        {"a section header naming the folder does not count", {"[" + up + "]"}, 90, {}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        inst::CleanState();
        inst::WriteFile(sys + "old.dll", "old");
        inst::WriteFile(sys + "new.dll", "new");
        inst::WriteFile(prog + "app.exe", "app");
        std::string steps;
        for (const std::string& l : c.lines) steps += " ini \"" + l + "\"";
        Wizard z;
        z.Install(inst::Installer(steps));
        REQUIRE(z.WaitFinished());
        CHECK(z.w.lblResult->Text() == Res(c.result));
        CHECK(z.w.dummy->Tag == "2");
        std::set<std::string> expected = c.copies;
        expected.insert({"SYSTEM.INI", "WIN.INI"});
        CHECK(RollbackFiles() == expected);
        if (c.copies.count("OLD.DLL")) CHECK(inst::ReadFile(inst::RollbackDir() + "\\OLD.DLL") == "old");
    }
    inst::Remove(sys + "old.dll");
    inst::Remove(sys + "new.dll");
    inst::CleanState();
}

TEST_CASE("an installer that cannot be started: error box, folder deleted, Install still enabled")
{
    inst::CleanState();
    Seed();
    Wizard z;
    const std::string command = "C:\\sorvanta-tests\\nowhere\\setup.exe";
    const std::string described = ui::StartProcess(command, ui::WindowStyle::Hidden).errorText;
    REQUIRE_FALSE(described.empty());
    {
        inst::Boxes boxes({IDOK});
        z.Install(command);
        REQUIRE(boxes.Answered() == 1);
        CHECK(boxes.seen[0].text == described);
        CHECK(boxes.seen[0].hasIcon);
    }
    // Wine has no command.com: the folder goes at once.
    CHECK_FALSE(inst::Exists(inst::RollbackDir()));
    CHECK(z.w.cmdNext->Enabled());
    CHECK_FALSE(z.w.Tracing());
    CHECK(z.w.InstallerPid == 0);
    CHECK(z.w.KeysBefore.size() == 3);
    CHECK(inst::RollbackName() == "<missing>");

    // Corrected, the next press runs it.
    z.Install(inst::Installer("add Zulu Zulu-Suite"));
    REQUIRE(z.WaitFinished());
    CHECK(inst::RollbackName() == "Zulu-Suite");
    CHECK(RollbackFiles() == std::set<std::string>{"SYSTEM.INI", "WIN.INI"});
}

TEST_CASE("copies made by Install survive a deletion of the old folder still at work")
{
    inst::CleanState();
    // A stand-in interpreter that deletes the folder only a second later.
    const std::string interpreter = inst::WinDir() + "\\command.com";
    fx::CopyTo(fx::BinDir() + "inst_setup.exe", interpreter);
    inst::WriteFile(inst::WinDir() + "\\system.dat", "hive");
    CreateDirectoryA(inst::RollbackDir().c_str(), nullptr);
    inst::WriteFile(inst::RollbackDir() + "\\old.dll", "from the last run");
    {
        Wizard z;
        DeleteRollbackFolder();
        // Started, not done: the folder is still there.
        CHECK(inst::Exists(inst::RollbackDir() + "\\old.dll"));
        z.Install(inst::Installer("wait 2000"));
        REQUIRE(z.w.Tracing());
        REQUIRE(z.WaitFinished());
        app::Pause(500);
    }
    CHECK(RollbackFiles() == std::set<std::string>{"SYSTEM.DAT", "SYSTEM.INI", "WIN.INI"});
    inst::Remove(interpreter);
    inst::Remove(inst::WinDir() + "\\system.dat");
    inst::CleanState();
}
