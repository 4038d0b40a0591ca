#pragma once
// Window-message hook service: routes chosen messages of a window to a
// handler object besides or instead of the window's previous procedure.
// Several windows and several handlers per window may be hooked at once.
#include <windows.h>

namespace ui {

// What the service does with the previous window procedure for a hooked
// message, as the handler answers it through MsgResponse.
enum MsgResponseKind {
    emrConsume = 0,      // only the handler; its result is the window's answer
    emrPostProcess = 1,  // previous procedure first, then the handler (its result wins)
    emrPreProcess = 2,   // handler first, then the previous procedure (that result wins)
};

class ISubclass {
public:
    virtual ~ISubclass() = default;
    virtual long MsgResponse() const = 0;
    virtual void SetMsgResponse(long) {}
    // The handler's answer to one hooked message.
    virtual LRESULT WindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) = 0;
};

// Hooks message iMsg of window hWnd to handler. Attaching the same triple
// twice keeps one. Returns false when the window cannot be hooked.
bool AttachMessage(ISubclass* handler, HWND hWnd, UINT iMsg);
// Removes that hook; the window's previous procedure is restored once no
// message of the window is hooked any more.
void DetachMessage(ISubclass* handler, HWND hWnd, UINT iMsg);

// While it lives, every top-level dialog this thread opens is answered No
// (or closed where it has no No), so a system call cannot ask the user
// anything. Active() is false when the hook could not be set.
class DeclineDialogs {
public:
    DeclineDialogs();
    ~DeclineDialogs();
    DeclineDialogs(const DeclineDialogs&) = delete;
    DeclineDialogs& operator=(const DeclineDialogs&) = delete;
    bool Active() const { return hook_ != nullptr; }

private:
    HHOOK hook_;
};

}  // namespace ui
