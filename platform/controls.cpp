// The simple controls: windowless label, image, shape and line, and the
// system button, check box, edit and the timer.
#include "platform/form.h"

#include <shellapi.h>

#include "platform/formdetail.h"

namespace ui {

namespace {

// Selects a GDI object for the life of a scope.
class Selected {
public:
    // Keeps what was selected before, so that the destructor can put it back. The scope must end
    // before the object is deleted or the DC released, which is why the callers below open an
    // inner block around it.
    Selected(HDC dc, HGDIOBJ obj) : dc_(dc), old_(SelectObject(dc, obj)) {}
    ~Selected() { SelectObject(dc_, old_); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace

// ---------------------------------------------------------------- Label

Label::Label(Form& f, std::string name, Control* container, int index)
    : Control(f, Kind::Label, std::move(name), index, container)
{
}

// The text has to be stored before measuring, as ApplyAutoSize reads text_. Callers can therefore
// read the new width straight after SetText on an auto-sized label.
void Label::SetText(const std::string& text)
{
    Control::SetText(text);
    if (AutoSize) ApplyAutoSize();
}

void Label::SetFont(const Font& font)
{
    Control::SetFont(font);
    if (AutoSize) ApplyAutoSize();
}

void Label::SetAutoSize(bool on)
{
    AutoSize = on;
    if (on) ApplyAutoSize();
}

// A label of fixed size wraps even without WordWrap, as its box cannot grow to fit the text. Only
// an auto-sized label without WordWrap stays unwrapped, which matches how ApplyAutoSize measures
// it.
UINT Label::DrawFlags() const
{
    UINT flags = Alignment;
    if (WordWrap || !AutoSize) flags |= DT_WORDBREAK;
    return flags;
}

// Measures on a screen DC, because a label has no window of its own and may be sized before the
// form has one. With WordWrap the width is kept and the height follows the text; otherwise both
// follow it.
void Label::ApplyAutoSize()
{
    HDC dc = GetDC(nullptr);
    if (!dc) return;
    RECT r = {0, 0, WordWrap ? width_ : 0, 0};
    {
        Selected font(dc, FontHandle());
        // Empty text still gets the height of one line, so the label does not collapse vertically.
        // Without WordWrap its width becomes 0.
        if (text_.empty()) {
            TEXTMETRICA tm;
            GetTextMetricsA(dc, &tm);
            r.right = WordWrap ? width_ : 0;
            r.bottom = tm.tmHeight;
        } else {
            DrawTextA(dc, text_.c_str(), -1, &r, DT_CALCRECT | (WordWrap ? DT_WORDBREAK : 0));
        }
    }
    ReleaseDC(nullptr, dc);
    Move(left_, top_, WordWrap ? width_ : r.right - r.left, r.bottom - r.top);
}

void Label::PaintWindowless(HDC hdc)
{
    RECT r = Bounds();
    if (!Transparent) FillRect(hdc, &r, BackBrush());
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    // A disabled label ignores its own colour and uses the system's grey. Colour and background
    // mode are put back afterwards because the same DC goes on to paint the other windowless
    // controls.
    COLORREF oldColor = SetTextColor(hdc, enabled_ ? ResolveColor(fore_) : GetSysColor(COLOR_GRAYTEXT));
    {
        Selected font(hdc, FontHandle());
        DrawTextA(hdc, text_.c_str(), -1, &r, DrawFlags());
    }
    SetTextColor(hdc, oldColor);
    SetBkMode(hdc, oldMode);
}

// ---------------------------------------------------------------- Image

Image::Image(Form& f, std::string name, Control* container, int index)
    : Control(f, Kind::Image, std::move(name), index, container)
{
}

Image::~Image()
{
    if (owns_ && bmp_) DeleteObject(bmp_);
}

// The old bitmap is deleted only if this image owns it and the new handle differs; setting the
// same handle again must not destroy the picture in use. With ownsBitmap false the caller stays
// responsible for deleting it.
void Image::SetPicture(HBITMAP bmp, bool ownsBitmap)
{
    if (bmp != bmp_ && owns_ && bmp_) DeleteObject(bmp_);
    bmp_ = bmp;
    owns_ = ownsBitmap;
    BITMAP bm = {};
    // Without Stretch the control takes the bitmap's size. A null picture leaves the size as it
    // was and simply paints nothing.
    if (bmp_ && !Stretch && GetObjectA(bmp_, sizeof bm, &bm)) Move(left_, top_, bm.bmWidth, bm.bmHeight);
    InvalidateArea();
}

void Image::PaintWindowless(HDC hdc)
{
    BITMAP bm = {};
    if (!bmp_ || !GetObjectA(bmp_, sizeof bm, &bm)) return;
    HDC src = CreateCompatibleDC(hdc);
    if (!src) return;
    RECT r = Bounds();
    {
        Selected picture(src, bmp_);
        if (Stretch) {
            int oldMode = SetStretchBltMode(hdc, COLORONCOLOR);
            StretchBlt(hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, src, 0, 0, bm.bmWidth,
                       bm.bmHeight, SRCCOPY);
            SetStretchBltMode(hdc, oldMode);
        } else {
            // An unstretched picture is cut to the smaller of box and bitmap: a bitmap 32 wide in
            // a box 20 wide shows its left 20 columns, while a box 50 wide shows all 32 and leaves
            // the rest untouched.
            int w = r.right - r.left < bm.bmWidth ? r.right - r.left : bm.bmWidth;
            int h = r.bottom - r.top < bm.bmHeight ? r.bottom - r.top : bm.bmHeight;
            BitBlt(hdc, r.left, r.top, w, h, src, 0, 0, SRCCOPY);
        }
    }
    DeleteDC(src);
}

// ---------------------------------------------------------------- Shape

Shape::Shape(Form& f, std::string name, Control* container, int index)
    : Control(f, Kind::Shape, std::move(name), index, container)
{
}

void Shape::PaintWindowless(HDC hdc)
{
    if (!Drawn) return;
    HPEN pen = CreatePen(PS_SOLID, 1, ResolveColor(BorderColor));
    HBRUSH brush = Filled ? CreateSolidBrush(ResolveColor(back_)) : nullptr;
    RECT r = Bounds();
    {
        Selected p(hdc, pen);
        // Rectangle fills with whatever brush is selected, so an unfilled shape needs the stock
        // null brush to let what lies beneath show through. The stock brush is not deleted, only
        // one created here.
        Selected b(hdc, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
        Rectangle(hdc, r.left, r.top, r.right, r.bottom);
    }
    DeleteObject(pen);
    if (brush) DeleteObject(brush);
}

// ---------------------------------------------------------------- Line

Line::Line(Form& f, std::string name, Control* container, int index)
    : Control(f, Kind::Line, std::move(name), index, container)
{
}

void Line::SetPoints(int x1, int y1, int x2, int y2)
{
    X1 = x1;
    Y1 = y1;
    X2 = x2;
    Y2 = y2;
    // The line's box is its geometry, so that repainting and Bounds cover it.
    int l = x1 < x2 ? x1 : x2, t = y1 < y2 ? y1 : y2;
    // The extra 1 counts both end pixels and keeps a level line from having an empty box: from
    // (10, 5) to (50, 5) the box is 41 wide and 1 high.
    int r = x1 < x2 ? x2 : x1, b = y1 < y2 ? y2 : y1;
    Move(l, t, r - l + 1, b - t + 1);
}

void Line::PaintWindowless(HDC hdc)
{
    HPEN pen = CreatePen(PS_SOLID, 1, ResolveColor(BorderColor));
    // Offsets of windowless containers, as Bounds adds them.
    RECT box = Bounds();
    // Bounds adds the positions of windowless containers to left_ and top_, so the difference is
    // exactly that offset. The end points need the same shift, as they are stored relative to the
    // container.
    int dx = box.left - left_, dy = box.top - top_;
    {
        Selected p(hdc, pen);
        MoveToEx(hdc, X1 + dx, Y1 + dy, nullptr);
        LineTo(hdc, X2 + dx, Y2 + dy);
    }
    DeleteObject(pen);
}

// ---------------------------------------------------------------- Button

Button::Button(Form& f, std::string name, Control* container, int index)
    : Control(f, Kind::Button, std::move(name), index, container)
{
}

void Button::Create()
{
    CreateChildWindow("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, 0);
}

bool Button::OnParentNotify(UINT msg, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (msg == WM_COMMAND) {
        if (HIWORD(wParam) == BN_CLICKED && Click) {
            // Runs a copy, because the handler may assign a new Click or destroy the button, and a
            // function object must outlive its own call.
            auto click = Click;
            click();
        }
        *result = 0;
        return true;
    }
    return false;  // buttons keep the system's colours
}

// ---------------------------------------------------------------- CheckBox

CheckBox::CheckBox(Form& f, std::string name, Control* container, int index)
    : Control(f, Kind::CheckBox, std::move(name), index, container)
{
}

void CheckBox::Create()
{
    // Not an auto check box: the state is ours, the box only shows it.
    CreateChildWindow("BUTTON", BS_CHECKBOX | WS_TABSTOP, 0);
    if (hwnd_) SendMessageA(hwnd_, BM_SETCHECK, value_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

int CheckBox::Value() const { return value_; }

// User clicks and code both come through here. Any nonzero value counts as 1, and an unchanged
// value returns early, so Click is raised once per real change, also when code makes it.
void CheckBox::SetValue(int v)
{
    v = v ? 1 : 0;
    if (v == value_) return;
    value_ = v;
    if (hwnd_) SendMessageA(hwnd_, BM_SETCHECK, v ? BST_CHECKED : BST_UNCHECKED, 0);
    if (Click) {
        auto click = Click;
        click();
    }
}

bool CheckBox::OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == WM_COMMAND) {
        if (HIWORD(wParam) == BN_CLICKED) SetValue(value_ ? 0 : 1);
        *result = 0;
        return true;
    }
    return Control::OnParentNotify(msg, wParam, lParam, result);
}

// ---------------------------------------------------------------- TextBox

TextBox::TextBox(Form& f, std::string name, Control* container, int index)
    : Control(f, Kind::TextBox, std::move(name), index, container)
{
    back_ = SystemColor(COLOR_WINDOW);
    fore_ = SystemColor(COLOR_WINDOWTEXT);
}

// The style is built from the fields as they stand now. Of these, SetReadOnly is the one that also
// updates an existing window.
void TextBox::Create()
{
    DWORD style = (MultiLine ? ES_MULTILINE | ES_AUTOVSCROLL : ES_AUTOHSCROLL) | (Border ? WS_BORDER : 0) |
                  (ReadOnly ? ES_READONLY : 0) | (TabStop ? WS_TABSTOP : 0);
    CreateChildWindow("EDIT", style, 0);
    if (!hwnd_) return;
    // The pointer is stored before the window procedure is replaced, since EditProc looks it up
    // with its first message. prevProc_ keeps the system's procedure, to which EditProc hands on
    // what it does not finish itself.
    SetWindowLongA(hwnd_, GWL_USERDATA, reinterpret_cast<LONG>(this));
    prevProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongA(hwnd_, GWL_WNDPROC, reinterpret_cast<LONG>(&TextBox::EditProc)));
}

void TextBox::SetReadOnly(bool ro)
{
    ReadOnly = ro;
    if (hwnd_) SendMessageA(hwnd_, EM_SETREADONLY, ro ? TRUE : FALSE, 0);
}

// Once the window exists, its own text is the truth: what the user types is not copied to text_,
// which holds the last text set by code.
std::string TextBox::Text() const
{
    if (!hwnd_) return text_;
    return detail::WindowText(hwnd_);
}

// The edit's own change notice arrives during SetWindowTextA and is held back by settingText_;
// Change is then called once here. It is raised even when the new text equals the old, so a
// handler that calls SetText must guard against its own event.
void TextBox::SetText(const std::string& text)
{
    text_ = text;
    if (!hwnd_) return;  // a designed text raises no event
    // One Change for the code's change, whatever the edit itself notifies.
    settingText_ = true;
    SetWindowTextA(hwnd_, text.c_str());
    settingText_ = false;
    if (Change) {
        auto change = Change;
        change();
    }
}

bool TextBox::OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg != WM_COMMAND) return Control::OnParentNotify(msg, wParam, lParam, result);
    // Filled with a copy of the event to raise, and left empty for other notices. The copy keeps
    // the handler alive if it replaces itself while running.
    std::function<void()> handler;
    switch (HIWORD(wParam)) {
    case EN_CHANGE:
        if (!settingText_) handler = Change;
        break;
    case EN_SETFOCUS: handler = GotFocus; break;
    case EN_KILLFOCUS: handler = LostFocus; break;
    default: break;
    }
    if (handler) handler();
    *result = 0;
    return true;
}

// Sees the edit's messages before the system does and raises the key, drop and click events. prev
// is copied early because a handler may close the form, after which tb must not be touched.
LRESULT CALLBACK TextBox::EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TextBox* tb = reinterpret_cast<TextBox*>(GetWindowLongA(hwnd, GWL_USERDATA));
    if (!tb) return DefWindowProcA(hwnd, msg, wParam, lParam);
    WNDPROC prev = tb->prevProc_;
    // The last message the window gets: the system's procedure is restored and hwnd_ cleared, so
    // later calls on the text box treat it as having no window.
    if (msg == WM_NCDESTROY) {
        SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG>(prev));
        SetWindowLongA(hwnd, GWL_USERDATA, 0);
        tb->hwnd_ = nullptr;
        return CallWindowProcA(prev, hwnd, msg, wParam, lParam);
    }
    // Once the form's destructor is running, the owners of the handlers are already gone; the
    // message is passed on without raising events.
    if (tb->form_.inDestructor_) return CallWindowProcA(prev, hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_KEYDOWN:
        if (tb->KeyDown) {
            auto keyDown = tb->KeyDown;
            keyDown(static_cast<int>(wParam), detail::KeyShiftState());
        }
        break;
    case WM_CHAR:
        if (tb->KeyPress) {
            auto keyPress = tb->KeyPress;
            keyPress(static_cast<int>(static_cast<unsigned char>(wParam)));
        }
        break;
    case WM_SETCURSOR:
        if (tb->cursor_ && LOWORD(lParam) == HTCLIENT) {
            SetCursor(tb->cursor_);
            return TRUE;
        }
        break;
    case WM_DROPFILES: {
        // The files are taken even when nobody wants them, because TakeDroppedFiles also frees the
        // drop handle.
        std::vector<std::string> files = detail::TakeDroppedFiles(reinterpret_cast<HDROP>(wParam));
        if (tb->acceptFiles_ && tb->OLEDragDrop) {
            auto drop = tb->OLEDragDrop;
            drop(files);
        }
        return 0;
    }
    case WM_SETFONT: {
        // A new font brings the font's margins back.
        LRESULT r = CallWindowProcA(prev, hwnd, msg, wParam, lParam);
        // A negative margin means that none was asked for, and the font's own margins then stay.
        // Both must be set for either to be applied.
        if (tb->LeftMargin >= 0 && tb->RightMargin >= 0)
            SendMessageA(hwnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                         MAKELONG(tb->LeftMargin, tb->RightMargin));
        return r;
    }
    case WM_LBUTTONUP: {
        // The edit handles the release first, so its caret and selection are settled when Click
        // runs. The result is saved beforehand, as the handler may destroy the window.
        LRESULT r = CallWindowProcA(prev, hwnd, msg, wParam, lParam);
        if (tb->Click) {
            auto click = tb->Click;
            click();
        }
        return r;
    }
    default:
        break;
    }
    // A handler may have closed the form and with it this window.
    if (!IsWindow(hwnd)) return 0;
    return CallWindowProcA(prev, hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------- Timer

namespace {
// One counter serves the timers of all forms, so each gets its own id, by which WM_TIMER finds it
// again.
UINT_PTR g_nextTimerId = 1000;
}

// Nothing is started here, as the form usually has no window yet; CreateControls calls Start once
// the window and the other controls exist.
Timer::Timer(Form& f, std::string name, UINT intervalMs, bool enabled)
    : Control(f, Kind::Timer, std::move(name), -1, nullptr), interval_(intervalMs), id_(g_nextTimerId++)
{
    enabled_ = enabled;
    visible_ = false;
}

Timer::~Timer()
{
    if (form_.hwnd_) KillTimer(form_.hwnd_, id_);
}

void Timer::SetInterval(UINT ms)
{
    interval_ = ms;
    Start();
}

void Timer::SetEnabled(bool on)
{
    enabled_ = on;
    Start();
}

// Brings the system timer in line with the fields, and is called again after each change. SetTimer
// with an id already in use replaces that timer, so changing the interval begins a new full
// period.
void Timer::Start()
{
    HWND h = form_.hwnd_;
    if (!h) return;
    // An interval of 0 stops the timer as disabling does.
    if (enabled_ && interval_ > 0)
        SetTimer(h, id_, interval_, nullptr);
    else
        KillTimer(h, id_);
}

}  // namespace ui
