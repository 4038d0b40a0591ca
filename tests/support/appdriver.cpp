#include "support/appdriver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace app {

namespace {

// The folder of the running test program (bin\), with the trailing backslash.
std::string OwnDir()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

std::string NameOf(const std::string& entry)
{
    // "=C:=C:\x" style entries start with '='; their name includes it.
    size_t eq = entry.find('=', 1);
    return eq == std::string::npos ? entry : entry.substr(0, eq);
}

bool SameName(const std::string& a, const std::string& b)
{
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// Our environment with extra "NAME=value" entries replacing same-named ones.
std::string EnvironmentBlock(const std::vector<std::string>& extra)
{
    std::vector<std::string> entries;
    if (char* env = GetEnvironmentStringsA()) {
        for (const char* p = env; *p; p += std::strlen(p) + 1) entries.emplace_back(p);
        FreeEnvironmentStringsA(env);
    }
    for (const std::string& e : extra) {
        std::string name = NameOf(e);
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const std::string& x) { return SameName(NameOf(x), name); }),
                      entries.end());
        entries.push_back(e);
    }
    std::string block;
    for (const std::string& e : entries) {
        block += e;
        block += '\0';
    }
    block += '\0';
    return block;
}

struct ChildSearch {
    std::string cls;
    std::string text;
    bool byText = false;
    int nth = 0;
    HWND found = nullptr;
};

BOOL CALLBACK ChildProc(HWND w, LPARAM lp)
{
    ChildSearch& s = *reinterpret_cast<ChildSearch*>(lp);
    char cls[128] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (lstrcmpiA(cls, s.cls.c_str()) != 0) return TRUE;
    if (s.byText && Text(w) != s.text) return TRUE;
    if (s.nth-- > 0) return TRUE;
    s.found = w;
    return FALSE;
}

struct TopSearch {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK TopProc(HWND w, LPARAM lp)
{
    TopSearch& s = *reinterpret_cast<TopSearch*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    if (pid == s.pid && IsWindowVisible(w)) s.found.push_back(w);
    return TRUE;
}

bool StillRunning(const Running& r)
{
    return r.process && WaitForSingleObject(r.process, 0) == WAIT_TIMEOUT;
}

// The first unowned visible window of the process, else any visible one.
HWND MainOf(DWORD pid)
{
    std::vector<HWND> tops = TopWindows(pid);
    for (HWND w : tops)
        if (!GetWindow(w, GW_OWNER)) return w;
    return tops.empty() ? nullptr : tops.front();
}

LPARAM Point(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)), static_cast<WORD>(static_cast<short>(y)));
}

LPARAM KeyData(int vk, bool up)
{
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(vk), 0)) & 0xFF;
    LPARAM lp = 1 | (scan << 16);
    if (up) lp |= (1L << 30) | (1L << 31);
    return lp;
}

}  // namespace

bool Start(Running& r, const std::string& args, DWORD timeoutMs, const std::vector<std::string>& extraEnv)
{
    r = Running();
    std::string exe = OwnDir() + "sorvanta.exe";
    std::string cmd = "\"" + exe + "\"";
    if (!args.empty()) cmd += " " + args;
    std::string env = EnvironmentBlock(extraEnv);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, &env[0], nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    r.pid = pi.dwProcessId;
    r.process = pi.hProcess;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        if (HWND w = MainOf(r.pid)) {
            r.main = w;
            return true;
        }
        if (!StillRunning(r)) return false;
        Sleep(20);
    }
    Kill(r);
    return false;
}

bool WaitListReady(const Running& r, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (GetTickCount() - start < timeoutMs) {
        HWND list = ProgramList(r);
        if (list && ListCount(list) > 0 && IsWindowEnabled(r.main)) return true;
        if (!StillRunning(r)) return false;
        Sleep(20);
    }
    return false;
}

bool Close(Running& r, DWORD timeoutMs)
{
    if (!r.process) return true;
    if (r.main) PostMessageA(r.main, WM_CLOSE, 0, 0);
    return WaitExit(r, timeoutMs);
}

void Kill(Running& r)
{
    if (!r.process) return;
    if (StillRunning(r)) {
        TerminateProcess(r.process, 1);
        WaitForSingleObject(r.process, 5000);
    }
    CloseHandle(r.process);
    r.process = nullptr;
    r.main = nullptr;
}

bool WaitExit(Running& r, DWORD timeoutMs)
{
    if (!r.process) return true;
    return WaitForSingleObject(r.process, timeoutMs) == WAIT_OBJECT_0;
}

DWORD ExitCode(const Running& r)
{
    DWORD code = STILL_ACTIVE;
    if (r.process) GetExitCodeProcess(r.process, &code);
    return code;
}

std::vector<HWND> TopWindows(DWORD pid)
{
    TopSearch s{pid, {}};
    EnumWindows(TopProc, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND FindChild(HWND parent, const char* className, int nth)
{
    ChildSearch s;
    s.cls = className;
    s.nth = nth;
    EnumChildWindows(parent, ChildProc, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND FindByText(HWND parent, const char* className, const std::string& text)
{
    ChildSearch s;
    s.cls = className;
    s.text = text;
    s.byText = true;
    EnumChildWindows(parent, ChildProc, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

std::string Text(HWND w)
{
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutA(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &len)) return "";
    std::string buf(len + 2, '\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutA(w, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(&buf[0]), SMTO_ABORTIFHUNG,
                        5000, &got);
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

std::wstring TextW(HWND w)
{
    DWORD_PTR len = 0;
    if (!SendMessageTimeoutW(w, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &len)) return L"";
    std::wstring buf(len + 2, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(w, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(&buf[0]), SMTO_ABORTIFHUNG,
                        5000, &got);
    buf.resize(wcslen(buf.c_str()));
    return buf;
}

HWND ProgramList(const Running& r)
{
    return r.main ? FindChild(r.main, "ListBox") : nullptr;
}

int ListCount(HWND list)
{
    return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

int ListCurSel(HWND list)
{
    return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

std::wstring ListTextW(HWND list, int index)
{
    LRESULT len = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (len == LB_ERR) return L"";
    // The length may be counted in the list's own (ANSI) characters, and
    // the program may give the row a longer text (expand it) before the
    // second message arrives: room to spare, the text is copied whole.
    std::wstring buf(static_cast<size_t>(len) * 2 + 8192, L'\0');
    if (SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&buf[0])) == LB_ERR) return L"";
    buf.resize(wcslen(buf.c_str()));
    return buf;
}

std::string ListText(HWND list, int index)
{
    std::wstring w = ListTextW(list, index);
    if (w.empty()) return "";
    int n = WideCharToMultiByte(CP_ACP, 0, w.c_str(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.c_str(), static_cast<int>(w.size()), &s[0], n, nullptr, nullptr);
    return s;
}

void Click(HWND w, int x, int y, int button)
{
    UINT down = WM_LBUTTONDOWN, up = WM_LBUTTONUP;
    WPARAM flag = MK_LBUTTON;
    if (button == 2) {
        down = WM_RBUTTONDOWN;
        up = WM_RBUTTONUP;
        flag = MK_RBUTTON;
    } else if (button == 4) {
        down = WM_MBUTTONDOWN;
        up = WM_MBUTTONUP;
        flag = MK_MBUTTON;
    }
    PostMessageA(w, WM_MOUSEMOVE, 0, Point(x, y));
    PostMessageA(w, down, flag, Point(x, y));
    PostMessageA(w, up, 0, Point(x, y));
}

void MouseMove(HWND w, int x, int y)
{
    PostMessageA(w, WM_MOUSEMOVE, 0, Point(x, y));
}

void Key(HWND w, int vk)
{
    PostMessageA(w, WM_KEYDOWN, static_cast<WPARAM>(vk), KeyData(vk, false));
    PostMessageA(w, WM_KEYUP, static_cast<WPARAM>(vk), KeyData(vk, true));
}

void AltKey(HWND w, char letter)
{
    const LPARAM alt = static_cast<LPARAM>(1) << 29;  // the context bit: Alt is down
    PostMessageA(w, WM_SYSKEYDOWN, static_cast<WPARAM>(letter), KeyData(letter, false) | alt);
    PostMessageA(w, WM_SYSKEYUP, static_cast<WPARAM>(letter), KeyData(letter, true) | alt);
}

HWND WaitDialog(DWORD pid, DWORD ms)
{
    const DWORD start = GetTickCount();
    do {
        for (HWND w : TopWindows(pid)) {
            char cls[32] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (std::string(cls) == "#32770") return w;
        }
        Sleep(20);
    } while (GetTickCount() - start < ms);
    return nullptr;
}

std::string DialogMessage(HWND box)
{
    std::string longest;
    for (int i = 0; HWND s = FindChild(box, "Static", i); ++i) {
        const std::string t = Text(s);
        if (t.size() > longest.size()) longest = t;
    }
    return longest;
}

void TypeText(HWND w, const std::string& text)
{
    // Characters only: a posted WM_KEYDOWN would be translated again by the
    // receiver's loop and typed twice.
    for (unsigned char c : text) PostMessageA(w, WM_CHAR, c, 1);
}

void Pause(DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
        DWORD spent = GetTickCount() - start;
        if (spent >= ms) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
    }
}

RECT ClientRectOnScreen(HWND w)
{
    RECT rc = {};
    GetClientRect(w, &rc);
    POINT tl = {rc.left, rc.top}, br = {rc.right, rc.bottom};
    ClientToScreen(w, &tl);
    ClientToScreen(w, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
}

COLORREF ScreenPixel(int x, int y)
{
    HDC dc = GetDC(nullptr);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(nullptr, dc);
    return c;
}

namespace {

// The screen's rectangle copied into a new DIB section of bitCount bits
// per pixel (height < 0 in bi: top-down rows); nullptr on failure.
HBITMAP GrabScreen(const RECT& rc, BITMAPINFO& bi, WORD bitCount, bool topDown, void** bits)
{
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    bi = BITMAPINFO();
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = topDown ? -h : h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = bitCount;
    bi.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
    if (bmp) {
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, screen, rc.left, rc.top, SRCCOPY);
        GdiFlush();
        SelectObject(mem, old);
    }
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return bmp;
}

}  // namespace

Pixels ScreenPixels(const RECT& rc)
{
    Pixels p;
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return p;
    BITMAPINFO bi;
    void* bits = nullptr;
    HBITMAP bmp = GrabScreen(rc, bi, 32, true, &bits);
    if (!bmp) return p;
    p.width = w;
    p.height = h;
    p.px.resize(static_cast<size_t>(w) * h);
    const DWORD* src = static_cast<const DWORD*>(bits);
    for (size_t i = 0; i < p.px.size(); ++i)
        p.px[i] = RGB((src[i] >> 16) & 0xFF, (src[i] >> 8) & 0xFF, src[i] & 0xFF);
    DeleteObject(bmp);
    return p;
}

bool FindBlackSquare(const Pixels& p, int n, POINT* at)
{
    // Runs of black pixels ending at each column, counted per row; a square
    // needs n rows in a row with runs of at least n at the same column.
    std::vector<int> run(p.px.size(), 0), tall(p.px.size(), 0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const size_t i = static_cast<size_t>(y) * p.width + x;
            run[i] = p.px[i] == RGB(0, 0, 0) ? (x > 0 ? run[i - 1] : 0) + 1 : 0;
            tall[i] = run[i] >= n ? (y > 0 ? tall[i - p.width] : 0) + 1 : 0;
            if (tall[i] >= n) {
                if (at) *at = POINT{x - n + 1, y - n + 1};
                return true;
            }
        }
    }
    return false;
}

std::string Screenshot(const std::string& name, HWND area)
{
    const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    RECT rc = screen;
    // A maximised window's frame reaches past the screen, and a copy from
    // outside the screen gives nothing at all.
    if (area && GetWindowRect(area, &rc)) IntersectRect(&rc, &rc, &screen);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (w <= 0 || h <= 0) return "";

    // Bottom-up, as a BMP file stores it.
    BITMAPINFO bi;
    void* bits = nullptr;
    HBITMAP bmp = GrabScreen(rc, bi, 24, false, &bits);
    if (!bmp) return "";

    std::string dir = OwnDir() + "..\\shots\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string path = dir + name + ".bmp";
    DWORD stride = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
    DWORD imageSize = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;  // "BM"
    fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
    fh.bfSize = fh.bfOffBits + imageSize;
    bi.bmiHeader.biSizeImage = imageSize;
    bool ok = false;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        ok = std::fwrite(&fh, sizeof fh, 1, f) == 1 && std::fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
             std::fwrite(bits, imageSize, 1, f) == 1;
        ok = std::fclose(f) == 0 && ok;
    }
    DeleteObject(bmp);
    return ok ? path : "";
}

std::vector<std::string> LocaleEnv(const std::string& unixLocale)
{
    // Wine takes the locale from these when glibc has the locale, but a
    // child started by a Windows process keeps its parent's locale (checked on
    // Wine 8): to run sorvanta.exe in a language, run the test program itself
    // under it (SORVANTA_LANG, the ctest-locales line).
    return {"LANG=" + unixLocale, "LC_ALL=" + unixLocale};
}

}  // namespace app
