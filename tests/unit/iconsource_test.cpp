// ctest-prefixes: nt64
// Damaged icon sources give no icon instead of taking the program down, in
// the shell functions, in the inventory and in the real program's list;
// sound sources of every kind keep theirs.
#include <doctest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "list_support.h"
#include "mainwindow/inventory.h"
#include "services/shell.h"
#include "support/appdriver.h"
#include "support/inventory_fixtures.h"

using invfx::Blue;
using invfx::Green;
using invfx::Red;

namespace {

const std::string kDamaged = "C:\\sorvanta-tests\\damaged-icons\\";
const std::string kGood = "C:\\sorvanta-tests\\good-icons\\";

bool InNt64Prefix()
{
    const char* kind = std::getenv("SORVANTA_PREFIX_KIND");
    return kind && std::strcmp(kind, "nt64") == 0;
}

invfx::Colour SmallIconColour(const std::string& path, long index = 0)
{
    HICON icon = ExtractFileIcon(path, index, false);
    const invfx::Colour c = invfx::ColourOf(icon);
    if (icon) DestroyIcon(icon);
    return c;
}

// The good entries of the list: each names its icon, one colour each.
struct GoodEntry {
    const char* key;
    const char* name;
    invfx::Colour colour;
};
const GoodEntry kGoodEntries[] = {
    {"good-red", "Good Red Program", Red},
    {"good-green", "Good Green Program", Green},
    {"good-blue", "Good Blue Icon File", Blue},
};

// The good entries, one entry per damaged file in its DisplayIcon, and one
// whose folder scan meets a damaged program; answers how many there are.
int SeedDamagedList()
{
    invfx::Reset();
    fx::ClearUninstall();
    fx::ClearCache();
    const std::vector<invfx::Damaged> damaged = invfx::MakeDamagedIconSources(kDamaged);
    invfx::MakeFolder(kGood, {invfx::IconExe("red.exe", Red), invfx::IconExe("green.exe", Green),
                              invfx::Ico("blue.ico", Blue)});
    const char* files[] = {"red.exe", "green.exe", "blue.ico"};
    int n = 0;
    for (const GoodEntry& g : kGoodEntries)
        fx::AddEntry(g.key, lt::Program(g.name, {fx::Value("DisplayIcon", kGood + files[n++])}));
    for (size_t i = 0; i < damaged.size(); ++i)
        fx::AddEntry("damaged-" + std::to_string(i),
                     lt::Program("Damaged " + damaged[i].what, {fx::Value("DisplayIcon", damaged[i].path)}));
    // The scan takes a program named like the entry, and this one is cut.
    const std::string scanned = "C:\\sorvanta-tests\\damaged-scan\\";
    invfx::Remember(scanned);
    fx::CopyTo(damaged[1].path, scanned + "Scanned.exe");
    fx::AddEntry("Scanned", {fx::Value("DisplayName", "Scanned Damaged Program"),
                             fx::Value("UninstallString", scanned + "unins000.exe"),
                             fx::Value("InstallLocation", scanned)});
    return static_cast<int>(std::size(kGoodEntries) + damaged.size() + 1);
}

bool ColourIs(COLORREF p, invfx::Colour c)
{
    const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
    switch (c) {
    case Red: return r > 150 && g < 100 && b < 100;
    case Green: return g > 120 && r < 100 && b < 100;
    case Blue: return b > 150 && r < 100 && g < 100;
    default: return false;
    }
}

// The icon area at the left of a list row, on the screen, shows colour.
bool RowIconShows(HWND list, int index, invfx::Colour colour)
{
    RECT item = {};
    if (SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item)) == LB_ERR) return false;
    const RECT client = app::ClientRectOnScreen(list);
    for (int y = item.top + 4; y < item.top + 20; ++y)
        for (int x = 0; x < 40; ++x)
            if (ColourIs(app::ScreenPixel(client.left + x, client.top + y), colour)) return true;
    return false;
}

}  // namespace

TEST_CASE("damaged icon sources give no icon, in every form of the call")
{
    invfx::Reset();
    Inventory inv;
    for (const invfx::Damaged& d : invfx::MakeDamagedIconSources(kDamaged)) {
        CAPTURE(d.what);
        CHECK(ExtractFileIcon(d.path, 0, true) == nullptr);
        CHECK(ExtractFileIconFrom(d.path, 0, true, false) == nullptr);
        CHECK(ExtractFileIcon(d.path, 0, false) == nullptr);
        CHECK(CountFileIcons(d.path) == 0);
        CHECK(inv.GetIconsCount(d.path) == 0);
    }
    invfx::Reset();
}

TEST_CASE("sound icon sources keep their icons: programs (PE and NE), icon files, found on the search path")
{
    invfx::Reset();
    invfx::MakeFolder(kGood, {invfx::IconExe("green.exe", Green), invfx::Ico("blue.ico", Blue)});
    CHECK(SmallIconColour(kGood + "green.exe") == Green);
    CHECK(SmallIconColour(kGood + "green.exe", 2) == Blue);
    CHECK(CountFileIcons(kGood + "green.exe") == 3);
    CHECK(SmallIconColour(kGood + "blue.ico") == Blue);
    CHECK(CountFileIcons(kGood + "blue.ico") == 1);

    // Wine's notepad has icons; in the 64-bit prefix the one in the Windows
    // folder is a 64-bit program. A bare name is found as the shell finds it.
    for (const std::string& notepad : {invfx::WindowsDir() + "\\notepad.exe", std::string("notepad.exe")}) {
        CAPTURE(notepad);
        CHECK(CountFileIcons(notepad) > 0);
        HICON icon = ExtractFileIcon(notepad, 0, true);
        CHECK(icon != nullptr);
        if (icon) DestroyIcon(icon);
    }
    HICON sixteen = ExtractFileIcon(invfx::SixteenBitIconProgram(), 0, false);
    CHECK(sixteen != nullptr);
    if (sixteen) DestroyIcon(sixteen);
    CHECK(CountFileIcons(invfx::SixteenBitIconProgram()) == 1);
    if (InNt64Prefix()) {
        const std::string image = invfx::WindowsDir() + "\\notepad.exe";
        const std::string bytes = fx::ReadBytes(image);
        REQUIRE(bytes.size() > 0x200);
        const DWORD pe = *reinterpret_cast<const DWORD*>(&bytes[0x3C]);
        CHECK(*reinterpret_cast<const WORD*>(&bytes[pe + 24]) == 0x20B);  // PE32+
    }
    invfx::Reset();
}

TEST_CASE("a list with damaged icon sources builds and every other row keeps its icon")
{
    const int entries = SeedDamagedList();
    {
        lt::MainWindow m;
        REQUIRE(m.grid().Rows() == entries);
        const int name = m.nameCol();
        for (int row = 1; row <= m.grid().Rows(); ++row) {
            const std::string text = m.grid().CellText(row, name);
            CAPTURE(text);
            const int icon = m.grid().CellIcon(row, name);
            invfx::Colour expected = invfx::Other;
            for (const GoodEntry& g : kGoodEntries)
                if (text == g.name) expected = g.colour;
            if (expected == invfx::Other) {
                CHECK(icon == IconGeneric);
            } else {
                HICON h = ImageList_GetIcon(m.grid().ImageList(), icon, ILD_NORMAL);
                CHECK(invfx::ColourOf(h) == expected);
                if (h) DestroyIcon(h);
            }
        }
    }

    // The real program, as the user meets it.
    app::Running r;
    REQUIRE(app::Start(r, InNt64Prefix() ? "debug" : ""));
    REQUIRE(app::WaitListReady(r));
    SetWindowPos(r.main, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
    app::Pause(500);
    HWND list = app::ProgramList(r);
    CHECK(app::ListCount(list) == entries);
    CHECK(app::ExitCode(r) == STILL_ACTIVE);
    for (const GoodEntry& g : kGoodEntries) {
        CAPTURE(g.name);
        int index = -1;
        for (int i = 0; i < app::ListCount(list); ++i)
            if (app::ListText(list, i).compare(0, std::strlen(g.name), g.name) == 0) index = i;
        REQUIRE(index >= 0);
        CHECK(RowIconShows(list, index, g.colour));
    }
    CHECK_FALSE(app::Screenshot(InNt64Prefix() ? "damaged_icons_nt64" : "damaged_icons", r.main).empty());
    CHECK(app::Close(r));
    app::Kill(r);
    invfx::Reset();
    fx::ClearUninstall();
}
