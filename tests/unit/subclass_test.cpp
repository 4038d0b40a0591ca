/*
 * Runs ui::AttachMessage and ui::DetachMessage against real windows and judges them by who
 * answered a message, with what value and in what order. PlainProc, Handler and LaterProc append
 * their names to the shared g_log, so its order is the order in which the chain ran; a test clears
 * it before a send whose log it checks. Handler takes the attached side, PlainProc the original
 * procedure, and LaterProc a foreign subclass laid on top.
 */
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/subclass.h"

namespace {

std::vector<std::string> g_log;

// A plain window whose procedure answers WM_USER+1 with 100 and logs it.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_USER + 1) {
        g_log.push_back("window");
        return 100;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

HWND MakeWindow()
{
    // A class name can be registered only once per process, and every test case makes its windows
    // from this one.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "SubclassTestWindow";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "SubclassTestWindow", "hooked", WS_OVERLAPPEDWINDOW, 100, 100, 500, 400,
                           nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// The response decides where the handler runs relative to the window's procedure, the answer what
// it returns. Attaching passes the handler's address, so each test detaches it or destroys the
// window before it goes out of scope.
class Handler : public ui::ISubclass {
public:
    Handler(std::string name, long response, LRESULT answer)
        : name_(std::move(name)), response_(response), answer_(answer) {}
    long MsgResponse() const override { return response_; }
    LRESULT WindowProc(HWND, UINT msg, WPARAM, LPARAM lParam) override
    {
        ++calls;
        // Returns before the logging below, so resizing a window leaves no entry in g_log; only
        // calls counts it.
        if (msg == WM_GETMINMAXINFO) {
            auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
            mmi->ptMinTrackSize.x = 400;
            mmi->ptMinTrackSize.y = 300;
            return 0;
        }
        g_log.push_back(name_);
        return answer_;
    }
    int calls = 0;

private:
    std::string name_;
    long response_;
    LRESULT answer_;
};

// Somebody else's subclass, made after ours.
WNDPROC g_below = nullptr;
LRESULT CALLBACK LaterProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    if (m == WM_USER + 1) g_log.push_back("later");
    // The value SetWindowLongA returned may be a special handle instead of a plain address, so it
    // has to go through CallWindowProcA.
    return CallWindowProcA(g_below, w, m, wp, lp);
}

// The window's procedure, as a number that the checks can print.
LONG ProcOf(HWND h) { return GetWindowLongA(h, GWL_WNDPROC); }

}  // namespace

TEST_CASE("a consumed WM_GETMINMAXINFO sets the minimum size; detaching restores the procedure")
{
    HWND a = MakeWindow();
    HWND b = MakeWindow();
    REQUIRE(a);
    REQUIRE(b);
    // Both windows share one class and so one procedure; this value also serves for the check on b
    // at the end.
    LONG original = ProcOf(a);
    Handler minSize("min", ui::emrConsume, 0);
    Handler other("other", ui::emrConsume, 7);
    REQUIRE(ui::AttachMessage(&minSize, a, WM_GETMINMAXINFO));
    REQUIRE(ui::AttachMessage(&minSize, a, WM_GETMINMAXINFO));  // the same triple stays one hook
    REQUIRE(ui::AttachMessage(&other, b, WM_USER + 1));
    CHECK(ProcOf(a) != original);

    MINMAXINFO mmi = {};
    SendMessageA(a, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // A second hook from the repeated attach would make this 2.
    CHECK(minSize.calls == 1);
    CHECK(mmi.ptMinTrackSize.x == 400);
    CHECK(mmi.ptMinTrackSize.y == 300);

    // Asks for less than the handler's minimum: 200 x 150 must come out as 400 x 300.
    SetWindowPos(a, nullptr, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    RECT r;
    GetWindowRect(a, &r);
    CHECK(r.right - r.left == 400);
    CHECK(r.bottom - r.top == 300);

    // Each window has only its own hooks.
    g_log.clear();
    CHECK(SendMessageA(a, WM_USER + 1, 0, 0) == 100);
    CHECK(SendMessageA(b, WM_USER + 1, 0, 0) == 7);
    CHECK(g_log == std::vector<std::string>{"window", "other"});
    CHECK(other.calls == 1);

    int callsBefore = minSize.calls;
    ui::DetachMessage(&minSize, a, WM_GETMINMAXINFO);
    CHECK(ProcOf(a) == original);
    SetWindowPos(a, nullptr, 0, 0, 200, 150, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    GetWindowRect(a, &r);
    CHECK(r.right - r.left == 200);
    CHECK(minSize.calls == callsBefore);

    ui::DetachMessage(&other, b, WM_USER + 1);
    CHECK(ProcOf(b) == original);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST_CASE("pre- and post-processing run around the previous procedure")
{
    HWND h = MakeWindow();
    REQUIRE(h);
    Handler pre("pre", ui::emrPreProcess, 1);
    Handler post("post", ui::emrPostProcess, 2);
    // Post is attached before pre, so the order logged below follows from the response kinds and
    // not from the order of attaching.
    REQUIRE(ui::AttachMessage(&post, h, WM_USER + 1));
    REQUIRE(ui::AttachMessage(&pre, h, WM_USER + 1));

    g_log.clear();
    LRESULT r = SendMessageA(h, WM_USER + 1, 0, 0);
    CHECK(g_log == std::vector<std::string>{"pre", "window", "post"});
    CHECK(r == 2);  // the post-processor's answer

    ui::DetachMessage(&post, h, WM_USER + 1);
    g_log.clear();
    r = SendMessageA(h, WM_USER + 1, 0, 0);
    CHECK(g_log == std::vector<std::string>{"pre", "window"});
    CHECK(r == 100);  // the window's answer

    // Another message of the window is not hooked.
    g_log.clear();
    // PlainProc logs nothing for this message, so an entry could only come from pre.
    SendMessageA(h, WM_USER + 2, 0, 0);
    CHECK(g_log.empty());
    ui::DetachMessage(&pre, h, WM_USER + 1);
    DestroyWindow(h);
}

TEST_CASE("a hooked window that is destroyed lets go of its hooks")
{
    HWND h = MakeWindow();
    Handler handler("h", ui::emrConsume, 5);
    REQUIRE(ui::AttachMessage(&handler, h, WM_USER + 1));
    // Destroyed while still hooked, with no detach first.
    DestroyWindow(h);
    // Detaching afterwards is harmless, and a new window can be hooked again.
    ui::DetachMessage(&handler, h, WM_USER + 1);
    HWND again = MakeWindow();
    REQUIRE(ui::AttachMessage(&handler, again, WM_USER + 1));
    CHECK(SendMessageA(again, WM_USER + 1, 0, 0) == 5);
    ui::DetachMessage(&handler, again, WM_USER + 1);
    DestroyWindow(again);

    CHECK_FALSE(ui::AttachMessage(&handler, nullptr, WM_USER + 1));
    CHECK_FALSE(ui::AttachMessage(&handler, reinterpret_cast<HWND>(0x1234), WM_USER + 1));
}

TEST_CASE("a subclass made after ours is kept when our last hook goes")
{
    HWND h = MakeWindow();
    Handler handler("ours", ui::emrPreProcess, 0);
    REQUIRE(ui::AttachMessage(&handler, h, WM_USER + 1));
    // The chain is now LaterProc, our hook, PlainProc. Putting PlainProc back on detach would cut
    // LaterProc out, and g_below still leads into our procedure, which must keep passing messages
    // down: hence "later", "window" and 100, without "ours".
    g_below = reinterpret_cast<WNDPROC>(SetWindowLongA(h, GWL_WNDPROC, reinterpret_cast<LONG>(&LaterProc)));
    ui::DetachMessage(&handler, h, WM_USER + 1);
    g_log.clear();
    CHECK(SendMessageA(h, WM_USER + 1, 0, 0) == 100);
    CHECK(g_log == std::vector<std::string>{"later", "window"});
    DestroyWindow(h);
}
