// Times the program list build over generated uninstall entries: a cold
// build (empty cache), a warm build (cache filled by the cold one) and the
// floor (the same registry reads and one icon extraction per entry, bare).
// Counts the directory searches of each build, so that a warm build is seen
// to walk no cached folder again. Run by scripts/bench.sh.
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/frmAppWiz.h"
#include "platform/imagelist.h"
#include "platform/runtime.h"
#include "services/registry.h"
#include "support/fixtures.h"
#include "support/inventory_fixtures.h"

namespace {

// Directory searches made through this program's import of FindFirstFileA,
// by kind of pattern.
struct SearchCounts {
    long scans = 0;  // "*.exe", "*.ico": the icon scan
    long walks = 0;  // "*.*", "*": a folder walk
    long other = 0;  // single names: existence tests
};
SearchCounts g_counts;

using FindFirstFn = HANDLE(WINAPI*)(LPCSTR, LPWIN32_FIND_DATAA);
FindFirstFn g_realFindFirst = nullptr;

bool EndsWith(const char* text, const char* tail)
{
    const size_t n = std::strlen(text), m = std::strlen(tail);
    return n >= m && _stricmp(text + n - m, tail) == 0;
}

HANDLE WINAPI CountingFindFirst(LPCSTR pattern, LPWIN32_FIND_DATAA data)
{
    if (EndsWith(pattern, "*.exe") || EndsWith(pattern, "*.ico"))
        ++g_counts.scans;
    else if (EndsWith(pattern, "\\*.*") || EndsWith(pattern, "\\*"))
        ++g_counts.walks;
    else
        ++g_counts.other;
    return g_realFindFirst(pattern, data);
}

// Points this exe's import of kernel32!FindFirstFileA at the counter.
bool HookFindFirst()
{
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return false;
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); imp->Name;
         ++imp) {
        if (_stricmp(reinterpret_cast<char*>(base + imp->Name), "kernel32.dll") != 0) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<char*>(byName->Name), "FindFirstFileA") != 0) continue;
            DWORD old = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            g_realFindFirst = reinterpret_cast<FindFirstFn>(slots->u1.Function);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(&CountingFindFirst);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            return true;
        }
    }
    return false;
}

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
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The least any list build must do: enumerate, read the three values the
// filter needs, and take one small icon per entry. With a list, the icon is
// also copied into an image list as the program list does.
void Floor(const std::vector<std::string>& iconFiles, bool withList)
{
    ui::ImageList list;
    if (withList) list.Create(16, 16);
    for (long i = 0;; ++i) {
        const std::string key = Registry::EnumKey(HKEY_LOCAL_MACHINE, keys::Uninstall, i);
        if (key.empty()) break;
        const std::string path = std::string(keys::Uninstall) + "\\" + key;
        Registry::GetString(HKEY_LOCAL_MACHINE, path, "UninstallString");
        Registry::GetString(HKEY_LOCAL_MACHINE, path, "SystemComponent");
        Registry::GetString(HKEY_LOCAL_MACHINE, path, "DisplayName");
        // Keys enumerate sorted; so do the seeded names.
        if (static_cast<size_t>(i) < iconFiles.size()) {
            HICON small = nullptr;
            ExtractIconExA(iconFiles[i].c_str(), 0, nullptr, &small, 1);
            if (small && withList) list.AddFromHandle(small, 1);
            if (small) DestroyIcon(small);
        }
    }
}

// The least a warm build under these rules must do per entry, bare: every
// registry read the rules make (the filter's three, DisplayIcon, the two
// InstallLocation values, the entry's and the cache's sizes and FakeSize),
// the first file search in the program folder and one small icon. No list,
// no image list, no cache writes.
void PartsFloor(const std::vector<std::string>& iconFiles)
{
    for (long i = 0;; ++i) {
        const std::string key = Registry::EnumKey(HKEY_LOCAL_MACHINE, keys::Uninstall, i);
        if (key.empty()) break;
        const std::string path = std::string(keys::Uninstall) + "\\" + key;
        const std::string cache = std::string(keys::Cache) + "\\" + key;
        for (const char* v : {"UninstallString", "SystemComponent", "DisplayName", "DisplayIcon"})
            Registry::GetString(HKEY_LOCAL_MACHINE, path, v);
        Registry::GetString(HKEY_LOCAL_MACHINE, cache, "InstallLocation");
        Registry::GetString(HKEY_LOCAL_MACHINE, path, "InstallLocation");
        if (static_cast<size_t>(i) < iconFiles.size()) {
            const std::string& file = iconFiles[i];
            const std::string folder = file.substr(0, file.find_last_of('\\') + 1);
            WIN32_FIND_DATAA fd;
            HANDLE h = FindFirstFileA((folder + "*.exe").c_str(), &fd);
            if (h != INVALID_HANDLE_VALUE) FindClose(h);
            HICON small = nullptr;
            ExtractIconExA(file.c_str(), 0, nullptr, &small, 1);
            if (small) DestroyIcon(small);
        }
        Registry::GetString(HKEY_LOCAL_MACHINE, path, "EstimatedSize");
        Registry::GetString(HKEY_LOCAL_MACHINE, cache, "FakeSize");
        Registry::GetString(HKEY_LOCAL_MACHINE, cache, "EstimatedSize");
    }
}

// The inventory's own share of a warm build: its calls for every entry.
void InventoryCalls(const Inventory& inv)
{
    for (long i = 0;; ++i) {
        const std::string key = Registry::EnumKey(HKEY_LOCAL_MACHINE, keys::Uninstall, i);
        if (key.empty()) break;
        const std::string path = std::string(keys::Uninstall) + "\\" + key;
        const std::string us = Registry::GetString(HKEY_LOCAL_MACHINE, path, "UninstallString");
        const LONG_PTR h = inv.FindAndExtractMeIcon(key, us, false);
        if (h > 10) DestroyIcon(reinterpret_cast<HICON>(h));
        inv.GetProgramSize(key, us);
    }
}

struct Figures {
    double seed = 0, floor = 0, floorList = 0, partsFloor = 0, cold = 0, warm = 0, inventory = 0;
    SearchCounts coldCounts, warmCounts;
    int rows = 0, sized = 0;
};

Figures Measure(frmAppWiz& w, int n, int repeats)
{
    Figures f;
    invfx::Reset();
    std::vector<std::string> keys, icons;
    double t = Now();
    invfx::SeedGenerated(n, &keys, &icons);
    f.seed = Now() - t;
    // The floor reads the icons in key order, as the build does.
    std::vector<std::pair<std::string, std::string>> byKey;
    for (size_t i = 0; i < keys.size(); ++i) byKey.push_back({keys[i], icons[i]});
    std::sort(byKey.begin(), byKey.end(), [](const auto& a, const auto& b) {
        return _stricmp(a.first.c_str(), b.first.c_str()) < 0;
    });
    icons.clear();
    for (const auto& k : byKey) icons.push_back(k.second);

    std::vector<double> floors, floorLists, partsFloors, colds, warms, inventories;
    for (int r = 0; r < repeats; ++r) {
        t = Now();
        Floor(icons, false);
        floors.push_back(Now() - t);
        t = Now();
        Floor(icons, true);
        floorLists.push_back(Now() - t);
        t = Now();
        PartsFloor(icons);
        partsFloors.push_back(Now() - t);

        fx::ClearCache();
        g_counts = SearchCounts();
        t = Now();
        w.PopulateUninstall();
        colds.push_back(Now() - t);
        f.coldCounts = g_counts;

        g_counts = SearchCounts();
        t = Now();
        w.PopulateUninstall();
        warms.push_back(Now() - t);
        f.warmCounts = g_counts;

        t = Now();
        InventoryCalls(w);
        inventories.push_back(Now() - t);
    }
    f.inventory = Median(inventories);
    f.floor = Median(floors);
    f.floorList = Median(floorLists);
    f.partsFloor = Median(partsFloors);
    f.cold = Median(colds);
    f.warm = Median(warms);
    f.rows = w.sGrid->Rows();
    const int sizeCol = w.sGrid->ColumnIndex("size");
    for (int row = 1; row <= f.rows; ++row)
        if (w.sGrid->CellItemData(row, sizeCol) != 0) ++f.sized;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    int repeats = 3;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--repeats") && i + 1 < argc)
            repeats = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {100, 1000, 5000};
    if (!HookFindFirst()) std::printf("note: directory searches are not counted\n");

    // The main window as the program starts it, over an empty list.
    invfx::Reset();
    auto w = std::make_unique<frmAppWiz>();
    w->QuitOnClose = false;
    if (!w->Create()) {
        std::printf("the main window could not be created\n");
        return 1;
    }
    w->Form_Init();

    // floor: the filter's reads and one icon; parts: every read, search and
    // icon the rules ask of a warm build; fl+il: floor plus the image list.
    std::printf("%6s %7s %9s %9s %9s %9s %9s %9s %7s %7s %7s %9s %9s %6s %6s\n", "N", "seed s",
                "floor ms", "parts ms", "fl+il ms", "cold ms", "warm ms", "inv ms", "warm/fl",
                "w/parts", "w/fl+il", "cold/N us", "warm/N us", "walk c", "walk w");
    bool ok = true;
    for (int n : sizes) {
        const Figures f = Measure(*w, n, repeats);
        const double ratio = f.warm / f.floor;
        const double perEntry = f.warm / n * 1e6;
        std::printf("%6d %7.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f %7.2f %9.1f %9.1f %6ld %6ld\n",
                    n, f.seed, f.floor * 1e3, f.partsFloor * 1e3, f.floorList * 1e3, f.cold * 1e3,
                    f.warm * 1e3, f.inventory * 1e3, ratio, f.warm / f.partsFloor,
                    f.warm / f.floorList, f.cold / n * 1e6, perEntry,
                    f.coldCounts.walks, f.warmCounts.walks);
        std::printf("       rows %d, with size %d; searches cold: %ld scans %ld tests, warm: %ld scans %ld tests\n",
                    f.rows, f.sized, f.coldCounts.scans, f.coldCounts.other, f.warmCounts.scans,
                    f.warmCounts.other);
        if (f.rows != n || f.sized != n || f.warmCounts.walks != 0) ok = false;
    }
    invfx::Reset();
    w.reset();
    std::printf("%s\n", ok ? "every entry listed with its size; no walk in a warm build"
                           : "FAILED: rows, sizes or warm walks not as expected");
    return ok ? 0 : 1;
}
