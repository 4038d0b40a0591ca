// Closing the main window: the saved list options and their restoring at
// the next start, the snapshot's removal, the question while an uninstall
// is traced, and the minimum window size.
#include <doctest.h>
#include <windows.h>

#include <string>

#include "mainwindow_support.h"

namespace {

// The check values for one run, 1 for ticked and 0 for unticked: system goes with chkSystem and
// the ShowSystem value, updates with chkSystem2 and HideUpdates.
struct Boxes {
    int system, updates;
};

// The cache key's value as a string, "<missing>" when there is none.
std::string Saved(const char* name)
{
    DWORD type = 0;
    std::string bytes;
    // After mw::Clean the whole key is absent, and that must read as "<missing>" just like a key
    // without this value.
    if (!fx::ReadRaw(HKEY_LOCAL_MACHINE, fx::kCache, name, &type, &bytes)) return "<missing>";
    // A value of another type comes back as text too, so a comparison with "0" or "1" fails and
    // shows the type found: a REG_DWORD gives "<type 4>".
    if (type != REG_SZ) return "<type " + std::to_string(type) + ">";
    // Going through c_str() cuts the bytes at the first NUL, so a stored terminator cannot spoil
    // the comparison with "1".
    return std::string(bytes.c_str());
}

// A folder of that name counts as there too, and a path whose attributes cannot be read counts as
// absent.
bool FileThere(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Answers the next message box of this thread from inside its modal loop.
struct BoxAnswer {
    // Static because Tick is a plain timer callback that is handed no object. So one answer can be
    // pending at a time, and the recorded text outlives the BoxAnswer: the tests read it after the
    // block that held the object.
    static int answer;
    static std::string text, caption;
    static bool defaultIsNo;
    // Takes the first visible window of class "#32770", the system's dialog class that message
    // boxes use. FALSE ends the enumeration there, TRUE goes on to the next window; with no match
    // Find's handle stays null.
    static BOOL CALLBACK Visit(HWND w, LPARAM lp)
    {
        char cls[32] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (std::string(cls) != "#32770" || !IsWindowVisible(w)) return TRUE;
        *reinterpret_cast<HWND*>(lp) = w;
        return FALSE;
    }
    static HWND Find()
    {
        HWND found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), Visit, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // The box's modal loop dispatches timer messages, so this runs while the call that opened the
    // box is still blocked. With no box up yet it leaves the timer running and looks again 50 ms
    // later.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD)
    {
        HWND box = Find();
        if (!box) return;
        // A timer without a window gets its id from the system, so the id passed in is the one to
        // stop. Stopping it here makes one BoxAnswer answer one box.
        KillTimer(nullptr, id);
        char buf[1024] = {};
        GetWindowTextA(box, buf, sizeof buf);
        caption = buf;
        text.clear();
        // Walks the box's child windows and joins the texts of the static ones; the captions of
        // the buttons stay out, so text can be compared with the bare question.
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            char cls[32] = {};
            GetClassNameA(c, cls, sizeof cls);
            if (lstrcmpiA(cls, "Static") != 0) continue;
            GetWindowTextA(c, buf, sizeof buf);
            text += buf;
        }
        HWND no = GetDlgItem(box, IDNO);
        // The low four bits of a button's style hold its type, so they are masked out before the
        // comparison. A box without a No button leaves the flag false.
        defaultIsNo = no && (GetWindowLongA(no, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
        // Posted, not sent, so that this callback returns before the box's own loop handles the
        // command. It has the form of a real click: the button's id in the low word, BN_CLICKED in
        // the high word, the button's handle as the second parameter.
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, answer)));
    }
    // Must be made before the call that opens the box, and on the same thread, as both the timer
    // and Find belong to the current thread. Clearing the records first means that an empty text
    // afterwards shows no box was answered.
    explicit BoxAnswer(int a)
    {
        answer = a;
        text.clear();
        caption.clear();
        defaultIsNo = false;
        SetTimer(nullptr, 0, 50, Tick);
    }
};
int BoxAnswer::answer = 0;
std::string BoxAnswer::text, BoxAnswer::caption;
bool BoxAnswer::defaultIsNo = false;

}  // namespace

TEST_CASE("the saved list options are restored at start by their leading number")
{
    struct Case {
        const char* value;  // nullptr: no value at all
        bool on;
    } cases[] = {
        {"1", true},   {"2", true},   {" 3", true},  {"0.5", true}, {"0", false},
        {nullptr, false}, {"", false}, {"-1", false}, {"abc", false},
    };
    // Each start reads the values in one order and the other option in the
    // reverse order, so both options meet every value.
    const int n = sizeof cases / sizeof cases[0];
    // With nine cases, the first start gives "1" to ShowSystem and "abc" to HideUpdates, and the
    // fifth gives "0" to both.
    for (int i = 0; i < n; ++i) {
        const Case& a = cases[i];
        const Case& b = cases[n - 1 - i];
        CAPTURE(a.value ? a.value : "<missing>");
        CAPTURE(b.value ? b.value : "<missing>");
        mw::Clean();
        // A null value writes nothing, which keeps "no value at all" distinct from the empty
        // string. The values must be in place before the window is built, since it reads them at
        // its start.
        if (a.value) fx::SetString(HKEY_LOCAL_MACHINE, fx::kCache, "ShowSystem", a.value);
        if (b.value) fx::SetString(HKEY_LOCAL_MACHINE, fx::kCache, "HideUpdates", b.value);
        mw::Window mwin;
        // A number above zero ticks the box, without being cut to a whole number first: "0.5"
        // gives 1, while "0" and "-1" give 0.
        CHECK(mwin.w.chkSystem->Value() == (a.on ? 1 : 0));
        CHECK(mwin.w.chkSystem2->Value() == (b.on ? 1 : 0));
        // The first scan has run, so the boxes work from now on.
        CHECK(mwin.w.WasTotal >= 0);
    }
}

TEST_CASE("closing saves both options as \"1\" or \"0\" for the next start")
{
    // The two runs are opposites, so values saved under each other's names would be noticed.
    for (Boxes b : {Boxes{1, 0}, Boxes{0, 1}}) {
        CAPTURE(b.system);
        CAPTURE(b.updates);
        mw::Clean();
        // Starts as unticked but is not a saved form: in the second run, where the box stays at 0,
        // the text must still be replaced by "0".
        fx::SetString(HKEY_LOCAL_MACHINE, fx::kCache, "ShowSystem", "abc");
        {
            mw::Window mwin;
            mwin.w.chkSystem->SetValue(b.system);
            mwin.w.chkSystem2->SetValue(b.updates);
            REQUIRE(mwin.w.Close());
            CHECK_FALSE(IsWindow(mwin.hwnd()));
        }
        CHECK(Saved("ShowSystem") == std::to_string(b.system));
        CHECK(Saved("HideUpdates") == std::to_string(b.updates));
        // A second window reads back what the first one wrote, which closes the circle from saving
        // to restoring.
        mw::Window next;
        CHECK(next.w.chkSystem->Value() == b.system);
        CHECK(next.w.chkSystem2->Value() == b.updates);
    }
}

TEST_CASE("closing makes the cache key when it is missing and removes the snapshot")
{
    mw::Clean();
    REQUIRE_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, fx::kCache));
    mw::Window mwin;
    // Copied while the window is open, so the check after the close does not depend on the
    // window's own state.
    const std::string snapshot = mwin.w.SnapshotFile;
    char temp[MAX_PATH] = {};
    GetEnvironmentVariableA("TEMP", temp, MAX_PATH);
    CHECK(snapshot == std::string(temp) + "\\~sorv.tmp");
    CHECK(FileThere(snapshot));
    REQUIRE(mwin.w.Close());
    CHECK_FALSE(FileThere(snapshot));
    CHECK(fx::KeyExists(HKEY_LOCAL_MACHINE, fx::kCache));
    // No option was stored and no box touched, so both are off; off is written out as "0", not
    // left out.
    CHECK(Saved("ShowSystem") == "0");
    CHECK(Saved("HideUpdates") == "0");
}

TEST_CASE("while an uninstall is traced, closing asks first and No keeps everything")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    const HWND h = mwin.hwnd();
    // Set by hand: the flag alone must bring up the question, with no uninstall running.
    w.Uninstalling = true;
    // Changes an option before the refused close, so that a save made too early would show up in
    // the cache key.
    w.chkSystem->SetValue(1);

    {
        // Close does not return until the box is answered, so the answer has to be waiting
        // beforehand.
        BoxAnswer no(IDNO);
        CHECK_FALSE(w.Close());
    }
    CHECK(BoxAnswer::text == w.Localized(12));
    CHECK(BoxAnswer::caption == w.Localized(5));
    CHECK(BoxAnswer::defaultIsNo);
    CHECK(IsWindow(h));
    CHECK(IsWindowVisible(h));
    CHECK(Saved("ShowSystem") == "<missing>");
    // The minimum size still holds.
    SetWindowPos(h, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CHECK(mw::WindowSize(h).cx == 400);
    CHECK(mw::WindowSize(h).cy == 300);

    {
        // The new object empties the recorded text, so the check below shows that the question
        // came a second time.
        BoxAnswer yes(IDYES);
        CHECK(w.Close());
    }
    CHECK(BoxAnswer::text == w.Localized(12));
    CHECK_FALSE(IsWindow(h));
    CHECK(Saved("ShowSystem") == "1");
}

TEST_CASE("without a traced uninstall, closing asks nothing")
{
    mw::Clean();
    mw::Window mwin;
    mwin.w.ChangePid = 1234;  // a traced change program does not count
    // Should a question come after all, No would keep the window open and make Close fail as well.
    BoxAnswer no(IDNO);
    CHECK(mwin.w.Close());
    // Spans two of the timer's 50 ms periods before the caption is checked.
    app::Pause(100);
    CHECK(BoxAnswer::caption.empty());
}

TEST_CASE("the end of the Windows session closes the window as the user's close does")
{
    struct Case {
        bool tracing;
        int answer;  // to question 12; 0: no question expected
        bool ends;
    };
    const Case cases[] = {{false, 0, true}, {true, IDNO, false}, {true, IDYES, true}};
    for (const Case& c : cases) {
        CAPTURE(c.tracing);
        CAPTURE(c.answer);
        mw::Clean();
        mw::Window mwin;
        frmAppWiz& w = mwin.w;
        const HWND h = mwin.hwnd();
        const std::string snapshot = w.SnapshotFile;
        REQUIRE(FileThere(snapshot));
        w.Uninstalling = c.tracing;
        w.chkSystem2->SetValue(1);
        LRESULT agreed = 0;
        {
            // Where no question is expected, No still stands ready, so an unexpected box is
            // dismissed and its text fails the check below instead of blocking the run.
            BoxAnswer answer(c.answer ? c.answer : IDNO);
            // A message sent to a window of the same thread calls its procedure directly, so the
            // reply arrives after the question has been answered. Nonzero lets the session end.
            agreed = SendMessageA(h, WM_QUERYENDSESSION, 0, 0);
            app::Pause(100);
        }
        CHECK((agreed != FALSE) == c.ends);
        CHECK(BoxAnswer::text == (c.answer ? w.Localized(12) : ""));
        // The window and the snapshot must be gone exactly when the session may end; with IDNO
        // both are still there and the ticked option is unsaved.
        CHECK(IsWindow(h) != c.ends);
        CHECK(FileThere(snapshot) != c.ends);
        CHECK(Saved("HideUpdates") == (c.ends ? "1" : "<missing>"));
        if (!c.ends) {
            // Declined: the window goes on as it was, minimum size included.
            SetWindowPos(h, nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            CHECK(mw::WindowSize(h).cx == 400);
            // With the flag cleared, a close while mwin is torn down has nothing to ask; no
            // BoxAnswer is alive there to reply.
            w.Uninstalling = false;
        }
    }
}

TEST_CASE("the window keeps at least 400 x 300 pixels, frame included")
{
    mw::Clean();
    mw::Window mwin;
    const HWND h = mwin.hwnd();

    // doctest runs the test case from its top for each subcase, so each one gets a window of its
    // own.
    SUBCASE("the hook answers only the smallest tracking size")
    {
        // Every field gets a value of its own, so that one overwritten by mistake can be told from
        // one left alone.
        MINMAXINFO mmi = {};
        mmi.ptReserved = {1, 2};
        mmi.ptMaxSize = {1111, 888};
        mmi.ptMaxPosition = {-4, -5};
        mmi.ptMinTrackSize = {10, 20};
        mmi.ptMaxTrackSize = {3000, 2000};
        CHECK(mwin.w.WindowProc(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi)) == 0);
        CHECK(mmi.ptMinTrackSize.x == 400);
        CHECK(mmi.ptMinTrackSize.y == 300);
        CHECK(mmi.ptMaxSize.x == 1111);
        CHECK(mmi.ptMaxSize.y == 888);
        CHECK(mmi.ptMaxPosition.x == -4);
        CHECK(mmi.ptMaxTrackSize.x == 3000);
        CHECK(mmi.ptReserved.y == 2);
        // Another message gives 0 too, and so does a size query with a null pointer, through which
        // nothing may be written.
        CHECK(mwin.w.WindowProc(h, WM_SIZE, 0, 0) == 0);
        CHECK(mwin.w.WindowProc(h, WM_GETMINMAXINFO, 0, 0) == 0);
    }
    SUBCASE("sizing the window smaller stops at the minimum")
    {
        // Each side is held on its own: 399 x 600 becomes 400 x 600, and 700 x 299 becomes 700 x
        // 300.
        for (SIZE s : {SIZE{100, 100}, SIZE{399, 600}, SIZE{700, 299}}) {
            SetWindowPos(h, nullptr, 0, 0, s.cx, s.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            const SIZE got = mw::WindowSize(h);
            CHECK(got.cx == (s.cx < 400 ? 400 : s.cx));
            CHECK(got.cy == (s.cy < 300 ? 300 : s.cy));
        }
        // One pixel above the minimum must be kept as it is.
        SetWindowPos(h, nullptr, 0, 0, 401, 301, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CHECK(mw::WindowSize(h).cx == 401);
        CHECK(mw::WindowSize(h).cy == 301);
    }
}

TEST_CASE("the real program restores, keeps and saves its options")
{
    mw::Clean();
    fx::SetString(HKEY_LOCAL_MACHINE, fx::kCache, "ShowSystem", "1");
    fx::SetString(HKEY_LOCAL_MACHINE, fx::kCache, "HideUpdates", "0");
    fx::AddEntry("MW1Close", {{"DisplayName", "Closing Probe"}, {"UninstallString", "rundll32.exe probe"}});

    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));
    // The boxes are found by their captions, texts 20 and 21 of the US English table, so the
    // program has to be showing its English texts.
    HWND system = app::FindByText(r.main, "Button", mw::TableString(20, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), CP_ACP));
    HWND updates = app::FindByText(r.main, "Button", mw::TableString(21, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), CP_ACP));
    REQUIRE(system != nullptr);
    REQUIRE(updates != nullptr);
    // The check state can be asked of another process because the message carries no pointers.
    CHECK(SendMessageA(system, BM_GETCHECK, 0, 0) == BST_CHECKED);
    CHECK(SendMessageA(updates, BM_GETCHECK, 0, 0) == BST_UNCHECKED);

    SetWindowPos(r.main, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CHECK(mw::WindowSize(r.main).cx == 400);
    CHECK(mw::WindowSize(r.main).cy == 300);

    // The user unticks the first option and ticks the second.
    for (HWND box : {system, updates}) {
        RECT rc = {};
        GetClientRect(box, &rc);
        // A client rectangle starts at 0, so bottom is the height: a box 20 pixels high is clicked
        // at (8, 10).
        app::Click(box, 8, rc.bottom / 2);
        app::Pause(300);
    }
    CHECK(SendMessageA(system, BM_GETCHECK, 0, 0) == BST_UNCHECKED);
    CHECK(SendMessageA(updates, BM_GETCHECK, 0, 0) == BST_CHECKED);

    // The options are written on closing, so the program has to be closed before the cache key is
    // read; both values must now be the reverse of those stored at the start.
    REQUIRE(app::Close(r));
    CHECK(app::ExitCode(r) == 0);
    app::Kill(r);
    CHECK(Saved("ShowSystem") == "0");
    CHECK(Saved("HideUpdates") == "1");
    fx::RemoveEntry("MW1Close");
}

TEST_CASE("the real program agrees to the session's end and closes as it would for the user")
{
    mw::Clean();
    fx::AddEntry("MW1Close", {{"DisplayName", "Closing Probe"}, {"UninstallString", "rundll32.exe probe"}});
    char temp[MAX_PATH] = {};
    GetEnvironmentVariableA("TEMP", temp, MAX_PATH);
    // The running program's members are out of reach here, so the path is built the way the window
    // test above expects it.
    const std::string snapshot = std::string(temp) + "\\~sorv.tmp";

    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));
    CHECK(FileThere(snapshot));
    HWND system = app::FindByText(r.main, "Button", mw::TableString(20, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), CP_ACP));
    REQUIRE(system != nullptr);
    RECT rc = {};
    GetClientRect(system, &rc);
    app::Click(system, 8, rc.bottom / 2);
    // Polls for up to 100 x 20 ms, two seconds. If the tick never comes the test goes on, and the
    // saved "1" checked at the end fails.
    for (int i = 0; i < 100 && SendMessageA(system, BM_GETCHECK, 0, 0) != BST_CHECKED; ++i) Sleep(20);

    DWORD_PTR agreed = 0;
    // The 10 second limit turns a program that does not reply into a failed test instead of an
    // endless wait.
    REQUIRE(SendMessageTimeoutA(r.main, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &agreed));
    CHECK(agreed == TRUE);
    // No WM_ENDSESSION is sent: the query alone must make the program save, remove its snapshot
    // and exit.
    CHECK(app::WaitExit(r, 10000));
    CHECK(app::ExitCode(r) == 0);
    app::Kill(r);
    CHECK_FALSE(FileThere(snapshot));
    CHECK(Saved("ShowSystem") == "1");
    CHECK(Saved("HideUpdates") == "0");
    fx::RemoveEntry("MW1Close");
}
