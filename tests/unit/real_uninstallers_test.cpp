// ctest-prefixes: nt64
// Removal through the real window of programs that real installers put
// in: NSIS programs (their uninstallers hand over to a copy in TEMP) and a
// Windows Installer product installed with msiexec.
#include <doctest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cstring>
#include <string>

#include "list_support.h"
#include "removal_support.h"

using act::EntryPath;
using act::Exists;
using act::ProgramArgs;
using act::WaitUntil;

namespace {

act::TrashSweeper sweeper;

const char* kProductCode = "{5A0C3E1B-7D2F-4C8A-9B61-2E4F8D3C7A10}";

// Runs a command line to its end; false when it cannot start or outlasts ms.
bool RunToEnd(const std::string& commandLine, DWORD ms = 60000)
{
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    const bool ended = WaitForSingleObject(pi.hProcess, ms) == WAIT_OBJECT_0;
    CloseHandle(pi.hProcess);
    return ended;
}

// Whether a process with this file name runs (any case).
bool ProcessNamed(const char* exe)
{
    HANDLE h = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof pe;
    bool found = false;
    for (BOOL more = Process32First(h, &pe); more && !found; more = Process32Next(h, &pe)) {
        const char* name = std::strrchr(pe.szExeFile, '\\');
        found = lstrcmpiA(name ? name + 1 : pe.szExeFile, exe) == 0;
    }
    CloseHandle(h);
    return found;
}

BOOL CALLBACK TellWindow(HWND w, LPARAM)
{
    if (!IsWindowVisible(w)) return TRUE;
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    MESSAGE("visible window: class ", cls, ", caption \"", app::Text(w), "\"");
    return TRUE;
}

struct DialogSearch {
    std::string prefix;
    HWND found = nullptr;
};

BOOL CALLBACK MatchDialog(HWND w, LPARAM lp)
{
    DialogSearch& s = *reinterpret_cast<DialogSearch*>(lp);
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (!IsWindowVisible(w) || std::strcmp(cls, "#32770") != 0) return TRUE;
    if (app::Text(w).compare(0, s.prefix.size(), s.prefix) != 0) return TRUE;
    s.found = w;
    return FALSE;
}

// The visible top-level dialog whose caption begins with prefix (NSIS
// adds the page's name), of any process; when there is none, the windows
// that show are told.
HWND WaitDialog(const std::string& prefix, DWORD ms = 15000)
{
    DialogSearch s{prefix};
    WaitUntil([&] {
        EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&s));
        return s.found != nullptr;
    }, ms);
    if (!s.found) EnumWindows(TellWindow, 0);
    return s.found;
}

// Ends the process that shows a window (an uninstaller that a failed test
// left open) when the test ends.
struct EndsWith {
    HWND window;
    ~EndsWith()
    {
        DWORD pid = 0;
        if (!window || !GetWindowThreadProcessId(window, &pid) || !pid) return;
        HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
        if (!h) return;
        if (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) TerminateProcess(h, 1);
        CloseHandle(h);
    }
};

// Waits until the dialog's button 1 (NSIS: Uninstall, later Close) is
// enabled and carries the text.
bool WaitButton1(HWND dialog, const std::string& text)
{
    return WaitUntil([&] {
        HWND button = GetDlgItem(dialog, 1);
        return button && IsWindowEnabled(button) && app::Text(button) == text;
    }, 15000);
}

void PressButton1(HWND dialog)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(1, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1)));
}

// A program of the list that is no part of these removals, with its own
// folder and settings key, which must outlive them.
struct Neighbour {
    std::string folder = fx::FreshFolder("real-neighbour");
    Neighbour()
    {
        fx::MakeFile(folder + "keep.txt", 10);
        fx::SetString(HKEY_LOCAL_MACHINE, "Software\\SorvNeighbour", "Kept", "1");
        fx::AddEntry("SorvNeighbour", {{"DisplayName", "Zeta Neighbour"},
                                       {"UninstallString", act::Uninstaller("leave 0")},
                                       {"InstallLocation", folder}});
    }
    ~Neighbour()
    {
        fx::RemoveEntry("SorvNeighbour");
        fx::DeleteTree(HKEY_LOCAL_MACHINE, "Software\\SorvNeighbour");
        fx::RemoveTree(folder);
    }
    void CheckUntouched() const
    {
        CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath("SorvNeighbour")));
        CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, "Software\\SorvNeighbour"));
        CHECK(Exists(folder + "keep.txt"));
    }
};

// The real window over a list whose first row is the program to remove.
struct Window {
    app::Running r;
    HWND list = nullptr;
    explicit Window(const char* firstRow)
    {
        REQUIRE(app::Start(r, ProgramArgs()));
        REQUIRE(app::WaitListReady(r));
        list = app::ProgramList(r);
        REQUIRE(app::ListText(list, app::ListCurSel(list)).find(firstRow) != std::string::npos);
    }
    ~Window() { app::Kill(r); }
    void Press(const char* caption)
    {
        HWND button = app::FindByText(r.main, "Button", caption);
        REQUIRE(button);
        REQUIRE(IsWindowVisible(button));
        app::Click(button, 5, 5);
        REQUIRE(WaitUntil([&] { return !IsWindowEnabled(list); }, 5000));
    }
    bool Offers(const char* caption)
    {
        HWND button = app::FindByText(r.main, "Button", caption);
        return button && IsWindowVisible(button);
    }
    // Still traced: locked, with neither Finish nor Cleanup offered.
    void CheckTraced()
    {
        CHECK_FALSE(IsWindowEnabled(list));
        CHECK_FALSE(Offers("Finish"));
        CHECK_FALSE(Offers("Cleanup"));
    }
    bool WaitUnlockedWith(int rows, DWORD ms = 15000)
    {
        return WaitUntil([&] { return IsWindowEnabled(list) && app::ListCount(list) == rows; }, ms);
    }
};

}  // namespace

TEST_CASE("an NSIS uninstaller that hands over to its copy in TEMP is traced until the copy ends")
{
    lt::Seed({});
    Neighbour neighbour;
    REQUIRE(RunToEnd("\"" + fx::BinDir() + "nsis_plain.exe\" /S"));
    REQUIRE(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath("SorvNsisPlain")));
    const std::string folder = "C:\\sorvanta-tests\\nsis-plain\\";
    REQUIRE(Exists(folder + "uninst.exe"));

    Window win("Sorvanta NSIS Plain");
    win.Press("Change/Remove");
    HWND page = WaitDialog("Sorvanta NSIS Plain Uninstall");
    EndsWith ends{page};
    REQUIRE(page);
    // The page is the copy's: the started uninst.exe has ended.
    CHECK(WaitUntil([] { return !ProcessNamed("uninst.exe"); }, 5000));
    app::Pause(1100);
    win.CheckTraced();
    CHECK_FALSE(app::Screenshot("nsis_uninstaller_traced").empty());

    // The copy removes the program and its entry, then waits for Close.
    REQUIRE(WaitButton1(page, "&Uninstall"));
    PressButton1(page);
    REQUIRE(WaitButton1(page, "&Close"));
    CHECK(WaitUntil([] { return !fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath("SorvNsisPlain")); }, 5000));
    app::Pause(1100);
    win.CheckTraced();
    CHECK(app::ListCount(win.list) == 2);

    PressButton1(page);
    // Without a key press the list loses the entry once the copy has ended.
    REQUIRE(win.WaitUnlockedWith(1));
    CHECK(app::ListText(win.list, 0).find("Zeta Neighbour") != std::string::npos);
    CHECK_FALSE(win.Offers("Finish"));
    CHECK_FALSE(Exists(folder));
    neighbour.CheckUntouched();
    CHECK(app::Close(win.r));
}

TEST_CASE("an NSIS uninstaller that leaves user data and its entry: Cleanup removes only what was left")
{
    lt::Seed({});
    Neighbour neighbour;
    REQUIRE(RunToEnd("\"" + fx::BinDir() + "nsis_userdata.exe\" /S"));
    const std::string folder = "C:\\sorvanta-tests\\nsis-userdata\\";
    REQUIRE(Exists(folder + "userdata.txt"));
    REQUIRE(fx::KeyExists(HKEY_LOCAL_MACHINE, "Software\\SorvNsisUserdata"));

    Window win("Sorvanta NSIS Userdata");
    win.Press("Change/Remove");
    HWND page = WaitDialog("Sorvanta NSIS Userdata Uninstall");
    EndsWith ends{page};
    REQUIRE(page);
    app::Pause(1100);
    win.CheckTraced();

    // It closes by itself when done; its entry stays.
    REQUIRE(WaitButton1(page, "&Uninstall"));
    PressButton1(page);
    REQUIRE(WaitUntil([&] { return win.Offers("Cleanup"); }, 15000));
    CHECK_FALSE(Exists(folder + "program.txt"));
    CHECK(Exists(folder + "userdata.txt"));
    CHECK_FALSE(ProcessNamed("Au_.exe"));
    CHECK(win.Offers("Finish"));
    CHECK_FALSE(app::Screenshot("nsis_userdata_left").empty());

    app::Click(app::FindByText(win.r.main, "Button", "Cleanup"), 5, 5);
    REQUIRE(win.WaitUnlockedWith(1));
    CHECK(app::ListText(win.list, 0).find("Zeta Neighbour") != std::string::npos);
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath("SorvNsisUserdata")));
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, "Software\\SorvNsisUserdata"));
    CHECK_FALSE(Exists(folder));
    neighbour.CheckUntouched();
    CHECK(app::Close(win.r));
}

TEST_CASE("a Windows Installer product: Remove runs msiexec /X, and the product is really gone")
{
    lt::Seed({});
    Neighbour neighbour;
    REQUIRE(RunToEnd("msiexec /i \"" + fx::BinDir() + "msi_product.msi\" /qn"));
    REQUIRE(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath(kProductCode)));
    typedef INT(WINAPI * QueryStateFn)(LPCSTR);
    HMODULE msi = LoadLibraryA("msi.dll");
    REQUIRE(msi);
    auto state = reinterpret_cast<QueryStateFn>(reinterpret_cast<void*>(GetProcAddress(msi, "MsiQueryProductStateA")));
    const bool found = state != nullptr;
    REQUIRE(found);
    REQUIRE(state(kProductCode) == 5);  // INSTALLSTATE_DEFAULT
    char programFiles[MAX_PATH] = {};
    GetEnvironmentVariableA("ProgramFiles", programFiles, MAX_PATH);
    const std::string file = std::string(programFiles) + "\\SorvMsiProduct\\readme.txt";
    REQUIRE(Exists(file));

    // An uninstall command that cannot start leads to Cleanup while the
    // Installer still holds the product: Cleanup asks first, No keeps all.
    const std::string own = Registry::GetString(HKEY_LOCAL_MACHINE, EntryPath(kProductCode), "UninstallString");
    fx::SetString(HKEY_LOCAL_MACHINE, EntryPath(kProductCode), "UninstallString",
                  std::string("C:\\sorvanta-tests\\none\\msiexec.exe /I") + kProductCode);
    {
        lt::MainWindow m;
        m.w.cmdRemove_Click();
        REQUIRE(m.w.cmdCleanup->Visible());
        act::BoxWatcher no(IDNO);
        m.w.cmdCleanup_Click();
        REQUIRE(no.MessageBoxes().size() == 1);
        const act::Box box = no.MessageBoxes()[0];
        CHECK(box.text == m.w.Localized(57));
        CHECK(box.caption == m.w.Localized(5));
        CHECK(box.icon == IDI_EXCLAMATION);
        CHECK(box.defaultButton == IDNO);
        CHECK(m.w.cmdFinish->Visible());
        CHECK(m.w.cmdCleanup->Visible());
        CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath(kProductCode)));
        m.w.cmdFinish_Click();
    }
    fx::SetString(HKEY_LOCAL_MACHINE, EntryPath(kProductCode), "UninstallString", own, REG_EXPAND_SZ);

    Window win("Sorvanta MSI Product");
    win.Press("Remove");
    REQUIRE(win.WaitUnlockedWith(1, 30000));
    CHECK(app::ListText(win.list, 0).find("Zeta Neighbour") != std::string::npos);
    CHECK_FALSE(win.Offers("Cleanup"));
    CHECK(state(kProductCode) != 5);
    CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath(kProductCode)));
    CHECK_FALSE(Exists(file));
    neighbour.CheckUntouched();
    CHECK(app::Close(win.r));

    // Once the product is gone, Cleanup of an entry left with its code asks nothing.
    fx::AddEntry(kProductCode, {{"DisplayName", "Sorvanta MSI Product"},
                                {"UninstallString", "C:\\sorvanta-tests\\none\\unins.exe"}});
    {
        lt::MainWindow m;
        m.w.cmdRemove_Click();
        act::BoxWatcher no(IDNO);
        m.w.cmdCleanup_Click();
        CHECK(no.MessageBoxes().empty());
        CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, EntryPath(kProductCode)));
    }
}
