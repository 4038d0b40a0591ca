// Cleanup after an uninstaller that could not run: the Windows Installer
// clean-up tool, the entry's keys, the program folder to the Recycle Bin,
// the status texts, and what it must never touch whatever an entry says.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "list_support.h"
#include "mainwindow/folderguard.h"
#include "mainwindow/paneactions.h"
#include "platform/runtime.h"
#include "removal_support.h"

using act::WaitUntil;
using lt::MainWindow;

namespace {

const std::string kNone = "C:\\sorvanta-tests\\act-none\\";
const std::string kSoftware = "SOFTWARE\\";
const char* kMarker = "\\SorvantaMarker";
constexpr COLORREF kCleaning = RGB(0, 128, 48);

// Takes this run's folders out of the desktop trash when the run ends.
act::TrashSweeper sweeper;

std::string EntryPath(const std::string& key)
{
    return std::string(fx::kUninstall) + "\\" + key;
}

std::string CachePath(const std::string& key)
{
    return std::string(fx::kCache) + "\\" + key;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What the status label showed while Cleanup ran: each new text with its
// colour and weight, sampled by a thread timer while Cleanup pumps.
struct Shown {
    std::string text;
    COLORREF color;
    bool bold;
};

class StatusSampler {
public:
    explicit StatusSampler(frmAppWiz& w)
    {
        window() = &w;
        seen().clear();
        timer_ = SetTimer(nullptr, 0, 1, Tick);
    }
    ~StatusSampler() { KillTimer(nullptr, timer_); }
    StatusSampler(const StatusSampler&) = delete;
    StatusSampler& operator=(const StatusSampler&) = delete;
    // The texts by id, in the order they showed.
    std::vector<long> Ids() const
    {
        std::vector<long> ids;
        for (const Shown& s : seen())
            for (long id : {60L, 61L, 62L})
                if (s.text == window()->Localized(id)) ids.push_back(id);
        return ids;
    }
    const std::vector<Shown>& All() const { return seen(); }

private:
    static frmAppWiz*& window()
    {
        static frmAppWiz* w = nullptr;
        return w;
    }
    static std::vector<Shown>& seen()
    {
        static std::vector<Shown> s;
        return s;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        const ui::Label& l = *window()->lblHelper;
        if (!seen().empty() && seen().back().text == l.Text()) return;
        seen().push_back({l.Text(), l.ForeColor(), l.GetFont().Bold});
    }
    UINT_PTR timer_ = 0;
};

// Entries whose uninstaller is missing, so that Remove ends at once in
// text 52 with Finish and Cleanup offered.
std::vector<fx::Value> Broken(const std::string& uninstall, const std::string& folder = "")
{
    std::vector<fx::Value> v = {fx::Value("DisplayName", "Leftover"), fx::Value("UninstallString", uninstall)};
    if (!folder.empty()) v.push_back(fx::Value("InstallLocation", folder));
    return v;
}

// Selects the entry, presses Remove (which fails to start) and Cleanup;
// answers how long Cleanup took.
DWORD RemoveAndCleanUp(MainWindow& m, const std::string& key)
{
    act::Select(m, key);
    m.w.cmdRemove_Click();
    REQUIRE(m.w.cmdCleanup->Visible());
    const DWORD start = GetTickCount();
    m.w.cmdCleanup_Click();
    return GetTickCount() - start;
}

void CheckBackToIdle(MainWindow& m)
{
    CHECK_FALSE(m.w.Uninstalling);
    CHECK_FALSE(m.w.cmdFinish->Visible());
    CHECK_FALSE(m.w.cmdCleanup->Visible());
    CHECK(m.w.lblHelper->ForeColor() == ui::SystemColor(COLOR_WINDOWTEXT));
    CHECK_FALSE(m.w.lblHelper->GetFont().Bold);
}

// A settings key of the program: a value and a subkey.
void MakeSettings(HKEY root, const std::string& key)
{
    fx::SetString(root, kSoftware + key, "Setting", "1");
    fx::SetString(root, kSoftware + key + "\\Sub", "Deeper", "2");
}

}  // namespace

TEST_CASE("Cleanup removes the entry's keys and folder, then Finish shows the rebuilt list")
{
    lt::Seed({{"ActCleanProg", Broken(kNone + "unins000.exe", "C:\\sorvanta-tests\\act-clean\\Prog")},
              {"act-other", Broken(kNone + "other.exe")}});
    const std::string folder = fx::FreshFolder("act-clean\\Prog");
    fx::MakeTree(folder, {{"prog.exe", 2000}, {"data\\more.dat", 5000}});
    MakeSettings(HKEY_LOCAL_MACHINE, "ActCleanProg");
    MakeSettings(HKEY_CURRENT_USER, "ActCleanProg");
    fx::SetString(HKEY_LOCAL_MACHINE, CachePath("ActCleanProg"), "FakeInstallerPath", "2");

    MainWindow m;
    StatusSampler sampler(m.w);
    RemoveAndCleanUp(m, "ActCleanProg");

    CHECK(sampler.Ids() == std::vector<long>{61, 62});
    for (const Shown& s : sampler.All()) {
        if (s.text != m.w.Localized(61) && s.text != m.w.Localized(62)) continue;
        CHECK(s.color == kCleaning);
        CHECK(s.bold);
    }
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath("ActCleanProg")));
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, CachePath("ActCleanProg")));
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, kSoftware + "ActCleanProg"));
    CHECK_FALSE(fx::KeyExists(HKEY_CURRENT_USER, kSoftware + "ActCleanProg"));
    // Wine moves the folder to its trash or deletes it; either way it is gone.
    CHECK_FALSE(Exists(folder));

    CheckBackToIdle(m);
    CHECK(lt::RowKeys(m.grid()) == std::vector<std::string>{"act-other"});
    CHECK(m.w.SelKeyName == "act-other");
    CHECK(m.w.cmdChangeRemove->Visible());
    CHECK(m.grid().Enabled());
}

TEST_CASE("a Windows Installer entry runs msizap with TW! and its key name as one argument, and waits")
{
    act::Recorder msizap(fx::BinDir() + "msizap.exe");
    SetEnvironmentVariableA("ACT_RECORD_MS", "800");
    const std::string key = "{5A7B0C1D-ACT} My Product 1.0";
    lt::Seed({{key, Broken(kNone + "MsiExec.exe /X{5A7B0C1D-ACT}")}});
    MainWindow m;
    StatusSampler sampler(m.w);
    const DWORD spent = RemoveAndCleanUp(m, key);
    SetEnvironmentVariableA("ACT_RECORD_MS", nullptr);

    CHECK(msizap.Starts() == std::vector<std::string>{"\"" + fx::BinDir() + "msizap.exe\" TW! \"" + key + "\""});
    // The tool's 800 ms, then the pauses of 500, 400 and 200 ms.
    CHECK(spent >= 1900);
    CHECK(sampler.Ids() == std::vector<long>{60, 61, 62});
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath(key)));
    CheckBackToIdle(m);
}

TEST_CASE("the Windows Installer test ignores case and position; a quote in the key skips the tool")
{
    struct Case {
        const char* key;
        std::string uninstall;
        bool msi;   // a Windows Installer entry
        bool tool;  // msizap is started
    };
    const Case cases[] = {
        {"ActMsiUpper", kNone + "MSIEXEC.EXE /x{AA}", true, true},
        {"ActMsiInside", kNone + "run.exe /with msiexec", true, true},
        {"ActPlain", kNone + "unins000.exe /silent", false, false},
        // The quote would end the tool's argument and pass the rest as switches.
        {"ActMsi\"Quote /S", kNone + "msiexec.exe /x{CC}", true, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key);
        CHECK(IsWindowsInstallerEntry(c.uninstall) == c.msi);
        act::Recorder msizap(fx::BinDir() + "msizap.exe");
        lt::Seed({{c.key, Broken(c.uninstall)}, {"act-other", Broken(kNone + "other.exe")}});
        MainWindow m;
        RemoveAndCleanUp(m, c.key);
        app::Pause(200);
        CHECK(msizap.Starts().size() == (c.tool ? 1u : 0u));
        // Cleanup went on to the keys in every case.
        CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath(c.key)));
        CheckBackToIdle(m);
    }
}

TEST_CASE("without msizap.exe a Windows Installer entry waits for nothing and goes on")
{
    REQUIRE_FALSE(Exists(fx::BinDir() + "msizap.exe"));
    lt::Seed({{"ActMsiNoTool", Broken(kNone + "msiexec /x{BB}")}, {"act-other", Broken(kNone + "other.exe")}});
    MainWindow m;
    StatusSampler sampler(m.w);
    const DWORD spent = RemoveAndCleanUp(m, "ActMsiNoTool");
    // Text 60 is on the screen before the 500 ms pause.
    CHECK(spent >= 1100);
    CHECK(sampler.Ids() == std::vector<long>{60, 61, 62});
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath("ActMsiNoTool")));
    CheckBackToIdle(m);
}

TEST_CASE("key names of 1 or 2 characters delete no key; the folder still goes")
{
    for (const char* key : {"ab", "x"}) {
        CAPTURE(key);
        lt::Seed({{key, Broken(kNone + "unins.exe", "C:\\sorvanta-tests\\act-short")}});
        const std::string folder = fx::FreshFolder("act-short");
        fx::MakeTree(folder, {{"a.txt", 10}});
        MakeSettings(HKEY_LOCAL_MACHINE, key);
        MakeSettings(HKEY_CURRENT_USER, key);
        MainWindow m;
        RemoveAndCleanUp(m, key);
        CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath(key)));
        CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, kSoftware + key + "\\Sub"));
        CHECK(fx::KeyExists(HKEY_CURRENT_USER, kSoftware + key + "\\Sub"));
        CHECK_FALSE(Exists(folder));
        // The entry stays, so Finish shows it again.
        CheckBackToIdle(m);
        CHECK(m.w.SelKeyName == key);
        CHECK(m.w.cmdChangeRemove->Visible());
        fx::DeleteTree(HKEY_LOCAL_MACHINE, kSoftware + key);
        fx::DeleteTree(HKEY_CURRENT_USER, kSoftware + key);
    }
}

TEST_CASE("system branches named like an entry survive its Cleanup")
{
    // "Microsoft" in any case is left out on purpose; the others are
    // refused by the registry layer.
    const char* names[] = {"MICROSOFT", "Classes", "Policies", "Clients", "ODBC", "Wine", "Description",
                           "Secure", "Program Groups", "RegisteredApplications", "Wow6432Node"};
    for (const char* name : names) {
        CAPTURE(name);
        lt::Seed({{name, Broken(kNone + "unins.exe")}});
        fx::SetString(HKEY_LOCAL_MACHINE, CachePath(name), "InstallLocation", "2");
        std::vector<std::pair<HKEY, bool>> made;
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            made.push_back({root, !fx::KeyExists(root, kSoftware + name)});
            fx::SetString(root, kSoftware + name + kMarker, "Mark", "1");
        }
        MainWindow m;
        RemoveAndCleanUp(m, name);
        CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath(name)));
        CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, CachePath(name)));
        for (const auto& r : made) {
            CHECK(fx::KeyExists(r.first, kSoftware + name + kMarker));
            // Only what this test made goes again.
            fx::DeleteTree(r.first, r.second ? kSoftware + name : kSoftware + name + kMarker);
        }
    }
    CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion"));
    CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, fx::kUninstall));
}

TEST_CASE("an empty key name deletes nothing, not even the Uninstall key itself")
{
    lt::Seed({{"act-real", Broken(kNone + "unins.exe")}});
    fx::SetString(HKEY_LOCAL_MACHINE, CachePath("act-real"), "FakeSize", "2");
    MainWindow m;
    m.w.cmdRemove_Click();
    m.w.PinnedKeyName.clear();
    m.w.PinnedProgramDir.clear();
    m.w.cmdCleanup_Click();
    CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath("act-real")));
    CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, fx::kCache));
    CheckBackToIdle(m);
}

TEST_CASE("hostile folders of an entry are never removed")
{
    struct Case {
        const char* key;
        const char* location;   // InstallLocation, or nullptr
        const char* uninstall;  // the command, when it names the folder
        const char* survivor;   // the folder that must still exist
    };
    const Case cases[] = {
        {"ActRoot", "C:\\", nullptr, "C:\\windows"},
        {"ActWindows", "c:\\windows", nullptr, "C:\\windows"},
        {"ActProgFiles", "C:\\Program Files", nullptr, "C:\\Program Files"},
        {"ActCommon", "c:\\program files\\common files", nullptr, "C:\\Program Files\\Common Files"},
        {"ActZ", "Z:\\", nullptr, "Z:\\"},
        {"ActRootExe", nullptr, "C:\\uninst.exe", "C:\\windows"},
        {"ActSystem", nullptr, "C:\\windows\\system32\\unins.exe /x", "C:\\windows\\system32"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.key);
        std::vector<fx::Value> v = {fx::Value("DisplayName", "Hostile"),
                                    fx::Value("UninstallString", c.uninstall ? c.uninstall : "C:\\sorvanta-tests\\act-none\\u.exe")};
        if (c.location) v.push_back(fx::Value("InstallLocation", c.location));
        lt::Seed({{c.key, v}});
        MainWindow m;
        RemoveAndCleanUp(m, c.key);
        CHECK(m.w.SelProgramDir.empty());
        CHECK(Exists(c.survivor));
        CHECK(Exists("C:\\windows\\system32"));
    }
}

TEST_CASE("Cleanup's own guard keeps system folders even when the program folder names one")
{
    const std::string profile = ui::Environ("USERPROFILE");
    const std::string bin = fx::BinDir().substr(0, fx::BinDir().size() - 1);
    const std::string parent = fx::FreshFolder("act-guard");
    const std::string wild = parent + "xa";
    CreateDirectoryA(wild.c_str(), nullptr);
    const std::string guarded[] = {
        "C:\\windows", "C:\\WINDOWS\\", "c:\\windows\\..\\windows", "C:\\windows\\system32", "C:\\windows\\system",
        "C:\\windows\\inf", "C:\\windows\\command", "C:\\windows\\fonts", "C:\\windows\\profiles",
        "C:\\Program Files", "C:\\PROGRA~1", "C:\\Program Files\\Common Files", "C:\\Program Files\\..",
        "C:\\.", "C:\\\\", "Z:\\", "Z:\\.", profile, "C:\\users", ui::Environ("TEMP"), bin,
        parent + "x*", parent + "x?", parent + "\"xa\"",
    };
    for (const std::string& dir : guarded) {
        CAPTURE(dir);
        CHECK(GuardedFolder("", dir).empty());
    }
    // The same guard holds when the pane names such a folder at Cleanup.
    for (const std::string& dir : {std::string("C:\\windows"), std::string("C:\\Program Files"), profile, bin,
                                   parent + "x*", std::string("c:\\windows\\..\\windows")}) {
        CAPTURE(dir);
        lt::Seed({{"ab", Broken(kNone + "u.exe")}});
        MainWindow m;
        m.w.cmdRemove_Click();
        m.w.PinnedProgramDir = dir;
        m.w.cmdCleanup_Click();
        CHECK(Exists(dir.find('*') != std::string::npos ? wild : dir));
    }
    CHECK(Exists("C:\\windows\\system32"));
    CHECK(Exists(bin + "\\sorvanta.exe"));

    // Only definite, existing program folders pass.
    fx::MakeTree(parent + "Prog", {{"a.exe", 10}});
    CHECK(GuardedFolder("", parent + "Prog") == parent + "Prog");
    CHECK(GuardedFolder("", parent + "Prog\\") == parent + "Prog");
    CHECK(GuardedFolder("", parent + "Missing").empty());
    CHECK(GuardedFolder("", parent + "Prog\\a.exe").empty());
    for (const char* relative : {"Prog", "\\sorvanta-tests\\act-guard\\Prog", "C:sorvanta-tests", "\\\\server\\share\\x",
                                 "\\\\?\\C:\\sorvanta-tests\\act-guard\\Prog", ""}) {
        CAPTURE(relative);
        CHECK(GuardedFolder("", relative).empty());
    }
    fx::RemoveTree(parent);
}
