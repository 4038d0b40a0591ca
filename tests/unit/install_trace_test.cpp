// The traced installation with a stand-in installer: the judgement and the
// rollback record, the wininit.ini lines and their copies, the copies'
// names, a failed start and the deletion of the old rollback folder.
#include <doctest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "install_support.h"
#include "platform/runtime.h"

using inst::Wizard;

namespace {

// Expected texts come from the string table by number, so the checks don't depend on the wording.
std::string Res(long id) { return ui::LoadResString(id); }

// The cast to unsigned char matters: toupper is undefined for the negative values a plain char can
// hold above 0x7F.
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

// The copies in the rollback folder, without the list of their origins.
std::set<std::string> RollbackFiles()
{
    // Upper case and a set take letter case and listing order out of the comparison.
    std::set<std::string> names;
    for (const std::string& n : inst::FileNames(inst::RollbackDir()))
        if (Upper(n) != Upper(kOriginList)) names.insert(Upper(n));
    return names;
}

// Copy name -> original path, both upper case, as the origin list tells.
std::map<std::string, std::string> Origins()
{
    // A copy name listed twice would appear once here, with its last origin.
    std::map<std::string, std::string> m;
    for (const CopyOrigin& o : ReadOrigins(inst::RollbackDir())) m[Upper(o.copy)] = Upper(o.original);
    return m;
}

// The keys leave gaps, so that a test can add one between them (Charlie) or after them (Zulu). Key
// and display name differ, which shows which of the two a record holds.
void Seed()
{
    fx::AddEntry("Beta", {{"DisplayName", "Beta Tool"}, {"UninstallString", "x"}});
    fx::AddEntry("Delta", {{"DisplayName", "Delta Tool"}, {"UninstallString", "x"}});
    fx::AddEntry("Zeta", {{"DisplayName", "Zeta Tool"}, {"UninstallString", "x"}});
}

// The record's first form for a run of the stand-in with these steps.
std::string FileForm(const std::string& steps)
{
    // The quote after .exe is the closing one from inst::Installer, since the name is cut after
    // the last backslash: "wait 100" gives ~(inst_setup.exe" wait 100)~. This holds only for steps
    // without a backslash, so cases that check the record write their paths with forward slashes.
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
    // The cut is purely textual. Quotes and arguments are not parsed, so a backslash in an
    // argument moves it: /log=C:\logs\y.txt yields y.txt. A path that ends in a backslash, or an
    // empty one, yields the empty form ~()~.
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
    // The list already holds three names, so this call leaves it alone although Alpha now exists.
    frmInstall::CollectUninstallKeys(list, fx::kUninstall);
    CHECK(list == std::vector<std::string>{"Beta", "Delta", "Zeta"});
    // Wine enumerates in name order: "C" ends the list before Delta.
    fx::AddEntry("C", {{"DisplayName", "C"}});
    std::vector<std::string> fresh;
    frmInstall::CollectUninstallKeys(fresh, fx::kUninstall);
    CHECK(fresh == std::vector<std::string>{"Alpha", "Beta"});
    std::vector<std::string> none;
    // A key that does not exist gives an empty list, not an error.
    frmInstall::CollectUninstallKeys(none, std::string(fx::kUninstall) + "\\NoSuchKey");
    CHECK(none.empty());
}

TEST_CASE("BackupFile copies only real files, under their bare name")
{
    inst::CleanState();
    // The folder comes back with a trailing backslash, so file names are appended directly and the
    // plain dir case below is a path with no name at its end.
    const std::string dir = fx::FreshFolder("backup");
    inst::WriteFile(dir + "one.dll", "one");
    inst::WriteFile(dir + "two.dll", "two");
    CreateDirectoryA((dir + "sub").c_str(), nullptr);
    struct Case {
        std::string path;
        const char* copy;  // nullptr: nothing copied
    };
    // Forward slashes separate names as well. Folders, missing files, an empty path and the dot
    // names must leave nothing behind.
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
        // Starting without the folder, the listing shows what this one call made.
        inst::ClearRollbackDir();
        frmInstall::BackupFile(c.path);
        const std::vector<std::string> listed = inst::FileNames(inst::RollbackDir());
        const std::set<std::string> names(listed.begin(), listed.end());
        if (c.copy) {
            // The copy and the list of origins.
            CHECK(names == std::set<std::string>{c.copy, kOriginList});
        } else {
            // FileNames returns an empty list for a missing folder too, so this does not tell
            // whether the folder was created.
            CHECK(names.empty());
        }
    }
    // Two sources of one name keep two copies, each with its origin; a path
    // copied again keeps its first copy, the state before.
    inst::ClearRollbackDir();
    inst::WriteFile(dir + "sub\\one.dll", "other");
    inst::WriteFile(dir + "sub\\origins.txt", "a file named like the list");
    frmInstall::BackupFile(dir + "one.dll");
    frmInstall::BackupFile(dir + "sub\\one.dll");
    // Changed between the two calls for the same path: if the second call copied again, one.dll in
    // the rollback folder would read "changed later" instead of "one".
    inst::WriteFile(dir + "one.dll", "changed later");
    frmInstall::BackupFile(dir + "one.dll");
    // The list of origins already holds this name in the rollback folder, so the copy has to
    // become origins~2.txt or it would collide with the list.
    frmInstall::BackupFile(dir + "sub\\origins.txt");
    const std::map<std::string, std::string> origins = Origins();
    // Four calls leave three copies: the repeated path gets no second one, while a different path
    // with the same name gets ~2 before its extension.
    CHECK(origins == std::map<std::string, std::string>{{"ONE.DLL", Upper(dir + "one.dll")},
                                                        {"ONE~2.DLL", Upper(dir + "sub\\one.dll")},
                                                        {"ORIGINS~2.TXT", Upper(dir + "sub\\origins.txt")}});
    CHECK(inst::ReadFile(inst::RollbackDir() + "\\one.dll") == "one");
    CHECK(inst::ReadFile(inst::RollbackDir() + "\\one~2.dll") == "other");
    CHECK(RollbackFiles() == std::set<std::string>{"ONE.DLL", "ONE~2.DLL", "ORIGINS~2.TXT"});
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
    // 92 is expected when an entry came or went, 91 when a file in the Windows folders changed, 90
    // otherwise. Replacing one entry by another keeps the count at three and gives 90. After "del
    // Delta" the lists first differ at the second place, where Zeta now stands, and its name is
    // recorded; after "del Zeta" nothing stands at the third place and the file-name form remains.
    // A missing or one-letter display name gives way to the key. Exit code 0xBFFFFFFF lies one
    // below 0xC0000000, where the NTSTATUS error codes begin, so it is no crash.
    const Case cases[] = {
        {"adds an entry after all others", "add Zulu Zulu-Suite", 92, "1", "Zulu-Suite"},
        {"adds an entry in the middle", "add Charlie Charlie-App", 92, "1", "Charlie-App"},
        {"new entry named A", "add Omega A", 92, "1", "Omega"},
        {"new entry without a name", "add Omega -", 92, "1", "Omega"},
        {"removes one from the middle", "del Delta", 92, "1", "Zeta Tool"},
        {"removes the last one", "del Zeta", 92, "1", ""},
        {"replaces one entry by another", "del Delta add Echo Echo", 90, "2", ""},
        {"changes nothing", "wait 100", 90, "2", ""},
        {"crashes after adding an entry", "add Zulu Zulu-Suite exit 0xC0000005", 90, "2", ""},
        {"ends with an error code that is no crash", "add Zulu Zulu-Suite exit 0xBFFFFFFF", 92, "1", "Zulu-Suite"},
        {"crashes after writing a new system file", "write %windir%/system/sorvnew.dll x exit 0xC0000409", 91, "2",
         ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        // State and entries must be in place before the Wizard, whose main window is initialised
        // over the current entries.
        inst::CleanState();
        Seed();
        Wizard z;
        z.Install(inst::Installer(c.steps));
        // These checks stand before WaitFinished, which pumps messages until the run is judged;
        // afterwards the tracing state is gone.
        CHECK(z.w.Tracing());
        CHECK(z.w.InstallerPid != 0);
        CHECK_FALSE(z.w.cmdNext->Enabled());
        // The snapshot is from before the installer's work, so it has all three names even in the
        // cases that delete one.
        CHECK(z.w.KeysBefore == std::vector<std::string>{"Beta", "Delta", "Zeta"});
        REQUIRE(z.WaitFinished());
        CHECK_FALSE(z.w.Tracing());
        CHECK(z.w.lblResult->Text() == Res(c.result));
        CHECK(z.w.dummy->Tag == c.icon);
        CHECK(inst::RollbackName() == (c.record.empty() ? FileForm(c.steps) : c.record));
        // The finished layout.
        CHECK_FALSE(z.w.cmdNext->Visible());
        CHECK_FALSE(z.w.txtPath->Visible());
        // The real window is asked as well as the control's own flag.
        CHECK_FALSE(IsWindowVisible(z.w.txtPath->Hwnd()));
        CHECK_FALSE(z.w.Label4->Visible());
        CHECK(z.w.decorate->Height() == 119);
        CHECK(z.w.lblResult->Height() == 107);
        // The closing button takes over the caption of the main window's Finish button, compared
        // here control to control.
        CHECK(z.w.cmdCancel->Text() == z.main.w.cmdFinish->Text());
        // Wine's Windows folder has system.ini and win.ini, no registry files.
        CHECK(RollbackFiles() == std::set<std::string>{"SYSTEM.INI", "WIN.INI"});
        // Just one case writes this file; Remove accepts that it is missing after the others.
        inst::Remove(inst::WinDir() + "\\system\\sorvnew.dll");
    }
}

TEST_CASE("a change in the Windows folders that no copy covers is no run without changes")
{
    const std::string win = inst::WinDir() + "\\";
    struct Case {
        const char* what;
        std::string steps;
        long result;
    };
    // 91 needs a change that the rollback copies cannot undo. system.dat has its own copy, the
    // swap file is left out of the judgement, and a file outside the Windows folders is not looked
    // at, so these three give 90.
    const Case cases[] = {
        {"a new file in the system folder", "write %windir%/system/sorvnew.dll new", 91},
        {"a file of the Windows folder overwritten", "write %windir%/sorvlive.dll changed", 91},
        {"the same length, another time", "wait 1100 write %windir%/sorvlive.dll same", 91},
        {"the registry file, which its copy covers", "write %windir%/system.dat changed", 90},
        {"a file elsewhere", "write C:/sorvanta-tests/elsewhere.dll x", 90},
        {"the swap file", "write %windir%/win386.swp grown", 90},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        inst::CleanState();
        // Left from an earlier case, the file would be overwritten instead of new.
        inst::Remove(win + "system\\sorvnew.dll");
        // Four bytes, the same as the "same length" case writes, so there only the time can
        // differ. Its wait of 1100 ms puts more than a second between the two writes, enough even
        // for time stamps in whole seconds.
        inst::WriteFile(win + "sorvlive.dll", "same");
        // The file must exist before Install, or there would be no copy to cover its change.
        inst::WriteFile(win + "system.dat", "hive");
        Wizard z;
        z.Install(inst::Installer(c.steps));
        REQUIRE(z.WaitFinished());
        CHECK(z.w.lblResult->Text() == Res(c.result));
        // No case adds an entry, so the file-name form is recorded for 91 as well as for 90.
        CHECK(inst::RollbackName() == FileForm(c.steps));
    }
    // A system.dat left here would be copied by later runs, and tests that expect just the two
    // .ini files would fail.
    for (const char* f : {"system\\sorvnew.dll", "sorvlive.dll", "system.dat", "win386.swp"}) inst::Remove(win + f);
    inst::CleanState();
}

TEST_CASE("the registry files are copied when the Windows folder has them")
{
    inst::CleanState();
    const std::string win = inst::WinDir() + "\\";
    const char* hives[] = {"system.dat", "user.dat", "classes.dat"};
    // Each file has its own text, so copies mixed up with each other would show.
    for (const char* h : hives) inst::WriteFile(win + h, std::string("hive ") + h);
    // Copies of an earlier installation, its list too, are gone first.
    CreateDirectoryA(inst::RollbackDir().c_str(), nullptr);
    inst::WriteFile(inst::RollbackDir() + "\\stale.dll", "old");
    // A line of the list reads copy = original. If the old list survived, Origins() would return
    // STALE.DLL as a sixth entry.
    inst::WriteFile(inst::RollbackDir() + "\\" + kOriginList, "stale.dll = " + win + "system\\stale.dll\r\n");
    Wizard z;
    z.Install(inst::Installer("wait 50"));
    REQUIRE(z.WaitFinished());
    CHECK(Origins() == std::map<std::string, std::string>{{"SYSTEM.DAT", Upper(win + "system.dat")},
                                                          {"USER.DAT", Upper(win + "user.dat")},
                                                          {"CLASSES.DAT", Upper(win + "classes.dat")},
                                                          {"SYSTEM.INI", Upper(win + "system.ini")},
                                                          {"WIN.INI", Upper(win + "win.ini")}});
    for (const char* h : hives) {
        CAPTURE(h);
        CHECK(inst::ReadFile(inst::RollbackDir() + "\\" + h) == std::string("hive ") + h);
        inst::Remove(win + h);
    }
    // Three registry files and two .ini files; a surviving stale.dll would make six.
    CHECK(RollbackFiles().size() == 5);
}

TEST_CASE("wininit.ini lines inside the Windows folder count and have their files copied")
{
    const std::string win = inst::WinDir();  // "C:\windows" in the prefix
    const std::string up = Upper(win);
    const std::string sys = win + "\\system\\";
    // Outside the Windows folder, for a line that touches that folder with its right side alone.
    const std::string prog = fx::FreshFolder("prog");
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        long result;
        std::map<std::string, std::string> copies;  // copy -> origin, besides system.ini and win.ini
    };
    const std::string upSys = up + "\\SYSTEM\\";
    // A [rename] line reads target=source, and the target NUL deletes the source. The file at
    // risk, and so the one copied, is the left side, or the right side after NUL. A line counts
    // when either side lies in the Windows folder: app.exe is outside it but replaced from TEMP,
    // so it is copied and the result is 91. Counting and copying are separate, as the lines that
    // name no existing file show. Order decides the names: the first DUP.DLL keeps its name, the
    // second becomes DUP~2.DLL.
    const Case cases[] = {
        {"[rename], NUL= and a replacement, upper case",
         {"[rename]", "NUL=" + up + "\\SYSTEM\\OLD.DLL", up + "\\SYSTEM\\NEW.DLL=" + up + "\\TEMP\\NEW.TMP"},
         91,
         {{"OLD.DLL", upSys + "OLD.DLL"}, {"NEW.DLL", upSys + "NEW.DLL"}}},
        {"lower case lines, nul= too",
         {"[rename]", "nul=" + Lower(win) + "\\system\\old.dll",
          Lower(win) + "\\system\\new.dll=" + Lower(win) + "\\temp\\new.tmp"},
         91,
         {{"OLD.DLL", upSys + "OLD.DLL"}, {"NEW.DLL", upSys + "NEW.DLL"}}},
        {"the Windows folder only after the =",
         {"[rename]", prog + "app.exe=" + up + "\\TEMP\\APP.NEW"},
         91,
         {{"APP.EXE", Upper(prog) + "APP.EXE"}}},
        {"one name in the Windows folder and in its system folder",
         {"[rename]", upSys + "DUP.DLL=" + up + "\\TEMP\\DUP.TMP", up + "\\DUP.DLL=" + up + "\\TEMP\\DUP2.TMP"},
         91,
         {{"DUP.DLL", upSys + "DUP.DLL"}, {"DUP~2.DLL", up + "\\DUP.DLL"}}},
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
        // All five files exist in every case, so a copy that the case does not list would be
        // noticed. The two dup.dll files differ in content to tell them apart.
        inst::WriteFile(sys + "old.dll", "old");
        inst::WriteFile(sys + "new.dll", "new");
        inst::WriteFile(prog + "app.exe", "app");
        inst::WriteFile(sys + "dup.dll", "system dup");
        inst::WriteFile(win + "\\dup.dll", "windows dup");
        std::string steps;
        // Each line becomes one quoted ini step. These steps contain backslashes, so FileForm
        // would not match and the record is not checked here.
        for (const std::string& l : c.lines) steps += " ini \"" + l + "\"";
        Wizard z;
        z.Install(inst::Installer(steps));
        REQUIRE(z.WaitFinished());
        CHECK(z.w.lblResult->Text() == Res(c.result));
        CHECK(z.w.dummy->Tag == "2");
        std::map<std::string, std::string> expected = c.copies;
        // These two are copied in every run, whatever the lines say, and are added here instead of
        // in each case.
        expected["SYSTEM.INI"] = up + "\\SYSTEM.INI";
        expected["WIN.INI"] = up + "\\WIN.INI";
        CHECK(Origins() == expected);
        std::set<std::string> names;
        for (const auto& e : expected) names.insert(e.first);
        // Compared with the same names as the origins: a copy without an origin fails here, an
        // origin without a copy too.
        CHECK(RollbackFiles() == names);
        if (c.copies.count("OLD.DLL")) CHECK(inst::ReadFile(inst::RollbackDir() + "\\OLD.DLL") == "old");
        // The content proves that ~2 belongs to the file from the Windows folder and not to the
        // one from its system folder.
        if (c.copies.count("DUP~2.DLL")) CHECK(inst::ReadFile(inst::RollbackDir() + "\\DUP~2.DLL") == "windows dup");
    }
    for (const std::string& f : {sys + "old.dll", sys + "new.dll", sys + "dup.dll", win + "\\dup.dll"}) inst::Remove(f);
    inst::CleanState();
}

TEST_CASE("an installer that cannot be started: error box, folder deleted, Install still enabled")
{
    inst::CleanState();
    Seed();
    Wizard z;
    const std::string command = "C:\\sorvanta-tests\\nowhere\\setup.exe";
    // The same command is started directly to get the system's own error text, which the box must
    // then show unchanged.
    const std::string described = ui::StartProcess(command, ui::WindowStyle::Hidden).errorText;
    REQUIRE_FALSE(described.empty());
    {
        // Must exist before Install: the message box runs its modal loop inside that call, and the
        // timer of Boxes is what answers it. The block ends its life before the next run.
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
    // The entries were collected before the start failed.
    CHECK(z.w.KeysBefore.size() == 3);
    // A failed start leaves no record, so there is nothing to offer for rollback.
    CHECK(inst::RollbackName() == "<missing>");

    // Corrected, the next press runs it.
    z.Install(inst::Installer("add Zulu Zulu-Suite"));
    REQUIRE(z.WaitFinished());
    CHECK(inst::RollbackName() == "Zulu-Suite");
    // The folder deleted after the failure is made again, with fresh copies.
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
        // Called directly, this puts a deletion in progress just before Install makes its copies.
        DeleteRollbackFolder();
        // Started, not done: the folder is still there.
        CHECK(inst::Exists(inst::RollbackDir() + "\\old.dll"));
        // The installer runs for two seconds, longer than the one second the deletion waits, so a
        // deletion still pending would strike during the run.
        z.Install(inst::Installer("wait 2000"));
        REQUIRE(z.w.Tracing());
        REQUIRE(z.WaitFinished());
        // Half a second more for a late deletion to do its damage before the folder is checked.
        app::Pause(500);
    }
    // Both halves count: old.dll from the last run is gone and the three new copies are there.
    CHECK(RollbackFiles() == std::set<std::string>{"SYSTEM.DAT", "SYSTEM.INI", "WIN.INI"});
    // Other tests rely on there being no command.com, where the folder is deleted at once.
    inst::Remove(interpreter);
    inst::Remove(inst::WinDir() + "\\system.dat");
    inst::CleanState();
}
