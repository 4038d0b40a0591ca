#pragma once
// Shared by the wizard and rollback tests: the main window with a wizard
// over it, answers to message boxes, the Windows folder's files, the
// stand-in installer and drives mapped onto test folders.
#include <doctest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "install/frmInstall.h"
#include "install/puni.h"
#include "mainwindow_support.h"
#include "support/appdriver.h"
#include "support/fixtures.h"

namespace inst {

inline std::string GetEnvVar(const char* name)
{
    char buf[MAX_PATH] = {};
    GetEnvironmentVariableA(name, buf, sizeof buf);
    return buf;
}

inline std::string WinDir() { return GetEnvVar("windir"); }

inline std::string RollbackDir() { return WinDir() + "\\rollback"; }
inline std::string WininitPath() { return WinDir() + "\\wininit.ini"; }

inline bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline void WriteFile(const std::string& path, const std::string& text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
    CloseHandle(h);
}

inline std::string ReadFile(const std::string& path)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string s;
    char buf[4096];
    DWORD got = 0;
    while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got) s.append(buf, got);
    CloseHandle(h);
    return s;
}

// Removes a file whatever its attributes; missing is fine.
inline void Remove(const std::string& path)
{
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path.c_str());
}

// The rollback folder and its files gone, by the test's own hand.
inline void ClearRollbackDir()
{
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((RollbackDir() + "\\*").c_str(), &fd);
    if (f != INVALID_HANDLE_VALUE) {
        do {
            if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) Remove(RollbackDir() + "\\" + fd.cFileName);
        } while (FindNextFileA(f, &fd));
        FindClose(f);
    }
    RemoveDirectoryA(RollbackDir().c_str());
}

// The names of the files in a folder, in the listing's order.
inline std::vector<std::string> FileNames(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
    } while (FindNextFileA(f, &fd));
    FindClose(f);
    return names;
}

inline std::string RollbackName()
{
    DWORD type = 0;
    std::string bytes;
    if (!fx::ReadRaw(HKEY_LOCAL_MACHINE, keys::Rollback, "Name", &type, &bytes)) return "<missing>";
    return std::string(bytes.c_str());
}

// The stand-in installer with its steps as arguments.
inline std::string Installer(const std::string& steps)
{
    return "\"" + fx::BinDir() + "inst_setup.exe\" " + steps;
}

// Waits while pumping messages until done() holds or ms have passed.
template <class F>
bool WaitFor(F done, DWORD ms = 10000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start > ms) return false;
        app::Pause(20);
    }
    return true;
}

// Starts a Unix tool (Wine starts Unix programs); Wine cannot wait on it,
// so the caller waits for its effect.
inline bool RunUnix(const std::string& tool, const std::string& args)
{
    std::string cmd = tool + " " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(("Z:\\bin\\" + tool).c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return false;
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return true;
}

// The Unix path of a path below C:\ in the prefix.
inline std::string UnixPathOnC(const std::string& belowC)
{
    std::string p = belowC;
    for (char& c : p)
        if (c == '\\') c = '/';
    return GetEnvVar("WINEPREFIX") + "/drive_c/" + p;
}

// Answers the next message boxes of this thread, in order, from inside
// their modal loops, and keeps what they showed.
class Boxes {
public:
    struct Seen {
        std::string text, caption;
        bool defaultIsNo = false;
        bool hasIcon = false;
        HWND owner = nullptr;
    };
    explicit Boxes(std::vector<int> answers) : answers_(std::move(answers))
    {
        current() = this;
        timer_ = SetTimer(nullptr, 0, 40, Tick);
    }
    ~Boxes()
    {
        KillTimer(nullptr, timer_);
        current() = nullptr;
    }
    Boxes(const Boxes&) = delete;
    Boxes& operator=(const Boxes&) = delete;
    std::vector<Seen> seen;
    size_t Answered() const { return seen.size(); }

private:
    static Boxes*& current()
    {
        static Boxes* b = nullptr;
        return b;
    }
    static BOOL CALLBACK Visit(HWND w, LPARAM lp)
    {
        char cls[32] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (std::string(cls) != "#32770" || !IsWindowVisible(w)) return TRUE;
        *reinterpret_cast<HWND*>(lp) = w;
        return FALSE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        Boxes* self = current();
        if (!self || self->seen.size() >= self->answers_.size()) return;
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), Visit, reinterpret_cast<LPARAM>(&box));
        if (!box || box == self->last_) return;
        self->last_ = box;
        Seen s;
        char buf[2048] = {};
        GetWindowTextA(box, buf, sizeof buf);
        s.caption = buf;
        s.owner = GetWindow(box, GW_OWNER);
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            GetClassNameA(c, buf, sizeof buf);
            if (lstrcmpiA(buf, "Static") != 0) continue;
            if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
                s.hasIcon = true;
                continue;
            }
            GetWindowTextA(c, buf, sizeof buf);
            s.text += buf;
        }
        HWND no = GetDlgItem(box, IDNO);
        s.defaultIsNo = no && (GetWindowLongA(no, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
        const int answer = self->answers_[self->seen.size()];
        self->seen.push_back(s);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
    }
    std::vector<int> answers_;
    HWND last_ = nullptr;
    UINT_PTR timer_ = 0;
};

// The main window (initialised over the current entries) with a new
// wizard over it, shown but not modal, so that a test drives both.
struct Wizard {
    mw::Window main;
    std::unique_ptr<frmInstall> form;
    frmInstall& w;
    Wizard() : main(), form(std::make_unique<frmInstall>(main.w)), w(*form)
    {
        w.QuitOnClose = false;
        REQUIRE(w.Create());
        w.Show();
        app::Pause(0);
    }
    HWND hwnd() const { return w.Hwnd(); }
    // Types the path and presses Install.
    void Install(const std::string& command)
    {
        w.txtPath->SetText(command);
        w.cmdNext_Click();
    }
    bool WaitFinished(DWORD ms = 15000)
    {
        return WaitFor([&] { return w.Finished(); }, ms);
    }
};

// A clean registry and Windows folder for one wizard run.
inline void CleanState()
{
    mw::Clean();
    fx::DeleteTree(HKEY_LOCAL_MACHINE, keys::Rollback);
    Remove(WininitPath());
    ClearRollbackDir();
}

}  // namespace inst
