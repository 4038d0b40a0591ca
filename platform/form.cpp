/*
 * Turns window messages into events for forms and their controls, some with windows of their own,
 * others drawn and hit-tested by their parent. CreateForm makes the window, then the controls in
 * order_, and starts the timers last. FormProc finds the form through GWL_USERDATA; HandleMessage
 * deals with the life cycle itself, offers control traffic to ContainerMessage and leaves the rest
 * to the form's handlers. hwnd_ is the shared sign of life: set in WM_NCCREATE and cleared in
 * WM_NCDESTROY, it is tested again after handlers that may have closed the form.
 */
#include "platform/form.h"

#include <shellapi.h>

#include <cstring>

#include "platform/formdetail.h"
#include "platform/runtime.h"

namespace ui {

namespace {

const char kFormClass[] = "SorvantaForm";
// Raised in WM_NCCREATE and lowered in WM_DESTROY; the form that brings it to 0 ends the message
// loop if its QuitOnClose is set.
int g_liveForms = 0;  // top-level form windows that exist

// Climbs through parents but stops at the first window that is not a child, because GetParent
// would return the owner there, and a dialog's field would count as part of the form behind it. A
// window counts as its own descendant.
bool IsDescendant(HWND ancestor, HWND h)
{
    while (h && h != ancestor) {
        if (!(GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) return false;
        h = GetParent(h);
    }
    return h != nullptr && h == ancestor;
}

int HeldButtons(WPARAM wParam)
{
    return ((wParam & MK_LBUTTON) ? vbLeftButton : 0) | ((wParam & MK_RBUTTON) ? vbRightButton : 0) |
           ((wParam & MK_MBUTTON) ? vbMiddleButton : 0);
}

bool WantsClick(Control* c);
bool HasCursor(Control* c) { return c->MouseCursor() != nullptr; }
bool TakesDrop(Control* c) { return c->AcceptsFiles() && static_cast<bool>(c->OLEDragDrop); }

}  // namespace

namespace detail {

int KeyShiftState()
{
    return (GetKeyState(VK_SHIFT) < 0 ? vbShiftMask : 0) | (GetKeyState(VK_CONTROL) < 0 ? vbCtrlMask : 0) |
           (GetKeyState(VK_MENU) < 0 ? vbAltMask : 0);
}

// Room for the closing zero is added for the call and trimmed off again. The second length is the
// one that counts, since the first may be larger than the real text.
std::string WindowText(HWND hwnd)
{
    int n = GetWindowTextLengthA(hwnd);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = GetWindowTextA(hwnd, &s[0], n + 1);
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

// Reads the paths and then frees the handle, so it may be called once per drop, and anything else
// wanted from the handle, such as the drop point, must be read before.
std::vector<std::string> TakeDroppedFiles(HDROP drop)
{
    std::vector<std::string> files;
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        UINT len = DragQueryFileA(drop, i, nullptr, 0);
        std::string path(len + 1, '\0');
        len = DragQueryFileA(drop, i, &path[0], len + 1);
        path.resize(len);
        files.push_back(path);
    }
    DragFinish(drop);
    return files;
}

}  // namespace detail

// A set top bit marks a system colour whose index is in the low byte: 0x80000005 becomes
// GetSysColor(5), the window background. Other values are plain RGB with the top byte cleared.
// Resolving at paint time lets a changed colour scheme take effect.
COLORREF ResolveColor(COLORREF c)
{
    if (c & 0x80000000u) return GetSysColor(static_cast<int>(c & 0xFF));
    return c & 0x00FFFFFFu;
}

int MsgBox(HWND owner, const std::string& text, UINT flags, const std::string& caption)
{
    return MessageBoxA(owner, text.c_str(), caption.c_str(), flags);
}

bool IsFormWindow(HWND hwnd)
{
    char cls[64] = {};
    return hwnd && GetClassNameA(hwnd, cls, sizeof cls) && std::strcmp(cls, kFormClass) == 0;
}

namespace {

struct OwnedForms {
    HWND owner;
    std::vector<HWND> found;
};

// Only gathers handles; the questions are sent after the enumeration, because an answer may close
// windows. TRUE keeps the enumeration going past windows that do not match.
BOOL CALLBACK CollectOwnedForm(HWND w, LPARAM lp)
{
    auto& s = *reinterpret_cast<OwnedForms*>(lp);
    if (GetWindow(w, GW_OWNER) == s.owner && IsFormWindow(w)) s.found.push_back(w);
    return TRUE;
}

// Asks the forms that this thread shows over owner whether the session may
// end; each closes as it would for the user. False when one refuses.
bool OwnedFormsAgree(HWND owner, WPARAM wParam, LPARAM lParam)
{
    OwnedForms s{owner, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectOwnedForm, reinterpret_cast<LPARAM>(&s));
    // Closing one form may take others from the list with it, hence the IsWindow test. Each form
    // asked puts the same question to the forms it owns, so the innermost are closed first.
    for (HWND w : s.found)
        if (IsWindow(w) && !SendMessageA(w, WM_QUERYENDSESSION, wParam, lParam)) return false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------- Control

Control::Control(Form& form, Kind kind, std::string name, int index, Control* container)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index), container_(container),
      font_(form.GetFont())
{
}

// The window goes before the font and the brush, because it may still be using them.
Control::~Control()
{
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    if (hfont_) DeleteObject(hfont_);
    if (backBrush_) DeleteObject(backBrush_);
}

bool Control::HasFont() const
{
    return kind_ != Kind::Image && kind_ != Kind::Shape && kind_ != Kind::Line && kind_ != Kind::Timer &&
           kind_ != Kind::ImageList;
}

bool Control::HasText() const { return true; }

bool Control::Windowless() const
{
    return kind_ == Kind::Label || kind_ == Kind::Image || kind_ == Kind::Shape || kind_ == Kind::Line;
}

// A windowless control invalidates its parent twice, at the old place to erase it and at the new
// one to draw it, so the first call must come before the fields change. Unchanged geometry returns
// early without a repaint.
void Control::Move(int left, int top, int width, int height)
{
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    if (Windowless()) InvalidateArea();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (hwnd_)
        MoveWindow(hwnd_, left, top, width, height, TRUE);
    else if (Windowless())
        InvalidateArea();
}

std::string Control::Text() const { return text_; }

void Control::SetText(const std::string& text)
{
    text_ = text;
    if (hwnd_)
        SetWindowTextA(hwnd_, text.c_str());
    else if (Windowless())
        InvalidateArea();
}

// A new GDI font is made at once only if a window or an earlier handle exists; otherwise
// FontHandle makes it on first use.
void Control::SetFont(const Font& font)
{
    font_ = font;
    if (!HasFont()) return;
    if (hwnd_ || hfont_) ApplyFont();
    if (Windowless()) InvalidateArea();
}

void Control::SetBackColor(COLORREF c)
{
    back_ = c;
    // The cached brush carries the old colour, so it is dropped here and BackBrush makes a new one
    // when next asked.
    if (backBrush_) DeleteObject(backBrush_);
    backBrush_ = nullptr;
    InvalidateSelf();
}

void Control::SetForeColor(COLORREF c)
{
    fore_ = c;
    InvalidateSelf();
}

void Control::SetVisible(bool v)
{
    if (v == visible_) return;
    visible_ = v;
    if (hwnd_)
        ShowWindow(hwnd_, v ? SW_SHOWNA : SW_HIDE);
    else if (Windowless())
        InvalidateArea();
}

void Control::SetEnabled(bool v)
{
    enabled_ = v;
    if (hwnd_)
        EnableWindow(hwnd_, v ? TRUE : FALSE);
    else if (Windowless())
        InvalidateArea();
}

void Control::SetMouseIcon(PicturePtr picture)
{
    mouseIcon_ = std::move(picture);
    cursor_ = mouseIcon_ ? static_cast<HCURSOR>(mouseIcon_->Handle()) : nullptr;
}

HCURSOR Control::MouseCursor() const { return cursor_; }

void Control::SetFocus()
{
    if (hwnd_) ::SetFocus(hwnd_);
}

// Turning this off for a windowless control clears its flag but leaves the parent accepting, as
// siblings may share that window. TakesDrop then passes over this control.
void Control::AcceptFiles(bool accept)
{
    acceptFiles_ = accept;
    if (hwnd_) {
        DragAcceptFiles(hwnd_, accept ? TRUE : FALSE);
    } else if (Windowless() && accept) {
        // The container's window takes the drop for its windowless children.
        if (HWND parent = ParentHwnd()) DragAcceptFiles(parent, TRUE);
    }
}

void Control::Refresh()
{
    if (hwnd_) {
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    } else if (Windowless()) {
        InvalidateArea();
        if (HWND parent = ParentHwnd()) UpdateWindow(parent);
    }
}

// Gives the rectangle in the coordinates of the window that paints the control. Windowless
// containers add their position: a label at left 5 in one at left 20 begins at 25. A container
// with a window ends the climb, because its corner is the origin.
RECT Control::Bounds() const
{
    RECT r = {left_, top_, left_ + width_, top_ + height_};
    for (Control* k = container_; k && k->Windowless(); k = k->container_) {
        r.left += k->left_;
        r.right += k->left_;
        r.top += k->top_;
        r.bottom += k->top_;
    }
    return r;
}

// The nearest container that has a window, or the form if there is none. The result is null while
// that window does not exist yet.
HWND Control::ParentHwnd() const
{
    for (Control* k = container_; k; k = k->container_)
        if (!k->Windowless()) return k->hwnd_;
    return form_.hwnd_;
}

// Does nothing without a parent window, so a container must stand before its contents in order_. A
// second call is harmless, as an existing hwnd_ is kept.
void Control::CreateChildWindow(const char* cls, DWORD style, DWORD exStyle, void* param)
{
    HWND parent = ParentHwnd();
    if (!parent || hwnd_) return;
    DWORD s = style | WS_CHILD | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED);
    HMENU id = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(form_.NextControlId()));
    HWND h = CreateWindowExA(exStyle, cls, HasText() ? text_.c_str() : "", s, left_, top_, width_, height_,
                             parent, id, AppInstance(), param);
    if (!h) return;
    hwnd_ = h;
    if (HasFont()) ApplyFont();
    if (acceptFiles_) DragAcceptFiles(hwnd_, TRUE);
}

// The window is given the new font before the old one is deleted; in the other order it would hold
// a dead handle for a moment.
void Control::ApplyFont()
{
    HFONT old = hfont_;
    hfont_ = font_.Create();
    if (hwnd_) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(hfont_), TRUE);
    if (old) DeleteObject(old);
}

HFONT Control::FontHandle()
{
    if (!hfont_) ApplyFont();
    return hfont_;
}

HBRUSH Control::BackBrush()
{
    if (!backBrush_) backBrush_ = CreateSolidBrush(ResolveColor(back_));
    return backBrush_;
}

// Read-only and disabled edits ask for their colours with WM_CTLCOLORSTATIC, so both messages are
// answered. The brush stays the control's own: the system paints with it but does not delete it,
// so it must outlive the call.
bool Control::OnParentNotify(UINT msg, WPARAM wParam, LPARAM, LRESULT* result)
{
    if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLOREDIT) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, ResolveColor(fore_));
        SetBkColor(dc, ResolveColor(back_));
        *result = reinterpret_cast<LRESULT>(BackBrush());
        return true;
    }
    return false;
}

void Control::InvalidateSelf()
{
    if (hwnd_)
        InvalidateRect(hwnd_, nullptr, TRUE);
    else if (Windowless())
        InvalidateArea();
}

void Control::InvalidateArea()
{
    // Before the parent's window exists there is nothing to repaint. Passing null to
    // InvalidateRect would redraw all windows on the screen, hence the early return.
    HWND parent = ParentHwnd();
    if (!parent) return;
    RECT r = Bounds();
    InvalidateRect(parent, &r, TRUE);
}

namespace {

// Decides which windowless controls catch the mouse. Labels and images without a Click handler let
// a press through to whatever lies beneath them.
bool WantsClick(Control* c)
{
    if (!c->Enabled()) return false;
    if (c->GetKind() == Kind::Label) return static_cast<bool>(static_cast<Label*>(c)->Click);
    if (c->GetKind() == Kind::Image) return static_cast<bool>(static_cast<Image*>(c)->Click);
    return false;
}

void RaiseClick(Control* c)
{
    if (c->GetKind() == Kind::Label) {
        auto click = static_cast<Label*>(c)->Click;
        if (click) click();
    } else if (c->GetKind() == Kind::Image) {
        auto click = static_cast<Image*>(c)->Click;
        if (click) click();
    }
}

}  // namespace

// A doubled ampersand is a literal one and is skipped as a pair: "Save && &Close" passes over
// positions 5 and 6, finds the ampersand at 8 and returns C. One at the very end has no letter and
// is ignored; 0 means no key.
char AccessKeyOf(const std::string& caption)
{
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return caption[i + 1];
        ++i;
    }
    return 0;
}

// Alt with a letter arrives as WM_SYSCHAR and is tried at once; a bare letter first has to be
// refused by the focused control. Returning true tells the caller that a control was activated.
bool FormAccessKey(HWND root, const MSG& msg)
{
    if (msg.message != WM_SYSCHAR && msg.message != WM_CHAR) return false;
    const unsigned char ch = static_cast<unsigned char>(msg.wParam);
    if (ch <= ' ' || msg.wParam > 0xFF) return false;
    // A bare letter belongs to an edit box or a list that has the focus.
    if (msg.message == WM_CHAR) {
        MSG copy = msg;
        // The focused control is asked what keys it wants, with the message itself attached, as
        // some controls decide by the key at hand.
        const LRESULT code = SendMessageA(msg.hwnd, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(&copy));
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) return false;
    }
    Form* f = IsFormWindow(root) ? reinterpret_cast<Form*>(GetWindowLongA(root, GWL_USERDATA)) : nullptr;
    return f && f->AccessKey(static_cast<char>(ch));
}

// ---------------------------------------------------------------- Form

bool Form::AccessKey(char letter)
{
    // CharUpperA takes a single character instead of a string when the upper part of the argument
    // is zero. The cast through unsigned char ensures that for letters above 127, which would
    // otherwise be sign-extended into a false pointer.
    auto upper = [](char c) {
        return static_cast<char>(reinterpret_cast<UINT_PTR>(CharUpperA(reinterpret_cast<LPSTR>(
            static_cast<UINT_PTR>(static_cast<unsigned char>(c))))));
    };
    const char wanted = upper(letter);
    for (Control* c : order_) {
        const Kind k = c->GetKind();
        const bool clickable = k == Kind::Button || k == Kind::CheckBox ||
                               (k == Kind::Label && static_cast<bool>(static_cast<Label*>(c)->Click));
        if (!clickable) continue;
        const char key = AccessKeyOf(c->Text());
        if (!key || upper(key) != wanted) continue;
        bool reachable = true;
        // A visible, enabled button inside a hidden or disabled container cannot be used, so the
        // whole chain of containers must pass. An unreachable match does not end the search: a
        // later control may have the same letter.
        for (Control* k2 = c; k2; k2 = k2->container_) reachable = reachable && k2->visible_ && k2->enabled_;
        if (!reachable || (c->hwnd_ && !IsWindowVisible(c->hwnd_))) continue;
        if (c->hwnd_) {
            // As a click: the button takes the focus, a check box toggles.
            SendMessageA(c->hwnd_, BM_CLICK, 0, 0);
        } else {
            RaiseClick(c);
        }
        return true;
    }
    return false;
}

Form::Form() = default;

Form::~Form()
{
    // Handlers of the derived form are gone: the window dies without events.
    inDestructor_ = true;
    if (hwnd_) DestroyWindow(hwnd_);
}

// Returns true at once if the window already exists. The sizes describe the client area, and
// AdjustWindowRectEx enlarges them by the frame. The window starts hidden whatever style says, so
// that Show decides when it appears.
bool Form::CreateForm(const std::string& caption, int clientWidth, int clientHeight, DWORD style,
                      DWORD exStyle, HWND owner)
{
    if (hwnd_) return true;
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = FormProc;
        wc.hInstance = AppInstance();
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = kFormClass;
        registered = RegisterClassA(&wc) != 0;
        if (!registered) return false;
    }
    caption_ = caption;
    clientW_ = clientWidth;
    clientH_ = clientHeight;
    style = (style & ~WS_VISIBLE) | WS_CLIPCHILDREN;
    RECT r = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    // Holds back Form_Resize until the controls exist, since creating the window already sends
    // WM_SIZE.
    creating_ = true;
    CreateWindowExA(exStyle, kFormClass, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                    r.right - r.left, r.bottom - r.top, owner, nullptr, AppInstance(), this);
    // hwnd_ was filled in by FormProc during the call, so it serves as the test for success.
    if (!hwnd_) {
        creating_ = false;
        return false;
    }
    CreateControls();
    creating_ = false;
    return true;
}

// Controls are made in the order of order_, containers ahead of their contents. Timers have no
// window to create and start last, when a tick can rely on all the controls.
void Form::CreateControls()
{
    for (Control* c : order_)
        if (c->GetKind() != Kind::Timer) c->Create();
    // Windowless drop targets take their drops through their container.
    for (Control* c : order_)
        if (c->Windowless() && c->acceptFiles_)
            if (HWND parent = c->ParentHwnd()) DragAcceptFiles(parent, TRUE);
    if (acceptFiles_) DragAcceptFiles(hwnd_, TRUE);
    for (Control* c : order_)
        if (c->GetKind() == Kind::Timer) static_cast<Timer*>(c)->Start();
}

std::string Form::Caption() const
{
    if (!hwnd_) return caption_;
    return detail::WindowText(hwnd_);
}

void Form::SetCaption(const std::string& text)
{
    caption_ = text;
    if (hwnd_) SetWindowTextA(hwnd_, text.c_str());
}

// Does nothing if the form is already visible. hwnd_ is tested again after ShowWindow because a
// handler that ran meanwhile may have closed the form.
void Form::Show()
{
    if (!hwnd_) return;
    if (IsWindowVisible(hwnd_)) return;
    // The first appearance raises Resize even when the size did not change.
    resized_ = false;
    ShowWindow(hwnd_, SW_SHOW);
    if (!resized_ && hwnd_) Form_Resize();
}

void Form::Hide()
{
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

bool Form::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

void Form::Refresh()
{
    // The controls with the form, so that no part of it waits for a later paint.
    if (hwnd_)
        RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

int Form::ScaleWidth() const
{
    if (!hwnd_) return clientW_;
    RECT r;
    GetClientRect(hwnd_, &r);
    return r.right;
}

int Form::ScaleHeight() const
{
    if (!hwnd_) return clientH_;
    RECT r;
    GetClientRect(hwnd_, &r);
    return r.bottom;
}

bool Form::Minimized() const { return hwnd_ && IsIconic(hwnd_); }

// Runs its own message loop until the form's window is gone, which WM_NCDESTROY signals by
// clearing hwnd_. Hiding the form therefore does not end the call. The form object must outlive
// it, as its members are read after the loop.
void Form::ShowModal(Form* owner)
{
    if (!hwnd_) return;
    HWND ownerHwnd = owner ? owner->hwnd_ : nullptr;
    modalOwner_ = ownerHwnd;
    if (ownerHwnd) EnableWindow(ownerHwnd, FALSE);
    Show();
    MSG msg;
    while (hwnd_) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // for the program's own loop
            break;
        }
        if (got == -1) break;
        DispatchLoopMessage(msg);
    }
    modalOwner_ = nullptr;
    if (ownerHwnd && IsWindow(ownerHwnd)) {
        EnableWindow(ownerHwnd, TRUE);
        SetForegroundWindow(ownerHwnd);
    }
}

bool Form::Close() { return CloseWithMode(1); }

// Form_QueryUnload and then Form_Unload may each cancel. The mode tells the former who asks: 0 the
// user, 1 the program, 2 the end of the session. closing_ makes a Close from within these handlers
// return false rather than start over.
bool Form::CloseWithMode(int unloadMode)
{
    if (!hwnd_ || closing_) return false;
    closing_ = true;
    bool cancel = false;
    Form_QueryUnload(cancel, unloadMode);
    if (!cancel && hwnd_) Form_Unload(cancel);
    // A handler may itself have destroyed the window; nothing is left to do then, and that counts
    // as closed.
    if (cancel || !hwnd_) {
        closing_ = false;
        return !cancel;
    }
    // The owner must be usable again before the window goes, so that the
    // system activates it and not some other program.
    if (modalOwner_ && IsWindow(modalOwner_)) EnableWindow(modalOwner_, TRUE);
    DestroyWindow(hwnd_);
    closing_ = false;
    return true;
}

void Form::AcceptFiles(bool accept)
{
    acceptFiles_ = accept;
    if (hwnd_ && accept) DragAcceptFiles(hwnd_, TRUE);
}

// A negative index accepts the first control of that name; otherwise the index must match as well.
Control* Form::FindControl(const std::string& name, int index) const
{
    for (Control* c : order_)
        if (c->name_ == name && (index < 0 || c->index_ == index)) return c;
    return nullptr;
}

Control* Form::ControlFromHwnd(HWND hwnd) const
{
    // Windowless controls have a null hwnd_, so without this test a null handle, as in a menu's
    // WM_COMMAND, would find the first of them.
    if (!hwnd) return nullptr;
    for (Control* c : order_)
        if (c->hwnd_ == hwnd) return c;
    return nullptr;
}

// Paints in the order of creation, so later controls cover earlier ones; WindowlessAt searches
// backwards to agree with that.
void Form::PaintChildren(Control* box, HDC hdc)
{
    for (Control* c : order_)
        if (c->container_ == box && c->Windowless() && c->visible_) c->PaintWindowless(hdc);
}

// The right and bottom edges lie outside: a control at left 10 with width 20 is hit from 10 to 29.
// A control that fails wanted is passed over, so one beneath it can still answer.
Control* Form::WindowlessAt(Control* box, POINT pt, bool (*wanted)(Control*)) const
{
    // Later controls lie on top of earlier ones.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        Control* c = *it;
        if (c->container_ != box || !c->Windowless() || !c->visible_ || !wanted(c)) continue;
        RECT r = c->Bounds();
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) return c;
    }
    return nullptr;
}

// Serves the form and its container controls alike; a null box stands for the form itself. True
// means the message is dealt with and result is set; on false the caller goes on with its own
// handling.
bool Form::ContainerMessage(Control* box, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                            LRESULT* result)
{
    Control* target = nullptr;
    switch (msg) {
    case WM_COMMAND:
        target = ControlFromHwnd(reinterpret_cast<HWND>(lParam));
        break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        target = ControlFromHwnd(reinterpret_cast<HWND>(lParam));
        break;
    case WM_NOTIFY:
        target = ControlFromHwnd(reinterpret_cast<NMHDR*>(lParam)->hwndFrom);
        break;
    case WM_DRAWITEM:
        target = ControlFromHwnd(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem);
        break;
    case WM_SETCURSOR: {
        if (LOWORD(lParam) != HTCLIENT) return false;
        HWND under = reinterpret_cast<HWND>(wParam);
        HCURSOR cursor = nullptr;
        if (under == hwnd) {
            POINT pt;
            GetCursorPos(&pt);
            ScreenToClient(hwnd, &pt);
            if (Control* c = WindowlessAt(box, pt, HasCursor)) cursor = c->cursor_;
            else if (box) cursor = box->cursor_;
        } else if (Control* c = ControlFromHwnd(under)) {
            cursor = c->cursor_;
        }
        if (!cursor) return false;
        SetCursor(cursor);
        *result = TRUE;
        return true;
    }
    case WM_DROPFILES: {
        HDROP drop = reinterpret_cast<HDROP>(wParam);
        POINT pt = {0, 0};
        // The drop point is read first, because TakeDroppedFiles frees the handle. The windowless
        // control under the point comes first, then the container, then the form.
        DragQueryPoint(drop, &pt);
        Control* c = WindowlessAt(box, pt, TakesDrop);
        std::vector<std::string> files = detail::TakeDroppedFiles(drop);
        *result = 0;
        if (c)
            c->OLEDragDrop(files);
        else if (box && TakesDrop(box))
            box->OLEDragDrop(files);
        else if (!box && acceptFiles_)
            Form_OLEDragDrop(files);
        return true;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The halves are read as signed numbers, as the mouse may be left of or above the window
        // while captured: 0xFFFB means -5, not 65531.
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        Control* c = WindowlessAt(box, pt, WantsClick);
        if (!c) return false;
        pressed_ = c;
        // With the capture the release arrives here even if the pointer has left the window;
        // without it pressed_ could stay set.
        SetCapture(hwnd);
        *result = 0;
        return true;
    }
    case WM_MOUSEMOVE:
        // While a control is held down, moves are swallowed, so the form does not see them as its
        // own Form_MouseMove.
        if (!pressed_) return false;
        *result = 0;
        return true;
    case WM_LBUTTONUP: {
        if (!pressed_) return false;
        Control* c = pressed_;
        // Cleared before the click is raised, because the handler may open a modal form, whose
        // loop delivers further messages to this window.
        pressed_ = nullptr;
        ReleaseCapture();
        POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // A click needs the release over the control that was pressed.
        if (WindowlessAt(box, pt, WantsClick) == c) RaiseClick(c);
        *result = 0;
        return true;
    }
    default:
        return false;
    }
    return target && target->OnParentNotify(msg, wParam, lParam, result);
}

// Handles what no windowless control took. Coordinates are signed client pixels, and the Alt key
// is asked for separately because wParam carries only Shift and Ctrl.
void Form::MouseEvent(UINT msg, WPARAM wParam, LPARAM lParam)
{
    float x = static_cast<float>(static_cast<short>(LOWORD(lParam)));
    float y = static_cast<float>(static_cast<short>(HIWORD(lParam)));
    int shift = ((wParam & MK_SHIFT) ? vbShiftMask : 0) | ((wParam & MK_CONTROL) ? vbCtrlMask : 0) |
                (GetKeyState(VK_MENU) < 0 ? vbAltMask : 0);
    int button = 0;
    bool down = false;
    switch (msg) {
    case WM_MOUSEMOVE:
        Form_MouseMove(HeldButtons(wParam), shift, x, y);
        return;
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: button = vbLeftButton; down = true; break;
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: button = vbRightButton; down = true; break;
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: button = vbMiddleButton; down = true; break;
    case WM_LBUTTONUP: button = vbLeftButton; break;
    case WM_RBUTTONUP: button = vbRightButton; break;
    case WM_MBUTTONUP: button = vbMiddleButton; break;
    default: return;
    }
    if (down) {
        // Moves and the release come here even outside the window.
        SetCapture(hwnd_);
        Form_MouseDown(button, shift, x, y);
    } else {
        // On a release, wParam lists the buttons still held, so the capture lasts until the last
        // one is up. It is let go before the handler runs, since that may open a dialog that needs
        // the mouse.
        if (HeldButtons(wParam) == 0) ReleaseCapture();
        Form_MouseUp(button, shift, x, y);
    }
}

LRESULT CALLBACK Form::FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Form* f = nullptr;
    if (msg == WM_NCCREATE) {
        f = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        // CreateForm passed the form as the creation parameter. From here on the window knows its
        // form, and hwnd_ is valid for the messages that arrive while CreateWindowExA is still
        // running.
        SetWindowLongA(hwnd, GWL_USERDATA, reinterpret_cast<LONG>(f));
        f->hwnd_ = hwnd;
        ++g_liveForms;
    } else {
        f = reinterpret_cast<Form*>(GetWindowLongA(hwnd, GWL_USERDATA));
    }
    // Messages before WM_NCCREATE (WM_GETMINMAXINFO) have no form yet.
    if (!f) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return f->HandleMessage(msg, wParam, lParam);
}

LRESULT Form::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // A local copy, because WM_NCDESTROY and handlers that close the form clear hwnd_ while the
    // handle is still needed here.
    HWND hwnd = hwnd_;
    switch (msg) {
    case WM_DESTROY:
        // Counted ahead of the inDestructor_ test, so a form destroyed by its destructor is
        // counted too, but it does not post the quit message.
        --g_liveForms;
        if (!inDestructor_ && QuitOnClose && g_liveForms == 0) PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        // Every control's window is a descendant and gone by now.
        for (Control* c : order_) c->hwnd_ = nullptr;
        pressed_ = nullptr;
        SetWindowLongA(hwnd, GWL_USERDATA, 0);
        hwnd_ = nullptr;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    default:
        break;
    }
    if (inDestructor_) return DefWindowProcA(hwnd, msg, wParam, lParam);

    LRESULT result = 0;
    switch (msg) {
    case WM_SIZE:
        resized_ = true;
        if (!creating_) Form_Resize();
        // Wine drops the window's pixels when its size changes: everything
        // is painted at once, before the changed window reaches the screen.
        if (!creating_ && hwnd_ && IsWindowVisible(hwnd))
            RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        return 0;
    case WM_ERASEBKGND: {
        // Returning 1 reports the background as erased. A form that covers its whole area itself
        // uses this to avoid flicker.
        if (!EraseBackground) return 1;
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH b = CreateSolidBrush(ResolveColor(BackColor));
        FillRect(reinterpret_cast<HDC>(wParam), &r, b);
        DeleteObject(b);
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        // Windowless controls are painted before Form_Paint, so what the form draws there lies on
        // top of them.
        PaintChildren(nullptr, hdc);
        Form_Paint();
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        if (!ContainerMessage(nullptr, hwnd, msg, wParam, lParam, &result)) MouseEvent(msg, wParam, lParam);
        return 0;
    case WM_CLOSE:
        CloseWithMode(0);
        return 0;
    case WM_QUERYENDSESSION:
        // The session's end closes the form as the user's close would, and
        // a form that refuses to close refuses the end. A form shown over
        // this one (the wizard over the main window) is asked first, as
        // closing this one would take it along unasked.
        if (!OwnedFormsAgree(hwnd, wParam, lParam)) return FALSE;
        return CloseWithMode(2) ? TRUE : FALSE;
    case WM_TIMER:
        for (Control* c : order_) {
            if (c->GetKind() != Kind::Timer) continue;
            Timer* t = static_cast<Timer*>(c);
            if (t->id_ != wParam) continue;
            // A WM_TIMER may still be waiting in the queue when its timer is stopped; testing
            // enabled_ drops that late tick. The return follows directly after the handler,
            // because the handler may have changed order_ or closed the form.
            if (t->enabled_ && t->Tick) {
                auto tick = t->Tick;  // the handler may replace Tick
                tick();
            }
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // Remembers the focused control when the form loses activation and returns the focus to it
        // later. The return after SetFocus matters: DefWindowProcA would move the focus to the
        // form's own window.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (IsDescendant(hwnd, focus)) lastFocus_ = focus;
        } else if (lastFocus_ && IsWindow(lastFocus_) && IsDescendant(hwnd, lastFocus_)) {
            ::SetFocus(lastFocus_);
            return 0;
        }
        break;
    default:
        if (ContainerMessage(nullptr, hwnd, msg, wParam, lParam, &result)) return result;
        break;
    }
    // The form's last chance to answer: it gets messages that neither the cases above nor a
    // control has finished, before the system's default handling.
    if (Form_Message(msg, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace ui
