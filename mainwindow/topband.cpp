// The top band: three owner-drawn buttons and the search box's frame,
// composed off-screen on picDraw and copied to the window in one transfer,
// with hover and press tracking by the window's own mouse events.
#include <windows.h>

#include <cmath>
#include <string>

#include "mainwindow/frmAppWiz.h"
#include "platform/runtime.h"

namespace {

// The icons are resources 300 to 302. SetUpTopBand adds them to ImglTop in that order, and
// DrawTopButton picks one by its button number.
constexpr int kFirstTopIcon = 300;
constexpr int kBandHeight = 30;
constexpr int kButtonTop = 2;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 3;
constexpr int kCaptionExtra = 36;  // icon and margins beside the caption
// A left edge this far out takes a button off the band without a separate flag: one that is 116
// wide ends at -1884, so neither drawing nor TopButtonHit reaches the window with it.
constexpr long kOutOfSight = -2000;
// Measured from the top of the whole window, frame included, because tmrButtFix_Timer compares it
// with GetWindowRect and not with client coordinates.
constexpr int kHoverZoneBelowTop = 60;

constexpr COLORREF kHotOverlay = RGB(192, 192, 255);
constexpr COLORREF kPressedOverlay = RGB(128, 128, 128);
constexpr COLORREF kCaptionShadow = RGB(64, 64, 64);
constexpr COLORREF kCaption = RGB(255, 255, 255);
constexpr COLORREF kLeftEdge = RGB(114, 165, 201);
constexpr COLORREF kRightEdge = RGB(138, 215, 143);

// LineTo leaves out its end point, so a height of 30 colours rows 0 to 29. The old pen goes back
// into dc first, as a pen must not be deleted while it is selected.
void VerticalLine(HDC dc, int x, int height, COLORREF color)
{
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    if (!pen) return;
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x, 0, nullptr);
    LineTo(dc, x, height);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Draws bmp onto dc: stretched to (w, h), or at its own size when w is 0.
void DrawBitmap(HDC dc, HBITMAP bmp, int x, int y, int w = 0, int h = 0)
{
    BITMAP bm = {};
    if (!bmp || !GetObjectA(bmp, sizeof bm, &bm)) return;
    HDC src = CreateCompatibleDC(dc);
    if (!src) return;
    HGDIOBJ old = SelectObject(src, bmp);
    if (w == 0) {
        BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    } else {
        SetStretchBltMode(dc, COLORONCOLOR);
        StretchBlt(dc, x, y, w, h, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    }
    SelectObject(src, old);
    DeleteDC(src);
}

// Tints r with a 3 by 3 pixel piece of the colour box, stretched over the whole rectangle. alpha
// is one opacity for all pixels: 0x71 is 113 of 255, so about 44 percent of the tint shows and the
// band stays visible beneath.
void Overlay(HDC dc, ui::PictureBox& color, COLORREF fill, BYTE alpha, const RECT& r)
{
    color.SetBackColor(fill);
    BLENDFUNCTION bf = {AC_SRC_OVER, 0, alpha, 0};
    AlphaBlend(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, color.hDC(), 0, 0, 3, 3, bf);
}

}  // namespace

// All four edges count as inside: a button at Left 2 with Width 116 is hit from x 2 to 118. The
// gap of 3 puts its neighbour at 121, so one point does not hit both.
bool TopButtonHit(const TopButton& b, float x, float y)
{
    return b.Left <= x && x <= b.Left + b.Width && b.Top <= y && y <= b.Top + b.Height;
}

// The search is case-sensitive and matches inside longer words too: any argument containing debug
// in lower case keeps all three buttons on NT-based Windows.
bool HidesInstallActions(DWORD platformId, const std::string& commandLine)
{
    return platformId == VER_PLATFORM_WIN32_NT && commandLine.find("debug") == std::string::npos;
}

// lblSuck serves as the ruler: its width is read after it has been given the caption. A measured
// width of 80 gives a button of 116, and with Left 2 the next one starts at 2 + 116 + 3 = 121.
void frmAppWiz::LayOutTopButton(int Index, long Left)
{
    TopButton& b = TopButtons[Index];
    lblSuck->SetText(b.Caption);
    b.Left = Left;
    b.Top = kButtonTop;
    b.Width = std::lround(lblSuck->Width() + static_cast<double>(kCaptionExtra));
    b.Height = kButtonHeight;
}

// TopButtons is used from index 1. All captions must be set before the layout, because each width
// comes from its caption and each left edge from the button before it.
void frmAppWiz::SetUpTopBand()
{
    for (int i = 1; i <= 3; ++i) TopButtons[i].Caption = Localized(104 + i);

    for (int i = 0; i < 3; ++i) {
        HICON icon = static_cast<HICON>(LoadImageA(ui::AppInstance(), MAKEINTRESOURCEA(kFirstTopIcon + i),
                                                   IMAGE_ICON, ImglTop.IconSizeX(), ImglTop.IconSizeY(),
                                                   LR_DEFAULTCOLOR));
        if (!icon) continue;
        ImglTop.AddFromHandle(icon, 1);
        DestroyIcon(icon);
    }

    LayOutTopButton(1, kButtonTop);
    for (int i = 2; i <= 3; ++i)
        LayOutTopButton(i, TopButtons[i - 1].Left + TopButtons[i - 1].Width + kButtonGap);

    OSVERSIONINFOA vi = {};
    // GetVersionExA fails unless the structure's size is filled in beforehand; after a failure all
    // three buttons keep their places.
    vi.dwOSVersionInfoSize = sizeof vi;
    if (GetVersionExA(&vi) && HidesInstallActions(vi.dwPlatformId, ui::CommandArgs())) {
        // The State of buttons 1 and 3 is left alone, so the loops still visit them, now at places
        // outside the window. Button 2 then moves up to left 2, where button 1 stood.
        TopButtons[1].Left = kOutOfSight;
        TopButtons[3].Left = kOutOfSight;
        LayOutTopButton(2, kButtonTop);
    }
}

// A press first puts the visible buttons back to rest, then marks the one under the pointer as
// pressed. A press that hits no button asks for no repaint.
void frmAppWiz::Form_MouseDown(int /*Button*/, int /*Shift*/, float X, float Y)
{
    bool repaint = false;
    for (int i = 1; i <= 3; ++i) {
        TopButton& b = TopButtons[i];
        if (b.State != -1) b.State = 0;
        if (TopButtonHit(b, X, Y)) {
            repaint = true;
            if (b.State != -1) b.State = 2;
        }
    }
    if (repaint) PaintTopBand();
}

void frmAppWiz::Form_MouseMove(int Button, int /*Shift*/, float X, float Y)
{
    // A held button keeps the pressed look while the pointer is dragged.
    if (Button != 0) return;
    bool changed = false;
    for (int i = 1; i <= 3; ++i) {
        TopButton& b = TopButtons[i];
        if (b.State == -1) continue;
        // With no mouse button held, a visible button is either hovered (1) or at rest (0).
        // Comparing before storing keeps a pointer that moves within one button from repainting
        // the band at every step.
        const long wanted = TopButtonHit(b, X, Y) ? 1 : 0;
        if (b.State != wanted) {
            b.State = wanted;
            changed = true;
        }
    }
    if (changed) PaintTopBand();
}

void frmAppWiz::Form_MouseUp(int /*Button*/, int /*Shift*/, float X, float Y)
{
    bool repaint = false;
    for (int i = 1; i <= 3; ++i) {
        TopButton& b = TopButtons[i];
        const bool hidden = b.State == -1;
        if (!hidden && b.State != 0) {
            // Cleared before the action starts: the action may open a dialog, and a Form_Paint
            // that arrives meanwhile should draw the button at rest. The explicit repaint below
            // waits until the action has returned.
            b.State = 0;
            repaint = true;
        }
        if (!TopButtonHit(b, X, Y)) continue;
        repaint = true;
        if (hidden) continue;
        switch (i) {
        case 1: InstallNewProgram(); break;
        case 2: WindowsComponents(); break;
        case 3: RollbackInstallation(); break;
        }
    }
    if (repaint) PaintTopBand();
}

void frmAppWiz::tmrButtFix_Timer()
{
    // The pointer can leave the band without a mouse message reaching us.
    POINT pt = {};
    RECT r = {};
    if (!GetCursorPos(&pt) || !GetWindowRect(Hwnd(), &r)) return;
    const bool outside = pt.x < r.left || pt.x > r.right || pt.y < r.top || pt.y > r.top + kHoverZoneBelowTop;
    if (!outside) return;
    for (int i = 1; i <= 3; ++i) {
        if (TopButtons[i].State == 1) {
            // Point (0, 0) lies above the top edge of 2 that the three buttons share, so this
            // made-up move ends the hover and repaints. If the sole active button is a pressed
            // one, the timer does nothing and the release clears it.
            Form_MouseMove(0, 0, 0, 0);
            return;
        }
    }
}

void frmAppWiz::Form_Paint()
{
    PaintTopBand();
}

// Works from back to front, since each step covers the one before: background, edges, buttons,
// search frame and its icon. The final copy is as high as sGrid->Top(), so it stops where the list
// begins.
void frmAppWiz::PaintTopBand()
{
    HDC dc = picDraw->hDC();
    if (!dc) return;
    const int width = ScaleWidth();

    DrawBitmap(dc, TopBandPicture, 0, 0, width, kBandHeight);
    VerticalLine(dc, 0, kBandHeight, kLeftEdge);
    VerticalLine(dc, width - 1, kBandHeight, kRightEdge);
    for (int i = 1; i <= 3; ++i) DrawTopButton(i, TopButtons[i].State, TopButtons[i].Caption);

    const RECT box = {shpSearch->Left(), shpSearch->Top(), shpSearch->Left() + shpSearch->Width(),
                      shpSearch->Top() + shpSearch->Height()};
    if (HBRUSH fill = CreateSolidBrush(ui::ResolveColor(lblSearch->BackColor()))) {
        FillRect(dc, &box, fill);
        DeleteObject(fill);
    }
    if (HBRUSH frame = CreateSolidBrush(ui::ResolveColor(shpSearch->BorderColor))) {
        FrameRect(dc, &box, frame);
        DeleteObject(frame);
    }
    DrawBitmap(dc, imgSearch->Picture(), imgSearch->Left(), imgSearch->Top());

    if (HDC screen = GetDC(Hwnd())) {
        BitBlt(screen, 0, 0, width, sGrid->Top(), dc, 0, 0, SRCCOPY);
        ReleaseDC(Hwnd(), screen);
    }
}

// State selects the look: -1 draws nothing, 0 is plain, 1 is hovered and 2 is pressed. Icon and
// caption are placed relative to left and top, so they sink together with a pressed button.
void frmAppWiz::DrawTopButton(int Index, long State, const std::string& Caption)
{
    if (State == -1) return;
    HDC dc = picDraw->hDC();
    const TopButton& b = TopButtons[Index];
    // A pressed button sinks by one pixel.
    const long left = State == 2 ? b.Left + 1 : b.Left;
    const long top = State == 2 ? b.Top + 1 : b.Top;
    const RECT r = {left, top, left + b.Width, top + b.Height};
    if (State == 1) Overlay(dc, *picColor, kHotOverlay, 0x71, r);
    if (State == 2) Overlay(dc, *picColor, kPressedOverlay, 0x70, r);

    ImglTop.DrawImage(Index, dc, left + 3, top + 1);

    ui::Font bold = picDraw->GetFont();
    if (!bold.Bold) {
        bold.Bold = true;
        picDraw->SetFont(bold);
    }
    HFONT font = bold.Create();
    if (!font) return;
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    // The dark copy goes first, one pixel to the right and below; the white caption then covers
    // all but its edge, which remains as a shadow.
    SetTextColor(dc, kCaptionShadow);
    TextOutA(dc, left + 32, top + 6, Caption.c_str(), static_cast<int>(Caption.size()));
    SetTextColor(dc, kCaption);
    TextOutA(dc, left + 31, top + 5, Caption.c_str(), static_cast<int>(Caption.size()));
    SelectObject(dc, old);
    DeleteObject(font);
}
