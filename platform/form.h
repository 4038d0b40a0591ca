#pragma once
// Forms and controls: a form is a top-level window whose controls are kept
// in definition order, each with its name, kind, pixel geometry, text, tag,
// font, colours and visible/enabled state. Windowed kinds are system
// controls; windowless kinds (label, image, shape, line) are drawn by their
// container, and a transparent label shows the container's background.
//
// Events are std::function members named as the handlers that take them
// (Click, Change, GotFocus, ...); a form wires them to its own handlers.
// Geometry is in client pixels of the container.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/picture.h"

namespace ui {

class Form;
class PictureBox;

enum class Kind {
    Label,
    Image,
    Shape,
    Line,
    PictureBox,
    Button,
    CheckBox,
    TextBox,
    Timer,
    ImageList,
    Grid,
};

// Mouse buttons and shift keys as events report them.
enum MouseButton { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
enum ShiftState { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// The colour "system colour n" as the toolkit stores it: 0x80000000 | n.
constexpr COLORREF SystemColor(int index) { return 0x80000000u | static_cast<COLORREF>(index); }
// A stored colour turned into a real RGB (system colours resolved).
COLORREF ResolveColor(COLORREF c);

class Control {
public:
    Control(Form& form, Kind kind, std::string name, int index, Control* container);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& GetForm() const { return form_; }
    Kind GetKind() const { return kind_; }
    const std::string& Name() const { return name_; }
    int Index() const { return index_; }  // control-array index, -1 for none
    Control* Container() const { return container_; }

    // What the control has; the localisation walk skips what it lacks.
    virtual bool HasFont() const;
    virtual bool HasText() const;
    // Drawn by the container instead of having a window of its own.
    bool Windowless() const;

    // Makes the control's window (nothing for windowless kinds); the form
    // calls it for each control in definition order.
    virtual void Create() {}

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    virtual void Move(int left, int top, int width, int height);
    void SetLeft(int v) { Move(v, top_, width_, height_); }
    void SetTop(int v) { Move(left_, v, width_, height_); }
    void SetWidth(int v) { Move(left_, top_, v, height_); }
    void SetHeight(int v) { Move(left_, top_, width_, v); }

    // Text or caption; "&" marks the access key in button, check-box and
    // label captions.
    virtual std::string Text() const;
    virtual void SetText(const std::string& text);

    std::string Tag;

    const Font& GetFont() const { return font_; }
    virtual void SetFont(const Font& font);

    COLORREF BackColor() const { return back_; }
    COLORREF ForeColor() const { return fore_; }
    virtual void SetBackColor(COLORREF c);
    virtual void SetForeColor(COLORREF c);

    bool Visible() const { return visible_; }
    bool Enabled() const { return enabled_; }
    virtual void SetVisible(bool v);
    virtual void SetEnabled(bool v);

    // Mouse pointer shown over the control; the control keeps the picture.
    void SetMouseIcon(PicturePtr picture);
    HCURSOR MouseCursor() const;

    // The control's own window; nullptr for windowless kinds and timers.
    HWND Hwnd() const { return hwnd_; }
    void SetFocus();

    // Accept files dropped from the shell; OLEDragDrop gets their paths in
    // the drop's order.
    void AcceptFiles(bool accept);
    bool AcceptsFiles() const { return acceptFiles_; }
    std::function<void(const std::vector<std::string>& files)> OLEDragDrop;

    // Repaints the control (for windowless ones, its area of the container).
    virtual void Refresh();

    // Rectangle in the client area of the nearest windowed container.
    RECT Bounds() const;

protected:
    friend class Form;
    friend class PictureBox;
    HWND ParentHwnd() const;
    // The control's window as a child of ParentHwnd; WS_CHILD, WS_VISIBLE and
    // WS_DISABLED follow the control's state. param reaches WM_NCCREATE.
    void CreateChildWindow(const char* cls, DWORD style, DWORD exStyle, void* param = nullptr);
    virtual void ApplyFont();
    HFONT FontHandle();   // the GDI font of font_, made when first needed
    HBRUSH BackBrush();   // solid brush of BackColor, made when first needed
    // Windowless controls draw themselves onto their container's DC.
    virtual void PaintWindowless(HDC) {}
    // Messages reflected to the control by its parent (WM_COMMAND codes,
    // WM_CTLCOLOR*); true when handled, result in *result.
    virtual bool OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void InvalidateArea();
    void InvalidateSelf();  // the window, or for windowless kinds the area

    Form& form_;
    Kind kind_;
    std::string name_;
    int index_;
    Control* container_;
    HWND hwnd_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    std::string text_;
    Font font_;
    HFONT hfont_ = nullptr;
    COLORREF back_ = SystemColor(COLOR_BTNFACE);
    COLORREF fore_ = SystemColor(COLOR_BTNTEXT);
    HBRUSH backBrush_ = nullptr;
    bool visible_ = true;
    bool enabled_ = true;
    PicturePtr mouseIcon_;
    HCURSOR cursor_ = nullptr;
    bool acceptFiles_ = false;
};

class Label : public Control {
public:
    Label(Form& f, std::string name, Control* container = nullptr, int index = -1);
    bool Transparent = false;  // draws no background: the container shows
    // The caption wraps at the label's width unless the label sizes itself
    // to one line (AutoSize without WordWrap).
    bool WordWrap = false;
    // AutoSize: setting the caption or the font makes Width and Height the
    // caption's drawn size in the label's font; with WordWrap the width stays
    // and the height follows the wrapped lines.
    bool AutoSize = false;
    UINT Alignment = DT_LEFT;
    void SetText(const std::string& text) override;
    void SetFont(const Font& font) override;
    void SetAutoSize(bool on);  // also sizes the label at once
    std::function<void()> Click;

protected:
    void PaintWindowless(HDC hdc) override;
    void ApplyAutoSize();
    UINT DrawFlags() const;
};

class Image : public Control {
public:
    Image(Form& f, std::string name, Control* container = nullptr, int index = -1);
    bool HasFont() const override { return false; }
    bool HasText() const override { return false; }
    // The bitmap shown; the image does not own it unless OwnsBitmap. Without
    // Stretch the image takes the bitmap's size.
    void SetPicture(HBITMAP bmp, bool ownsBitmap);
    HBITMAP Picture() const { return bmp_; }
    bool Stretch = false;
    std::function<void()> Click;
    ~Image() override;

protected:
    void PaintWindowless(HDC hdc) override;
    HBITMAP bmp_ = nullptr;
    bool owns_ = false;
};

class Shape : public Control {
public:
    Shape(Form& f, std::string name, Control* container = nullptr, int index = -1);
    bool HasFont() const override { return false; }
    bool HasText() const override { return false; }
    COLORREF BorderColor = RGB(0, 0, 0);
    bool Filled = false;  // filled with BackColor
    bool Drawn = true;    // false: a holder whose values others read

protected:
    void PaintWindowless(HDC hdc) override;
};

class Line : public Control {
public:
    Line(Form& f, std::string name, Control* container = nullptr, int index = -1);
    bool HasFont() const override { return false; }
    bool HasText() const override { return false; }
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    COLORREF BorderColor = SystemColor(COLOR_BTNSHADOW);
    void SetPoints(int x1, int y1, int x2, int y2);

protected:
    void PaintWindowless(HDC hdc) override;
};

class Button : public Control {
public:
    Button(Form& f, std::string name, Control* container = nullptr, int index = -1);
    std::function<void()> Click;
    void Create() override;

protected:
    bool OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CheckBox : public Control {
public:
    CheckBox(Form& f, std::string name, Control* container = nullptr, int index = -1);
    int Value() const;  // 0 unchecked, 1 checked
    // Setting a different value raises Click, as a user's click does.
    void SetValue(int v);
    std::function<void()> Click;
    void Create() override;

protected:
    bool OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    int value_ = 0;
};

class TextBox : public Control {
public:
    TextBox(Form& f, std::string name, Control* container = nullptr, int index = -1);
    bool MultiLine = false;
    bool Border = true;
    bool ReadOnly = false;
    bool TabStop = true;
    // Pixels between the text and the box's edges; -1: what the font asks.
    int LeftMargin = -1, RightMargin = -1;
    void Create() override;
    void SetReadOnly(bool ro);
    std::string Text() const override;
    // Raises Change once the window exists; a text set before is designed.
    void SetText(const std::string& text) override;
    std::function<void()> Change;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void()> Click;
    // Virtual-key code and shift state (vbShiftMask...); KeyPress gets the
    // character code of WM_CHAR.
    std::function<void(int keyCode, int shift)> KeyDown;
    std::function<void(int keyAscii)> KeyPress;

protected:
    bool OnParentNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    static LRESULT CALLBACK EditProc(HWND, UINT, WPARAM, LPARAM);
    WNDPROC prevProc_ = nullptr;
    bool settingText_ = false;  // EN_CHANGE of our own SetWindowText
};

// A picture box: a child window (or a hidden canvas) with a persistent
// image. Drawing goes into a memory bitmap of the box's size whose DC stays
// usable while the box is hidden, and what is drawn stays through changes of
// size until Cls; painting copies it to the screen and then draws the box's
// windowless children over it.
class PictureBox : public Control {
public:
    PictureBox(Form& f, std::string name, Control* container = nullptr, int index = -1);
    ~PictureBox() override;
    bool HasText() const override { return false; }
    void Create() override;
    void Move(int left, int top, int width, int height) override;
    void SetBackColor(COLORREF c) override;  // also clears the image to it
    HDC hDC() const { return memDC_; }       // the persistent image
    void Cls();                              // clear the image to BackColor
    void Refresh() override;
    // Draws what the box shows (its image, then its windowless children)
    // onto dc at (0, 0).
    void Render(HDC dc);
    std::function<void()> Resize;
    std::function<void()> Paint;  // before each paint, to draw into hDC()
    std::function<void()> Click;

protected:
    friend class Form;
    void ApplyFont() override;
    void EnsureImage();
    // The present image, at its place, into bmp (w x h), the rest cleared.
    bool CopyImageInto(HBITMAP bmp, int w, int h);
    LRESULT BoxMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK BoxProc(HWND, UINT, WPARAM, LPARAM);
    HDC memDC_ = nullptr;
    HBITMAP memBmp_ = nullptr;
    HGDIOBJ oldBmp_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    int imgW_ = 0, imgH_ = 0;
    bool inPaint_ = false;
};

class Timer : public Control {
public:
    Timer(Form& f, std::string name, UINT intervalMs, bool enabled);
    ~Timer() override;
    bool HasFont() const override { return false; }
    bool HasText() const override { return false; }
    UINT Interval() const { return interval_; }
    void SetInterval(UINT ms);
    void SetEnabled(bool on) override;
    std::function<void()> Tick;
    // The form's window exists: start the timer if it is enabled.
    void Start();
    void Create() override { Start(); }

private:
    friend class Form;
    UINT interval_;
    UINT_PTR id_ = 0;
};

// Message box with the given caption; answers IDOK, IDYES, IDNO, ...
int MsgBox(HWND owner, const std::string& text, UINT flags, const std::string& caption);

// The window is a form's top-level window.
bool IsFormWindow(HWND hwnd);

// The letter that "&" marks in a caption ("&&" shows one "&"); 0 for none.
char AccessKeyOf(const std::string& caption);

// An access key for the form window root, from a message of its loop:
// WM_SYSCHAR (Alt+letter), or WM_CHAR where the focused control takes no
// characters, as in a dialog. Presses the first shown and enabled button,
// check box or clickable label whose caption marks that letter; true when
// one took the key.
bool FormAccessKey(HWND root, const MSG& msg);

// A top-level window with controls. Subclasses add controls in their
// constructor (definition order), call CreateForm, and override the events.
class Form {
public:
    Form();
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Creates the window, hidden, with the given client size, then the
    // controls' windows in definition order, and starts enabled timers.
    // style: WS_OVERLAPPEDWINDOW for a resizable window, a dialog frame for
    // fixed ones.
    bool CreateForm(const std::string& caption, int clientWidth, int clientHeight,
                    DWORD style = WS_OVERLAPPEDWINDOW, DWORD exStyle = 0, HWND owner = nullptr);

    HWND Hwnd() const { return hwnd_; }
    std::string Caption() const;
    void SetCaption(const std::string& text);
    const Font& GetFont() const { return font_; }
    Font& FontRef() { return font_; }  // the form's own font, changed in place
    COLORREF BackColor = SystemColor(COLOR_BTNFACE);

    void Show();
    void Hide();
    bool Visible() const;
    void Refresh();  // repaint now, the controls included
    int ScaleWidth() const;   // client width
    int ScaleHeight() const;  // client height
    bool Minimized() const;

    // Shows the form modally over owner (owner disabled meanwhile) and
    // returns when it has closed.
    void ShowModal(Form* owner);
    // Asks the form to close: QueryUnload (unload mode 1, from code), then
    // Unload, then the window goes. Returns false when a handler refused.
    bool Close();

    // Files dropped on the form's own surface reach Form_OLEDragDrop.
    void AcceptFiles(bool accept);

    // Every control in definition order.
    const std::vector<Control*>& Controls() const { return order_; }

    // Presses the control whose access key is letter (see FormAccessKey).
    bool AccessKey(char letter);
    Control* FindControl(const std::string& name, int index = -1) const;

    // Adds a control; called from the subclass's constructor. A control
    // added once the window exists gets its own window at once.
    template <class T, class... Args>
    T& Add(Args&&... args)
    {
        auto c = std::make_unique<T>(*this, std::forward<Args>(args)...);
        T& ref = *c;
        order_.push_back(c.get());
        owned_.push_back(std::move(c));
        if (hwnd_) ref.Create();
        return ref;
    }

    // The form closes when the last top-level form has gone, the message
    // loop ends with PostQuitMessage.
    bool QuitOnClose = true;

    // False for a form whose own painting and children cover its whole client
    // area: the background is then not filled first, which would flicker.
    bool EraseBackground = true;

protected:
    // Events. Coordinates are client pixels, as the mouse events report them.
    // Form_QueryUnload's unloadMode: 0 the close box or system menu, 1 code,
    // 2 the Windows session ends.
    virtual void Form_Resize() {}
    virtual void Form_Paint() {}
    virtual void Form_MouseDown(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
    virtual void Form_MouseMove(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
    virtual void Form_MouseUp(int /*button*/, int /*shift*/, float /*x*/, float /*y*/) {}
    virtual void Form_QueryUnload(bool& /*cancel*/, int /*unloadMode*/) {}
    virtual void Form_Unload(bool& /*cancel*/) {}
    virtual void Form_OLEDragDrop(const std::vector<std::string>& /*files*/) {}
    // Unhandled messages of the form's window.
    virtual bool Form_Message(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

private:
    friend class Control;
    friend class PictureBox;
    friend class Timer;
    friend class TextBox;
    static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    bool CloseWithMode(int unloadMode);
    void MouseEvent(UINT msg, WPARAM wParam, LPARAM lParam);

    // What the form's window and every picture box's window share: drawing
    // the windowless children, their clicks, cursors and drops, and the
    // reflection of child notifications. box is nullptr for the form.
    Control* ControlFromHwnd(HWND hwnd) const;
    void PaintChildren(Control* box, HDC hdc);
    Control* WindowlessAt(Control* box, POINT pt, bool (*wanted)(Control*)) const;
    bool ContainerMessage(Control* box, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                          LRESULT* result);
    int NextControlId() { return nextId_++; }

    HWND hwnd_ = nullptr;
    Font font_;
    std::vector<Control*> order_;
    std::vector<std::unique_ptr<Control>> owned_;
    std::string caption_;
    int clientW_ = 0, clientH_ = 0;
    int nextId_ = 100;  // child ids above IDOK/IDCANCEL
    bool closing_ = false;
    bool creating_ = false;
    bool resized_ = false;   // a WM_SIZE came during Show
    bool acceptFiles_ = false;
    bool inDestructor_ = false;
    HWND modalOwner_ = nullptr;
    HWND lastFocus_ = nullptr;  // restored when the form is activated again
    Control* pressed_ = nullptr;  // windowless control under a left button press
};

}  // namespace ui
