// Program icons: the DisplayIcon, Windows Installer folders, the scan of
// the program folder and the categories. Icons are told apart by colour
// (the fixture programs carry red, green and blue icons).
// Wine lists a folder sorted by name; the scan's "first match" relies on it.
#include <doctest.h>
#include <windows.h>
#include <shlobj.h>

#include "mainwindow/inventory.h"
#include "support/fixtures.h"
#include "support/inventory_fixtures.h"

using invfx::Blue;
using invfx::Green;
using invfx::Red;

namespace {

const std::string kPF = "C:\\Program Files";

// One half is filled at a time: the category when no icon came back, otherwise the colour and the
// width.
struct Pick {
    long category = 0;  // 0 when an icon came back
    invfx::Colour colour = invfx::Other;
    int width = 0;
};

Pick IconOf(const std::string& key, const std::string& command, bool huge = false)
{
    Inventory inv;
    Pick p;
    const LONG_PTR h = inv.FindAndExtractMeIcon(key, command, huge);
    // Category and icon handle arrive in the same number, and values up to 10 are categories. The
    // handle belongs to the caller, so colour and width are read before it is destroyed.
    if (h > 10) {
        HICON icon = reinterpret_cast<HICON>(h);
        p.colour = invfx::ColourOf(icon);
        p.width = invfx::IconWidth(icon);
        DestroyIcon(icon);
    } else {
        p.category = static_cast<long>(h);
    }
    return p;
}

void CheckColour(const Pick& p, invfx::Colour colour)
{
    // With the category checked as well, a failure tells which category came back instead of an
    // icon.
    CHECK(p.category == 0);
    CHECK(p.colour == colour);
}

std::string SpecialFolder(int csidl)
{
    char buf[MAX_PATH] = "";
    // TRUE creates the folder if it is absent. If the call fails the buffer stays empty, which the
    // Installer test rules out before it builds paths on it.
    SHGetSpecialFolderPathA(nullptr, buf, csidl, TRUE);
    return buf;
}

std::string FakeInstallerPath(const std::string& key)
{
    return invfx::CacheValue(key, "FakeInstallerPath");
}

}  // namespace

TEST_CASE("the icon named by DisplayIcon, with index and quotes")
{
    invfx::Reset();
    // The named files lie outside the program folder, whose only file has no
    // icon: a DisplayIcon that gives none ends in the generic category.
    const std::string dir = "C:\\sorvanta-tests\\inv-named\\";
    invfx::MakeFolder(dir, {invfx::IconExe("named.exe", Red), invfx::Ico("named.ico", Green)});
    invfx::MakeFolder(kPF + "\\Named", {invfx::NoIconExe("other.exe")});
    const std::string command = kPF + "\\Named\\uninst.exe";
    const invfx::Colour none = invfx::Other;
    // The program holds red, green and blue at the indexes 0, 1 and 2. A missing index means 0,
    // "1.4" is taken as 1, and 7 lies beyond the last icon. Quotes around the path are removed
    // whether or not an index follows.
    struct Case {
        std::string displayIcon;
        invfx::Colour colour;
    } cases[] = {
        {dir + "named.exe,2", Blue},
        {"\"" + dir + "named.exe\",2", Blue},
        {"\"" + dir + "named.exe\"", Red},
        {dir + "named.exe, 1", Green},
        {dir + "named.exe,1.4", Green},
        {dir + "named.exe", Red},
        {dir + "named.ico", Green},
        {dir + "named.ico,0", Green},
        {dir + "named.exe,-2", Green},  // a negative index is the icon's resource id
        {dir + "missing.exe,0", none},
        {dir + "named.exe,7", none},
        {dir, none},
        {dir + "named.exe\",2", none},  // a quote inside, none in front: kept, no such file
        {"", none},
    };
    for (const Case& c : cases) {
        CAPTURE(c.displayIcon);
        fx::AddEntry("Named", {{"UninstallString", command}, {"DisplayIcon", c.displayIcon}});
        const Pick p = IconOf("Named", command);
        // Here "none" stands for a row that must end in the generic category, not for an icon of
        // some other colour.
        if (c.colour == none)
            CHECK(p.category == IconGeneric);
        else
            CheckColour(p, c.colour);
    }
    invfx::Reset();
}

TEST_CASE("small and 48-pixel icons")
{
    invfx::Reset();
    const std::string dir = kPF + "\\Sizes\\";
    // "a.ico" sorts first, but the scan prefers programs, so blue is expected until the entry
    // names the icon file itself.
    invfx::MakeFolder(dir, {invfx::IconExe("sizes.exe", Blue), invfx::Ico("a.ico", Green)});
    fx::AddEntry("Sizes", {{"UninstallString", dir + "x.exe"}});
    Pick small = IconOf("Sizes", dir + "x.exe", false);
    Pick huge = IconOf("Sizes", dir + "x.exe", true);
    CheckColour(small, Blue);
    CheckColour(huge, Blue);
    CHECK(small.width == GetSystemMetrics(SM_CXSMICON));
    CHECK(huge.width == 48);

    fx::AddEntry("Sizes", {{"UninstallString", dir + "x.exe"}, {"DisplayIcon", dir + "a.ico"}});
    // Repeats both sizes for an icon named by DisplayIcon, which is taken without scanning the
    // folder.
    CHECK(IconOf("Sizes", dir + "x.exe", true).width == 48);
    CHECK(IconOf("Sizes", dir + "x.exe", false).width == 16);
    invfx::Reset();
}

TEST_CASE("the scan of the program folder")
{
    invfx::Reset();
    using invfx::IconExe;
    using invfx::NoIconExe;
    // The key is part of the test, since file names are compared with it by their first letters.
    // In the row "Mmm" a.exe gives red, b.exe replaces it with green, c.exe has no icon, and m.exe
    // ends the look, so the blue z.exe is not reached. In "Zed" the blue icon belongs to the
    // seventh name, one past the limit.
    struct Case {
        const char* key;
        std::vector<invfx::File> files;
        invfx::Colour colour;
    } cases[] = {
        // A later file named like the entry beats an uninstaller found first.
        {"Vex", {IconExe("unins000.exe", Red), IconExe("vex.exe", Green)}, Green},
        // Installers only: the first match stays, installer or not.
        {"Foo", {IconExe("setup.exe", Green), IconExe("unins000.exe", Red)}, Green},
        // A later file with icons replaces the first; the look stops at the
        // name like the entry's even when that file has no icon.
        {"Mmm",
         {IconExe("a.exe", Red), IconExe("b.exe", Green), NoIconExe("c.exe"), NoIconExe("m.exe"),
          IconExe("z.exe", Blue)},
         Green},
        // The last qualifying file of the look wins.
        {"Qrs", {IconExe("a.exe", Red), IconExe("b.exe", Green), IconExe("c.exe", Blue)}, Blue},
        // No more than six names are looked at.
        {"Zed",
         {IconExe("a1.exe", Red), NoIconExe("a2.exe"), NoIconExe("a3.exe"), NoIconExe("a4.exe"),
          NoIconExe("a5.exe"), NoIconExe("a6.exe"), IconExe("a7.exe", Blue)},
         Red},
        // A first file named like the entry but without icons is no good pick.
        {"Nil", {NoIconExe("nil.exe"), IconExe("other.exe", Blue)}, Blue},
        // Without any exe, an icon file.
        {"Ico", {invfx::Ico("app.ico", Green), invfx::Data("readme.txt", 5)}, Green},
        // Exes come before icon files.
        {"Both", {invfx::Ico("both.ico", Green), IconExe("x.exe", Red)}, Red},
        // First letters compare without case.
        {"kay", {IconExe("A.exe", Red), IconExe("KAY.EXE", Blue)}, Blue},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key);
        // Every row gets a folder named after its key, so files of an earlier row cannot join the
        // scan.
        const std::string dir = kPF + "\\Scan" + c.key + "\\";
        invfx::MakeFolder(dir, c.files);
        // The command names a file that does not exist, so the icon cannot come from the
        // uninstaller itself.
        fx::AddEntry(c.key, {{"UninstallString", dir + "gone.exe"}});
        CheckColour(IconOf(c.key, dir + "gone.exe"), c.colour);
    }
    invfx::Reset();
}

TEST_CASE("the scan passes over folders, hidden and system files")
{
    invfx::Reset();
    const std::string dir = kPF + "\\Hid\\";
    // The files to be passed over sort before x.exe and share their first letter with the key, so
    // taking one of them by mistake would win over the green icon.
    invfx::MakeFolder(dir, {invfx::IconExe("h.exe", Blue), invfx::IconExe("hs.exe", Red),
                            invfx::IconExe("x.exe", Green)});
    SetFileAttributesA((dir + "h.exe").c_str(), FILE_ATTRIBUTE_HIDDEN);
    SetFileAttributesA((dir + "hs.exe").c_str(), FILE_ATTRIBUTE_SYSTEM);
    // A folder that carries the name of a program and matches the pattern for programs.
    CreateDirectoryA((dir + "ha.exe").c_str(), nullptr);
    fx::AddEntry("Hid", {{"UninstallString", dir + "uninst.exe"}});
    CheckColour(IconOf("Hid", dir + "uninst.exe"), Green);
    SetFileAttributesA((dir + "h.exe").c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesA((dir + "hs.exe").c_str(), FILE_ATTRIBUTE_NORMAL);
    invfx::Reset();
}

TEST_CASE("Windows Installer folders: the three places, in order, and the cache")
{
    invfx::Reset();
    const std::string key = "{0A1B0A1B-0000-4000-8000-0000000000A1}";
    const std::string command = "MsiExec.exe /X" + key;
    // The three places are searched in this order: the Windows folder, the user's application
    // data, the common application data.
    const std::string inWindows = invfx::WindowsDir() + "\\Installer\\" + key;
    const std::string inUser = SpecialFolder(CSIDL_APPDATA) + "\\Microsoft\\Installer\\" + key;
    const std::string inCommon =
        SpecialFolder(CSIDL_COMMON_APPDATA) + "\\Microsoft\\Installer\\" + key;
    // An empty result would turn the paths above into "\Microsoft\Installer" on the current drive.
    // More than three characters also rules out a bare drive root.
    REQUIRE(SpecialFolder(CSIDL_APPDATA).size() > 3);
    REQUIRE(SpecialFolder(CSIDL_COMMON_APPDATA).size() > 3);
    fx::AddEntry(key, {{"UninstallString", command}});

    // doctest runs the whole test case again for each subcase, so the reset and the entry above,
    // and the reset at the end, apply to every one of them.
    SUBCASE("none: \"2\", the package category, and no second search")
    {
        CHECK(IconOf(key, command).category == IconInstallerPackage);
        CHECK(FakeInstallerPath(key) == "2");
        // The folder appears after the search has failed, and the remembered "2" keeps it from
        // being noticed.
        invfx::MakeFolder(inWindows, {invfx::IconExe("p.exe", Green)});
        CHECK(IconOf(key, command).category == IconInstallerPackage);
        CHECK(FakeInstallerPath(key) == "2");
        // Two characters: the search runs again.
        fx::SetString(HKEY_LOCAL_MACHINE, std::string(fx::kCache) + "\\" + key, "FakeInstallerPath", "ab");
        // The length of the cached text decides. One character means searched without success, two
        // characters mean search again, and anything longer is the folder itself.
        CheckColour(IconOf(key, command), Green);
        // The new search replaces the old text with the folder it found.
        CHECK(FakeInstallerPath(key) == inWindows);
    }
    SUBCASE("the common folder")
    {
        invfx::MakeFolder(inCommon, {invfx::Ico("p.ico", Blue)});
        CheckColour(IconOf(key, command), Blue);
        CHECK(FakeInstallerPath(key) == inCommon);
    }
    SUBCASE("the user's folder before the common one")
    {
        // Both folders exist and differ in colour, so the icon shows which of them was taken.
        invfx::MakeFolder(inCommon, {invfx::Ico("p.ico", Blue)});
        invfx::MakeFolder(inUser, {invfx::IconExe("p.exe", Red)});
        CheckColour(IconOf(key, command), Red);
        CHECK(FakeInstallerPath(key) == inUser);
    }
    SUBCASE("the Windows folder first; the remembered folder is used without a search")
    {
        invfx::MakeFolder(inUser, {invfx::IconExe("p.exe", Red)});
        invfx::MakeFolder(inWindows, {invfx::IconExe("p.exe", Green)});
        CheckColour(IconOf(key, command, true), Green);
        CHECK(FakeInstallerPath(key) == inWindows);
        // Gone later: the files are missing.
        fx::RemoveTree(inWindows);
        // The user's folder with its red icon still exists, but the remembered path is neither
        // dropped nor searched for again.
        CHECK(IconOf(key, command).category == IconMissingFiles);
    }
    SUBCASE("a cached folder of more than two characters is taken as it is")
    {
        const std::string elsewhere = "C:\\sorvanta-tests\\inv-msi";
        invfx::MakeFolder(elsewhere, {invfx::IconExe("p.exe", Blue)});
        // This folder would be found by a search, so blue proves that the cached path was used,
        // and the package category below proves that "x" prevents the search.
        invfx::MakeFolder(inWindows, {invfx::IconExe("p.exe", Green)});
        fx::SetString(HKEY_LOCAL_MACHINE, std::string(fx::kCache) + "\\" + key, "FakeInstallerPath",
                      elsewhere);
        CheckColour(IconOf(key, command), Blue);
        // One character: searched before, none; the folder is not looked for.
        fx::SetString(HKEY_LOCAL_MACHINE, std::string(fx::kCache) + "\\" + key, "FakeInstallerPath", "x");
        CHECK(IconOf(key, command).category == IconInstallerPackage);
        CHECK(FakeInstallerPath(key) == "x");
    }
    SUBCASE("an update key without an icon")
    {
        fx::AddEntry("KB555555", {{"UninstallString", "MsiExec.exe /X{KB}"}});
        // For a command of the Windows Installer the update category comes before the package
        // category.
        CHECK(IconOf("KB555555", "MsiExec.exe /X{KB}").category == IconOSUpdate);
    }
    SUBCASE("only a command that begins with msiexec.exe searches")
    {
        CHECK(IconOf(key, "MSIEXEC.EXE /X" + key).category == IconInstallerPackage);
        CHECK(FakeInstallerPath(key) == "2");
        // The "2" written by the check above would itself prevent a search and hide what the next
        // command does.
        fx::ClearCache();
        invfx::MakeFolder(inWindows, {invfx::IconExe("p.exe", Green)});
        const std::string full = "C:\\WINDOWS\\SYSTEM\\MSIEXEC.EXE /X" + key;
        // With a full path in front the command still counts as a package, but it neither
        // searches, although the folder now exists, nor writes a mark.
        CHECK(IconOf(key, full).category == IconInstallerPackage);
        CHECK_FALSE(fx::ValueExists(HKEY_LOCAL_MACHINE, std::string(fx::kCache) + "\\" + key,
                                    "FakeInstallerPath"));
    }
    SUBCASE("InstallLocation gives the icon when no Installer folder exists")
    {
        const std::string dir = kPF + "\\MsiApp";
        // No Installer folder was made in this subcase, so the icon must come from scanning this
        // folder, which is given without a trailing backslash.
        invfx::MakeFolder(dir, {invfx::IconExe("app.exe", Blue)});
        fx::AddEntry(key, {{"UninstallString", command}, {"InstallLocation", dir}});
        CheckColour(IconOf(key, command), Blue);
    }
    SUBCASE("the DisplayIcon file with index 0 when its index is missing")
    {
        const std::string dir = kPF + "\\MsiIcon\\";
        invfx::MakeFolder(dir, {invfx::IconExe("prod.exe", Green)});
        // For an ordinary command an index beyond the last icon gives no icon from DisplayIcon.
        // For a package the same file is tried again with its first icon.
        fx::AddEntry(key, {{"UninstallString", command}, {"DisplayIcon", dir + "prod.exe,7"}});
        CheckColour(IconOf(key, command), Green);
    }
    invfx::Reset();
}

TEST_CASE("categories when no icon of the program's own is found")
{
    invfx::Reset();
    struct Case {
        const char* key;
        std::string command;
        const char* installLocation;
        long category;
    } cases[] = {
        {"Gone", kPF + "\\Gone\\uninst.exe", nullptr, IconMissingFiles},
        {"KB123456", "C:\\x\\uninst.exe", "C:\\Program Files\\NotThere", IconMissingFiles},
        {"KB123456", "C:\\x\\uninst.exe", nullptr, IconMissingFiles},
        {"KB123456", "hotfix.exe /u", nullptr, IconOSUpdate},
        {"98SE_Fix", "rundll32.exe setupapi,InstallHinfSection DefaultUninstall 132 c:\\windows\\inf\\fix.inf",
         nullptr, IconOSUpdate},
        {"Plain", "uninst.exe", nullptr, IconGeneric},
        {"Plain", "", nullptr, IconGeneric},
        {"Plain", kPF + "\\uninst.exe", nullptr, IconGeneric},
        {"Plain", "C:\\Program Files\\Empty\\uninst.exe", nullptr, IconGeneric},
        {"Plain", "C:\\WINDOWS\\SYSTEM\\MSIEXEC.EXE /X{0A1B}", nullptr, IconInstallerPackage},
    };
    // This folder exists but holds nothing with an icon, so its row ends as generic and not as
    // missing.
    invfx::MakeFolder(kPF + "\\Empty", {invfx::Data("readme.txt", 3)});
    for (const Case& c : cases) {
        CAPTURE(c.key);
        CAPTURE(c.command);
        // Several rows share a key. The mark left by "uninst.exe" would otherwise hide the folder
        // that a later "Plain" row names.
        fx::ClearCache();
        if (c.installLocation)
            fx::AddEntry(c.key, {{"UninstallString", c.command}, {"InstallLocation", c.installLocation}});
        else
            fx::AddEntry(c.key, {{"UninstallString", c.command}});
        CHECK(IconOf(c.key, c.command).category == c.category);
    }
    invfx::Reset();
}

TEST_CASE("an uninstaller in a refused folder gives its own icon")
{
    invfx::Reset();
    // Both folders in this test are refused as program folders, so nothing is scanned and the icon
    // can only come from the file the command starts.
    const std::string inWindows = invfx::WindowsDir() + "\\sorvuninst.exe";
    invfx::MakeIconExe(inWindows, Green);
    // The unquoted path has to be separated from its parameter before the file can be opened; the
    // second entry does the same with quotes.
    fx::AddEntry("WinUninst", {{"UninstallString", inWindows + " /remove"}});
    CheckColour(IconOf("WinUninst", inWindows + " /remove"), Green);

    const std::string inPF = kPF + "\\sorvuninst.exe";
    invfx::MakeIconExe(inPF, Blue);
    fx::AddEntry("PFUninst", {{"UninstallString", "\"" + inPF + "\""}});
    CheckColour(IconOf("PFUninst", "\"" + inPF + "\""), Blue);
    // These two files lie in shared folders and not in one made for the test, so they are deleted
    // one by one.
    DeleteFileA(inWindows.c_str());
    DeleteFileA(inPF.c_str());
    invfx::Reset();
}

TEST_CASE("a key beginning with 98 takes the file of its command")
{
    invfx::Reset();
    const std::string dir = kPF + "\\Lite\\";
    // Both entries below use this folder and the same command, so the key name alone makes the
    // difference.
    invfx::MakeFolder(dir, {invfx::IconExe("uninst.exe", Red), invfx::IconExe("lite.exe", Blue)});
    fx::AddEntry("98Lite", {{"UninstallString", dir + "uninst.exe"}, {"InstallLocation", dir}});
    CheckColour(IconOf("98Lite", dir + "uninst.exe"), Red);
    fx::AddEntry("Lite", {{"UninstallString", dir + "uninst.exe"}, {"InstallLocation", dir}});
    // Without the 98 in front the folder is scanned, and lite.exe, named like the entry, beats the
    // uninstaller.
    CheckColour(IconOf("Lite", dir + "uninst.exe"), Blue);
    invfx::Reset();
}
