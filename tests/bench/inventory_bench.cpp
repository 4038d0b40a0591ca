// Times the program list over N generated uninstall entries, in one run and
// one prefix, rounds interleaved, medians printed:
// - whole programs: the bare floor (list_floor.exe), the peer (Wine's own
//   "uninstaller --list"), sorvanta.exe from its start to the filled list
//   with an empty cache (cold) and a filled one (warm), and its F5 rebuild;
// - inside one process: the per-entry cost of each step of a build, and
//   the cost of one search keystroke and one selection change.
// Run by scripts/bench.sh; not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/frmAppWiz.h"
#include "platform/imagelist.h"
#include "platform/runtime.h"
#include "services/registry.h"
#include "support/appdriver.h"
#include "support/fixtures.h"
#include "support/inventory_fixtures.h"

namespace {

double Now()
{
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Max(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Seconds from the start of a command line to the end of its process; -1
// when it cannot be started. Its output goes nowhere; exitCode gets its
// exit code.
double TimeProcess(const std::string& commandLine, DWORD* exitCode = nullptr)
{
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = si.hStdError = nul;
    si.hStdInput = nullptr;
    PROCESS_INFORMATION pi = {};
    std::string cmd = commandLine;
    const double t = Now();
    if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &si, &pi)) {
        CloseHandle(nul);
        return -1;
    }
    WaitForSingleObject(pi.hProcess, 600000);
    const double elapsed = Now() - t;
    if (exitCode) GetExitCodeProcess(pi.hProcess, exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(nul);
    return elapsed;
}

// The details pane's name field: the read-only multi-line edit.
HWND NameField(HWND main)
{
    for (int k = 0;; ++k) {
        HWND e = app::FindChild(main, "Edit", k);
        if (!e) return nullptr;
        const LONG style = GetWindowLongA(e, GWL_STYLE);
        if ((style & ES_MULTILINE) && (style & ES_READONLY)) return e;
    }
}

// The list is filled: every row there, the window enabled, the name field
// past "Wait..." and past the mark the caller may have put in it.
bool WaitFilled(const app::Running& r, HWND list, int rows, const std::string& mark)
{
    const double start = Now();
    while (Now() - start < 600) {
        if (WaitForSingleObject(r.process, 0) != WAIT_TIMEOUT) return false;
        HWND field = NameField(r.main);
        if (list && field && app::ListCount(list) == rows && IsWindowEnabled(r.main)) {
            const std::string t = app::Text(field);
            if (!t.empty() && t != "Wait..." && t != mark) return true;
        }
        Sleep(1);
    }
    return false;
}

struct ProgramRun {
    double first = -1;  // start to filled list
    double rebuild = -1;  // F5 to filled list
};

// sorvanta.exe from its start to the filled list, then F5, then closed.
ProgramRun TimeSorvanta(int rows)
{
    ProgramRun out;
    app::Running r;
    const double t = Now();
    if (!app::Start(r, "", 60000)) return out;
    HWND list = app::ProgramList(r);
    if (!WaitFilled(r, list, rows, "")) {
        app::Kill(r);
        return out;
    }
    out.first = Now() - t;
    // The rebuild replaces the field's text; the mark tells the new one
    // from the old.
    const char* mark = "(before F5)";
    SendMessageA(NameField(r.main), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(mark));
    const double f5 = Now();
    app::Key(list, VK_F5);
    if (WaitFilled(r, list, rows, mark)) out.rebuild = Now() - f5;
    if (!app::Close(r, 30000)) app::Kill(r);
    app::Kill(r);
    return out;
}

// The window with the inventory's steps at hand.
struct BenchWindow : frmAppWiz {
    using frmAppWiz::PickIcon;
    using frmAppWiz::ProgramSizeOf;
};
struct Probe : Inventory {
    using Inventory::PickIcon;
};

// Seconds per entry of each step of a build, over all entries.
struct Steps {
    double names = 0, entry = 0, cache = 0, iconFirst = 0, iconKept = 0, copy = 0, scan = 0,
           size = 0, build = 0;
};

Steps TimeSteps(BenchWindow& w, const std::vector<std::string>& iconFiles)
{
    Steps s;
    double t = Now();
    const std::vector<std::string> names = Registry::EnumKeys(HKEY_LOCAL_MACHINE, keys::Uninstall);
    s.names = Now() - t;
    const double n = static_cast<double>(std::max<size_t>(names.size(), 1));
    s.names /= n;

    std::vector<EntryValues> values;
    t = Now();
    for (const std::string& k : names) values.push_back(EntryValues::ReadEntry(k));
    s.entry = (Now() - t) / n;
    t = Now();
    for (EntryValues& e : values) e.ReadCache();
    s.cache = (Now() - t) / n;

    Probe fresh;
    std::vector<IconPick> picks;
    t = Now();
    for (EntryValues& e : values) picks.push_back(fresh.PickIcon(e, e.uninstallString, false));
    s.iconFirst = (Now() - t) / n;
    t = Now();
    for (EntryValues& e : values) fresh.PickIcon(e, e.uninstallString, false);
    s.iconKept = (Now() - t) / n;

    ui::ImageList scratch;
    scratch.Create(16, 16);
    t = Now();
    for (const IconPick& p : picks)
        if (p.icon) p.icon->AddTo(scratch);
    s.copy = (Now() - t) / n;

    t = Now();
    for (const std::string& file : iconFiles) {
        const std::string folder = file.substr(0, file.find_last_of('\\') + 1);
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((folder + "*.exe").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) continue;
        for (int k = 0; k < 5 && FindNextFileA(h, &fd); ++k) {
        }
        FindClose(h);
    }
    s.scan = (Now() - t) / n;

    t = Now();
    for (EntryValues& e : values) w.ProgramSizeOf(e, e.uninstallString);
    s.size = (Now() - t) / n;

    t = Now();
    w.PopulateUninstall();
    s.build = (Now() - t) / n;
    return s;
}

// One handler call with the repaint it causes, in seconds.
double TimeWithPaint(frmAppWiz& w, const std::function<void()>& act)
{
    const double t = Now();
    act();
    UpdateWindow(w.Hwnd());
    RedrawWindow(w.Hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return Now() - t;
}

struct Interaction {
    std::vector<double> keys, selections;
};

Interaction TimeInteraction(frmAppWiz& w)
{
    Interaction out;
    // A letter that every name holds, a few digits that some hold, and
    // none; then the box emptied, which brings every row back.
    for (const char* typed : {"b", "be", "program 00", "program 0004", "zz", ""})
        out.keys.push_back(TimeWithPaint(w, [&] { w.txtSearch->SetText(typed); }));
    for (int row = 2; row <= 12 && row <= w.sGrid->Rows(); ++row) {
        out.selections.push_back(TimeWithPaint(w, [&] {
            w.sGrid->SetSelectedRow(row);
            w.sGrid_SelectionChange(row, 1);
        }));
    }
    return out;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        for (const std::string& l : lines) std::fprintf(f, "%s\n", l.c_str());
        std::fclose(f);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if ((!std::strcmp(argv[i], "--rounds") || !std::strcmp(argv[i], "--repeats")) && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {100, 1000, 5000};

    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string listFile = std::string(temp) + "sorvanta-bench-icons.txt";
    const std::string floorCmd = "\"" + fx::BinDir() + "list_floor.exe\" \"" + listFile + "\"";
    char sys[MAX_PATH] = "";
    GetSystemDirectoryA(sys, MAX_PATH);
    const std::string peerCmd = std::string(sys) + "\\uninstaller.exe --list";

    std::printf("whole programs, ms (median of %d interleaved rounds):\n", rounds);
    std::printf("%6s %8s %8s %8s %8s %8s %8s %8s %8s %8s\n", "N", "floor", "peer", "cold",
                "warm", "F5", "cold/fl", "warm/fl", "F5/fl", "peer/fl");
    bool ok = true;
    std::vector<std::string> breakdown;
    for (int n : sizes) {
        invfx::Reset();
        std::vector<std::string> keyNames, icons;
        invfx::SeedGenerated(n, &keyNames, &icons);
        // The floor takes the icons in subkey order, which is the names' order.
        std::vector<std::pair<std::string, std::string>> byKey;
        for (size_t i = 0; i < keyNames.size(); ++i) byKey.push_back({keyNames[i], icons[i]});
        std::sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) {
            return _stricmp(a.first.c_str(), b.first.c_str()) < 0;
        });
        icons.clear();
        for (const auto& k : byKey) icons.push_back(k.second);
        WriteLines(listFile, icons);

        std::vector<double> floors, peers, colds, warms, rebuilds;
        for (int r = 0; r < rounds; ++r) {
            DWORD icons = 0;
            floors.push_back(TimeProcess(floorCmd, &icons));
            if (icons != static_cast<DWORD>(n)) {
                std::printf("the floor took %lu icons of %d\n", icons, n);
                ok = false;
            }
            peers.push_back(TimeProcess(peerCmd));
            fx::ClearCache();
            const ProgramRun cold = TimeSorvanta(n);
            const ProgramRun warm = TimeSorvanta(n);
            if (cold.first < 0 || warm.first < 0 || cold.rebuild < 0 || warm.rebuild < 0) ok = false;
            colds.push_back(cold.first);
            warms.push_back(warm.first);
            rebuilds.push_back(cold.rebuild);
            rebuilds.push_back(warm.rebuild);
        }
        const double fl = Median(floors), pe = Median(peers), co = Median(colds),
                     wa = Median(warms), f5 = Median(rebuilds);
        std::printf("%6d %8.0f %8.0f %8.0f %8.0f %8.0f %8.2f %8.2f %8.2f %8.2f\n", n, fl * 1e3,
                    pe * 1e3, co * 1e3, wa * 1e3, f5 * 1e3, co / fl, wa / fl, f5 / fl, pe / fl);
        std::fflush(stdout);

        // The same entries inside this process; the cache is warm.
        auto w = std::make_unique<BenchWindow>();
        w->QuitOnClose = false;
        if (!w->Create()) {
            std::printf("the main window could not be created\n");
            return 1;
        }
        const double t = Now();
        w->Form_Init();
        const double firstBuild = (Now() - t) / n;
        const Steps s = TimeSteps(*w, icons);
        const Interaction ia = TimeInteraction(*w);
        char line[512];
        std::snprintf(line, sizeof line,
                      "%6d %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f %7.0f | %6.1f %6.1f %6.1f %6.1f",
                      n, firstBuild * 1e6, s.build * 1e6, s.names * 1e6, s.entry * 1e6,
                      s.cache * 1e6, s.iconFirst * 1e6, s.iconKept * 1e6, s.copy * 1e6,
                      s.scan * 1e6, s.size * 1e6,
                      (s.build - s.names - s.entry - s.cache - s.iconKept - s.copy - s.size) * 1e6,
                      Median(ia.keys) * 1e3, Max(ia.keys) * 1e3, Median(ia.selections) * 1e3,
                      Max(ia.selections) * 1e3);
        breakdown.push_back(line);
        if (w->sGrid->Rows() != n) ok = false;
        w.reset();
    }
    std::printf("\ninside one process, us per entry (warm cache), and interactions, ms:\n");
    std::printf("%6s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s | %6s %6s %6s %6s\n", "N", "first",
                "F5", "names", "entry", "cache", "icon1", "iconK", "copy", "scan", "size", "rest",
                "key md", "key mx", "sel md", "sel mx");
    for (const std::string& l : breakdown) std::printf("%s\n", l.c_str());
    std::printf("first: first build of the window; F5: a rebuild; names: the subkey names; entry, "
                "cache: the values of an entry's key and cache subkey; icon1, iconK: the icon "
                "found and read first, then kept; copy: into the image list; scan: *.exe in the "
                "folder (inside icon); size: from the read values; rest: F5 less the steps "
                "(the list itself, sort, snapshot, selection)\n");
    invfx::Reset();
    DeleteFileA(listFile.c_str());
    std::printf("%s\n", ok ? "every run filled its list" : "FAILED: a run did not fill its list");
    return ok ? 0 : 1;
}
