#pragma once
// Shared by the removal, cleanup, link and top-band action tests: stand-in
// programs in the bin folder, a watcher that answers this thread's message
// boxes from inside their modal loops, and waiting while messages run.
#include <doctest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "list_support.h"
#include "support/appdriver.h"
#include "support/fixtures.h"

namespace act {

// Pumps this thread's messages (timers tick, handlers run) until done()
// holds or ms have passed; answers done().
template <class Done>
bool WaitUntil(Done done, DWORD ms)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= ms) return done();
        app::Pause(10);
    }
    return true;
}

inline std::string EntryPath(const std::string& key)
{
    return std::string(fx::kUninstall) + "\\" + key;
}

inline bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The real program's arguments: on the NT family (the 64-bit test prefix)
// the install actions need "debug"; removal works the same either way.
inline std::string ProgramArgs()
{
    const char* kind = std::getenv("SORVANTA_PREFIX_KIND");
    return kind && std::strcmp(kind, "nt64") == 0 ? "debug" : "";
}

// The list row of an entry, 0 when it is not listed.
inline int RowOf(const ui::Grid& g, const std::string& key)
{
    for (int r = 1; r <= g.Rows(); ++r)
        if (lt::RowKey(g, r) == key) return r;
    return 0;
}

// Selects the entry's row as a click would, which fills the pane with it.
inline void Select(lt::MainWindow& m, const std::string& key)
{
    const int row = RowOf(m.grid(), key);
    REQUIRE(row > 0);
    m.grid().SetSelectedRow(row);
    m.w.sGrid_SelectionChange(row, 1);
    REQUIRE(m.w.SelKeyName == key);
}

// The stand-in uninstaller and change program, with its arguments.
inline std::string Uninstaller(const std::string& args)
{
    return "\"" + fx::BinDir() + "act_uninst.exe\" " + args;
}

inline std::string ReadFileText(const std::string& path)
{
    return fx::ReadBytes(path);
}

// The recording stand-in copied to path (a tool's name, in the bin folder
// or elsewhere); it and its record are removed again at the end.
struct Recorder {
    std::string path;
    explicit Recorder(const std::string& where) : path(where)
    {
        DeleteFileA(Log().c_str());
        fx::CopyTo(fx::BinDir() + "act_record.exe", path);
        REQUIRE(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES);
    }
    ~Recorder()
    {
        // The copy may still be running for a moment.
        for (int i = 0; i < 50 && !DeleteFileA(path.c_str()); ++i) Sleep(20);
        DeleteFileA(Log().c_str());
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    std::string Log() const { return path + ".cmdline"; }
    // Each start's command line.
    std::vector<std::string> Starts() const
    {
        std::vector<std::string> lines;
        const std::string text = ReadFileText(Log());
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        return lines;
    }
    bool WaitStarted(DWORD ms = 5000) const
    {
        return WaitUntil([this] { return !Starts().empty(); }, ms);
    }
};

// Wine's Recycle Bin is the desktop trash ($XDG_DATA_HOME/Trash, which the
// test run points into its build tree, else the Unix user's own). Each item
// in it: the Unix path it came from, its info file and the item itself.
struct Trashed {
    std::string from, info, item;
};

class Trash {
public:
    static std::vector<Trashed> Contents()
    {
        std::vector<Trashed> items;
        const std::string home = HomeFolder();
        if (home.empty()) return items;
        const std::string data = DataFolder();
        const std::string trash = (data.empty() ? home + "\\.local\\share" : data) + "\\Trash\\";
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((trash + "info\\*.trashinfo").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE) return items;
        do {
            const std::string name = fd.cFileName;
            Trashed t;
            t.info = trash + "info\\" + name;
            t.item = trash + "files\\" + name.substr(0, name.size() - 10);
            const std::string text = ReadFileText(t.info);
            const size_t at = text.find("\nPath=");
            if (at != std::string::npos) t.from = text.substr(at + 6, text.find('\n', at + 6) - at - 6);
            items.push_back(t);
        } while (FindNextFileA(h, &fd));
        FindClose(h);
        return items;
    }

private:
    // $XDG_DATA_HOME as a Windows path on Wine's Z: drive, "" when unset.
    static std::string DataFolder()
    {
        char buf[MAX_PATH] = {};
        const DWORD n = GetEnvironmentVariableA("XDG_DATA_HOME", buf, MAX_PATH);
        if (n == 0 || n >= MAX_PATH || buf[0] != '/') return std::string();
        std::string p = "Z:" + std::string(buf, n);
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }

    // The Unix home as a Windows path: WINEHOMEDIR is "\??\Z:\home\...".
    static std::string HomeFolder()
    {
        char buf[MAX_PATH] = {};
        const DWORD n = GetEnvironmentVariableA("WINEHOMEDIR", buf, MAX_PATH);
        std::string h(buf, n < MAX_PATH ? n : 0);
        if (h.compare(0, 4, "\\??\\") == 0) h.erase(0, 4);
        return h;
    }
};

// At its end a test takes out of the trash again what it sent there from
// C:\sorvanta-tests of this prefix, and nothing else.
class TrashSweeper {
public:
    ~TrashSweeper()
    {
        const std::string ours = fx::UnixPath("C:\\sorvanta-tests\\");
        if (ours.empty()) return;
        for (const Trashed& t : Trash::Contents()) {
            if (t.from.compare(0, ours.size(), ours) != 0) continue;
            fx::RemoveTree(t.item);
            DeleteFileA(t.info.c_str());
        }
    }
};

// One dialog that the watcher met.
struct Box {
    std::string caption;
    std::string text;
    LPCSTR icon = nullptr;  // IDI_EXCLAMATION, IDI_HAND, IDI_ASTERISK, IDI_QUESTION or nullptr
    int defaultButton = 0;  // the id of the default push button
    bool messageBox = true; // false: another window of this thread, closed
};

// Answers every message box of this thread with answer (IDOK, IDYES,
// IDNO) from a thread timer, which also ticks inside the box's modal loop.
// With closeOthers, other visible windows owned by that window (a modal
// wizard) get WM_CLOSE.
class BoxWatcher {
public:
    explicit BoxWatcher(int answer, HWND closeOthersOf = nullptr)
    {
        s().answer = answer;
        s().owner = closeOthersOf;
        s().boxes.clear();
        s().seen.clear();
        timer_ = SetTimer(nullptr, 0, 30, Tick);
    }
    ~BoxWatcher() { KillTimer(nullptr, timer_); }
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;
    const std::vector<Box>& Boxes() const { return s().boxes; }
    std::vector<Box> MessageBoxes() const
    {
        std::vector<Box> only;
        for (const Box& b : s().boxes)
            if (b.messageBox) only.push_back(b);
        return only;
    }

private:
    struct State {
        int answer = IDOK;
        HWND owner = nullptr;
        std::vector<Box> boxes;
        std::set<HWND> seen;
    };
    static State& s()
    {
        static State state;
        return state;
    }
    static std::string TextOf(HWND w)
    {
        char buf[2048] = {};
        GetWindowTextA(w, buf, sizeof buf);
        return buf;
    }
    static std::string ClassOf(HWND w)
    {
        char cls[64] = {};
        GetClassNameA(w, cls, sizeof cls);
        return cls;
    }
    static LPCSTR IconOf(HWND box)
    {
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            if (lstrcmpiA(ClassOf(c).c_str(), "Static") != 0) continue;
            if ((GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
            HICON shown = reinterpret_cast<HICON>(SendMessageA(c, STM_GETICON, 0, 0));
            for (LPCSTR id : {IDI_EXCLAMATION, IDI_HAND, IDI_ASTERISK, IDI_QUESTION})
                if (shown && shown == LoadIconA(nullptr, id)) return id;
        }
        return nullptr;
    }
    static void Read(HWND box)
    {
        Box b;
        b.caption = TextOf(box);
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            const std::string cls = ClassOf(c);
            if (lstrcmpiA(cls.c_str(), "Static") == 0 && (GetWindowLongA(c, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
                b.text += TextOf(c);
            if (lstrcmpiA(cls.c_str(), "Button") == 0 &&
                (GetWindowLongA(c, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
                b.defaultButton = GetDlgCtrlID(c);
        }
        b.icon = IconOf(box);
        s().boxes.push_back(b);
    }
    static BOOL CALLBACK Visit(HWND w, LPARAM)
    {
        if (!IsWindowVisible(w) || s().seen.count(w)) return TRUE;
        if (ClassOf(w) == "#32770") {
            s().seen.insert(w);
            Read(w);
            HWND button = GetDlgItem(w, s().answer);
            PostMessageA(w, WM_COMMAND, MAKEWPARAM(s().answer, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        } else if (s().owner && GetWindow(w, GW_OWNER) == s().owner) {
            s().seen.insert(w);
            Box b;
            b.caption = TextOf(w);
            b.messageBox = false;
            s().boxes.push_back(b);
            PostMessageA(w, WM_CLOSE, 0, 0);
        }
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        EnumThreadWindows(GetCurrentThreadId(), Visit, 0);
    }
    UINT_PTR timer_ = 0;
};

}  // namespace act
