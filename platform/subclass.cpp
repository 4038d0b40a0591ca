#include "platform/subclass.h"

#include <map>
#include <vector>

namespace ui {

namespace {

struct Hook {
    UINT msg;
    ISubclass* handler;
};

struct HookedWindow {
    WNDPROC prev = nullptr;
    std::vector<Hook> hooks;  // in attach order
};

std::map<HWND, HookedWindow>& Windows()
{
    static std::map<HWND, HookedWindow> windows;
    return windows;
}

LRESULT CALLBACK HookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

void Unhook(HWND hwnd, std::map<HWND, HookedWindow>::iterator it)
{
    // Only when nobody subclassed the window after us can the previous
    // procedure come back; otherwise the entry stays as a pass-through.
    if (reinterpret_cast<WNDPROC>(GetWindowLongA(hwnd, GWL_WNDPROC)) != &HookProc) return;
    SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG>(it->second.prev));
    Windows().erase(it);
}

LRESULT CALLBACK HookProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto it = Windows().find(hwnd);
    if (it == Windows().end()) return DefWindowProcA(hwnd, msg, wParam, lParam);
    WNDPROC prev = it->second.prev;
    if (msg == WM_NCDESTROY) {
        SetWindowLongA(hwnd, GWL_WNDPROC, reinterpret_cast<LONG>(prev));
        Windows().erase(it);
        return CallWindowProcA(prev, hwnd, msg, wParam, lParam);
    }
    // A copy: handlers may attach or detach while they run.
    std::vector<ISubclass*> pre, post, consume;
    for (const Hook& h : it->second.hooks) {
        if (h.msg != msg) continue;
        switch (h.handler->MsgResponse()) {
        case emrPreProcess: pre.push_back(h.handler); break;
        case emrPostProcess: post.push_back(h.handler); break;
        default: consume.push_back(h.handler); break;
        }
    }
    if (pre.empty() && post.empty() && consume.empty())
        return CallWindowProcA(prev, hwnd, msg, wParam, lParam);

    LRESULT result = 0;
    for (ISubclass* h : pre) h->WindowProc(hwnd, msg, wParam, lParam);
    if (consume.empty()) result = CallWindowProcA(prev, hwnd, msg, wParam, lParam);
    for (ISubclass* h : consume) result = h->WindowProc(hwnd, msg, wParam, lParam);
    for (ISubclass* h : post) result = h->WindowProc(hwnd, msg, wParam, lParam);
    return result;
}

}  // namespace

bool AttachMessage(ISubclass* handler, HWND hWnd, UINT iMsg)
{
    if (!handler || !hWnd || !IsWindow(hWnd)) return false;
    auto& windows = Windows();
    auto it = windows.find(hWnd);
    if (it == windows.end()) {
        SetLastError(0);
        LONG prev = SetWindowLongA(hWnd, GWL_WNDPROC, reinterpret_cast<LONG>(&HookProc));
        if (prev == 0 && GetLastError() != 0) return false;  // another process's window
        it = windows.emplace(hWnd, HookedWindow{}).first;
        it->second.prev = reinterpret_cast<WNDPROC>(prev);
    }
    for (const Hook& h : it->second.hooks)
        if (h.msg == iMsg && h.handler == handler) return true;
    it->second.hooks.push_back(Hook{iMsg, handler});
    return true;
}

void DetachMessage(ISubclass* handler, HWND hWnd, UINT iMsg)
{
    auto& windows = Windows();
    auto it = windows.find(hWnd);
    if (it == windows.end()) return;
    auto& hooks = it->second.hooks;
    for (auto h = hooks.begin(); h != hooks.end(); ++h) {
        if (h->msg == iMsg && h->handler == handler) {
            hooks.erase(h);
            break;
        }
    }
    if (hooks.empty()) Unhook(hWnd, it);
}

namespace {

HHOOK declineHook = nullptr;

LRESULT CALLBACK AnswerNo(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const HWND w = reinterpret_cast<HWND>(wParam);
        const CBT_CREATEWNDA* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
        char cls[16] = "";
        GetClassNameA(w, cls, sizeof cls);
        if (lstrcmpA(cls, "#32770") == 0 && !(create->lpcs->style & WS_CHILD)) {
            // Handled once the dialog runs: No where it has one, else Close.
            PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
            PostMessageA(w, WM_CLOSE, 0, 0);
        }
    }
    return CallNextHookEx(declineHook, code, wParam, lParam);
}

}  // namespace

DeclineDialogs::DeclineDialogs()
    : hook_(declineHook ? nullptr : SetWindowsHookExA(WH_CBT, AnswerNo, nullptr, GetCurrentThreadId()))
{
    if (hook_)
        declineHook = hook_;
}

DeclineDialogs::~DeclineDialogs()
{
    if (hook_) {
        UnhookWindowsHookEx(hook_);
        declineHook = nullptr;
    }
}

}  // namespace ui
