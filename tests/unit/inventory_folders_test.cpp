// Command lines, program folders and the name tests of the inventory,
// against the prefix's registry: "C:\Program Files" and "C:\windows".
#include <doctest.h>
#include <windows.h>

#include "mainwindow/inventory.h"
#include "support/fixtures.h"
#include "support/inventory_fixtures.h"

namespace {

const std::string kPF = "C:\\Program Files";

// A missing value reads as empty text, which the checks below take to mean that the entry has no
// mark.
std::string CacheLocation(const std::string& key, DWORD* type = nullptr)
{
    return invfx::CacheValue(key, "InstallLocation", type);
}

}  // namespace

TEST_CASE("RemoveParams gives the lower-case path of the started file")
{
    // The expected paths spell out this folder, so a prefix that keeps its programs elsewhere
    // stops here instead of failing row by row.
    REQUIRE(invfx::ProgramFiles() == kPF);
    Inventory inv;
    // A path inside Program Files wins over a program that stands before it: UNTOOL.EXE with -f
    // gives the quoted Data.isu. Where the command itself starts there, as with UNWISE.EXE, the
    // text ends after the first ".exe". A slash also ends it, which leaves "c:" of
    // "c:/foo/bar.exe" and "msiexec " with its blank.
    struct Case {
        const char* command;
        const char* file;
    } cases[] = {
        {"\"C:\\Program Files\\Foo\\unins000.exe\"", "c:\\program files\\foo\\unins000.exe"},
        {"C:\\WINDOWS\\UNTOOL.EXE -f\"C:\\Program Files\\Foo\\Data.isu\"",
         "c:\\program files\\foo\\data.isu"},
        {"C:\\WINDOWS\\IsUninst.exe -f\"C:\\Program Files\\Foo\\Uninst.isu\" -c\"x.dll\"",
         "c:\\program files\\foo\\uninst.isu"},
        {"MsiExec.exe /X{0A1B}", "msiexec.exe"},
        {"msiexec /x{0A1B}", "msiexec "},
        {"C:\\PROGRA~1\\FOO\\UNINST.EXE /S", "c:\\progra~1\\foo\\uninst.exe"},
        {"c:/foo/bar.exe", "c:"},
        {"C:\\Program Files\\Bar\\UNWISE.EXE C:\\Program Files\\Bar\\INSTALL.LOG",
         "c:\\program files\\bar\\unwise.exe"},
        {"D:\\Games\\Run.exe --uninstall C:\\Program Files\\Other\\x.exe",
         "c:\\program files\\other\\x.exe"},
        {"", ""},
        {"\"\"\"", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.command);
        const std::string command = c.command;
        CHECK(inv.RemoveParams(command) == c.file);
        // Cutting and lower-casing must not touch the caller's string, which keeps its case and
        // its parameters.
        CHECK(command == c.command);
    }
}

TEST_CASE("FindLocation: folders from the command line and from InstallLocation")
{
    invfx::Reset();
    Inventory inv;
    struct Case {
        // Each row has a key of its own, because a mark left in the cache by one row would answer
        // for the next row with the same key.
        const char* key;
        const char* installLocation;  // nullptr: none
        const char* command;
        // Subfolder names such as bin, setup, uninstall or 1033 are taken off the end one after
        // another: "c:\apps\foo\bin\setup\1033\" becomes "c:\apps\foo\". The names are matched in
        // lower case. A command is lower-cased before that, but an InstallLocation is not, so
        // "Foo\Bin\" stays whole while "Foo\bin\" is shortened.
        const char* folder;
        // Tells two kinds of empty result apart. A command that names no usable folder is
        // remembered with the mark, while an InstallLocation that reads as the number 2 gives no
        // folder and leaves the cache alone.
        bool marked;  // "2" written into the cache
    } cases[] = {
        {"Inno", nullptr, "\"C:\\Program Files\\Foo\\unins000.exe\"", "c:\\program files\\foo\\", false},
        {"Isu", nullptr, "C:\\WINDOWS\\UNTOOL.EXE -f\"C:\\Program Files\\Foo\\Data.isu\"",
         "c:\\program files\\foo\\", false},
        {"Sub", nullptr, "C:\\Program Files\\Foo\\Uninstall\\uninst.exe", "c:\\program files\\foo\\", false},
        {"Nest", nullptr, "C:\\Apps\\Foo\\bin\\setup\\1033\\x.exe", "c:\\apps\\foo\\", false},
        {"All", nullptr, "C:\\A\\common\\uninst\\98\\install\\rollback\\x.exe", "c:\\a\\", false},
        {"Short", nullptr, "C:\\PROGRA~1\\FOO\\UNINST.EXE /S", "c:\\progra~1\\foo\\", false},
        {"Msi", nullptr, "MsiExec.exe /X{0A1B}", "", true},
        {"Slash", nullptr, "c:/foo/bar.exe", "", true},
        {"Net", nullptr, "\\\\server\\share\\app\\uninst.exe", "", true},
        {"Bare", nullptr, "uninst.exe", "", true},
        {"Root", nullptr, "C:\\uninst.exe", "", true},
        {"None", nullptr, "", "", true},
        {"Blanks", "  C:\\Program Files\\Foo\\Bin\\  ", "x.exe", "c:\\program files\\foo\\bin\\", false},
        {"Loc", "D:\\Games\\Foo", "x.exe", "d:\\games\\foo", false},
        {"LocSub", "D:\\Games\\Foo\\bin\\", "x.exe", "d:\\games\\foo\\", false},
        {"Own2", "2", "C:\\Program Files\\Foo\\x.exe", "", false},
        {"Own2.0", " 2.0", "C:\\Program Files\\Foo\\x.exe", "", false},
        {"WinSub", nullptr, "C:\\WINDOWS\\Foo\\uninst.exe", "c:\\windows\\foo\\", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key);
        // Without a location the value is left out altogether and not written as an empty text, so
        // the folder has to come from the command.
        if (c.installLocation)
            fx::AddEntry(c.key, {{"UninstallString", c.command}, {"InstallLocation", c.installLocation}});
        else
            fx::AddEntry(c.key, {{"UninstallString", c.command}});
        CHECK(inv.FindLocation(c.key, c.command) == c.folder);
        DWORD type = 0;
        // Folders that were found are not cached either; in these rows the mark is the one thing
        // FindLocation writes.
        CHECK(CacheLocation(c.key, &type) == (c.marked ? "2" : ""));
        if (c.marked) CHECK(type == REG_SZ);
    }
}

TEST_CASE("FindLocation: the cache mark wins over everything after it")
{
    invfx::Reset();
    Inventory inv;
    const std::string command = "MsiExec.exe /X{0A1B}";
    fx::AddEntry("{0A1B}", {{"UninstallString", command}});
    CHECK(inv.FindLocation("{0A1B}", command) == "");
    // The rest of the test rests on this mark, so there is no point in going on without it.
    REQUIRE(CacheLocation("{0A1B}") == "2");

    // Gaining an own InstallLocation or a usable command does not help.
    fx::AddEntry("{0A1B}", {{"UninstallString", command}, {"InstallLocation", "D:\\Apps\\Foo\\"}});
    // The mark is looked at first, so neither the new InstallLocation nor the different command
    // passed here is considered.
    CHECK(inv.FindLocation("{0A1B}", "C:\\Apps\\Foo\\uninst.exe") == "");

    // Any other cache text is the folder itself.
    fx::SetString(HKEY_LOCAL_MACHINE, std::string(fx::kCache) + "\\{0A1B}", "InstallLocation",
                  "E:\\Cached\\Setup\\");
    CHECK(inv.FindLocation("{0A1B}", command) == "e:\\cached\\setup\\");  // "\\Setup\\": other case
    // Only Cleanup removes the mark; without it the entry's own value counts.
    fx::ClearCache();
    CHECK(inv.FindLocation("{0A1B}", command) == "d:\\apps\\foo\\");
}

TEST_CASE("FindLocation refuses system folders, Program Files, drive roots and paths of no folder")
{
    invfx::Reset();
    Inventory inv;
    char shortPF[MAX_PATH] = "";
    // The short form, such as C:\PROGRA~1, names the same folder in other letters, so comparing
    // with the long name alone would miss it. The buffer starts empty, and the REQUIRE below stops
    // the test if no short path was delivered.
    GetShortPathNameA(kPF.c_str(), shortPF, MAX_PATH);
    const std::string shortProgramFiles = shortPF;
    REQUIRE(shortProgramFiles.size() > 3);

    // InstallLocation values an entry may carry: each must give no folder.
    const std::string refusedLocations[] = {
        "C:\\", "c:\\", "Z:\\", "z:", "C:", "C:\\\\", "C:/", "c:\\.", "c:\\windows\\..",
        "C:\\WINDOWS", "c:\\windows\\", "C:\\Windows\\System", "c:\\windows\\system32\\",
        "c:\\windows\\command", "C:\\WINDOWS\\INF\\", "c:\\windows.", "c:\\windows\\\\",
        "c:/windows/", "c:\\windows\\system\\.\\", "c:\\program files\\foo\\..",
        "C:\\Program Files\\", "c:\\program files", "C:\\PROGRAM FILES\\Common Files",
        "c:\\program files\\common files\\", "C:\\Program Files\\bin\\", shortProgramFiles,
        shortProgramFiles + "\\Common Files", "\\\\server\\share", "\\\\server\\share\\",
        "\\\\?\\C:\\Program Files\\Foo", "\\\\.\\C:\\", "\\", "\\Foo", "Foo\\Bar", ".", "..",
        "c:Foo", "C:\\*", "C:\\Program Files\\F?o", "\"C:\\Program Files\\Foo\"",
    };
    for (const std::string& location : refusedLocations) {
        CAPTURE(location);
        // The command alone would give "c:\program files\foo\", so an empty result shows that a
        // refused location is not replaced by the folder of the command.
        fx::AddEntry("Hostile", {{"UninstallString", "C:\\Program Files\\Foo\\uninst.exe"},
                                 {"InstallLocation", location}});
        CHECK(inv.FindLocation("Hostile", "C:\\Program Files\\Foo\\uninst.exe") == "");
        // A refusal is not remembered. A mark would win over everything after it, and a corrected
        // InstallLocation could no longer count.
        CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, std::string(fx::kCache) + "\\Hostile"));
    }

    // Uninstallers in those folders: refused, and not marked in the cache.
    const std::string refusedCommands[] = {
        "C:\\WINDOWS\\UNINST.EXE", "c:\\windows\\system\\x.exe /u", "C:\\Windows\\System32\\x.exe",
        "C:\\WINDOWS\\COMMAND\\x.exe", "c:\\windows\\inf\\x.exe", "C:\\WINDOWS\\uninstall\\x.exe",
        "C:\\Program Files\\uninst.exe", "\"C:\\Program Files\\Setup\\setup.exe\" /remove",
        "C:\\Program Files\\Common Files\\uninst.exe",
        "C:\\Program Files\\Common Files\\Install\\uninst.exe", "C:\\1033\\x.exe",
        "C:\\WINDOWS\\IsUninst.exe -f\"C:\\Program Files\\Uninst.isu\"",
    };
    for (const std::string& command : refusedCommands) {
        CAPTURE(command);
        fx::AddEntry("HostileCmd", {{"UninstallString", command}});
        CHECK(inv.FindLocation("HostileCmd", command) == "");
        CHECK(CacheLocation("HostileCmd") == "");
    }

    // Folders below them stay usable.
    const std::pair<std::string, std::string> allowed[] = {
        {"C:\\WINDOWS\\Foo\\", "c:\\windows\\foo\\"},
        {"C:\\Program Files\\Common Files\\Acme\\", "c:\\program files\\common files\\acme\\"},
        {"\\\\server\\share\\app", "\\\\server\\share\\app"},
        {"Z:\\Apps\\Foo", "z:\\apps\\foo"},
    };
    for (const auto& a : allowed) {
        CAPTURE(a.first);
        fx::AddEntry("Fine", {{"UninstallString", "x.exe"}, {"InstallLocation", a.first}});
        CHECK(inv.FindLocation("Fine", "x.exe") == a.second);
    }
}

TEST_CASE("IsOSUpdate tells updates by their key names")
{
    Inventory inv;
    // Letter case is ignored for KB and ServicePack but not for 98SE. ServicePack has to be the
    // whole name, while 98SE may be followed by more. A number counts when the key is written in
    // its plain form, so 12345 and -1234 pass, and a leading zero, a blank, a letter or an
    // exponent rules the key out.
    struct Case {
        const char* key;
        bool update;
    } cases[] = {
        {"KB123456", true}, {"kb890830", true}, {"Kb9x", true}, {"KB0123", false}, {"KBx1", false},
        {"KB1", false}, {"98SE_Fix", true}, {"98se_fix", false}, {"98SE", true},
        {"ServicePack", true}, {"SERVICEPACK", true}, {"ServicePack1", false}, {"Tovrix", true},
        {"12345", true}, {"-1234", true}, {"012345", false}, {"12345a", false}, {"1e10", false},
        {"-17", false}, {" 1234", false}, {"1234 ", false}, {"Foo", false}, {"", false},
        {"{6F1A2B3C-1111-4A4A-9B9B-0123456789AB}", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key);
        CHECK(inv.IsOSUpdate(c.key) == c.update);
    }
}

TEST_CASE("IsUninstaller tells installers and uninstallers by name")
{
    Inventory inv;
    // The words are looked for anywhere in the text, the folder included, so "C:\INSTALL\x.exe"
    // counts because of its folder. Case does not matter and no ".exe" is needed, but the hyphen
    // in "un-ins.exe" breaks the word.
    struct Case {
        const char* name;
        bool result;
    } cases[] = {
        {"Setup.exe", true}, {"UNWISE32.EXE", true}, {"Uninst.exe", true}, {"RemoveFoo.exe", true},
        {"unins000.exe", true}, {"unis.exe", true}, {"C:\\INSTALL\\x.exe", true}, {"foo.exe", false},
        {"uninst", true}, {"", false}, {"un-ins.exe", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.name);
        CHECK(inv.IsUninstaller(c.name) == c.result);
    }
}

TEST_CASE("GetIconsCount counts icons, 0 for none and for what is no icon source")
{
    Inventory inv;
    const std::string dir = fx::FreshFolder("inv-count");
    invfx::Remember(dir);
    invfx::MakeIco(dir + "one.ico", invfx::Green);
    fx::MakeFile(dir + "text.txt", 100);
    CHECK(inv.GetIconsCount(fx::IconExePath()) == 3);
    CHECK(inv.GetIconsCount(fx::NoIconExePath()) == 0);
    CHECK(inv.GetIconsCount(dir + "one.ico") == 1);
    // This file exists, so its 0 comes from its content, whereas the next row gets 0 because there
    // is no file.
    CHECK(inv.GetIconsCount(dir + "text.txt") == 0);
    CHECK(inv.GetIconsCount(dir + "missing.exe") == 0);
    CHECK(inv.GetIconsCount(dir) == 0);
    CHECK(inv.GetIconsCount("") == 0);
    // The name has 3004 characters, far more than the 260 of MAX_PATH, and must count as a source
    // without icons.
    CHECK(inv.GetIconsCount(std::string(3000, 'a') + ".exe") == 0);
    invfx::Reset();
}
