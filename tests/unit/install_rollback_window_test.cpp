// ctest-prefixes: nt64
// Safe installations of real installers (made with makensis) through the
// real program's wizard, each followed by a restart, the rollback from the
// top band and another restart: afterwards every file of the Windows folder
// that was there before has its old bytes again.
#include <doctest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "install_support.h"
#include "removal_support.h"
#include "support/inventory_fixtures.h"

namespace {

const std::string kWin = inst::WinDir();
const std::string kSys = kWin + "\\system\\";
// The installer writes where the system names Program Files (the 32-bit view on a 64-bit system).
const std::string kProgram = invfx::ProgramFiles() + "\\SorvOldApp\\";
const char kEntry[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\SorvantaTestA";

std::string Res(UINT id)
{
    char buf[1024] = {};
    LoadStringA(GetModuleHandleA(nullptr), id, buf, sizeof buf);
    return buf;
}

// Every file below folder: its path (upper case) and a hash of its bytes.
void HashTree(const std::string& folder, std::map<std::string, unsigned long long>& out)
{
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return;
    std::vector<char> buf(1 << 20);
    do {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "\\" + name;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            HashTree(path, out);
            continue;
        }
        unsigned long long h = 1469598103934665603ull;
        HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        DWORD got = 0;
        while (f != INVALID_HANDLE_VALUE && ReadFile(f, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) &&
               got)
            for (DWORD i = 0; i < got; ++i) h = (h ^ static_cast<unsigned char>(buf[i])) * 1099511628211ull;
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
        std::string key = path;
        CharUpperBuffA(&key[0], static_cast<DWORD>(key.size()));
        out[key] = f == INVALID_HANDLE_VALUE ? 0 : h ^ (static_cast<unsigned long long>(fd.nFileSizeLow) << 1);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
}

std::map<std::string, unsigned long long> WindowsFolder()
{
    std::map<std::string, unsigned long long> m;
    HashTree(kWin, m);
    return m;
}

// The files that were there before and are missing or other now, one a
// line. The rollback folder is the program's own, wininit.bak the restart's
// record.
std::string Changed(const std::map<std::string, unsigned long long>& before,
                                 const std::map<std::string, unsigned long long>& after)
{
    std::string own = kWin + "\\ROLLBACK\\", bak = kWin + "\\WININIT.BAK";
    CharUpperBuffA(&own[0], static_cast<DWORD>(own.size()));
    CharUpperBuffA(&bak[0], static_cast<DWORD>(bak.size()));
    std::string changed;
    for (const auto& b : before) {
        if (b.first.compare(0, own.size(), own) == 0 || b.first == bak) continue;
        const auto a = after.find(b.first);
        if (a == after.end() || a->second != b.second) changed += b.first + "\n";
    }
    return changed;
}

// Windows' next start: the queued renames are carried out.
void Restart()
{
    REQUIRE(fx::RestartWindows());
    REQUIRE(GetFileAttributesA((kWin + "\\wininit.ini").c_str()) == INVALID_FILE_ATTRIBUTES);
}

// The fixture files of the Windows folder and the program folder, made
// before and removed after, with everything the installations left.
struct Scene {
    const std::vector<std::pair<std::string, std::string>> files = {
        {kWin + "\\sorvdup.dll", "windows dup, version 1"},
        {kSys + "sorvdup.dll", "system dup, version 1"},
        {kSys + "sorvold.dll", "old, version 1"},
        {kSys + "sorvcrt.dll", "system crt, version 1"},
        {kSys + "sorvmfc.dll", "shared mfc, version 1"},
        {kProgram + "sorvmfc.dll", "private mfc, version 1"},
        {kWin + "\\Fonts\\sorvfont.ttf", "font, version 1"},
        {kWin + "\\system.dat", "registry before"},
    };
    const std::vector<std::string> leftovers = {
        kSys + "sorvstal.dll",          kSys + "sorvnewb.dll",          kWin + "\\temp\\sorvcrt.dll",
        kWin + "\\temp\\sorvdup.tmp",   kWin + "\\temp\\sorvmfc.tmp",   kWin + "\\temp\\sorvfont.tmp",
        kWin + "\\wininit.ini",         kWin + "\\wininit.bak",         kWin + "\\win.ini.sorvanta",
    };
    Scene()
    {
        Clean();
        fx::ClearUninstall();
        fx::AddEntry("SorvantaBase", {{"DisplayName", "Sorvanta Base"}, {"UninstallString", "x"}});
        CreateDirectoryA(kProgram.substr(0, kProgram.size() - 1).c_str(), nullptr);
        for (const auto& f : files) inst::WriteFile(f.first, f.second);
        CopyFileA((kWin + "\\win.ini").c_str(), (kWin + "\\win.ini.sorvanta").c_str(), FALSE);
    }
    ~Scene()
    {
        // win.ini as it was, whatever happened.
        CopyFileA((kWin + "\\win.ini.sorvanta").c_str(), (kWin + "\\win.ini").c_str(), FALSE);
        Clean();
        fx::ClearUninstall();
        fx::DeleteTree(HKEY_LOCAL_MACHINE, keys::Rollback);
    }
    void Clean()
    {
        for (const auto& f : files) DeleteFileA(f.first.c_str());
        for (const std::string& f : leftovers) DeleteFileA(f.c_str());
        RemoveDirectoryA(kProgram.substr(0, kProgram.size() - 1).c_str());
        inst::ClearRollbackDir();
        fx::DeleteTree(HKEY_LOCAL_MACHINE, kEntry);
    }
};

HWND Wizard(const app::Running& r)
{
    for (HWND w : app::TopWindows(r.pid))
        if (w != r.main && app::Text(w) == Res(64)) return w;
    return nullptr;
}

// Install New Program in the top band opens the wizard.
HWND OpenWizard(const app::Running& r)
{
    app::Click(r.main, 40, 15);
    HWND wizard = nullptr;
    inst::WaitFor([&] { return (wizard = Wizard(r)) != nullptr; }, 10000);
    return wizard;
}

void TypePath(HWND wizard, const std::string& path)
{
    HWND edit = app::FindChild(wizard, "Edit");
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    app::TypeText(edit, path);
    REQUIRE(inst::WaitFor([&] { return app::Text(edit) == path; }, 5000));
}

// Installs through the wizard with Alt+I, waits for the judgement, keeps a
// screenshot and closes the wizard with its Finish button.
void InstallWith(const app::Running& r, const std::string& installer, const std::string& shot)
{
    HWND wizard = OpenWizard(r);
    REQUIRE(wizard != nullptr);
    HWND install = app::FindByText(wizard, "Button", "&Install");
    REQUIRE(install != nullptr);
    TypePath(wizard, installer);
    // Typing its letter into the path box is no access key.
    CHECK(IsWindowEnabled(install));
    CHECK(app::WaitDialog(r.pid, 0) == nullptr);
    app::AltKey(app::FindChild(wizard, "Edit"), 'I');
    REQUIRE(inst::WaitFor([&] { return !IsWindowVisible(install); }, 20000));
    app::Pause(300);
    app::Screenshot(shot, wizard);
    HWND finish = app::FindChild(wizard, "Button", 1);
    REQUIRE(finish != nullptr);
    PostMessageA(finish, BM_CLICK, 0, 0);
    REQUIRE(inst::WaitFor([&] { return !IsWindow(wizard); }, 10000));
}

// Rollback installation in the top band: the confirmation names the
// installation, Yes queues the restore, the restart is declined.
void RollBack(const app::Running& r, const std::string& name)
{
    app::Click(r.main, 400, 15);
    HWND confirm = app::WaitDialog(r.pid, 10000);
    REQUIRE(confirm != nullptr);
    CHECK(app::DialogMessage(confirm).find(name) != std::string::npos);
    PostMessageA(confirm, WM_COMMAND, IDYES, 0);
    REQUIRE(inst::WaitFor([&] { return !IsWindow(confirm); }, 5000));
    HWND restart = app::WaitDialog(r.pid, 10000);
    REQUIRE(restart != nullptr);
    PostMessageA(restart, WM_COMMAND, IDNO, 0);
    REQUIRE(inst::WaitFor([&] { return !IsWindow(restart); }, 5000));
    REQUIRE(GetFileAttributesA((kWin + "\\wininit.ini").c_str()) != INVALID_FILE_ATTRIBUTES);
}

}  // namespace

TEST_CASE("installations through the wizard are rolled back to the Windows folder as it was")
{
    Scene scene;
    struct Program : app::Running {
        ~Program() { app::Kill(*this); }
    } r;
    REQUIRE(app::Start(r, act::ProgramArgs()));
    REQUIRE(app::WaitListReady(r));

    // A program file that cannot be started: its name in the error, no placeholder.
    const std::string bad = "C:\\sorvanta-tests\\notaprogram.exe";
    CreateDirectoryA("C:\\sorvanta-tests", nullptr);
    inst::WriteFile(bad, "no program inside");
    HWND wizard = OpenWizard(r);
    REQUIRE(wizard != nullptr);
    TypePath(wizard, bad);
    app::AltKey(app::FindChild(wizard, "Edit"), 'I');
    HWND error = app::WaitDialog(r.pid, 10000);
    REQUIRE(error != nullptr);
    CHECK(app::DialogMessage(error).find(bad) != std::string::npos);
    CHECK(app::DialogMessage(error).find("%1") == std::string::npos);
    app::Screenshot("install_bad_program", error);
    PostMessageA(error, WM_COMMAND, IDOK, 0);
    REQUIRE(inst::WaitFor([&] { return !IsWindow(error); }, 5000));
    PostMessageA(wizard, WM_CLOSE, 0, 0);
    REQUIRE(inst::WaitFor([&] { return !IsWindow(wizard); }, 5000));
    DeleteFileA(bad.c_str());

    const auto before = WindowsFolder();
    InstallWith(r, fx::BinDir() + "sorvinsta.exe", "install_a_finished");
    CHECK(inst::RollbackName() == "Sorvanta Test A");
    Restart();
    // The installation took effect at the restart.
    CHECK(inst::ReadFile(kSys + "sorvdup.dll") == "system dup, version 2");
    CHECK(inst::ReadFile(kSys + "sorvold.dll") == "<missing>");
    CHECK(inst::ReadFile(kProgram + "sorvmfc.dll") == "private mfc, version 2");
    CHECK(inst::ReadFile(kWin + "\\Fonts\\sorvfont.ttf") == "font, version 2");
    RollBack(r, "Sorvanta Test A");
    Restart();
    CHECK(Changed(before, WindowsFolder()) == "");
    CHECK(inst::ReadFile(kProgram + "sorvmfc.dll") == "private mfc, version 1");

    // A copy left in the rollback folder from before must not come back
    // with the next installation's rollback over a newer file.
    inst::WriteFile(kSys + "sorvstal.dll", "stale, version 3");
    inst::WriteFile(kWin + "\\rollback\\SORVSTAL.DLL", "stale, version 1");
    const auto before2 = WindowsFolder();
    InstallWith(r, fx::BinDir() + "sorvinstb.exe", "install_b_finished");
    CHECK(inst::RollbackName() == "~(sorvinstb.exe)~");
    RollBack(r, "~(sorvinstb.exe)~");
    Restart();
    CHECK(Changed(before2, WindowsFolder()) == "");
    CHECK(inst::ReadFile(kSys + "sorvstal.dll") == "stale, version 3");
    CHECK(app::Close(r));
}
