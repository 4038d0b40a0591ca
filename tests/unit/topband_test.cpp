// The top band: hit tests, button layout, press/hover tracking by real
// window messages, the hover fix, hiding by width, the NT-family rule and
// the painted band.
#include <doctest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "mainwindow_support.h"

namespace {

// Drives a real main window with mouse messages, resizes and direct calls, then checks the State
// of its three band buttons: 0 normal, 1 hot, 2 pressed, -1 hidden. The tests that open a window
// call mw::Clean() first and read positions from the live buttons, because caption widths depend
// on text and font. Painting tests read pixels of the off-screen band and compare them with
// colours computed here. The NT rule is tested through a child process, which is tied to its
// parent by an environment variable and the order of fields in a text file.
struct States {
    long s1, s2, s3;
};

States StatesOf(const frmAppWiz& w)
{
    return {w.TopButtons[1].State, w.TopButtons[2].State, w.TopButtons[3].State};
}

// Takes one snapshot and compares it with CHECK, so a mismatch in one button still lets the other
// two be reported.
void CheckStates(const frmAppWiz& w, States want)
{
    States got = StatesOf(w);
    CHECK(got.s1 == want.s1);
    CHECK(got.s2 == want.s2);
    CHECK(got.s3 == want.s3);
}

POINT Centre(const TopButton& b)
{
    return POINT{b.Left + b.Width / 2, b.Top + b.Height / 2};
}

// Measures the caption apart from the window's own layout code, so the width check compares two
// separate results.
int CaptionWidth(const std::string& text, int charset)
{
    HDC dc = GetDC(nullptr);
    // 825 is 8.25 points in hundredths, and 7200 is 72 points per inch in the same unit. At 96 dpi
    // this gives 825 * 96 / 7200 = 11. The minus sign asks for character height instead of cell
    // height.
    HFONT f = CreateFontA(-MulDiv(825, GetDeviceCaps(dc, LOGPIXELSY), 7200), 0, 0, 0, FW_BOLD, 0, 0, 0,
                          static_cast<DWORD>(charset), 0, 0, 0, 0, "Tahoma");
    HGDIOBJ old = SelectObject(dc, f);
    SIZE sz = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &sz);
    // The font has to leave the device context before it can be deleted; the measured size is
    // already in sz.
    SelectObject(dc, old);
    DeleteObject(f);
    ReleaseDC(nullptr, dc);
    return sz.cx;
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Mixes each channel by alpha out of 255 and drops the fraction. With source 192, background 114
// and alpha 113 it is (192 * 113 + 114 * 142) / 255 = 148. Callers compare through Near because
// the painter may round differently.
COLORREF Blend(COLORREF src, COLORREF dst, int alpha)
{
    auto mix = [alpha](int s, int d) { return (s * alpha + d * (255 - alpha)) / 255; };
    return RGB(mix(GetRValue(src), GetRValue(dst)), mix(GetGValue(src), GetGValue(dst)),
               mix(GetBValue(src), GetBValue(dst)));
}

// The variable holds the path of the file the child writes, and its mere presence turns the probe
// on.
const char* kChildVar = "SORVANTA_TOPBAND_CHILD";

// Wine's reported version for processes started from now on; set back to
// Windows 98 however the test ends.
struct WineVersion {
    explicit WineVersion(const char* version) { fx::SetString(HKEY_CURRENT_USER, "Software\\Wine", "Version", version); }
    // A failed REQUIRE throws, so unwinding still gets here. The value written is fixed, not the
    // one found before.
    ~WineVersion() { fx::SetString(HKEY_CURRENT_USER, "Software\\Wine", "Version", "win98"); }
};

}  // namespace

TEST_CASE("a point on a button's edge is inside, a point beside it is not")
{
    // Covers x 10 to 110 and y 2 to 28, both ends included. The fractional cases matter: 110.1 cut
    // down to a whole number would be 110 and count as a hit.
    const TopButton b{10, 2, 100, 26, 0, ""};
    struct Case {
        float x, y;
        bool in;
    } cases[] = {
        {10, 2, true},     {110, 28, true},   {110, 2, true},  {10, 28, true},    {60, 15, true},
        {9.9f, 15, false}, {110.1f, 15, false}, {60, 1.9f, false}, {60, 28.1f, false}, {-5, -5, false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.x);
        CAPTURE(c.y);
        CHECK(TopButtonHit(b, c.x, c.y) == c.in);
    }
}

TEST_CASE("install and rollback give way only on the NT family without debug")
{
    // On NT the lower-case letters "debug" anywhere in the command line keep the actions, even
    // inside "/nodebug"; "DEBUG" does not. On the other platforms the command line makes no
    // difference.
    struct Case {
        DWORD platform;
        const char* commandLine;
        bool hides;
    } cases[] = {
        {VER_PLATFORM_WIN32_NT, "\"C:\\sorvanta.exe\"", true},
        {VER_PLATFORM_WIN32_NT, "\"C:\\sorvanta.exe\" debug", false},
        {VER_PLATFORM_WIN32_NT, "sorvanta.exe /xdebugx", false},
        {VER_PLATFORM_WIN32_NT, "sorvanta.exe /nodebug", false},
        {VER_PLATFORM_WIN32_NT, "sorvanta.exe DEBUG", true},
        {VER_PLATFORM_WIN32_NT, "sorvanta.exe Debug", true},
        {VER_PLATFORM_WIN32_WINDOWS, "sorvanta.exe", false},
        {VER_PLATFORM_WIN32_WINDOWS, "sorvanta.exe debug", false},
        {VER_PLATFORM_WIN32s, "sorvanta.exe", false},
    };
    for (const Case& c : cases) {
        CAPTURE(c.commandLine);
        CHECK(HidesInstallActions(c.platform, c.commandLine) == c.hides);
    }
}

TEST_CASE("the buttons stand side by side, each as wide as its bold caption plus 36")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    const int charset = w.GetFont().Charset;
    for (int i = 1; i <= 3; ++i) {
        const TopButton& b = w.TopButtons[i];
        CAPTURE(i);
        CHECK(b.Caption == w.Localized(104 + i));
        CHECK(!b.Caption.empty());
        CHECK(b.Width == CaptionWidth(b.Caption, charset) + 36);
        CHECK(b.Top == 2);
        CHECK(b.Height == 26);
        CHECK(b.State == 0);
    }
    CHECK(w.TopButtons[1].Left == 2);
    // Left plus Width is itself still a hit, so a step of 3 leaves two free pixels. A first button
    // 100 wide ends at 102 and the second starts at 105, with 103 and 104 between them.
    CHECK(w.TopButtons[2].Left == w.TopButtons[1].Left + w.TopButtons[1].Width + 3);
    CHECK(w.TopButtons[3].Left == w.TopButtons[2].Left + w.TopButtons[2].Width + 3);
    CHECK(w.ImglTop.ImageCount() == 3);

    SUBCASE("the gap between two buttons belongs to neither")
    {
        const TopButton& b1 = w.TopButtons[1];
        const TopButton& b2 = w.TopButtons[2];
        const float y = 15;
        CHECK(TopButtonHit(b1, static_cast<float>(b1.Left + b1.Width), y));
        for (long x = b1.Left + b1.Width + 1; x < b2.Left; ++x) {
            CHECK_FALSE(TopButtonHit(b1, static_cast<float>(x), y));
            CHECK_FALSE(TopButtonHit(b2, static_cast<float>(x), y));
        }
        CHECK(TopButtonHit(b2, static_cast<float>(b2.Left), y));
    }
}

TEST_CASE("press, drag, hover and release change the buttons' looks")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    const HWND h = mwin.hwnd();
    const POINT c1 = Centre(w.TopButtons[1]), c2 = Centre(w.TopButtons[2]), c3 = Centre(w.TopButtons[3]);
    // The last free pixel before the second button: with a right edge of 102 and the next button
    // at 105, this is 104.
    const int gapX = w.TopButtons[1].Left + w.TopButtons[1].Width + 2;
    const int spaceX = (w.TopButtons[3].Left + w.TopButtons[3].Width + w.shpSearch->Left()) / 2;

    mw::Mouse(h, WM_LBUTTONDOWN, MK_LBUTTON, c2.x, c2.y);
    CheckStates(w, {0, 2, 0});
    // Dragged with the button held: the pressed look stays.
    mw::Mouse(h, WM_MOUSEMOVE, MK_LBUTTON, c3.x, c3.y);
    CheckStates(w, {0, 2, 0});
    mw::Mouse(h, WM_MOUSEMOVE, MK_LBUTTON, spaceX, 15);
    CheckStates(w, {0, 2, 0});
    // Released on free band space: a release over a button would run its action.
    mw::Mouse(h, WM_LBUTTONUP, 0, spaceX, 15);
    CheckStates(w, {0, 0, 0});

    // A move whose key flags are 0 counts as hovering, unlike the drags above that carry
    // MK_LBUTTON.
    mw::Mouse(h, WM_MOUSEMOVE, 0, c1.x, c1.y);
    CheckStates(w, {1, 0, 0});
    mw::Mouse(h, WM_MOUSEMOVE, 0, gapX, 15);
    CheckStates(w, {0, 0, 0});
    mw::Mouse(h, WM_MOUSEMOVE, 0, c3.x, c3.y);
    CheckStates(w, {0, 0, 1});
    // A press elsewhere clears the hot one.
    mw::Mouse(h, WM_LBUTTONDOWN, MK_LBUTTON, spaceX, 15);
    CheckStates(w, {0, 0, 0});
    mw::Mouse(h, WM_LBUTTONUP, 0, spaceX, 15);
    CheckStates(w, {0, 0, 0});

    // doctest runs the test case again from the top for each subcase, so both start with a new
    // window and all states back at 0.
    SUBCASE("the right and the middle button press as the left one does")
    {
        mw::Mouse(h, WM_RBUTTONDOWN, MK_RBUTTON, c1.x, c1.y);
        CheckStates(w, {2, 0, 0});
        mw::Mouse(h, WM_RBUTTONUP, 0, spaceX, 15);
        CheckStates(w, {0, 0, 0});
        mw::Mouse(h, WM_MBUTTONDOWN, MK_MBUTTON, c3.x, c3.y);
        CheckStates(w, {0, 0, 2});
        mw::Mouse(h, WM_MBUTTONUP, 0, spaceX, 15);
        CheckStates(w, {0, 0, 0});
    }
    SUBCASE("moving from one button to the next hands the hot look on")
    {
        mw::Mouse(h, WM_MOUSEMOVE, 0, c1.x, c1.y);
        mw::Mouse(h, WM_MOUSEMOVE, 0, c2.x, c2.y);
        CheckStates(w, {0, 1, 0});
        // A pressed button that the pointer leaves without a held button.
        mw::Mouse(h, WM_LBUTTONDOWN, MK_LBUTTON, c2.x, c2.y);
        // Without a button flag the move ends the pressed look on the second button and makes the
        // third hot, although no release message came.
        mw::Mouse(h, WM_MOUSEMOVE, 0, c3.x, c3.y);
        CheckStates(w, {0, 0, 1});
    }
}

TEST_CASE("the hover fix clears a hot button once the pointer has left the zone")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    const HWND h = mwin.hwnd();
    // Keeps room to the left of and above the window, so that the outside points are real screen
    // positions the cursor can reach. SWP_NOSIZE makes the two zero sizes irrelevant.
    SetWindowPos(h, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r = {};
    GetWindowRect(h, &r);
    const POINT c1 = Centre(w.TopButtons[1]);

    // The zone: the window's width, from its outer top edge 60 pixels down.
    struct Case {
        const char* where;
        POINT at;
        bool cleared;
    } cases[] = {
        {"left of the window", {r.left - 1, r.top + 10}, true},
        {"on the left edge", {r.left, r.top + 10}, false},
        {"right of the window", {r.right + 1, r.top + 10}, true},
        {"on the right edge", {r.right, r.top + 10}, false},
        {"above the window", {r.left + 50, r.top - 1}, true},
        {"60 pixels below the top", {r.left + 50, r.top + 60}, false},
        {"61 pixels below the top", {r.left + 50, r.top + 61}, true},
    };
    for (const Case& c : cases) {
        CAPTURE(c.where);
        REQUIRE(SetCursorPos(c.at.x, c.at.y));
        // The message claims a hover over button 1 while the real cursor stands elsewhere. That
        // makes the button hot in every case, so only the cursor position decides what the timer
        // call does.
        mw::Mouse(h, WM_MOUSEMOVE, 0, c1.x, c1.y);
        REQUIRE(w.TopButtons[1].State == 1);
        w.tmrButtFix_Timer();
        CHECK((w.TopButtons[1].State == 0) == c.cleared);
        // Client point 0,0 lies outside button 1, which starts at 2,2, so a hover that was kept
        // ends before the next case.
        mw::Mouse(h, WM_MOUSEMOVE, 0, 0, 0);
    }

    SUBCASE("the window's own timer does it within 150 ms")
    {
        REQUIRE(SetCursorPos(r.left - 20, r.top + 10));
        app::Pause(50);
        mw::Mouse(h, WM_MOUSEMOVE, 0, c1.x, c1.y);
        REQUIRE(w.TopButtons[1].State == 1);
        app::Pause(400);
        CheckStates(w, {0, 0, 0});
    }
    SUBCASE("a pressed button is left alone")
    {
        REQUIRE(SetCursorPos(r.left - 20, r.top + 10));
        mw::Mouse(h, WM_LBUTTONDOWN, MK_LBUTTON, c1.x, c1.y);
        // The cursor is outside the zone here too, so only the state differs from the cleared
        // cases: 1 is reset, 2 stays.
        w.tmrButtFix_Timer();
        CheckStates(w, {2, 0, 0});
    }
}

TEST_CASE("buttons give way to the search box as the window narrows and come back")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    // Needed before the narrow sizes below; the REQUIREs on ScaleWidth confirm that each width was
    // really reached.
    mwin.DropMinimumSize();
    const HWND h = mwin.hwnd();
    // Button i is hidden once W - 143 < its right edge + 5.
    long threshold[4] = {};
    // The smallest width at which button i still shows. With a right edge of 300 it is 448: 448 -
    // 143 = 305 is not below 305, but at 447 the result 304 is, and the button hides.
    for (int i = 1; i <= 3; ++i) threshold[i] = w.TopButtons[i].Left + w.TopButtons[i].Width + 5 + 143;

    // Goes from the rightmost button to the left, so the window keeps shrinking and the buttons
    // hidden earlier must stay at -1.
    for (int i = 3; i >= 1; --i) {
        CAPTURE(i);
        mw::SetClientSize(h, threshold[i], 400);
        REQUIRE(w.ScaleWidth() == threshold[i]);
        CHECK(w.TopButtons[i].State == 0);
        mw::SetClientSize(h, threshold[i] - 1, 400);
        REQUIRE(w.ScaleWidth() == threshold[i] - 1);
        for (int j = 1; j <= 3; ++j) CHECK(w.TopButtons[j].State == (j >= i ? -1 : 0));
    }

    SUBCASE("a hidden button never turns hot or pressed")
    {
        // The loop ended with all three hidden; this width brings back the first two and leaves
        // only the third hidden. Its position can still be used to aim the mouse.
        mw::SetClientSize(h, threshold[3] - 1, 400);
        const POINT c3 = Centre(w.TopButtons[3]);
        mw::Mouse(h, WM_MOUSEMOVE, 0, c3.x, c3.y);
        CHECK(w.TopButtons[3].State == -1);
        mw::Mouse(h, WM_LBUTTONDOWN, MK_LBUTTON, c3.x, c3.y);
        CHECK(w.TopButtons[3].State == -1);
        mw::Mouse(h, WM_LBUTTONUP, 0, c3.x, c3.y);
        CheckStates(w, {0, 0, -1});
    }

    // Widened again, every button is back in its normal look.
    mw::Mouse(h, WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    // After the subcase button 1 is showing again and 5,5 lies on it, so it is pressed when the
    // resize comes. The new layout must reset that state as well as the hidden one.
    mw::SetClientSize(h, 638, 528);
    CheckStates(w, {0, 0, 0});
}

TEST_CASE("nt child probe")
{
    // Runs only when the test below starts this program again as a child.
    const char* out = std::getenv(kChildVar);
    // In an ordinary run the variable is absent and the test passes without checking anything.
    if (!out) return;
    mw::Clean();
    mw::Window mwin;
    OSVERSIONINFOA vi = {};
    // GetVersionExA fails unless the structure's size is filled in first.
    vi.dwOSVersionInfoSize = sizeof vi;
    GetVersionExA(&vi);
    std::ofstream f(out);
    f << vi.dwPlatformId;
    // The parent reads these values by position: platform, then Left and State for each button,
    // then Width, Top and Height of the second. A change here needs the same change in its read.
    for (int i = 1; i <= 3; ++i) f << ' ' << mwin.w.TopButtons[i].Left << ' ' << mwin.w.TopButtons[i].State;
    f << ' ' << mwin.w.TopButtons[2].Width << ' ' << mwin.w.TopButtons[2].Top << ' ' << mwin.w.TopButtons[2].Height;
}

TEST_CASE("on the NT family only Windows Components shows, unless the command line says debug")
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    // The program's path is part of the child's command line, so a folder or file name with
    // "debug" in it would switch the rule off in every case.
    REQUIRE(std::string(self).find("debug") == std::string::npos);
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    const std::string out = std::string(temp) + "sorvanta_nt_probe.txt";

    // The width of Windows Components alone, as laid out here (Windows 98).
    long width2 = 0;
    {
        mw::Clean();
        mw::Window mwin;
        width2 = mwin.w.TopButtons[2].Width;
    }

    // Comes after the width was measured and must outlive the loop, since the children pick up the
    // version when they start.
    WineVersion xp("winxp");
    SetEnvironmentVariableA(kChildVar, out.c_str());
    struct Case {
        const char* args;
        bool onlyComponents;
    } cases[] = {{"", true}, {"debug", false}, {"/xdebugy", false}, {"DEBUG", true}};
    for (const Case& c : cases) {
        CAPTURE(c.args);
        // Removes the previous child's answer, so a child that writes nothing cannot pass on old
        // values.
        DeleteFileA(out.c_str());
        // The -tc filter limits the child to the probe; the case's own argument follows it and is
        // there for the debug rule to find.
        std::string cmd = std::string("\"") + self + "\" \"-tc=nt child probe\" " + c.args;
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        REQUIRE(CreateProcessA(self, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        // A CHECK, not a REQUIRE, so that both handles are closed even after a timeout.
        CHECK(WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);

        std::ifstream f(out);
        long platform = 0, l1 = 0, s1 = 0, l2 = 0, s2 = 0, l3 = 0, s3 = 0, w2 = 0, t2 = 0, h2 = 0;
        // All ten numbers must be read; a missing or cut-off file fails here and not later as
        // misleading zeros.
        REQUIRE(static_cast<bool>(f >> platform >> l1 >> s1 >> l2 >> s2 >> l3 >> s3 >> w2 >> t2 >> h2));
        REQUIRE(platform == VER_PLATFORM_WIN32_NT);
        if (c.onlyComponents) {
            CHECK(l1 == -2000);
            CHECK(l3 == -2000);
            // With the first button moved away, the second takes the leftmost place but keeps its
            // usual width.
            CHECK(l2 == 2);
            CHECK(w2 == width2);
            CHECK(t2 == 2);
            CHECK(h2 == 26);
            // Far outside, they are never taken for being too close to the search box.
            CHECK(s1 == 0);
            CHECK(s3 == 0);
        } else {
            CHECK(l1 == 2);
            CHECK(l2 > l1);
            CHECK(l3 > l2);
        }
        CHECK(s2 == 0);
    }
    // Null removes the variable, so processes started later do not inherit it.
    SetEnvironmentVariableA(kChildVar, nullptr);
    DeleteFileA(out.c_str());
}

TEST_CASE("the band is painted off-screen and copied to the window")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    const HWND h = mwin.hwnd();
    HDC band = w.picDraw->hDC();
    REQUIRE(band != nullptr);
    const int width = w.ScaleWidth();
    w.PaintTopBand();

    CHECK(GetPixel(band, 0, 15) == RGB(114, 165, 201));
    // The outermost columns have border colours of their own, which is why the gradient is sampled
    // one pixel further in.
    CHECK(GetPixel(band, width - 1, 15) == RGB(138, 215, 143));
    // The gradient's ends, below the buttons.
    CHECK(Near(GetPixel(band, 1, 29), RGB(82, 134, 161), 4));
    CHECK(Near(GetPixel(band, width - 2, 29), RGB(82, 159, 87), 4));

    const RECT frame = {w.shpSearch->Left(), w.shpSearch->Top(), w.shpSearch->Left() + w.shpSearch->Width(),
                        w.shpSearch->Top() + w.shpSearch->Height()};
    // The same 143 as in the hiding rule: at a width of 638 the frame starts at 495.
    CHECK(frame.left == width - 143);
    CHECK(GetPixel(band, frame.left, frame.top + 10) == RGB(128, 128, 0));
    CHECK(GetPixel(band, frame.left + 5, frame.top) == RGB(128, 128, 0));
    CHECK(GetPixel(band, frame.left + 5, frame.top + 5) == RGB(255, 255, 255));

    SUBCASE("the search glyph sits unscaled at its place")
    {
        HBITMAP glyph = w.imgSearch->Picture();
        REQUIRE(glyph != nullptr);
        BITMAP bm = {};
        GetObjectA(glyph, sizeof bm, &bm);
        CHECK(bm.bmWidth == 16);
        CHECK(bm.bmHeight == 19);
        HDC mem = CreateCompatibleDC(band);
        HGDIOBJ old = SelectObject(mem, glyph);
        // Counts the mismatches so that a wrong glyph gives one failure and not up to 16 * 19 =
        // 304.
        int differing = 0;
        for (int y = 0; y < bm.bmHeight; ++y)
            for (int x = 0; x < bm.bmWidth; ++x)
                if (GetPixel(mem, x, y) != GetPixel(band, w.imgSearch->Left() + x, w.imgSearch->Top() + y))
                    ++differing;
        // The bitmap belongs to the window's image, so it is only taken out of the context and not
        // deleted.
        SelectObject(mem, old);
        DeleteDC(mem);
        CHECK(differing == 0);
    }
    SUBCASE("captions are white with a dark shadow")
    {
        const TopButton& b = w.TopButtons[1];
        // Only exact colours count, so smoothed edge pixels are left out. The limits of 20 ask for
        // visible text without depending on the caption's wording.
        int white = 0, shadow = 0;
        for (long y = b.Top + 5; y < b.Top + b.Height; ++y)
            for (long x = b.Left + 31; x < b.Left + b.Width; ++x) {
                COLORREF c = GetPixel(band, x, y);
                if (c == RGB(255, 255, 255)) ++white;
                if (c == RGB(64, 64, 64)) ++shadow;
            }
        CHECK(white > 20);
        CHECK(shadow > 20);
    }
    SUBCASE("hot and pressed buttons are blended over the band")
    {
        const TopButton& b = w.TopButtons[1];
        // Right of the caption, on the button's top row: only band and overlay.
        const int x = b.Left + b.Width - 2, y = b.Top;
        // Both samples must be taken before the first mouse message, because they are the
        // background for the expected blends and the result expected after the release.
        const COLORREF plain = GetPixel(band, x, y);
        const COLORREF plainEdge = GetPixel(band, b.Left, y + 1);
        const POINT c = Centre(b);
        mw::Mouse(h, WM_MOUSEMOVE, 0, c.x, c.y);
        // 0x71 is 113 of 255, so a background red of 114 becomes 148 under the hot colour's 192.
        CHECK(Near(GetPixel(band, x, y), Blend(RGB(192, 192, 255), plain, 0x71), 2));
        mw::Mouse(h, WM_LBUTTONDOWN, MK_LBUTTON, c.x, c.y);
        // One pixel right and down: the top row and the left column stay plain
        // (the band is a horizontal gradient, so every row matches).
        CHECK(GetPixel(band, x, y) == plain);
        CHECK(GetPixel(band, b.Left, y + 1) == plainEdge);
        // 0x70 is 112 of 255: a background red of 114 gives (128 * 112 + 114 * 143) / 255 = 120.
        CHECK(Near(GetPixel(band, x, y + 1), Blend(RGB(128, 128, 128), plain, 0x70), 2));
        // Released on free band space, so that no action runs.
        const int spaceX = (w.TopButtons[3].Left + w.TopButtons[3].Width + w.shpSearch->Left()) / 2;
        mw::Mouse(h, WM_LBUTTONUP, 0, spaceX, 15);
        CHECK(GetPixel(band, x, y) == plain);
    }
    SUBCASE("the window shows what was composed")
    {
        // Repaints and waits briefly before the window's own pixels are read; the band starts at
        // client 0,0, so the same coordinates serve for both.
        w.Refresh();
        app::Pause(50);
        HDC screen = GetDC(h);
        CHECK(GetPixel(screen, 0, 15) == RGB(114, 165, 201));
        CHECK(GetPixel(screen, w.shpSearch->Left(), w.shpSearch->Top() + 10) == RGB(128, 128, 0));
        ReleaseDC(h, screen);
    }
}
