#pragma once
// Drives the real sorvanta.exe from outside, as a user or a screen reader
// would: starts it, finds its windows, reads controls through their
// standard messages, clicks, types, takes screenshots.
#include <windows.h>

#include <string>
#include <vector>

namespace app {

struct Running {
    DWORD pid = 0;
    HANDLE process = nullptr;
    HWND main = nullptr;  // the visible top-level window of the process
};

// Starts bin\sorvanta.exe (BinDir) with the arguments and waits until the
// process shows a visible top-level window. extraEnv: "NAME=value" pairs
// added to the environment. False on timeout (the process is ended then).
bool Start(Running& r, const std::string& args = "", DWORD timeoutMs = 20000,
           const std::vector<std::string>& extraEnv = {});
// Waits until the list has been filled (the program list's list box holds
// at least one item and the main window is enabled).
bool WaitListReady(const Running& r, DWORD timeoutMs = 20000);
// Asks the window to close (WM_CLOSE) and waits for the process to end.
bool Close(Running& r, DWORD timeoutMs = 10000);
// Ends the process we started (by its handle) if it still runs.
void Kill(Running& r);
bool WaitExit(Running& r, DWORD timeoutMs);
DWORD ExitCode(const Running& r);

// Visible top-level windows of a process.
std::vector<HWND> TopWindows(DWORD pid);
// The nth (from 0) descendant window of a class ("ListBox", "Button",
// "Edit", "SysHeader32"), in creation order; nullptr when none.
HWND FindChild(HWND parent, const char* className, int nth = 0);
// A descendant button/check box with exactly this text ("&" included).
HWND FindByText(HWND parent, const char* className, const std::string& text);
std::string Text(HWND w);  // WM_GETTEXT, ANSI
std::wstring TextW(HWND w);

// The program list's list box (the first "ListBox" of the main window).
HWND ProgramList(const Running& r);
int ListCount(HWND list);
int ListCurSel(HWND list);
std::wstring ListTextW(HWND list, int index);  // read with SendMessageW across processes
std::string ListText(HWND list, int index);    // the same, in the ANSI code page

// The first visible dialog-class window (a message box) of the process,
// waited for up to ms; nullptr when none came.
HWND WaitDialog(DWORD pid, DWORD ms);
// The message of a message box: its longest static text.
std::string DialogMessage(HWND box);

// Mouse and keys by posted messages in client coordinates of w.
void Click(HWND w, int x, int y, int button = 1);  // 1 left, 2 right, 4 middle
void MouseMove(HWND w, int x, int y);
void Key(HWND w, int vk);
// Alt held with a letter key ('A' to 'Z'), as the keyboard sends it.
void AltKey(HWND w, char letter);
void TypeText(HWND w, const std::string& text);
// Waits up to ms while pumping this process's messages (for windows it owns).
void Pause(DWORD ms);

RECT ClientRectOnScreen(HWND w);
// The screen's pixels (the Xvfb display) as seen by Wine.
COLORREF ScreenPixel(int x, int y);
// A block of the screen's pixels, read at once.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> px;  // row by row from the top
    COLORREF At(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};
Pixels ScreenPixels(const RECT& screenRect);
// The first square of side n (x, y of its corner) all of whose pixels are
// black, as an area that nothing painted shows; false when there is none.
bool FindBlackSquare(const Pixels& p, int n, POINT* at = nullptr);
// Saves the whole screen (or a window's area) as a 24-bit BMP file; the
// file goes to <build>\shots\<name>.bmp and the path is returned.
std::string Screenshot(const std::string& name, HWND area = nullptr);

// Language switching for a started program: LANG/LC_ALL for Wine.
std::vector<std::string> LocaleEnv(const std::string& unixLocale);  // e.g. "de_DE.UTF-8"

}  // namespace app
