// What a list build costs, counted at the system's door: registry keys
// opened per listed entry, icon files read by a rebuild, and file names
// looked at in a program folder. The calls are counted through this test's
// own imports, which the linked-in program uses.
#include <doctest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "list_support.h"
#include "support/importhook.h"
#include "support/inventory_fixtures.h"

namespace {

struct Counts {
    long openings = 0;   // registry keys opened or created
    long iconReads = 0;  // icon files read, small or 48 pixels
    long scans = 0;      // "*.exe" and "*.ico" searches in g_scanFolder
    long mostNames = 0;  // the most names one of them gave
};
Counts g;
std::string g_scanFolder;  // lower case, with the trailing backslash
long g_names = 0;          // names the open search has given

std::string Lower(std::string s)
{
    CharLowerBuffA(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

using RegOpenKeyAFn = LONG(WINAPI*)(HKEY, LPCSTR, PHKEY);
using RegOpenKeyExAFn = LONG(WINAPI*)(HKEY, LPCSTR, DWORD, REGSAM, PHKEY);
using RegCreateKeyAFn = LONG(WINAPI*)(HKEY, LPCSTR, PHKEY);
using ExtractIconExAFn = UINT(WINAPI*)(LPCSTR, int, HICON*, HICON*, UINT);
using SHExtractIconsWFn = UINT(WINAPI*)(LPCWSTR, int, int, int, HICON*, UINT*, UINT, UINT);
using GetProcAddressFn = FARPROC(WINAPI*)(HMODULE, LPCSTR);
using FindFirstFileAFn = HANDLE(WINAPI*)(LPCSTR, LPWIN32_FIND_DATAA);
using FindNextFileAFn = BOOL(WINAPI*)(HANDLE, LPWIN32_FIND_DATAA);

RegOpenKeyAFn realOpen;
RegOpenKeyExAFn realOpenEx;
RegCreateKeyAFn realCreate;
ExtractIconExAFn realExtract;
SHExtractIconsWFn realSized;
GetProcAddressFn realGetProc;
FindFirstFileAFn realFindFirst;
FindNextFileAFn realFindNext;
HANDLE g_scan = INVALID_HANDLE_VALUE;  // the open search in scanFolder

LONG WINAPI CountOpen(HKEY k, LPCSTR p, PHKEY out)
{
    ++g.openings;
    return realOpen(k, p, out);
}
LONG WINAPI CountOpenEx(HKEY k, LPCSTR p, DWORD o, REGSAM s, PHKEY out)
{
    ++g.openings;
    return realOpenEx(k, p, o, s, out);
}
LONG WINAPI CountCreate(HKEY k, LPCSTR p, PHKEY out)
{
    ++g.openings;
    return realCreate(k, p, out);
}
UINT WINAPI CountExtract(LPCSTR f, int i, HICON* large, HICON* small, UINT n)
{
    if (i != -1) ++g.iconReads;  // -1 only counts the icons
    return realExtract(f, i, large, small, n);
}
UINT WINAPI CountSized(LPCWSTR f, int i, int cx, int cy, HICON* h, UINT* id, UINT n, UINT fl)
{
    ++g.iconReads;
    return realSized(f, i, cx, cy, h, id, n, fl);
}
FARPROC WINAPI CountingGetProc(HMODULE m, LPCSTR name)
{
    FARPROC f = realGetProc(m, name);
    if (f && HIWORD(reinterpret_cast<ULONG_PTR>(name)) && !std::strcmp(name, "SHExtractIconsW")) {
        realSized = reinterpret_cast<SHExtractIconsWFn>(reinterpret_cast<void*>(f));
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&CountSized));
    }
    return f;
}
HANDLE WINAPI CountFindFirst(LPCSTR pattern, LPWIN32_FIND_DATAA fd)
{
    HANDLE h = realFindFirst(pattern, fd);
    // Handles come back after FindClose; only the newest scan counts.
    g_scan = INVALID_HANDLE_VALUE;
    const std::string p = Lower(pattern);
    const bool scan = !g_scanFolder.empty() && (p == g_scanFolder + "*.exe" || p == g_scanFolder + "*.ico");
    if (scan && h != INVALID_HANDLE_VALUE) {
        ++g.scans;
        g_names = 1;
        if (g_names > g.mostNames) g.mostNames = g_names;
        g_scan = h;
    }
    return h;
}
BOOL WINAPI CountFindNext(HANDLE h, LPWIN32_FIND_DATAA fd)
{
    const BOOL ok = realFindNext(h, fd);
    if (ok && h == g_scan && ++g_names > g.mostNames) g.mostNames = g_names;
    return ok;
}

template <typename Fn>
void Hook(const char* dll, const char* name, Fn replacement, Fn* real)
{
    *real = reinterpret_cast<Fn>(hook::ReplaceImport(dll, name, reinterpret_cast<void*>(replacement)));
    REQUIRE(reinterpret_cast<void*>(*real) != nullptr);
}

struct Hooks {
    Hooks()
    {
        static bool done = false;
        if (done) return;
        Hook("advapi32.dll", "RegOpenKeyA", &CountOpen, &realOpen);
        Hook("advapi32.dll", "RegOpenKeyExA", &CountOpenEx, &realOpenEx);
        Hook("advapi32.dll", "RegCreateKeyA", &CountCreate, &realCreate);
        Hook("shell32.dll", "ExtractIconExA", &CountExtract, &realExtract);
        Hook("kernel32.dll", "GetProcAddress", &CountingGetProc, &realGetProc);
        Hook("kernel32.dll", "FindFirstFileA", &CountFindFirst, &realFindFirst);
        Hook("kernel32.dll", "FindNextFileA", &CountFindNext, &realFindNext);
        done = true;
    }
};

// Key openings of a first build over n generated entries whose cache an
// earlier run has filled, and of a rebuild (F5) after it.
struct Openings {
    long first = 0;
    long rebuild = 0;
};

Openings OpeningsFor(int n)
{
    invfx::Reset();
    invfx::SeedGenerated(n, nullptr, nullptr);
    { lt::MainWindow earlier; }  // fills the cache
    Openings o;
    g = Counts();
    lt::MainWindow m;
    o.first = g.openings;
    REQUIRE(m.grid().Rows() == n);
    g = Counts();
    lt::PressKey(m.grid(), VK_F5);
    o.rebuild = g.openings;
    return o;
}

}  // namespace

TEST_CASE("a warm build opens two keys per listed entry: its own and its cache subkey")
{
    Hooks hooks;
    const Openings few = OpeningsFor(3);
    const Openings more = OpeningsFor(11);
    // What does not grow with the list (the options, the details pane of
    // the selected row) cancels out.
    CHECK(more.first - few.first == 2 * (11 - 3));
    CHECK(more.rebuild - few.rebuild == 2 * (11 - 3));
    invfx::Reset();
}

TEST_CASE("a rebuild reads no icon file again unless it changed")
{
    Hooks hooks;
    invfx::Reset();
    const std::string dir = invfx::ProgramFiles() + "\\Cost";
    invfx::MakeFolder(dir + "\\alpha", {invfx::IconExe("alpha.exe", invfx::Red),
                                        invfx::IconExe("unins000.exe", invfx::Blue)});
    invfx::MakeFolder(dir + "\\beta", {invfx::IconExe("beta.exe", invfx::Blue)});
    fx::AddEntry("Alpha", {{"DisplayName", "Alpha"},
                           {"UninstallString", "\"" + dir + "\\alpha\\unins000.exe\""}});
    fx::AddEntry("Beta", {{"DisplayName", "Beta"},
                          {"UninstallString", "\"" + dir + "\\beta\\beta.exe\" /u"},
                          {"DisplayIcon", dir + "\\beta\\beta.exe,0"}});
    lt::MainWindow m;
    auto colourOfRow = [&](const std::string& key) {
        for (int r = 1; r <= m.grid().Rows(); ++r) {
            if (lt::RowKey(m.grid(), r) != key) continue;
            HICON h = ImageList_GetIcon(m.w.Imgl.hIml(), m.grid().CellIcon(r, m.nameCol()), ILD_NORMAL);
            const invfx::Colour c = invfx::ColourOf(h);
            if (h) DestroyIcon(h);
            return c;
        }
        return invfx::Other;
    };
    REQUIRE(colourOfRow("Alpha") == invfx::Red);
    REQUIRE(colourOfRow("Beta") == invfx::Blue);

    for (int i = 0; i < 2; ++i) {
        g = Counts();
        lt::PressKey(m.grid(), VK_F5);
        CHECK(g.iconReads == 0);
        CHECK(m.w.Imgl.ImageCount() == 9 + 2);
        CHECK(colourOfRow("Alpha") == invfx::Red);
        CHECK(colourOfRow("Beta") == invfx::Blue);
    }

    // A file written anew is read again, and only that one (the details
    // pane shows Alpha, the first row, whose file stays).
    invfx::MakeIconExe(dir + "\\beta\\beta.exe", invfx::Green);
    g = Counts();
    lt::PressKey(m.grid(), VK_F5);
    CHECK(g.iconReads == 1);
    CHECK(m.w.Imgl.ImageCount() == 9 + 2);
    CHECK(colourOfRow("Alpha") == invfx::Red);
    CHECK(colourOfRow("Beta") == invfx::Green);
    invfx::Reset();
}

TEST_CASE("the icon scan looks at six names of a program folder at most")
{
    Hooks hooks;
    invfx::Reset();
    const std::string dir = invfx::ProgramFiles() + "\\Cost\\zed\\";
    // No name begins like the entry, so nothing ends the look early.
    std::vector<invfx::File> files;
    for (int k = 0; k < 10; ++k) files.push_back(invfx::NoIconExe("a" + std::to_string(k) + ".exe"));
    invfx::MakeFolder(dir, files);
    fx::AddEntry("Zed", {{"DisplayName", "Zed"}, {"UninstallString", dir + "a0.exe"}});
    g_scanFolder = Lower(dir);
    g = Counts();
    lt::MainWindow m;
    // The list's scan and the details pane's: each the first name and five
    // more, since none of them ends the look.
    CHECK(g.scans == 2);
    CHECK(g.mostNames == 6);
    g = Counts();
    lt::PressKey(m.grid(), VK_F5);
    CHECK(g.scans == 2);
    CHECK(g.mostNames == 6);
    g_scanFolder.clear();
    invfx::Reset();
}
