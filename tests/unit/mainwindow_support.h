#pragma once
// Shared by the start-up, top-band, layout and closing tests: the main
// window made in this process, sized and driven by window messages.
#include <doctest.h>
#include <windows.h>

#include <memory>
#include <string>

#include "mainwindow/frmAppWiz.h"
#include "platform/subclass.h"
#include "support/appdriver.h"
#include "support/fixtures.h"

namespace mw {

// The main window as the program starts it (created, then initialised),
// over an empty uninstall list so that the first scan is quick.
struct Window {
    std::unique_ptr<frmAppWiz> form;
    frmAppWiz& w;
    explicit Window(bool init = true) : form(std::make_unique<frmAppWiz>()), w(*form)
    {
        w.QuitOnClose = false;
        REQUIRE(w.Create());
        if (init) w.Form_Init();
    }
    HWND hwnd() const { return w.Hwnd(); }
    // Lets the window become smaller than its minimum size, to reach the
    // layout's own lower limits.
    void DropMinimumSize() { ui::DetachMessage(form.get(), w.Hwnd(), WM_GETMINMAXINFO); }
};

inline void Clean()
{
    fx::ClearUninstall();
    fx::ClearCache();
}

inline void SetClientSize(HWND hwnd, int width, int height)
{
    RECT r = {0, 0, width, height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    app::Pause(0);
}

inline SIZE WindowSize(HWND hwnd)
{
    RECT r = {};
    GetWindowRect(hwnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// A mouse message on the window's own surface, as the system sends it.
inline void Mouse(HWND hwnd, UINT msg, WPARAM keys, int x, int y)
{
    SendMessageA(hwnd, msg, keys, MAKELPARAM(x, y));
}

// The text with that id in one language's string table, read from the
// resource itself (the language the loader would pick plays no part).
inline std::string TableString(UINT id, LANGID lang, UINT codePage)
{
    HMODULE self = GetModuleHandleA(nullptr);
    HRSRC res = FindResourceExA(self, reinterpret_cast<LPCSTR>(RT_STRING),
                                MAKEINTRESOURCEA(id / 16 + 1), lang);
    if (!res) return "";
    const WCHAR* p = static_cast<const WCHAR*>(LockResource(LoadResource(self, res)));
    if (!p) return "";
    for (UINT i = 0; i < id % 16; ++i) p += 1 + *p;
    if (*p == 0) return "";
    int n = WideCharToMultiByte(codePage, 0, p + 1, *p, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, p + 1, *p, &s[0], n, nullptr, nullptr);
    return s;
}

}  // namespace mw
