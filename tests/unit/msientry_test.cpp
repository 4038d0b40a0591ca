// Windows Installer entries: the product code in their commands, Remove
// running msiexec /X where the Installer wrote /I, Change keeping its own
// command, and text 60 on screen during the pause that follows it.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "list_support.h"
#include "mainwindow/paneactions.h"
#include "removal_support.h"
#include "services/shell.h"
#include "support/canvas.h"

using act::WaitUntil;
using lt::MainWindow;

namespace {

const std::string kCode = "{5A0C3E1B-7D2F-4C8A-9B61-2E4F8D3C7A10}";

}  // namespace

TEST_CASE("the command that removes an entry: msiexec /X with the product code, else its own")
{
    struct Case {
        std::string command;
        std::string removal;
    };
    const Case cases[] = {
        {"MsiExec.exe /I" + kCode, "MsiExec.exe /X" + kCode},
        {"msiexec /x " + kCode + " /qb", "msiexec /X" + kCode},
        {"\"C:\\WINDOWS\\SYSTEM\\MSIEXEC.EXE\" -i" + kCode, "\"C:\\WINDOWS\\SYSTEM\\MSIEXEC.EXE\" /X" + kCode},
        // No product code, or no msiexec as the program: as it stands.
        {"msiexec /i \"C:\\setup\\product.msi\"", "msiexec /i \"C:\\setup\\product.msi\""},
        {"MsiExec.exe /I{5A0C3E1B-7D2F-4C8A-9B61}", "MsiExec.exe /I{5A0C3E1B-7D2F-4C8A-9B61}"},
        {"C:\\app\\unins000.exe /I" + kCode, "C:\\app\\unins000.exe /I" + kCode},
        {"C:\\tools\\msiexec-helper.exe /I" + kCode, "C:\\tools\\msiexec-helper.exe /I" + kCode},
        {"MsiExec.exe /passive" + kCode, "MsiExec.exe /passive" + kCode},
        {"", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.command);
        CHECK(RemovalCommand(c.command) == c.removal);
    }
    // The product code behind an entry: its command's, else its key name's.
    CHECK(EntryProductCode("Other", "MsiExec.exe /I" + kCode) == kCode);
    CHECK(EntryProductCode(kCode, "C:\\none\\unins.exe") == kCode);
    CHECK(EntryProductCode(kCode + " extra", "C:\\none\\unins.exe") == "");
    CHECK(EntryProductCode("Plain", "C:\\none\\unins.exe") == "");
}

TEST_CASE("Remove, Change/Remove and Delete run msiexec /X; Change runs the entry's own /I")
{
    act::Recorder msiexec("C:\\sorvanta-tests\\msi-tools\\msiexec.exe");
    const std::string command = "\"" + msiexec.path + "\" /I" + kCode;
    struct Case {
        const char* how;
        bool withModify;
        std::string expected;
    };
    for (const Case& c : {Case{"Remove", true, "/X" + kCode}, Case{"ChangeRemove", false, "/X" + kCode},
                          Case{"Delete", true, "/X" + kCode}, Case{"Change", true, "/I" + kCode}}) {
        CAPTURE(c.how);
        DeleteFileA(msiexec.Log().c_str());
        std::vector<fx::Value> v = {fx::Value("DisplayName", "Installer Product"),
                                    fx::Value("UninstallString", command)};
        if (c.withModify) v.push_back(fx::Value("ModifyPath", command));
        lt::Seed({{kCode, v}});
        MainWindow m;
        const std::string how = c.how;
        bool doDefault = true;
        if (how == "Remove") m.w.cmdRemove_Click();
        if (how == "ChangeRemove") m.w.cmdChangeRemove_Click();
        if (how == "Delete") m.w.sGrid_KeyDown(VK_DELETE, 0, doDefault);
        if (how == "Change") m.w.cmdChange_Click();
        REQUIRE(msiexec.WaitStarted());
        const std::string line = msiexec.Starts().at(0);
        CHECK(line.size() >= c.expected.size());
        CHECK(line.compare(line.size() - c.expected.size(), c.expected.size(), c.expected) == 0);
        WaitUntil([&] { return !m.w.tmrInst->Enabled() && !m.w.tmrChange->Enabled(); }, 5000);
        if (m.w.Uninstalling) m.w.cmdFinish_Click();
    }
}

namespace {

// Watches the status label's area on the screen from another thread,
// while the window's own thread sleeps, for Cleanup's dark green.
struct GreenWatch {
    RECT area = {};
    volatile LONG seen = 0;
    DWORD ms = 0;
    DWORD after = 0;  // ms from the start until it was seen
    static bool Green(COLORREF c)
    {
        return GetRValue(c) < 40 && GetGValue(c) > 100 && GetGValue(c) < 160 && GetBValue(c) < 90;
    }
    static DWORD WINAPI Run(void* p)
    {
        GreenWatch& g = *static_cast<GreenWatch*>(p);
        const int w = g.area.right - g.area.left, h = g.area.bottom - g.area.top;
        std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
        BITMAPINFO bi = fx::TopDown32(w, h);
        const DWORD start = GetTickCount();
        while (!g.seen && GetTickCount() - start < g.ms) {
            fx::Canvas canvas(w, h);
            HDC screen = GetDC(nullptr);
            BitBlt(canvas.dc, 0, 0, w, h, screen, g.area.left, g.area.top, SRCCOPY);
            ReleaseDC(nullptr, screen);
            HBITMAP bmp = canvas.Take();
            GetDIBits(canvas.dc, bmp, 0, h, pixels.data(), &bi, DIB_RGB_COLORS);
            DeleteObject(bmp);
            for (DWORD px : pixels)  // 0x00RRGGBB
                if (Green(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF))) g.seen = 1;
            if (g.seen) g.after = GetTickCount() - start;
            Sleep(10);
        }
        return 0;
    }
};

}  // namespace

TEST_CASE("text 60 is on the screen during the pause that follows it")
{
    // No msizap.exe beside the program: Cleanup shows text 60, then pauses
    // 500 ms without pumping messages.
    lt::Seed({{"act-msi", {fx::Value("DisplayName", "Installer Leftover"),
                           fx::Value("UninstallString", "C:\\sorvanta-tests\\none\\msiexec.exe /I" + kCode)}}});
    WindowsInstallerProductInstalled(kCode);  // msi.dll loaded before the watch
    MainWindow m;
    m.w.cmdRemove_Click();
    REQUIRE(m.w.cmdCleanup->Visible());
    m.w.Refresh();
    app::Pause(100);

    GreenWatch watch;
    POINT at = {m.w.lblHelper->Left(), m.w.lblHelper->Top()};
    ClientToScreen(m.w.detPane->Hwnd(), &at);
    watch.area = {at.x, at.y, at.x + m.w.lblHelper->Width(), at.y + m.w.lblHelper->Height()};
    // Long enough for text 60 to show, shorter than its pause.
    watch.ms = 400;
    HANDLE thread = CreateThread(nullptr, 0, GreenWatch::Run, &watch, 0, nullptr);
    REQUIRE(thread);
    m.w.cmdCleanup_Click();
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CAPTURE(watch.after);
    CHECK(watch.seen);
}
