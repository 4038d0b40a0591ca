// The picture box: a child window with a persistent image.
#include "platform/form.h"
#include "platform/runtime.h"

namespace ui {

namespace {

const char kBoxClass[] = "SorvantaPictureBox";

}  // namespace

PictureBox::PictureBox(Form& f, std::string name, Control* container, int index)
    : Control(f, Kind::PictureBox, std::move(name), index, container)
{
    // hDC() is usable from the start, before the window exists.
    EnsureImage();
}

PictureBox::~PictureBox()
{
    if (memDC_) {
        if (oldBmp_) SelectObject(memDC_, oldBmp_);
        if (oldFont_) SelectObject(memDC_, oldFont_);
        DeleteDC(memDC_);
    }
    if (memBmp_) DeleteObject(memBmp_);
}

void PictureBox::Create()
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = BoxProc;
        wc.hInstance = AppInstance();
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kBoxClass;
        registered = RegisterClassA(&wc) != 0;
        if (!registered) return;
    }
    // Tab reaches the controls inside the box.
    CreateChildWindow(kBoxClass, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, this);
    EnsureImage();
}

void PictureBox::EnsureImage()
{
    int w = width_ > 0 ? width_ : 1;
    int h = height_ > 0 ? height_ : 1;
    if (memDC_ && w == imgW_ && h == imgH_) return;
    HDC screen = GetDC(nullptr);
    if (!screen) return;
    if (!memDC_) memDC_ = CreateCompatibleDC(screen);
    HBITMAP bmp = memDC_ ? CreateCompatibleBitmap(screen, w, h) : nullptr;
    ReleaseDC(nullptr, screen);
    if (!bmp) return;
    // What was drawn stays when the box changes its size; only the area
    // that is new gets the background.
    const bool kept = memBmp_ && CopyImageInto(bmp, w, h);
    HGDIOBJ prev = SelectObject(memDC_, bmp);
    if (!oldBmp_) oldBmp_ = prev;
    if (memBmp_) DeleteObject(memBmp_);
    memBmp_ = bmp;
    imgW_ = w;
    imgH_ = h;
    if (!oldFont_) oldFont_ = SelectObject(memDC_, FontHandle());
    SetBkColor(memDC_, ResolveColor(back_));
    SetTextColor(memDC_, ResolveColor(fore_));
    if (kept) {
        if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
    } else {
        Cls();
    }
}

bool PictureBox::CopyImageInto(HBITMAP bmp, int w, int h)
{
    HDC dc = CreateCompatibleDC(memDC_);
    if (!dc) return false;
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all = {0, 0, w, h};
    FillRect(dc, &all, BackBrush());
    const bool ok = BitBlt(dc, 0, 0, imgW_ < w ? imgW_ : w, imgH_ < h ? imgH_ : h, memDC_, 0, 0, SRCCOPY) != 0;
    SelectObject(dc, old);
    DeleteDC(dc);
    return ok;
}

void PictureBox::ApplyFont()
{
    // The image's DC draws in the box's font; it must let go of the old one
    // before that is deleted.
    HFONT old = hfont_;
    hfont_ = font_.Create();
    if (memDC_) {
        HGDIOBJ prev = SelectObject(memDC_, hfont_);
        if (!oldFont_) oldFont_ = prev;
    }
    if (hwnd_) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), FALSE);
    if (old) DeleteObject(old);
}

void PictureBox::Move(int left, int top, int width, int height)
{
    bool sized = width != width_ || height != height_;
    Control::Move(left, top, width, height);
    if (!sized) return;
    EnsureImage();
    if (Resize) {
        auto resize = Resize;
        resize();
    }
}

void PictureBox::SetBackColor(COLORREF c)
{
    Control::SetBackColor(c);
    if (memDC_) SetBkColor(memDC_, ResolveColor(back_));
    Cls();
}

void PictureBox::Cls()
{
    if (!memDC_) return;
    RECT r = {0, 0, imgW_, imgH_};
    FillRect(memDC_, &r, BackBrush());
    if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void PictureBox::Render(HDC dc)
{
    if (memDC_) BitBlt(dc, 0, 0, imgW_, imgH_, memDC_, 0, 0, SRCCOPY);
    form_.PaintChildren(this, dc);
}

void PictureBox::Refresh()
{
    // Inside the box's own paint the image is copied right after.
    if (hwnd_ && !inPaint_) RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

LRESULT CALLBACK PictureBox::BoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    PictureBox* box = nullptr;
    if (msg == WM_NCCREATE) {
        box = static_cast<PictureBox*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG>(box));
        if (box) box->hwnd_ = hwnd;
    } else {
        box = reinterpret_cast<PictureBox*>(GetWindowLongA(hwnd, GWL_USERDATA));
    }
    if (!box) return DefWindowProcA(hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
        SetWindowLongA(hwnd, GWL_USERDATA, 0);
        box->hwnd_ = nullptr;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    if (box->form_.inDestructor_) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return box->BoxMessage(msg, wParam, lParam);
}

LRESULT PictureBox::BoxMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = hwnd_;
    LRESULT result = 0;
    switch (msg) {
    case WM_ERASEBKGND:
        // The image covers everything; shown at once, an uncovered area
        // never waits for the paint.
        if (hwnd_ && !inPaint_) Render(reinterpret_cast<HDC>(wParam));
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        inPaint_ = true;
        if (Paint) {
            auto paint = Paint;
            paint();
        }
        inPaint_ = false;
        if (hwnd_) Render(hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONUP:
        if (form_.ContainerMessage(this, hwnd, msg, wParam, lParam, &result)) return result;
        if (Click) {
            auto click = Click;
            click();
        }
        return 0;
    default:
        if (form_.ContainerMessage(this, hwnd, msg, wParam, lParam, &result)) return result;
        break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace ui
