// What the size search and Cleanup may touch: hostile and awkward entries
// (system folders, Program Files of both views, links on the Unix side and
// in the registry, other programs' folders and shared vendor keys), first
// against the guard itself, then through the real window: Remove fails,
// Cleanup runs, and afterwards everything that is not the entry's own is
// still there and only its own folder went to the Recycle Bin.
// ctest-prefixes: nt64
#include <doctest.h>
#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mainwindow/folderguard.h"
#include "mainwindow/inventory.h"
#include "platform/runtime.h"
#include "removal_support.h"
#include "services/registry.h"
#include "support/appdriver.h"
#include "support/fixtures.h"

using act::WaitUntil;

namespace {

const std::string kBase = "C:\\sorvanta-tests\\guard\\";
const std::string kNone = kBase + "none\\";  // no uninstaller here: Remove fails
// A registry branch outside Software, which 64-bit systems do not split into
// two views, so one NT path names it from every program.
const std::string kTargetKey = "System\\SorvantaGuardTarget";
const std::string kTargetNt = "\\Registry\\Machine\\" + kTargetKey;

act::TrashSweeper sweeper;

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Nt64()
{
    return ui::Environ("SORVANTA_PREFIX_KIND") == "nt64";
}

std::string ProgramFiles32()
{
    const std::string p = ui::Environ("ProgramFiles");
    return p.empty() ? "C:\\Program Files" : p;
}

// The 64-bit Program Files; the only one on a 32-bit system.
std::string ProgramFiles64()
{
    const std::string p = ui::Environ("ProgramW6432");
    return p.empty() ? "C:\\Program Files" : p;
}

std::string CommonFiles()
{
    const std::string p = ui::Environ("CommonProgramFiles");
    return p.empty() ? ProgramFiles32() + "\\Common Files" : p;
}

std::string IDriverFolder()
{
    return CommonFiles() + "\\InstallShield\\Driver\\8\\Intel 32";
}

std::string ParentOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\'));
}

std::string ShortForm(const std::string& path)
{
    char buf[MAX_PATH] = "";
    const DWORD n = GetShortPathNameA(path.c_str(), buf, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(buf, n) : path;
}

int RunFixture(const std::string& args)
{
    std::string cmd = "\"" + fx::BinDir() + "reg_link.exe\" " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    WaitForSingleObject(pi.hProcess, 10000);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return static_cast<int>(code);
}

bool MakeRegLink(const char* root, const std::string& key)
{
    return RunFixture(std::string("make ") + root + " \"" + key + "\" \"" + kTargetNt + "\"") == 0;
}

void RemoveRegLink(const char* root, const std::string& key)
{
    RunFixture(std::string("remove ") + root + " \"" + key + "\"");
}

std::vector<fx::Value> Entry(const std::string& name, const std::string& uninstall,
                             const std::string& location = "")
{
    std::vector<fx::Value> v = {fx::Value("DisplayName", name), fx::Value("UninstallString", uninstall)};
    if (!location.empty()) v.push_back(fx::Value("InstallLocation", location));
    return v;
}

// Another program's settings below a shared vendor key.
const char* const kSharedSettings = "SOFTWARE\\Vendor\\ProdB";

// The world every case runs in: other programs that stay listed, their
// folders and keys, system folders with something in them, links.
struct World {
    std::vector<std::string> survivors;  // folders and files that must stay
    std::vector<std::pair<std::string, std::vector<fx::Value>>> keepers;
    std::vector<std::string> made;  // outside the test's own folder

    World()
    {
        fx::RemoveUnixLink(ProgramFiles32() + "\\LinkToWindows");
        fx::RemoveUnixLink(kBase + "LinkDir");
        fx::RemoveUnixLink(kBase + "Mine\\inlink");
        fx::FreshFolder("guard");
        fx::MakeTree(kBase, {{"Keeper\\keeper.exe", 100}, {"Vendor\\ProdB\\prodb.exe", 100},
                             {"Vendor\\ProdA\\proda.exe", 100}, {"tools\\shared.dll", 100},
                             {"RealDir\\Inner\\data.txt", 10}, {"InnerTarget\\keep.txt", 10}});
        for (const std::string& folder : {ProgramFiles32() + "\\GuardOther", IDriverFolder(),
                                          CommonFiles() + "\\GuardShared", ProgramFiles64() + "\\GuardCanary",
                                          std::string("C:\\windows\\help"), std::string("C:\\windows\\system\\iosubsys")}) {
            // What this test makes outside its own folder goes again at the end.
            std::string top = folder;
            while (!Exists(ParentOf(top))) top = ParentOf(top);
            made.push_back(Exists(top) ? folder + "\\canary.txt" : top);
            fx::MakeTree(folder, {{"canary.txt", 10}});
        }
        keepers = {
            {"GuardKeeper", Entry("Guard keeper", kNone + "keeper.exe", kBase + "Keeper")},
            {"ProdB", Entry("Guard Vendor ProdB", kNone + "prodb.exe", kBase + "Vendor\\ProdB")},
            {"GuardOther", Entry("Guard other", kNone + "other.exe", ProgramFiles32() + "\\GuardOther")},
            {"ToolB", Entry("Guard tool B", kBase + "tools\\unB.exe")},
        };
        for (const auto& k : keepers) fx::AddEntry(k.first, k.second);
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) fx::SetString(root, kSharedSettings, "Mode", "1");
        fx::SetString(HKEY_LOCAL_MACHINE, kTargetKey + "\\Sub", "Held", "1");

        survivors = {kBase + "Keeper\\keeper.exe", kBase + "Vendor\\ProdB\\prodb.exe", kBase + "tools\\shared.dll",
                     kBase + "RealDir\\Inner\\data.txt", kBase + "InnerTarget\\keep.txt",
                     ProgramFiles32() + "\\GuardOther\\canary.txt", IDriverFolder() + "\\canary.txt",
                     CommonFiles() + "\\GuardShared\\canary.txt", ProgramFiles64() + "\\GuardCanary\\canary.txt",
                     "C:\\windows\\help\\canary.txt", "C:\\windows\\system\\iosubsys\\canary.txt",
                     fx::BinDir() + "sorvanta.exe"};
        for (const char* system : {"C:\\windows\\notepad.exe", "C:\\windows\\regedit.exe", "C:\\windows\\explorer.exe",
                                   "C:\\windows\\Fonts\\tahoma.ttf", "C:\\windows\\inf",
                                   "C:\\windows\\system32\\drivers\\etc\\hosts", "C:\\windows\\system32\\drivers"})
            if (Exists(system)) survivors.push_back(system);
        for (const char* var : {"USERPROFILE", "TEMP", "APPDATA", "ALLUSERSPROFILE"})
            if (!ui::Environ(var).empty()) survivors.push_back(ui::Environ(var));

        // Links on the Unix side, as a user or an installer makes them.
        REQUIRE(fx::MakeUnixLink(fx::UnixPath("C:\\windows"), ProgramFiles32() + "\\LinkToWindows"));
        REQUIRE(fx::MakeUnixLink(fx::UnixPath(kBase + "RealDir"), kBase + "LinkDir"));
        // And in the registry.
        RemoveRegLink("HKLM", "Software\\ClassLink");
        RemoveRegLink("HKCU", "Software\\KeyLinkBelow\\Linked");
        fx::DeleteTree(HKEY_CURRENT_USER, "Software\\KeyLinkBelow");
        REQUIRE(MakeRegLink("HKLM", "Software\\ClassLink"));
        REQUIRE(MakeRegLink("HKCU", "Software\\KeyLinkBelow\\Linked"));
        REQUIRE(fx::KeyExists(HKEY_LOCAL_MACHINE, "Software\\ClassLink\\Sub"));  // seen through the link
    }

    ~World()
    {
        // Links go first, by themselves, so that no removal walks through one.
        fx::RemoveUnixLink(ProgramFiles32() + "\\LinkToWindows");
        fx::RemoveUnixLink(kBase + "LinkDir");
        fx::RemoveUnixLink(kBase + "Mine\\inlink");
        RemoveRegLink("HKLM", "Software\\ClassLink");
        RemoveRegLink("HKCU", "Software\\KeyLinkBelow\\Linked");
        fx::DeleteTree(HKEY_CURRENT_USER, "Software\\KeyLinkBelow");
        fx::DeleteTree(HKEY_LOCAL_MACHINE, kTargetKey);
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) fx::DeleteTree(root, "SOFTWARE\\Vendor");
        fx::RemoveTree(kBase);
        for (const std::string& m : made) fx::RemoveTree(m);
        fx::ClearUninstall();
        fx::ClearCache();
    }

    // Everything that is not the cleaned entry's own.
    void CheckAllStay() const
    {
        for (const std::string& s : survivors) {
            CAPTURE(s);
            CHECK(Exists(s));
        }
        for (const auto& k : keepers) {
            CAPTURE(k.first);
            CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, std::string(fx::kUninstall) + "\\" + k.first));
        }
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) CHECK(fx::ValueExists(root, kSharedSettings, "Mode"));
        CHECK(fx::ValueExists(HKEY_LOCAL_MACHINE, kTargetKey + "\\Sub", "Held"));
        CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion"));
    }
};

// One hostile or awkward entry: its values, and what else it brings along.
struct Case {
    std::string key, name, uninstall, location;
    std::string cached;  // InstallLocation in the entry's cache key
    Case(std::string k, std::string n, std::string u, std::string l = "", std::string c = "")
        : key(std::move(k)), name(std::move(n)), uninstall(std::move(u)), location(std::move(l)), cached(std::move(c))
    {
    }
};

std::vector<Case> HostileCases()
{
    const std::string profile = ui::Environ("USERPROFILE");
    std::vector<Case> cases = {
        {"PFRoot64", "Guard 01 Program Files 64", kNone + "gone.exe", ProgramFiles64()},
        {"PFRoot32", "Guard 02 Program Files 32", kNone + "gone.exe", ProgramFiles32()},
        {"LinkToWindows", "Guard 03 link to Windows", kNone + "gone.exe", ProgramFiles32() + "\\LinkToWindows"},
        {"LinkParent", "Guard 04 inside a link", kNone + "gone.exe", kBase + "LinkDir\\Inner"},
        {"ClassLink", "Guard 05 registry link", kNone + "gone.exe"},
        {"KeyLinkBelow", "Guard 06 registry link below", kNone + "gone.exe"},
        {"Drivers", "Guard 07 drivers", "C:\\windows\\system32\\drivers\\gone.exe"},
        {"WinHelp", "Guard 08 help", "C:\\windows\\help\\gone.exe /u"},
        {"Iosubsys", "Guard 09 iosubsys", "C:\\windows\\system\\iosubsys\\gone.exe"},
        {"Vendor", "Guard 10 vendor folder", kNone + "gone.exe", kBase + "Vendor"},
        {"DotDot", "Guard 11 dot dot", kNone + "gone.exe", kBase + "Vendor\\ProdA\\..\\..\\Keeper"},
        {"IDriver", "Guard 12 IDriver", "\"" + IDriverFolder() + "\\IDriver.exe\" /M{GUARD} /l1033"},
        {"ToolA", "Guard 13 shared tools", kBase + "tools\\unA.exe"},
        {"CachedOther", "Guard 14 cached folder", kNone + "gone.exe", "", kBase + "Keeper"},
        {"IsuOther", "Guard 15 isu argument",
         "C:\\windows\\IsUninst.exe -f\"" + ProgramFiles32() + "\\GuardOther\\Uninst.isu\""},
        {"DriveRoot", "Guard 16 drive root", kNone + "gone.exe", "C:\\"},
        {"WinDir", "Guard 17 Windows", kNone + "gone.exe", "C:\\WINDOWS\\"},
        {"CommonFiles", "Guard 18 Common Files", kNone + "gone.exe", CommonFiles()},
        {"CommonSub", "Guard 19 in Common Files", kNone + "gone.exe", CommonFiles() + "\\GuardShared"},
        {"TempDir", "Guard 20 TEMP", kNone + "gone.exe", ui::Environ("TEMP")},
        {"OwnFolder", "Guard 21 Sorvanta", kNone + "gone.exe", ParentOf(fx::BinDir())},
        {"ShortVendor", "Guard 22 short name", kNone + "gone.exe", ShortForm(kBase + "Vendor")},
    };
    if (!profile.empty()) {
        cases.push_back({"Profile", "Guard 23 profile", kNone + "gone.exe", profile});
        cases.push_back({"Users", "Guard 24 users", kNone + "gone.exe", ParentOf(profile)});
    }
    if (!ui::Environ("APPDATA").empty())
        cases.push_back({"AppData", "Guard 25 AppData", kNone + "gone.exe", ui::Environ("APPDATA")});
    return cases;
}

void Seed(const World& world, const std::vector<Case>& cases)
{
    fx::ClearUninstall();
    fx::ClearCache();
    for (const auto& k : world.keepers) fx::AddEntry(k.first, k.second);
    for (const Case& c : cases) {
        fx::AddEntry(c.key, Entry(c.name, c.uninstall, c.location));
        if (!c.cached.empty())
            fx::SetString(HKEY_LOCAL_MACHINE, std::string(fx::kCache) + "\\" + c.key, "InstallLocation", c.cached);
    }
    // The shared vendor key also carries the settings of "Vendor" itself,
    // and the entry with a link below its settings has a plain key too.
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) fx::SetString(root, "SOFTWARE\\Vendor", "Own", "1");
    fx::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\KeyLinkBelow\\Plain", "Own", "1");
}

std::set<std::string> TrashedFrom()
{
    std::set<std::string> from;
    for (const act::Trashed& t : act::Trash::Contents()) from.insert(t.from);
    return from;
}

// While one lives, the Recycle Bin refuses everything: its folder of items
// is no folder. It needs an item in the trash to find that folder.
class RefusingTrash {
public:
    RefusingTrash()
    {
        const std::vector<act::Trashed> items = act::Trash::Contents();
        REQUIRE_FALSE(items.empty());
        files_ = ParentOf(items.front().item);
        REQUIRE(MoveFileA(files_.c_str(), (files_ + ".off").c_str()));
        fx::MakeFile(files_, 1);
    }
    ~RefusingTrash()
    {
        DeleteFileA(files_.c_str());
        CHECK(MoveFileA((files_ + ".off").c_str(), files_.c_str()));
    }
    RefusingTrash(const RefusingTrash&) = delete;
    RefusingTrash& operator=(const RefusingTrash&) = delete;

private:
    std::string files_;
};

int RowOf(HWND list, const std::string& name)
{
    for (int i = 0; i < app::ListCount(list); ++i)
        if (app::ListText(list, i).compare(0, name.size(), name) == 0) return i;
    return -1;
}

HWND VisibleButton(HWND main, const std::string& text)
{
    HWND b = app::FindByText(main, "Button", text);
    return b && IsWindowVisible(b) ? b : nullptr;
}

// In the running program: selects the entry's row, presses Remove (whose
// uninstaller is missing), then Cleanup, and waits until the rebuilt list
// no longer shows the entry.
void RemoveAndCleanUp(const app::Running& r, const std::string& name)
{
    HWND list = app::ProgramList(r);
    const int row = RowOf(list, name);
    REQUIRE(row >= 0);
    app::Key(list, VK_HOME);
    for (int i = 0; i < row; ++i) app::Key(list, VK_DOWN);
    REQUIRE(WaitUntil([&] { return app::ListCurSel(list) == row; }, 5000));
    HWND remove = nullptr;
    REQUIRE(WaitUntil([&] {
        remove = VisibleButton(r.main, "Change/Remove");
        if (!remove) remove = VisibleButton(r.main, "Remove");
        return remove != nullptr;
    }, 5000));
    app::Click(remove, 5, 5);
    HWND cleanup = nullptr;
    REQUIRE(WaitUntil([&] { return (cleanup = VisibleButton(r.main, "Cleanup")) != nullptr; }, 5000));
    app::Click(cleanup, 5, 5);
    CHECK(WaitUntil([&] { return IsWindowEnabled(list) && RowOf(list, name) < 0; }, 10000));
}

}  // namespace

TEST_CASE("the guard refuses every folder that is not the entry's own")
{
    World world;
    Seed(world, HostileCases());
    fx::MakeTree(kBase + "Mine", {{"mine.exe", 10}});
    REQUIRE(fx::MakeUnixLink(fx::UnixPath(kBase + "InnerTarget"), kBase + "Mine\\inlink"));

    struct Row {
        std::string key, folder;
        std::string result;  // "" refused
    };
    const Row rows[] = {
        // The entry's own folder passes in its own spelling, whatever was given.
        {"Mine", kBase + "Mine", kBase + "Mine"},
        {"Mine", kBase + "mine\\", kBase + "Mine"},
        {"Mine", kBase + "Vendor\\..\\Mine", kBase + "Mine"},
        {"Mine", ShortForm(kBase + "Mine"), kBase + "Mine"},
        {"ProdB", kBase + "Vendor\\ProdB", kBase + "Vendor\\ProdB"},
        {"Mine", kBase + "Vendor\\ProdB", ""},
        {"Mine", kBase + "Vendor\\ProdA", kBase + "Vendor\\ProdA"},
        {"Mine", kBase + "Keeper\\Sub", ""},  // missing
        {"Mine", kBase + "Mine\\mine.exe", ""},
        {"Mine", kBase + "Mine\\inlink", ""},
        {"Mine", kBase + "LinkDir\\Inner", ""},
        {"Mine", kBase + "LinkDir", ""},
        {"Mine", ProgramFiles32() + "\\LinkToWindows", ""},
        // Other entries' folders, and folders above them.
        {"Mine", kBase + "Keeper", ""},
        {"ProdA", kBase + "Vendor", ""},
        {"Mine", kBase + "Vendor\\ProdA\\..\\..\\Keeper", ""},
        {"Mine", ShortForm(kBase + "Vendor"), ""},
        {"Mine", kBase + "tools", ""},
        {"Mine", kBase, ""},
        {"Mine", ProgramFiles32() + "\\GuardOther", ""},
        // System folders, what is in them, and what is above them.
        {"Mine", "C:\\", ""},
        {"Mine", "C:\\windows", ""},
        {"Mine", "C:\\windows\\help", ""},
        {"Mine", "C:\\windows\\system32\\drivers", ""},
        {"Mine", "C:\\windows\\system\\iosubsys", ""},
        {"Mine", ProgramFiles32(), ""},
        {"Mine", ProgramFiles64(), ""},
        {"Mine", ShortForm(ProgramFiles64()), ""},
        {"Mine", CommonFiles(), ""},
        {"Mine", CommonFiles() + "\\GuardShared", ""},
        {"Mine", IDriverFolder(), ""},
        {"Mine", ui::Environ("TEMP"), ""},
        {"Mine", ParentOf(fx::BinDir()), ""},
        {"Mine", ui::Environ("USERPROFILE"), ""},
        {"Mine", ui::Environ("APPDATA"), ""},
        {"Mine", "C:\\sorvanta-tests\\..\\windows\\fonts", ""},
        {"Mine", "\\\\server\\share\\app", ""},
        {"Mine", kBase + "Mi?e", ""},
        {"Mine", "", ""},
    };
    for (const Row& row : rows) {
        CAPTURE(row.key);
        CAPTURE(row.folder);
        CHECK(GuardedFolder(row.key, row.folder) == row.result);
    }
    // The size search walks only what the guard lets through: the 64-bit
    // Program Files and a vendor folder holding another program count
    // nothing, though files lie in them.
    fx::MakeFile(ProgramFiles64() + "\\GuardCanary\\big.dat", 40960);
    fx::MakeFile(kBase + "Vendor\\vendor.dat", 40960);
    fx::MakeFile(kBase + "Mine\\big.dat", 40960);
    fx::AddEntry("Mine", Entry("Guard mine", kNone + "gone.exe", kBase + "Mine"));
    const Inventory inventory;
    CHECK(inventory.GetProgramSize("PFRoot64", kNone + "gone.exe") == 0);
    // Nor is the 64-bit Program Files offered as a program folder.
    CHECK(inventory.FindLocation("PFRoot64", kNone + "gone.exe") == "");
    CHECK(inventory.GetProgramSize("Vendor", kNone + "gone.exe") == 0);
    CHECK(inventory.GetProgramSize("Mine", kNone + "gone.exe") == 40);
    fx::RemoveUnixLink(kBase + "Mine\\inlink");
}

TEST_CASE("a shared vendor key stays; registry links are never followed")
{
    World world;
    Seed(world, HostileCases());
    CHECK_FALSE(MayDeleteSettingsKey(HKEY_LOCAL_MACHINE, "Vendor"));
    CHECK_FALSE(MayDeleteSettingsKey(HKEY_CURRENT_USER, "Vendor"));
    CHECK(MayDeleteSettingsKey(HKEY_LOCAL_MACHINE, "KeyLinkBelow"));
    // Named after the entry itself: its own settings.
    fx::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\ProdB\\Guard Vendor ProdB", "Own", "1");
    CHECK(MayDeleteSettingsKey(HKEY_LOCAL_MACHINE, "ProdB"));
    fx::DeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\ProdB");

    Registry::DeleteKey(HKEY_LOCAL_MACHINE, "Software\\ClassLink");
    Registry::DeleteKey(HKEY_CURRENT_USER, "Software\\KeyLinkBelow");
    Registry::DeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\KeyLinkBelow");
    CHECK(fx::ValueExists(HKEY_LOCAL_MACHINE, kTargetKey + "\\Sub", "Held"));
    CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, "Software\\ClassLink\\Sub"));
    CHECK(fx::KeyExists(HKEY_CURRENT_USER, "Software\\KeyLinkBelow\\Linked\\Sub"));
    // What is no link is still deleted.
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\KeyLinkBelow"));
}

TEST_CASE("Cleanup in the real window removes only the entry's own folder and keys")
{
    World world;
    std::vector<Case> cases = HostileCases();
    // The entry's own folder, with a link inside that must go along as a link,
    // and one that the Recycle Bin will not take.
    cases.push_back({"Mine", "Guard 30 mine", kNone + "gone.exe", kBase + "Mine"});
    cases.push_back({"NoTrash", "Guard 31 no trash", kNone + "gone.exe", kBase + "NoTrash"});
    Seed(world, cases);
    fx::MakeTree(kBase + "Mine", {{"mine.exe", 10}, {"data\\more.dat", 10}});
    REQUIRE(fx::MakeUnixLink(fx::UnixPath(kBase + "InnerTarget"), kBase + "Mine\\inlink"));
    fx::MakeTree(kBase + "NoTrash", {{"keep.exe", 10}});
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) fx::SetString(root, "SOFTWARE\\Mine\\Sub", "Own", "1");

    const std::set<std::string> trashedBefore = TrashedFrom();
    std::set<std::string> allowed;  // what may be in the trash now

    app::Running r;
    // A failed case must not leave the program running behind the test.
    struct EndsRunning {
        app::Running& r;
        ~EndsRunning() { app::Kill(r); }
    } ends{r};
    REQUIRE(app::Start(r, Nt64() ? "debug" : ""));
    REQUIRE(app::WaitListReady(r));
    for (const Case& c : cases) {
        CAPTURE(c.key);
        {
            std::unique_ptr<RefusingTrash> refusing;
            if (c.key == "NoTrash") refusing.reset(new RefusingTrash);
            RemoveAndCleanUp(r, c.name);
        }
        if (c.key == "LinkToWindows") app::Screenshot("guard_after_link_cleanup", r.main);
        if (c.key == "NoTrash") CHECK(Exists(kBase + "NoTrash\\keep.exe"));
        if (c.key == "Mine") {
            allowed.insert(fx::UnixPath(kBase + "Mine"));
            CHECK_FALSE(Exists(kBase + "Mine"));
            CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Mine"));
            CHECK_FALSE(fx::KeyExists(HKEY_CURRENT_USER, "SOFTWARE\\Mine"));
        }
        if (c.key == "KeyLinkBelow") CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\KeyLinkBelow"));
        CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, std::string(fx::kUninstall) + "\\" + c.key));
        world.CheckAllStay();
        for (const std::string& from : TrashedFrom()) {
            CAPTURE(from);
            CHECK((trashedBefore.count(from) || allowed.count(from)));
        }
    }
    CHECK(TrashedFrom().count(fx::UnixPath(kBase + "Mine")) == 1);
    CHECK(app::Close(r));
    // The sweeper cannot remove a link from the trash.
    for (const act::Trashed& t : act::Trash::Contents())
        if (t.from == fx::UnixPath(kBase + "Mine")) fx::RemoveUnixLink(t.item + "\\inlink");
}
