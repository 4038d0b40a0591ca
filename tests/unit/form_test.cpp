/*
 * Drives the ui classes through real windows and messages on one thread, then checks controls,
 * pixels and recorded events. A typical test makes its own TestForm, sets handlers, calls
 * CreateForm and sends messages to its windows. Sent messages are handled before the call returns,
 * while posted ones and timers need DoEvents or PumpFor. ShownForm is one visible form shared by
 * the focus, modal, Tab, cursor and access-key tests, so handlers that capture a test's locals
 * must be cleared before they can run again.
 */
#include <doctest.h>
#include <windows.h>
#include <olectl.h>
#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/runtime.h"
#include "support/canvas.h"

namespace {

using fx::Canvas;


// Pumps messages for about ms milliseconds.
void PumpFor(DWORD ms)
{
    // The signed difference stays right when GetTickCount wraps to zero: with end at 5 and the
    // count at 4294967290, it is 11.
    DWORD end = GetTickCount() + ms;
    while (static_cast<int>(end - GetTickCount()) > 0) {
        ui::DoEvents();
        Sleep(10);
    }
}

// x goes in the low word and y in the high one, as mouse messages carry client coordinates.
LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// A form as the program's windows are made: controls added in the
// constructor, events recorded.
class TestForm : public ui::Form {
public:
    // Add returns a reference, and these pointers are never deleted here, so use them no longer
    // than the form lives.
    ui::Label* title;
    ui::PictureBox* pane;
    ui::Label* paneNote;
    ui::Button* paneButton;
    ui::CheckBox* option;
    ui::TextBox* edit;
    ui::Image* clickArea;
    ui::Timer* ticker;

    int resizes = 0, queries = 0, unloads = 0, ticks = 0, drops = 0;
    // Copied into the cancel flag of Form_QueryUnload, so a test can refuse a close and later
    // allow it.
    bool refuseClose = false;
    std::vector<std::string> dropped;
    // One recorded event: kind is D, M or U for down, move or up. On a press or release button
    // names that one button, on a move it is the sum of those held.
    struct Mouse {
        char kind;
        int button, shift;
        float x, y;
    };
    std::vector<Mouse> mouse;

    TestForm()
    {
        // Otherwise closing the last form would post WM_QUIT, which would then wait in the
        // thread's queue for the pumping of later tests.
        QuitOnClose = false;
        // The order of these calls is the order of Controls(), which a test below checks name by
        // name.
        title = &Add<ui::Label>("lblTitle");
        pane = &Add<ui::PictureBox>("picPane");
        // With pane as container, the position given below counts from the corner of pane and not
        // of the form.
        paneNote = &Add<ui::Label>("lblNote", pane);
        paneButton = &Add<ui::Button>("cmdGo", pane);
        option = &Add<ui::CheckBox>("chkOption");
        edit = &Add<ui::TextBox>("txtEdit");
        clickArea = &Add<ui::Image>("imgClick");
        // Off at first; a test that wants ticks enables it.
        ticker = &Add<ui::Timer>("tmrTick", 40u, false);
        title->Move(5, 5, 100, 20);
        pane->Move(200, 10, 160, 200);
        paneNote->Move(4, 30, 120, 40);
        paneButton->Move(8, 120, 70, 25);
        option->Move(5, 40, 120, 20);
        edit->Move(5, 70, 150, 22);
        // Covers x 20 to 49 and y 150 to 179; the mouse, drop and cursor tests aim at points
        // inside and outside this square.
        clickArea->Move(20, 150, 30, 30);
        ticker->Tick = [this] { ++ticks; };
    }

protected:
    void Form_Resize() override { ++resizes; }
    void Form_QueryUnload(bool& cancel, int) override
    {
        ++queries;
        cancel = refuseClose;
    }
    void Form_Unload(bool&) override { ++unloads; }
    void Form_MouseDown(int b, int s, float x, float y) override { mouse.push_back({'D', b, s, x, y}); }
    void Form_MouseMove(int b, int s, float x, float y) override { mouse.push_back({'M', b, s, x, y}); }
    void Form_MouseUp(int b, int s, float x, float y) override { mouse.push_back({'U', b, s, x, y}); }
    void Form_OLEDragDrop(const std::vector<std::string>& files) override
    {
        ++drops;
        dropped = files;
    }
};

// An HDROP as the shell sends it, for a drop at (x, y) in client pixels.
HDROP MakeDrop(const std::vector<std::string>& files, int x, int y)
{
    // Room for each name with its null, and one more null that ends the list: "C:\form.exe" needs
    // 11 + 1 + 1 = 13.
    size_t chars = 1;
    for (const auto& f : files) chars += f.size() + 1;
    // Zeroed memory supplies that last null. Nothing here frees the block, since under
    // WM_DROPFILES the receiver does so with DragFinish.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + chars);
    auto* df = static_cast<DROPFILES*>(GlobalLock(mem));
    df->pFiles = sizeof(DROPFILES);
    df->pt.x = x;
    df->pt.y = y;
    df->fNC = FALSE;
    // The names are single-byte strings, which is why the size above counts chars as bytes.
    df->fWide = FALSE;
    char* p = reinterpret_cast<char*>(df) + sizeof(DROPFILES);
    for (const auto& f : files) {
        std::memcpy(p, f.c_str(), f.size() + 1);
        p += f.size() + 1;
    }
    GlobalUnlock(mem);
    // The handle is returned, not the locked pointer, as an HDROP is a global memory handle.
    return static_cast<HDROP>(mem);
}

// One shown form for the tests that need a visible, active window: under
// Wine without a window manager every shown window costs seconds when it goes.
TestForm& ShownForm()
{
    // Made at the first call and never deleted, so later calls return the same window and any
    // state a test leaves in it.
    static TestForm* f = [] {
        auto* form = new TestForm;
        form->CreateForm("Shown", 400, 300);
        form->Show();
        return form;
    }();
    SetForegroundWindow(f->Hwnd());
    // The handlers go before SetText, because clearing the text can raise Change, and the old one
    // may refer to locals of a finished test.
    f->edit->Change = nullptr;
    f->edit->GotFocus = nullptr;
    f->edit->LostFocus = nullptr;
    f->edit->SetText("");
    return *f;
}

COLORREF PixelOfRender(ui::PictureBox& box, int x, int y)
{
    // Draws into a memory canvas of the box's size, so the form need not be visible; x and y count
    // from the box's corner.
    Canvas canvas(box.Width(), box.Height());
    box.Render(canvas.dc);
    return GetPixel(canvas.dc, x, y);
}

}  // namespace

TEST_CASE("the last form that quits on close posts WM_QUIT")
{
    // First in the file: later tests keep shown forms to the end of the run.
    MSG msg;
    // Takes out any WM_QUIT already waiting, so the checks below see only their own.
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    {
        TestForm f;
        f.QuitOnClose = true;
        REQUIRE(f.CreateForm("Quit", 100, 100));
        TestForm other;
        REQUIRE(other.CreateForm("Other", 100, 100));
        REQUIRE(f.Close());
        // other is still open, and that is enough to hold WM_QUIT back although its QuitOnClose is
        // false.
        CHECK_FALSE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
        other.QuitOnClose = true;
        REQUIRE(other.Close());
    }
    // PM_REMOVE also keeps the message from ending the pumping of later tests.
    CHECK(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_CASE("a form makes its window and the controls' windows in definition order")
{
    TestForm f;
    REQUIRE(f.CreateForm("Test", 400, 300));
    HWND hwnd = f.Hwnd();
    REQUIRE(hwnd);
    CHECK(ui::IsFormWindow(hwnd));
    CHECK_FALSE(IsWindowVisible(hwnd));

    RECT client;
    GetClientRect(hwnd, &client);
    // The size given to CreateForm is that of the client area; caption and borders come on top.
    CHECK(client.right == 400);
    CHECK(client.bottom == 300);
    CHECK(f.ScaleWidth() == 400);
    CHECK(f.ScaleHeight() == 300);

    const char* names[] = {"lblTitle", "picPane", "lblNote", "cmdGo", "chkOption", "txtEdit", "imgClick", "tmrTick"};
    REQUIRE(f.Controls().size() == 8);
    for (size_t i = 0; i < 8; ++i) CHECK(f.Controls()[i]->Name() == names[i]);
    CHECK(f.FindControl("txtEdit") == f.edit);
    CHECK(f.FindControl("nothing") == nullptr);

    // Windowless kinds have no window; a control in the box is the box's child.
    CHECK(f.title->Hwnd() == nullptr);
    CHECK(f.clickArea->Hwnd() == nullptr);
    CHECK(f.ticker->Hwnd() == nullptr);
    REQUIRE(f.pane->Hwnd());
    REQUIRE(f.paneButton->Hwnd());
    CHECK(GetParent(f.pane->Hwnd()) == hwnd);
    CHECK(GetParent(f.paneButton->Hwnd()) == f.pane->Hwnd());
    CHECK(GetParent(f.edit->Hwnd()) == hwnd);
    RECT r;
    GetWindowRect(f.paneButton->Hwnd(), &r);
    // GetWindowRect gives screen coordinates; mapping both corners into the pane makes them
    // comparable with the values passed to Move.
    MapWindowPoints(nullptr, f.pane->Hwnd(), reinterpret_cast<POINT*>(&r), 2);
    CHECK(r.left == 8);
    CHECK(r.top == 120);
    CHECK(r.right - r.left == 70);
    CHECK(r.bottom - r.top == 25);

    // Bounds are relative to the nearest windowed container.
    RECT b = f.paneNote->Bounds();
    // The label has no window, so its place is given within the pane; the right edge is 4 + 120 =
    // 124.
    CHECK(b.left == 4);
    CHECK(b.top == 30);
    CHECK(b.right == 124);

    f.SetCaption("Other");
    CHECK(f.Caption() == "Other");
}

TEST_CASE("a control array is found by name and index")
{
    struct ArrayForm : ui::Form {
        ArrayForm()
        {
            QuitOnClose = false;
            // Added from high to low, so a lookup that took the index for a position would find
            // the wrong box. Index 2 is at position 1.
            for (int i : {3, 2, 1}) Add<ui::TextBox>("txtLink", nullptr, i);
        }
    } f;
    REQUIRE(f.CreateForm("Array", 200, 100));
    CHECK(f.FindControl("txtLink", 2) == f.Controls()[1]);
    CHECK(f.FindControl("txtLink", 1)->Index() == 1);
    CHECK(f.FindControl("txtLink", 0) == nullptr);

    // A member loaded later gets its window at once.
    auto& late = f.Add<ui::TextBox>("txtLink", nullptr, 0);
    CHECK(f.FindControl("txtLink", 0) == &late);
    REQUIRE(late.Hwnd());
    CHECK(GetParent(late.Hwnd()) == f.Hwnd());
}

TEST_CASE("Form_Resize comes on Show and on a size change")
{
    // Kept to the end of the run, as ShownForm is.
    TestForm& f = *new TestForm;
    REQUIRE(f.CreateForm("Resize", 300, 200));
    CHECK(f.resizes == 0);  // none while the window is being made
    f.Show();
    CHECK(f.Visible());
    CHECK(f.resizes >= 1);
    int before = f.resizes;
    RECT w;
    GetWindowRect(f.Hwnd(), &w);
    // The outer size grows and the frame stays as wide, so the client width becomes 300 + 40 =
    // 340.
    MoveWindow(f.Hwnd(), w.left, w.top, w.right - w.left + 40, w.bottom - w.top + 30, TRUE);
    CHECK(f.resizes == before + 1);
    CHECK(f.ScaleWidth() == 340);
    f.Hide();
}

TEST_CASE("closing asks QueryUnload; a refusal keeps the window and skips Unload")
{
    TestForm f;
    REQUIRE(f.CreateForm("Close", 300, 200));
    f.refuseClose = true;
    SendMessageA(f.Hwnd(), WM_CLOSE, 0, 0);
    CHECK(f.queries == 1);
    CHECK(f.unloads == 0);
    CHECK(IsWindow(f.Hwnd()));
    CHECK_FALSE(f.Close());
    CHECK(f.queries == 2);
    CHECK(f.unloads == 0);

    f.refuseClose = false;
    HWND old = f.Hwnd();
    HWND button = f.paneButton->Hwnd();
    CHECK(f.Close());
    CHECK(f.queries == 3);
    CHECK(f.unloads == 1);
    CHECK(f.Hwnd() == nullptr);
    CHECK_FALSE(IsWindow(old));
    CHECK(f.paneButton->Hwnd() == nullptr);
    CHECK_FALSE(IsWindow(button));
    CHECK_FALSE(f.Close());  // nothing left to close
}

TEST_CASE("check box: a changed Value raises Click once, a user's click toggles")
{
    TestForm f;
    int clicks = 0;
    std::vector<int> seen;  // the value as each Click finds it
    f.option->Click = [&] {
        ++clicks;
        seen.push_back(f.option->Value());
    };
    f.option->SetValue(1);  // before the window: kept and shown on creation
    // Click comes from the changed value and needs no window.
    CHECK(clicks == 1);
    REQUIRE(f.CreateForm("Check", 300, 200));
    HWND box = f.option->Hwnd();
    CHECK(SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED);

    f.option->SetValue(1);
    CHECK(clicks == 1);
    f.option->SetValue(0);
    CHECK(clicks == 2);
    CHECK(f.option->Value() == 0);
    CHECK(SendMessageA(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED);

    SendMessageA(box, BM_CLICK, 0, 0);  // as the user's click
    CHECK(clicks == 3);
    CHECK(f.option->Value() == 1);
    CHECK(SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED);
    CHECK(seen == std::vector<int>{1, 0, 1});  // toggled before Click runs
}

TEST_CASE("button click in a picture box reaches its handler")
{
    TestForm f;
    int clicks = 0;
    f.paneButton->Click = [&] { ++clicks; };
    REQUIRE(f.CreateForm("Button", 400, 300));
    // A button reports its click to its parent window, here the pane, which has to pass it on to
    // the handler.
    SendMessageA(f.paneButton->Hwnd(), BM_CLICK, 0, 0);
    CHECK(clicks == 1);
}

TEST_CASE("text box: Change for code and typing, keys through the subclass")
{
    TestForm f;
    int changes = 0;
    std::vector<int> keys, chars;
    f.edit->Change = [&] { ++changes; };
    f.edit->KeyDown = [&](int k, int) { keys.push_back(k); };
    f.edit->KeyPress = [&](int c) { chars.push_back(c); };
    REQUIRE(f.CreateForm("Edit", 300, 200));
    HWND e = f.edit->Hwnd();
    REQUIRE(e);
    CHECK(changes == 0);

    f.edit->SetText("hello");
    CHECK(changes == 1);
    CHECK(f.edit->Text() == "hello");

    // Puts the caret after the five letters, so the typed character is appended.
    SendMessageA(e, EM_SETSEL, 5, 5);
    // Sent straight to the window, the key press is not translated into a WM_CHAR; the next
    // message types the character.
    SendMessageA(e, WM_KEYDOWN, 'A', 0);
    SendMessageA(e, WM_CHAR, '!', 0);
    CHECK(keys == std::vector<int>{'A'});
    CHECK(chars == std::vector<int>{'!'});
    CHECK(f.edit->Text() == "hello!");
    CHECK(changes == 2);

    // Read-only: typing changes nothing, code still can.
    f.edit->SetReadOnly(true);
    CHECK((GetWindowLongA(e, GWL_STYLE) & ES_READONLY) != 0);
    SendMessageA(e, WM_CHAR, 'x', 0);
    CHECK(f.edit->Text() == "hello!");
    f.edit->SetText("");
    CHECK(f.edit->Text().empty());
    // The rejected x raised no Change; the count of 3 is SetText, "!" and this clearing.
    CHECK(changes == 3);

    int clicks = 0;
    f.edit->Click = [&] { ++clicks; };
    SendMessageA(e, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
    SendMessageA(e, WM_LBUTTONUP, 0, At(3, 3));
    CHECK(clicks == 1);
}

TEST_CASE("text box styles follow its settings")
{
    struct Styles : ui::Form {
        ui::TextBox* plain;
        ui::TextBox* bare;
        ui::TextBox* multi;
        Styles()
        {
            QuitOnClose = false;
            plain = &Add<ui::TextBox>("txtPlain");
            bare = &Add<ui::TextBox>("txtBare");
            bare->Border = false;
            multi = &Add<ui::TextBox>("txtMulti");
            // Set before CreateForm, since Windows does not let ES_MULTILINE change on an existing
            // edit control.
            multi->MultiLine = true;
            multi->Border = false;
            multi->TabStop = false;
            multi->ReadOnly = true;
        }
    } f;
    REQUIRE(f.CreateForm("Styles", 200, 100));
    LONG p = GetWindowLongA(f.plain->Hwnd(), GWL_STYLE);
    LONG m = GetWindowLongA(f.multi->Hwnd(), GWL_STYLE);
    CHECK((p & ES_AUTOHSCROLL) != 0);
    // The edit takes WS_BORDER off its window style and draws the border
    // itself, inside the client area: its text starts further in.
    RECT withBorder, without;
    SendMessageA(f.plain->Hwnd(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&withBorder));
    SendMessageA(f.bare->Hwnd(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&without));
    CHECK(withBorder.left > without.left);
    CHECK((p & WS_TABSTOP) != 0);
    CHECK((p & ES_MULTILINE) == 0);
    CHECK((m & ES_MULTILINE) != 0);
    CHECK((m & ES_AUTOVSCROLL) != 0);
    CHECK((m & WS_BORDER) == 0);
    CHECK((m & WS_TABSTOP) == 0);
    CHECK((m & ES_READONLY) != 0);
}

TEST_CASE("focus events of a text box")
{
    TestForm& f = ShownForm();
    // Focus starts elsewhere; if the edit box already had it, SetFocus would raise no event.
    f.paneButton->SetFocus();
    int got = 0, lost = 0;
    // These capture locals; ShownForm clears them at its next call.
    f.edit->GotFocus = [&] { ++got; };
    f.edit->LostFocus = [&] { ++lost; };
    f.edit->SetFocus();
    CHECK(got == 1);
    f.paneButton->SetFocus();
    CHECK(lost == 1);
}

TEST_CASE("text colours answer WM_CTLCOLOR* for the edit and the check box")
{
    TestForm f;
    f.edit->SetForeColor(RGB(32, 128, 128));
    f.option->SetBackColor(RGB(237, 252, 255));
    f.option->SetForeColor(ui::SystemColor(COLOR_WINDOWTEXT));
    REQUIRE(f.CreateForm("Colours", 300, 200));
    // The memory DC takes the place of the one a control would send along: the form answers by
    // setting colours on it and returning a brush.
    HDC dc = CreateCompatibleDC(nullptr);

    LRESULT brush = SendMessageA(f.Hwnd(), WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                 reinterpret_cast<LPARAM>(f.edit->Hwnd()));
    CHECK(brush != 0);
    CHECK(GetTextColor(dc) == RGB(32, 128, 128));
    // No back colour was set for the edit box, so it uses the system's window colour.
    CHECK(GetBkColor(dc) == GetSysColor(COLOR_WINDOW));

    SendMessageA(f.Hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(f.option->Hwnd()));
    CHECK(GetTextColor(dc) == GetSysColor(COLOR_WINDOWTEXT));
    CHECK(GetBkColor(dc) == RGB(237, 252, 255));
    DeleteDC(dc);

    // ResolveColor turns a system colour into its present RGB value and passes a plain RGB value
    // through.
    CHECK(ui::ResolveColor(ui::SystemColor(COLOR_BTNFACE)) == GetSysColor(COLOR_BTNFACE));
    CHECK(ui::ResolveColor(RGB(1, 2, 3)) == RGB(1, 2, 3));
}

TEST_CASE("a timer ticks while messages are pumped, and stops when disabled")
{
    TestForm f;
    f.ticker->SetEnabled(true);  // before the window: starts with CreateForm
    REQUIRE(f.CreateForm("Timer", 100, 100));
    PumpFor(300);
    int ticks = f.ticks;
    // At 40 ms about seven ticks fit into 300 ms; asking for two leaves room for a slow machine.
    CHECK(ticks >= 2);
    f.ticker->SetEnabled(false);
    PumpFor(150);
    CHECK(f.ticks == ticks);

    f.ticker->SetInterval(0);
    f.ticker->SetEnabled(true);  // no interval: still no ticks
    PumpFor(120);
    CHECK(f.ticks == ticks);
    f.ticker->SetInterval(30);
    // The timer is still enabled, so a non-zero interval is enough to start it.
    PumpFor(200);
    CHECK(f.ticks > ticks);
}

TEST_CASE("a picture box keeps its image, also when resized, and clears it to BackColor")
{
    TestForm f;
    int resized = 0;
    f.pane->Resize = [&] { ++resized; };
    f.pane->SetBackColor(RGB(237, 252, 255));
    REQUIRE(f.CreateForm("Picture", 400, 300));
    HDC dc = f.pane->hDC();
    REQUIRE(dc);
    CHECK(GetPixel(dc, 10, 10) == RGB(237, 252, 255));
    RECT r = {0, 0, 20, 20};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    CHECK(GetPixel(dc, 10, 10) == RGB(255, 0, 0));
    f.pane->Refresh();
    CHECK(GetPixel(f.pane->hDC(), 10, 10) == RGB(255, 0, 0));  // the image persists

    f.pane->Move(200, 10, 160, 200);  // same size: nothing
    CHECK(resized == 0);
    f.pane->Move(200, 10, 180, 220);
    CHECK(resized == 1);
    // What was drawn stays; only the new area is background.
    CHECK(GetPixel(f.pane->hDC(), 10, 10) == RGB(255, 0, 0));
    CHECK(GetPixel(f.pane->hDC(), 179, 219) == RGB(237, 252, 255));
    // The 15 by 15 size cuts the red square, 20 wide, after pixel 14: (10, 10) survives and (17,
    // 17) comes back as background.
    f.pane->Move(200, 10, 15, 15);
    f.pane->Move(200, 10, 180, 220);
    CHECK(GetPixel(f.pane->hDC(), 10, 10) == RGB(255, 0, 0));
    CHECK(GetPixel(f.pane->hDC(), 17, 17) == RGB(237, 252, 255));  // cut off while small

    f.pane->SetBackColor(RGB(0, 0, 255));
    CHECK(GetPixel(f.pane->hDC(), 50, 50) == RGB(0, 0, 255));
    FillRect(f.pane->hDC(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    f.pane->Cls();
    CHECK(GetPixel(f.pane->hDC(), 5, 5) == RGB(0, 0, 255));
}

TEST_CASE("labels over a picture box: a transparent one shows the box, an opaque one its colour")
{
    TestForm f;
    f.pane->SetBackColor(RGB(0, 200, 0));
    f.paneNote->Transparent = true;
    f.paneNote->SetText("W");
    f.paneNote->SetForeColor(RGB(0, 0, 0));
    REQUIRE(f.CreateForm("Labels", 400, 300));
    // A point of the label's area right of its one letter.
    CHECK(PixelOfRender(*f.pane, 100, 60) == RGB(0, 200, 0));

    f.paneNote->Transparent = false;
    f.paneNote->SetBackColor(RGB(200, 0, 0));
    // The label covers x 4 to 123 and y 30 to 69, so (100, 60) lies in it.
    CHECK(PixelOfRender(*f.pane, 100, 60) == RGB(200, 0, 0));
    CHECK(PixelOfRender(*f.pane, 2, 2) == RGB(0, 200, 0));  // outside the label

    f.paneNote->SetVisible(false);
    CHECK(PixelOfRender(*f.pane, 100, 60) == RGB(0, 200, 0));
}

TEST_CASE("shapes, lines and images draw in their container; a holder shape does not")
{
    struct Drawing : ui::Form {
        ui::PictureBox* box;
        ui::Shape* frame;
        ui::Shape* holder;
        ui::Line* line;
        ui::Image* image;
        Drawing()
        {
            QuitOnClose = false;
            box = &Add<ui::PictureBox>("picBox");
            frame = &Add<ui::Shape>("shpFrame", box);
            holder = &Add<ui::Shape>("shpHolder", box);
            line = &Add<ui::Line>("lineSep", box);
            image = &Add<ui::Image>("imgPic", box);
            box->Move(0, 0, 100, 100);
            box->SetBackColor(RGB(255, 255, 255));
            // At 20 wide from x 10, the last column is 29, so the border shows at 10 and 29 and x
            // 30 is white again.
            frame->Move(10, 10, 20, 20);
            frame->BorderColor = RGB(128, 128, 0);
            frame->Filled = true;
            frame->SetBackColor(RGB(0, 0, 255));
            holder->Move(50, 10, 20, 20);
            // The holder keeps its place but paints nothing; (50, 10), where its border would
            // begin, stays white.
            holder->Drawn = false;
            line->SetPoints(0, 60, 99, 60);
            line->BorderColor = RGB(255, 0, 0);
        }
    } f;
    REQUIRE(f.CreateForm("Drawing", 100, 100));
    CHECK(PixelOfRender(*f.box, 10, 15) == RGB(128, 128, 0));  // border
    CHECK(PixelOfRender(*f.box, 29, 15) == RGB(128, 128, 0));
    CHECK(PixelOfRender(*f.box, 30, 15) == RGB(255, 255, 255));
    CHECK(PixelOfRender(*f.box, 20, 20) == RGB(0, 0, 255));   // fill
    CHECK(PixelOfRender(*f.box, 50, 10) == RGB(255, 255, 255));  // holder
    CHECK(PixelOfRender(*f.box, 50, 60) == RGB(255, 0, 0));

    // An image takes its bitmap's size unless it stretches.
    Canvas bitmap(4, 3);
    bitmap.Fill(RGB(0, 255, 0), 4, 3);
    f.image->Move(70, 70, 20, 20);
    f.image->SetPicture(bitmap.Take(), true);
    CHECK(f.image->Width() == 4);
    CHECK(f.image->Height() == 3);
    // A 4 by 3 bitmap at (70, 70) ends at (73, 72), so (74, 72) shows the box.
    CHECK(PixelOfRender(*f.box, 73, 72) == RGB(0, 255, 0));
    CHECK(PixelOfRender(*f.box, 74, 72) == RGB(255, 255, 255));
    f.image->Stretch = true;
    // SetPicture had shrunk the image to 4 by 3; Move gives the 20 by 20 back, and the stretched
    // bitmap now fills it up to (89, 89).
    f.image->Move(70, 70, 20, 20);
    CHECK(PixelOfRender(*f.box, 89, 89) == RGB(0, 255, 0));
}

TEST_CASE("an auto-sizing label measures its caption in its font")
{
    TestForm f;
    ui::Font font;
    font.Name = "Tahoma";
    // No CreateForm in this test: measuring works before the form has a window.
    f.title->SetFont(font);
    f.title->SetAutoSize(true);
    f.title->SetText("Install New Program");
    int regular = f.title->Width();
    int height = f.title->Height();
    CHECK(regular > 60);
    CHECK(height > 8);
    font.Bold = true;
    f.title->SetFont(font);
    CHECK(f.title->Width() > regular);

    // Hidden, it still measures; "&" marks an access key and takes no room.
    f.title->SetVisible(false);
    f.title->SetText("&Install");
    int marked = f.title->Width();
    f.title->SetText("Install");
    CHECK(marked == f.title->Width());
    f.title->SetText("Install\nNew");
    CHECK(f.title->Height() > height);
}

TEST_CASE("fonts are made at the screen's density")
{
    ui::Font font;
    font.Name = "Tahoma";
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    struct Case {
        double size;
        int pixelsAt96;
    } cases[] = {{8.25, 11}, {9.75, 13}, {14.25, 19}, {9, 12}};
    for (const Case& c : cases) {
        font.Size = c.size;
        HFONT h = font.Create();
        REQUIRE(h);
        LOGFONTA lf = {};
        GetObjectA(h, sizeof lf, &lf);
        // The plain pixel numbers hold at 96 dpi; the next check holds at any density.
        if (dpi == 96) CHECK(lf.lfHeight == -c.pixelsAt96);
        // Size in points times density over 72, in hundredths of a point to keep the fraction:
        // 8.25 gives 825 * 96 / 7200 = 11. A negative height means the characters without the
        // internal leading.
        CHECK(lf.lfHeight == -MulDiv(static_cast<int>(c.size * 100 + 0.5), dpi, 7200));
        CHECK(std::string(lf.lfFaceName) == "Tahoma");
        DeleteObject(h);
    }
    ui::Font a, b;
    CHECK(a == b);
    b.Bold = true;
    CHECK(a != b);
}

TEST_CASE("mouse events carry VB buttons and shift bits; windowless clicks go to their control")
{
    TestForm f;
    int imageClicks = 0;
    f.clickArea->Click = [&] { ++imageClicks; };
    REQUIRE(f.CreateForm("Mouse", 400, 300));
    HWND h = f.Hwnd();

    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, At(10, 250));
    SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, At(11, 251));
    SendMessageA(h, WM_LBUTTONUP, MK_CONTROL, At(12, 252));
    SendMessageA(h, WM_RBUTTONDOWN, MK_RBUTTON, At(13, 253));
    SendMessageA(h, WM_RBUTTONUP, 0, At(13, 253));
    SendMessageA(h, WM_MBUTTONDOWN, MK_MBUTTON, At(14, 254));
    SendMessageA(h, WM_MBUTTONUP, 0, At(14, 254));
    REQUIRE(f.mouse.size() == 7);
    CHECK(f.mouse[0].kind == 'D');
    CHECK(f.mouse[0].button == 1);
    // Shift counts 1 and Ctrl 2, read from the message's wParam.
    CHECK(f.mouse[0].shift == 1);
    CHECK(f.mouse[0].x == 10.0f);
    CHECK(f.mouse[0].y == 250.0f);
    CHECK(f.mouse[1].kind == 'M');
    // On a move, left 1 and right 2 add up to 3.
    CHECK(f.mouse[1].button == 3);
    CHECK(f.mouse[2].kind == 'U');
    // wParam no longer holds the left button at its release, so the button has to come from the
    // message itself.
    CHECK(f.mouse[2].button == 1);
    CHECK(f.mouse[2].shift == 2);
    CHECK(f.mouse[3].button == 2);
    CHECK(f.mouse[4].button == 2);
    CHECK(f.mouse[5].button == 4);
    CHECK(f.mouse[6].button == 4);

    // The image (20,150 30x30) takes its clicks; the form sees none of them.
    f.mouse.clear();
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(25, 160));
    SendMessageA(h, WM_LBUTTONUP, 0, At(26, 161));
    CHECK(imageClicks == 1);
    CHECK(f.mouse.empty());
    // Released elsewhere: no click.
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(25, 160));
    SendMessageA(h, WM_LBUTTONUP, 0, At(100, 100));
    CHECK(imageClicks == 1);
    // Hidden: the form gets the press.
    f.clickArea->SetVisible(false);
    SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, At(25, 160));
    SendMessageA(h, WM_LBUTTONUP, 0, At(25, 160));
    CHECK(imageClicks == 1);
    // The press and the release. The count also shows that the release outside the image above
    // reached no form event.
    CHECK(f.mouse.size() == 2);
}

TEST_CASE("a label in a picture box takes its click through the box")
{
    TestForm f;
    int noteClicks = 0, paneClicks = 0;
    f.paneNote->Click = [&] { ++noteClicks; };
    f.pane->Click = [&] { ++paneClicks; };
    REQUIRE(f.CreateForm("Box click", 400, 300));
    HWND box = f.pane->Hwnd();
    // (10, 40) lies in the label, which covers y 30 to 69; (10, 100) lies below it and above the
    // button at y 120.
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 40));
    SendMessageA(box, WM_LBUTTONUP, 0, At(10, 40));
    CHECK(noteClicks == 1);
    CHECK(paneClicks == 0);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 100));
    SendMessageA(box, WM_LBUTTONUP, 0, At(10, 100));
    CHECK(noteClicks == 1);
    CHECK(paneClicks == 1);
}

TEST_CASE("dropped files reach the control under the drop, else the form")
{
    TestForm f;
    std::vector<std::string> onImage, onEdit;
    // The image has no window, so the drop goes to the form, which looks for a control at (30,
    // 160).
    f.clickArea->AcceptFiles(true);
    f.clickArea->OLEDragDrop = [&](const std::vector<std::string>& files) { onImage = files; };
    f.edit->AcceptFiles(true);
    f.edit->OLEDragDrop = [&](const std::vector<std::string>& files) { onEdit = files; };
    f.AcceptFiles(true);
    REQUIRE(f.CreateForm("Drop", 400, 300));
    CHECK((GetWindowLongA(f.Hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0);
    CHECK((GetWindowLongA(f.edit->Hwnd(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0);

    SendMessageA(f.Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({"C:\\a\\setup.exe", "C:\\b.txt"}, 30, 160)), 0);
    CHECK(onImage == std::vector<std::string>{"C:\\a\\setup.exe", "C:\\b.txt"});
    CHECK(f.drops == 0);

    SendMessageA(f.Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({"C:\\form.exe"}, 300, 280)), 0);
    CHECK(f.drops == 1);
    CHECK(f.dropped == std::vector<std::string>{"C:\\form.exe"});

    // The edit box has its own window and gets the message itself, with the point in its own
    // coordinates.
    SendMessageA(f.edit->Hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({"C:\\edit.exe"}, 3, 3)), 0);
    CHECK(onEdit == std::vector<std::string>{"C:\\edit.exe"});
    CHECK(f.edit->Text().empty());  // no text of its own from a drop
}

TEST_CASE("a modal form disables its owner until it closes; pumping works inside")
{
    TestForm& owner = ShownForm();
    owner.ticker->SetEnabled(false);
    TestForm dialog;
    REQUIRE(dialog.CreateForm("Modal", 200, 100, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0,
                              owner.Hwnd()));
    bool ownerDisabled = false;
    int ownerTicks = 0;
    owner.ticker->Tick = [&] { ++ownerTicks; };
    owner.ticker->SetEnabled(true);
    dialog.ticker->SetInterval(30);
    dialog.ticker->Tick = [&] {
        ++dialog.ticks;
        // Noted from inside the modal loop, because the owner is enabled again by the time
        // ShowModal returns.
        ownerDisabled = !IsWindowEnabled(owner.Hwnd());
        if (dialog.ticks == 2) ui::DoEvents();  // nested pumping inside the modal loop
        // Closing from the tick ends ShowModal. The count must be exactly 4 afterwards, so no tick
        // may come after the close.
        if (dialog.ticks == 4) dialog.Close();
    };
    dialog.ticker->SetEnabled(true);
    dialog.ShowModal(&owner);
    CHECK(dialog.ticks == 4);
    CHECK(ownerDisabled);
    CHECK(dialog.Hwnd() == nullptr);
    CHECK(dialog.unloads == 1);
    CHECK(IsWindowEnabled(owner.Hwnd()));
    CHECK(ownerTicks >= 1);  // the owner's timers ran meanwhile
    // The owner outlives this test, so its timer must not go on calling a lambda that refers to
    // ownerTicks.
    owner.ticker->SetEnabled(false);
    owner.ticker->Tick = nullptr;
}

TEST_CASE("Tab moves the focus to the next control")
{
    TestForm& f = ShownForm();
    f.edit->SetFocus();
    REQUIRE(GetFocus() == f.edit->Hwnd());
    // Posted so that it passes through the pumping in DoEvents; a sent message would go straight
    // to the edit box's window.
    PostMessageA(f.edit->Hwnd(), WM_KEYDOWN, VK_TAB, 0);
    ui::DoEvents();
    HWND focus = GetFocus();
    CHECK(focus != f.edit->Hwnd());
    CHECK((focus == f.option->Hwnd() || focus == f.paneButton->Hwnd()));
    CHECK(f.edit->Text().empty());  // no tab character typed
}

TEST_CASE("a control's mouse icon is the cursor over it")
{
    PICTDESC pd = {};
    pd.cbSizeofstruct = sizeof pd;
    pd.picType = PICTYPE_ICON;
    // A copy, because the TRUE below lets the picture destroy its icon, and the system's shared
    // cursor must not be destroyed.
    pd.icon.hicon = CopyIcon(LoadCursorA(nullptr, IDC_HAND));
    IPictureDisp* disp = nullptr;
    REQUIRE(SUCCEEDED(OleCreatePictureIndirect(&pd, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(&disp))));
    auto hand = std::make_shared<ui::Picture>(disp);

    TestForm& f = ShownForm();
    f.edit->SetMouseIcon(hand);
    f.clickArea->SetMouseIcon(hand);
    CHECK(f.edit->MouseCursor() == pd.icon.hicon);

    // The arrow goes in first, so that finding the hand afterwards proves the message set it.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // TRUE tells Windows the cursor has been set, so no further handling replaces it.
    CHECK(SendMessageA(f.edit->Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(f.edit->Hwnd()),
                       MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)) == TRUE);
    CHECK(GetCursor() == pd.icon.hicon);

    // The windowless image: the form sets it while the pointer is over it.
    POINT pt = {30, 160};
    ClientToScreen(f.Hwnd(), &pt);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Where the pointer cannot be moved, the check is skipped, as the form's answer depends on the
    // pointer's real place.
    if (SetCursorPos(pt.x, pt.y)) {
        SendMessageA(f.Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(f.Hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        CHECK(GetCursor() == pd.icon.hicon);
    }
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    pt = {300, 280};
    ClientToScreen(f.Hwnd(), &pt);
    if (SetCursorPos(pt.x, pt.y)) {
        SendMessageA(f.Hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(f.Hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        CHECK(GetCursor() != pd.icon.hicon);
    }
}

TEST_CASE("access keys press buttons, check boxes and clickable labels; a bare letter only outside edit boxes")
{
    TestForm& f = ShownForm();
    int go = 0, note = 0, checks = 0;
    f.paneButton->SetText("&Go");
    f.option->SetText("&Check");
    f.paneNote->SetText("&Note");
    f.title->SetText("&&Plain");
    f.paneButton->Click = [&] { ++go; };
    f.option->Click = [&] { ++checks; };
    f.paneNote->Click = [&] { ++note; };
    f.title->Click = [&] { ++note; };
    struct Case {
        const char* what;
        ui::Control* focus;
        bool alt;
        char key;
        int go, checks, note;
        const char* typed;
    };
    const Case cases[] = {
        {"Alt+G in the edit box", f.edit, true, 'G', 1, 0, 0, ""},
        {"Alt+C toggles the check box", f.edit, true, 'C', 0, 1, 0, ""},
        {"Alt+N clicks the label", f.edit, true, 'N', 0, 0, 1, ""},
        {"Alt+P: a doubled & marks nothing", f.edit, true, 'P', 0, 0, 0, ""},
        {"a bare G in the edit box is typed", f.edit, false, 'G', 0, 0, 0, "g"},
        {"a bare G on the check box presses the button", f.option, false, 'G', 1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        go = note = checks = 0;
        f.edit->SetText("");
        f.option->SetValue(0);
        // SetValue raises Click if the case before left the box checked, so the counter is cleared
        // again after it.
        checks = 0;
        c.focus->SetFocus();
        REQUIRE(GetFocus() == c.focus->Hwnd());
        const UINT down = c.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, up = c.alt ? WM_SYSKEYUP : WM_KEYUP;
        // Bit 29 says that Alt is down.
        const LPARAM context = c.alt ? (1 << 29) : 0;
        // Posted so that the pumping can translate the key: the bare G becomes the typed g only
        // through TranslateMessage.
        PostMessageA(c.focus->Hwnd(), down, static_cast<WPARAM>(c.key), context | 1);
        // Bit 0 is a repeat count of one; bits 30 and 31 mark the key as down before and now
        // released.
        PostMessageA(c.focus->Hwnd(), up, static_cast<WPARAM>(c.key), context | 1 | (3u << 30));
        PumpFor(50);
        CHECK(go == c.go);
        CHECK(checks == c.checks);
        // The box starts at 0 in each case, so one click leaves it at 1.
        CHECK(f.option->Value() == c.checks);
        CHECK(note == c.note);
        CHECK(f.edit->Text() == c.typed);
    }
    // Neither a disabled button nor one in a hidden container.
    go = 0;
    f.paneButton->SetEnabled(false);
    PostMessageA(f.edit->Hwnd(), WM_SYSCHAR, 'g', 1 << 29);
    PumpFor(50);
    f.paneButton->SetEnabled(true);
    f.pane->SetVisible(false);
    PostMessageA(f.edit->Hwnd(), WM_SYSCHAR, 'g', 1 << 29);
    PumpFor(50);
    f.pane->SetVisible(true);
    CHECK(go == 0);

    // go, checks and note end with this test but the form stays, so no handler may keep referring
    // to them.
    f.paneButton->Click = nullptr;
    f.option->Click = nullptr;
    f.paneNote->Click = nullptr;
    f.title->Click = nullptr;
    // After Click is cleared, so the change calls nothing.
    f.option->SetValue(0);
    // The casts give the list one element type. Empty captions remove the access keys from the
    // shared form.
    for (ui::Control* c : {static_cast<ui::Control*>(f.paneButton), static_cast<ui::Control*>(f.option),
                           static_cast<ui::Control*>(f.paneNote), static_cast<ui::Control*>(f.title)})
        c->SetText("");
}
