// The links of the details pane: which show and where, their icons, the
// program folder, what clicks and keys do, the telephone message and the
// publisher's web search request.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "list_support.h"
#include "mainwindow/paneactions.h"
#include "removal_support.h"

using act::WaitUntil;
using lt::MainWindow;

namespace {

// Both pixel checks compare against this exact colour, so it has to match the background the pane
// paints.
constexpr COLORREF kPaneBack = RGB(237, 252, 255);
// Ends in a backslash, so that file and folder names can be appended directly.
const std::string kLinks = "C:\\sorvanta-tests\\act-links\\";

// The additions go after the two defaults. A caller may name UninstallString a second time, as the
// packing test does for an entry without a folder, and relies on its value coming later.
std::vector<fx::Value> Linked(std::vector<fx::Value> more)
{
    std::vector<fx::Value> v = {fx::Value("DisplayName", "Linked"),
                                fx::Value("UninstallString", kLinks + "none\\unins000.exe")};
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

// The pane's image at (x, y) holds exactly image key of Imgl, drawn on
// the pane's background.
bool IconAt(MainWindow& m, int key, int x, int y)
{
    HDC pane = m.w.detPane->hDC();
    HDC ref = CreateCompatibleDC(pane);
    // Made from the pane's DC, because a fresh memory DC holds a monochrome bitmap and one
    // compatible with it would lose the colours.
    HBITMAP bmp = CreateCompatibleBitmap(pane, 16, 16);
    HGDIOBJ old = SelectObject(ref, bmp);
    RECT all = {0, 0, 16, 16};
    HBRUSH back = CreateSolidBrush(kPaneBack);
    FillRect(ref, &all, back);
    DeleteObject(back);
    m.w.Imgl.DrawImage(key, ref, 0, 0);
    // The flag is part of both loop conditions, so the comparison stops at the first pixel that
    // differs.
    bool same = true;
    for (int j = 0; j < 16 && same; ++j)
        for (int i = 0; i < 16 && same; ++i) same = GetPixel(ref, i, j) == GetPixel(pane, x + i, y + j);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(ref, old);
    DeleteObject(bmp);
    DeleteDC(ref);
    return same;
}

// The program folders the links offer, made as real folders.
void MakeFolders()
{
    // The folders have to be on disk before a window is made, because link 3 is expected only for
    // a folder that exists.
    fx::FreshFolder("act-links");
    fx::MakeTree(kLinks + "Prog\\", {});
    fx::MakeTree(kLinks + "My Prog\\", {});
}

// A recording stand-in registered as the browser for http and https, the
// way a browser registers itself; the prefix's own browser is put back at
// the end.
class StandInBrowser {
public:
    StandInBrowser() : recorder_(kLinks + "browser\\browser.exe")
    {
        // The present command is read before it is replaced, for the destructor to restore. The
        // empty value name means the key's default value, which is where the shell looks for the
        // command.
        for (Saved& s : saved_) {
            s.had = fx::ReadRaw(HKEY_CLASSES_ROOT, s.key, "", &s.type, &s.bytes);
            // The shell puts the address in place of %1. CommandFor builds the same string with
            // the address filled in, so the two must change together.
            fx::SetString(HKEY_CLASSES_ROOT, s.key, "", "\"" + recorder_.path + "\" -osint -url \"%1\"");
        }
    }
    ~StandInBrowser()
    {
        for (const Saved& s : saved_) {
            if (s.had) {
                fx::SetRaw(HKEY_CLASSES_ROOT, s.key, "", s.type, s.bytes.data(), static_cast<DWORD>(s.bytes.size()));
            } else {
                // There was no default value before, so only the value is removed again and the
                // key itself stays.
                HKEY h;
                if (RegOpenKeyExA(HKEY_CLASSES_ROOT, s.key.c_str(), 0, KEY_SET_VALUE, &h) == ERROR_SUCCESS) {
                    RegDeleteValueA(h, "");
                    RegCloseKey(h);
                }
            }
        }
    }
    // A copy would restore the registry a second time when it is destroyed, perhaps while the
    // other object is still in use.
    StandInBrowser(const StandInBrowser&) = delete;
    StandInBrowser& operator=(const StandInBrowser&) = delete;

    // The command line the browser is started with for url.
    std::string CommandFor(const std::string& url) const
    {
        return "\"" + recorder_.path + "\" -osint -url \"" + url + "\"";
    }
    std::vector<std::string> Starts() const { return recorder_.Starts(); }
    // Drops the record of earlier starts, so that a following WaitStarts(1) waits for a new start
    // instead of finding an old one.
    void Forget() const { DeleteFileA(recorder_.Log().c_str()); }
    bool WaitStarts(size_t n) const
    {
        // Returns as soon as n starts are recorded or after five seconds. It does not notice extra
        // starts, so tests that must rule those out pause and then compare the whole list.
        return WaitUntil([&] { return Starts().size() >= n; }, 5000);
    }

private:
    // had tells a missing value from an empty one, and type is kept so that the value returns with
    // the registry type it had.
    struct Saved {
        std::string key;
        bool had = false;
        DWORD type = 0;
        std::string bytes;
    };
    act::Recorder recorder_;
    Saved saved_[2] = {{"http\\shell\\open\\command", false, 0, {}},
                       {"https\\shell\\open\\command", false, 0, {}}};
};

bool BlankAt(MainWindow& m, int x, int y)
{
    // One pixel of another colour in the 16 x 16 square is enough to fail.
    for (int j = 0; j < 16; ++j)
        for (int i = 0; i < 16; ++i)
            if (GetPixel(m.w.detPane->hDC(), x + i, y + j) != kPaneBack) return false;
    return true;
}

}  // namespace

TEST_CASE("the links pack upwards from their design tops, with their icons at (4, top)")
{
    MakeFolders();
    // Tops start from 80, 98 and 128 and shrink by what is hidden above: 18 for link 1 and 30 for
    // link 2, but only 22 for link 2 when the telephone shows. With the telephone and neither
    // link, link 3 is at 128 - 18 - 22 = 88, just under the telephone icon, which covers 72 to 87.
    struct Case {
        bool help, updates, phone, folder;
        int top2, top3;  // links 2 and 3 (checked where they show)
    };
    const Case cases[] = {
        {true, true, false, true, 98, 128},   {true, false, false, true, 0, 98},
        {true, false, true, true, 0, 106},    {false, true, false, true, 80, 110},
        {false, true, true, true, 80, 110},   {false, false, false, true, 0, 80},
        {false, false, true, true, 0, 88},    {true, true, true, false, 98, 0},
    };
    for (const Case& c : cases) {
        CAPTURE(c.help);
        CAPTURE(c.updates);
        CAPTURE(c.phone);
        CAPTURE(c.folder);
        std::vector<fx::Value> v;
        if (c.help) v.push_back(fx::Value("HelpLink", "http://help.example/"));
        if (c.updates) v.push_back(fx::Value("URLUpdateInfo", "http://updates.example/"));
        if (c.phone) v.push_back(fx::Value("HelpTelephone", "555-0100"));
        // No folder: the command names none and there is no InstallLocation.
        v.push_back(c.folder ? fx::Value("InstallLocation", kLinks + "Prog\\")
                             : fx::Value("UninstallString", "rundll32.exe sorvanta,Remove"));
        lt::Seed({{"act-links", Linked(v)}});
        MainWindow m;
        // Points at the window's own array, so the indexes here are the link numbers; link 0 is
        // the publisher and is not checked in this test.
        ui::TextBox* const* link = m.w.txtPaneLink;

        CHECK(link[1]->Visible() == c.help);
        CHECK(link[2]->Visible() == c.updates);
        CHECK(link[3]->Visible() == c.folder);
        CHECK(m.w.imgPhone->Visible() == c.phone);
        if (c.help) CHECK(link[1]->Top() == 80);
        if (c.updates) CHECK(link[2]->Top() == c.top2);
        if (c.folder) CHECK(link[3]->Top() == c.top3);

        if (c.help) CHECK(IconAt(m, 1, 4, 80));
        if (c.updates) CHECK(IconAt(m, 3, 4, c.top2));
        if (c.folder) CHECK(IconAt(m, 5, 4, c.top3));
        if (c.phone)
            CHECK(IconAt(m, 2, 136, 72));
        else
            CHECK(BlankAt(m, 136, 72));
        if (!c.help && !c.updates && !c.folder) CHECK(BlankAt(m, 4, 80));
        // Nothing below the last link.
        CHECK(BlankAt(m, 4, 150));
        // The design tops stay where start-up stored them.
        CHECK(link[2]->Tag == "98");
        CHECK(link[3]->Tag == "128");
    }
}

TEST_CASE("the program folder of link 3: an existing folder only, no trailing backslash")
{
    MakeFolders();
    // This folder really exists, so the empty result expected for it below cannot come from a
    // missing folder.
    fx::MakeTree(kLinks + "tool.exe.d\\", {});
    fx::MakeTree(kLinks, {{"evil.bat", 10}, {"readme", 10}});
    struct Case {
        const char* location;
        const char* dir;  // SelProgramDir; "" hides link 3
    };
    // The expected folder is in lower case and without the final backslash, however the location
    // was written; the first two cases therefore give the same string.
    const Case cases[] = {
        {"C:\\sorvanta-tests\\act-links\\Prog\\", "c:\\sorvanta-tests\\act-links\\prog"},
        {"C:\\sorvanta-tests\\act-links\\Prog", "c:\\sorvanta-tests\\act-links\\prog"},
        {"C:\\sorvanta-tests\\act-links\\tool.exe.d\\", ""},
        {"C:\\", ""},
        {"c:\\windows", ""},
        // Files, which explorer would run or open, and a folder that is gone.
        {"C:\\sorvanta-tests\\act-links\\evil.bat", ""},
        {"C:\\sorvanta-tests\\act-links\\readme", ""},
        {"C:\\sorvanta-tests\\act-links\\Gone\\", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.location);
        lt::Seed({{"act-dir", Linked({fx::Value("InstallLocation", c.location)})}});
        MainWindow m;
        CHECK(m.w.SelProgramDir == c.dir);
        // The link shows exactly when a folder was accepted, so an empty SelProgramDir has to go
        // with a hidden link.
        CHECK(m.w.txtPaneLink[3]->Visible() == !std::string(c.dir).empty());
    }
}

TEST_CASE("clearing the pane keeps the folder and the telephone of the entry shown last")
{
    MakeFolders();
    lt::Seed({{"act-phone", Linked({fx::Value("HelpTelephone", "555-0100"),
                                    fx::Value("InstallLocation", kLinks + "Prog")})}});
    MainWindow m;
    m.w.txtSearch->SetFocus();
    m.w.txtSearch->SetText("nothing like it");
    // The pane is cleared because no row is left to select; with a row remaining, the checks below
    // would test nothing.
    REQUIRE(m.grid().Rows() == 0);
    CHECK(m.w.imgPhone->Visible());
    CHECK(m.w.SelProgramDir == "c:\\sorvanta-tests\\act-links\\prog");
    for (ui::TextBox* link : m.w.txtPaneLink) CHECK_FALSE(link->Visible());
}

TEST_CASE("the telephone message: text 40, or 41 with the contact; placeholders everywhere")
{
    struct Case {
        const char* phone;
        const char* contact;
        const char* text;
    };
    const Case cases[] = {
        {"555-0100", nullptr, "To get program techical support via telephone, call:\n\n555-0100\n"},
        {"555-0100", "Ann", "To get program techical support via telephone, call:\n\n555-0100, Ann.\n"},
        // The number is put in first, so a %contact% inside it is filled too.
        {"ask %contact%", "Bob", "To get program techical support via telephone, call:\n\nask Bob, Bob.\n"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.phone);
        std::vector<fx::Value> v = {fx::Value("HelpTelephone", c.phone)};
        if (c.contact) v.push_back(fx::Value("Contact", c.contact));
        lt::Seed({{"act-phone", Linked(v)}});
        MainWindow m;
        // The watcher has to exist before the click: the message box is modal, so imgPhone_Click
        // does not return until something answers it with OK.
        act::BoxWatcher ok(IDOK);
        m.w.imgPhone_Click();
        REQUIRE(ok.MessageBoxes().size() == 1);
        const act::Box box = ok.MessageBoxes()[0];
        CHECK(box.text == c.text);
        CHECK(box.caption == m.w.Localized(5));
        CHECK(box.icon == IDI_ASTERISK);
    }
}

TEST_CASE("the telephone message of the real window, read from outside")
{
    lt::Seed({{"act-phone", Linked({fx::Value("HelpTelephone", "555-0199"), fx::Value("Contact", "Desk")})}});
    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));
    // The telephone area is drawn by the pane, which is the window right of the list.
    HWND pane = nullptr;
    // The pane is recognised by its width of 160, the width the layout gives it, among the visible
    // children of the main window.
    for (HWND c = GetWindow(r.main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        RECT rc = {};
        GetWindowRect(c, &rc);
        if (rc.right - rc.left == 160 && IsWindowVisible(c)) pane = c;
    }
    REQUIRE(pane);
    // The telephone icon is drawn at (136, 72) and is 16 pixels square, so (140, 80) falls inside
    // it.
    app::Click(pane, 140, 80);
    HWND box = nullptr;
    WaitUntil([&] {
        for (HWND w : app::TopWindows(r.pid)) {
            char cls[32] = {};
            // #32770 is the window class of standard dialogs, message boxes included. Searching
            // only the windows of this process keeps other programs' dialogs out.
            GetClassNameA(w, cls, sizeof cls);
            if (std::string(cls) == "#32770") box = w;
        }
        return box != nullptr;
    }, 5000);
    REQUIRE(box);
    std::string text;
    // The message is the text of a child control, so the texts of all children are joined and
    // searched, whichever child holds it.
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) text += app::Text(c);
    CHECK(text.find("555-0199, Desk.") != std::string::npos);
    CHECK(app::Text(box) == "Sorvanta");
    // Posted and not sent, so the test does not wait inside the other process while the dialog
    // closes.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    CHECK(WaitUntil([&] { return !IsWindow(box); }, 5000));
    CHECK(app::Close(r));
}

TEST_CASE("links 0 to 2 open their web addresses in the browser, by click and by Enter")
{
    StandInBrowser browser;
    const std::string about = "http://about.example/acme";
    // Escapes, the query and the upper-case scheme of the next address must reach the browser as
    // written; the comparison at the end is exact.
    const std::string help = "https://help.example/a%20b?x=1&y=2";
    const std::string updates = "HTTP://Updates.Example/";
    lt::Seed({{"act-open", Linked({fx::Value("Publisher", "Acme & Sons"), fx::Value("URLInfoAbout", about),
                                   fx::Value("HelpLink", help), fx::Value("URLUpdateInfo", updates)})}});
    MainWindow m;
    REQUIRE(m.w.txtPaneLink[0]->Text() == "Acme & Sons");
    CHECK(m.w.txtPaneLink[1]->Visible());
    CHECK(m.w.txtPaneLink[2]->Visible());
    m.w.txtPaneLink_Click(0);
    // Each start is awaited before the next link is used. The programs run on their own, and
    // without the waits their order in the record could vary.
    REQUIRE(browser.WaitStarts(1));
    // Enter as the link's window gets it.
    SendMessageA(m.w.txtPaneLink[1]->Hwnd(), WM_CHAR, 13, 1);
    REQUIRE(browser.WaitStarts(2));
    m.w.txtPaneLink_KeyPress(2, 13);
    REQUIRE(browser.WaitStarts(3));
    // Other keys and other indexes open nothing.
    m.w.txtPaneLink_KeyPress(2, 'a');
    m.w.txtPaneLink_Click(4);
    // An unwanted start would take a moment to be recorded; the pause gives it time to show up in
    // the exact comparison that follows.
    app::Pause(300);
    CHECK(browser.Starts() ==
          std::vector<std::string>{browser.CommandFor(about), browser.CommandFor(help), browser.CommandFor(updates)});
}

TEST_CASE("a link value that is no plain web address is hidden and opens nothing")
{
    StandInBrowser browser;
    act::Recorder evil(kLinks + "evil.exe");
    // Put in place of the quoted %1, this value's own quote would end the argument early, and
    // --evil-flag and the path would follow as further arguments.
    const std::string quoted = "http://help.example/a\" --evil-flag \"" + evil.path;
    const std::string hostile[] = {
        quoted,
        "file:///" + evil.path,
        evil.path,
        "\"" + evil.path + "\"",
        "http://help.example/a b",
        "http://help.example/a\tb",
        "http://help.example/a\nb",
        " http://help.example/",
        "javascript:alert(1)",
        "http://",
        "http:" + evil.path,
    };
    for (const std::string& value : hostile) {
        CAPTURE(value);
        lt::Seed({{"act-hostile", Linked({fx::Value("Publisher", "Acme"), fx::Value("HelpLink", value),
                                          fx::Value("URLUpdateInfo", value), fx::Value("URLInfoAbout", value)})}});
        // Each value gets a new window, because the entry is seeded first and the pane is then
        // built from it.
        MainWindow m;
        CHECK_FALSE(m.w.txtPaneLink[1]->Visible());
        CHECK_FALSE(m.w.txtPaneLink[2]->Visible());
        // Enter in a hidden link, or a click just before the pane was drawn.
        m.w.txtPaneLink_Click(1);
        m.w.txtPaneLink_Click(2);
        // The publisher link searches the web instead.
        m.w.txtPaneLink_Click(0);
        // Waiting for the search also gives a wrong start from links 1 and 2 time to happen; the
        // comparison below allows the search and nothing else.
        REQUIRE(browser.WaitStarts(1));
        app::Pause(200);
        CHECK(browser.Starts() == std::vector<std::string>{browser.CommandFor("http://www.google.com/search?q=Acme")});
        // Without this the next value would find this search already recorded, and its
        // WaitStarts(1) would return at once.
        browser.Forget();
    }

    // A value changed after the pane was drawn is checked again at the click.
    lt::Seed({{"act-hostile", Linked({fx::Value("HelpLink", "http://help.example/"),
                                      fx::Value("URLUpdateInfo", "http://updates.example/")})}});
    MainWindow m;
    REQUIRE(m.w.txtPaneLink[1]->Visible());
    REQUIRE(m.w.txtPaneLink[2]->Visible());
    const std::string key = std::string(fx::kUninstall) + "\\act-hostile";
    // Only the registry changes here; the links stay visible from the earlier good values. The
    // clicks must therefore read the entry again and refuse it.
    fx::SetString(HKEY_LOCAL_MACHINE, key, "HelpLink", quoted);
    fx::SetString(HKEY_LOCAL_MACHINE, key, "URLUpdateInfo", evil.path);
    m.w.txtPaneLink_Click(1);
    m.w.txtPaneLink_Click(2);
    app::Pause(500);
    // The loop forgot its last search, so a single recorded start would come from the two clicks
    // above.
    CHECK(browser.Starts().empty());
    CHECK(evil.Starts().empty());
}

TEST_CASE("link 3 starts explorer.exe on the quoted folder, and on nothing but a folder")
{
    MakeFolders();
    // A stand-in beside the test program: the command line names the bare
    // explorer.exe, which is looked up in the program's folder first.
    act::Recorder explorer(fx::BinDir() + "explorer.exe");
    // The space in the name makes the quotes matter, and the final backslash has to be gone from
    // the command line that is compared below.
    lt::Seed({{"act-browse", Linked({fx::Value("InstallLocation", kLinks + "My Prog\\")})}});
    MainWindow m;
    REQUIRE(m.w.txtPaneLink[3]->Visible());
    m.w.txtPaneLink_KeyPress(3, 13);
    REQUIRE(explorer.WaitStarted());
    CHECK(explorer.Starts()[0] == "explorer.exe \"c:\\sorvanta-tests\\act-links\\my prog\"");

    // The folder became a file after the pane was drawn.
    fx::RemoveTree(kLinks + "My Prog\\");
    // The path is the same as before but now names a file, so the folder test has to be repeated
    // at the click and not taken from when the pane was drawn.
    fx::MakeFile(kLinks + "My Prog", 10);
    m.w.txtPaneLink_Click(3);
    app::Pause(500);
    // The one start is that of the Enter key above; the click added none.
    CHECK(explorer.Starts().size() == 1);
    DeleteFileA((kLinks + "My Prog").c_str());
}

TEST_CASE("the explorer command quotes the folder and refuses names that would break the quoting")
{
    CHECK(ExplorerCommand("c:\\foo bar") == "explorer.exe \"c:\\foo bar\"");
    CHECK(ExplorerCommand("c:\\foo\\") == "explorer.exe \"c:\\foo\"");
    // Final backslashes are dropped, however many there are, since a backslash just before the
    // closing quote would be read as escaping it.
    CHECK(ExplorerCommand("c:\\foo\\\\") == "explorer.exe \"c:\\foo\"");
    // A quote cannot be part of a Windows file name, so such a folder is refused with an empty
    // command instead of being escaped.
    CHECK(ExplorerCommand("c:\\a\" /e,c:\\windows \"") == "");
    CHECK(ExplorerCommand("") == "");
}

TEST_CASE("keys in a link act as in the list: Delete removes, F5 rebuilds, Ctrl+Q searches")
{
    lt::Seed({{"act-keys", Linked({fx::Value("Publisher", "Acme")})}});
    MainWindow m;
    HWND link0 = m.w.txtPaneLink[0]->Hwnd();

    // A rebuild throws the marker away with the old rows, so whether it still stands tells if the
    // list was rebuilt.
    lt::PlantMarker(m.grid());
    SendMessageA(link0, WM_KEYDOWN, VK_F5, 0);
    CHECK_FALSE(lt::MarkerStands(m.grid()));

    // Called directly because the Ctrl state is an argument here; a sent WM_KEYDOWN would not make
    // Ctrl count as held down.
    m.w.txtPaneLink_KeyDown(0, 'Q', ui::vbCtrlMask);
    CHECK(GetFocus() == m.w.txtSearch->Hwnd());

    // The entry's uninstaller does not exist on disk, and the removal stays open until Finish is
    // clicked below.
    SendMessageA(link0, WM_KEYDOWN, VK_DELETE, 0);
    CHECK(m.w.Uninstalling);
    CHECK(m.w.lblHelper->Text() == m.w.Localized(52));
    // While the removal waits for Finish the list's keys are locked too.
    lt::PlantMarker(m.grid());
    // The same key rebuilt the list at the start of the test, so a marker that survives now shows
    // that the lock applies to links too.
    m.w.txtPaneLink_KeyDown(0, VK_F5, 0);
    CHECK(lt::MarkerStands(m.grid()));
    m.w.cmdFinish_Click();
    CHECK_FALSE(m.w.Uninstalling);
}

TEST_CASE("the publisher's web search: one URL-encoded value of q at the search service")
{
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"Acme & Sons", "Acme%20%26%20Sons"},
        // UTF-8, whatever the ANSI code page (here 1252).
        {"M\xFCller GmbH", "M%C3%BCller%20GmbH"},
        {"\x80 S\xF6hne", "%E2%82%AC%20S%C3%B6hne"},
        {"a+b=c?d/e#f%", "a%2Bb%3Dc%3Fd%2Fe%23f%25"},
        {"safe-_.~09AZaz", "safe-_.~09AZaz"},
        {"", ""},
    };
    // The byte cases are right only for this code page: 0x80 is the euro sign there, which is
    // U+20AC and so E2 82 AC in UTF-8.
    REQUIRE(GetACP() == 1252);
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CHECK(UrlEncode(c.text) == c.encoded);
        CHECK(WebSearchRequest("http://www.google.com", c.text) ==
              std::string("http://www.google.com/search?q=") + c.encoded);
    }
    // The address already ends in a slash, and the request must still have just one before search.
    CHECK(WebSearchRequest("https://search.example/", "x y") == "https://search.example/search?q=x%20y");

    // Blanks around an address are trimmed and its case is kept. Whatever is not a plain web
    // address, the empty setting included, falls back to the default.
    const struct {
        const char* setting;  // nullptr: no value
        const char* address;
    } settings[] = {
        {nullptr, "http://www.google.com"},
        {"https://duckduckgo.com", "https://duckduckgo.com"},
        {"  HTTP://search.example ", "HTTP://search.example"},
        {"C:\\windows\\notepad.exe", "http://www.google.com"},
        {"http://search.example\" --evil", "http://www.google.com"},
        {"http://search.example/a b", "http://www.google.com"},
        {"", "http://www.google.com"},
    };
    for (const auto& s : settings) {
        CAPTURE(s.setting ? s.setting : "<none>");
        // Clears what the previous setting left, which matters most where there is no value to
        // write over it.
        fx::ClearCache();
        if (s.setting) fx::SetString(HKEY_LOCAL_MACHINE, fx::kCache, "WebSearchAddress", s.setting);
        CHECK(WebSearchAddress() == s.address);
    }
    // The next test expects searches at the default address, so the last setting must not stay
    // behind.
    fx::ClearCache();
}

TEST_CASE("the real window: a smuggling link stays hidden, the others open exactly their address")
{
    MakeFolders();
    fx::MakeTree(kLinks, {{"evil.bat", 10}});
    StandInBrowser browser;
    act::Recorder evil(kLinks + "evil.exe");
    const std::string updates = "http://updates.example/get%20it";
    lt::Seed({{"act-real", Linked({fx::Value("Publisher", "M\xFCller & S\xF6hne"),
                                   fx::Value("HelpLink", "http://help.example/a\" --evil-flag \"" + evil.path),
                                   fx::Value("URLUpdateInfo", updates),
                                   fx::Value("InstallLocation", kLinks + "evil.bat")})}});
    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));
    // Brings the window to the front at a known place and keeps its size, so that other windows do
    // not cover the links to be clicked.
    SetWindowPos(r.main, HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
    HWND publisher = app::FindByText(r.main, "Edit", "M\xFCller & S\xF6hne");
    HWND help = app::FindByText(r.main, "Edit", "Technical Support");
    HWND update = app::FindByText(r.main, "Edit", "Application Updates");
    HWND folder = app::FindByText(r.main, "Edit", "Browse program directory");
    // Hidden links are still found by their text, so finding all four says nothing yet about which
    // are shown.
    REQUIRE(publisher);
    REQUIRE(help);
    REQUIRE(update);
    REQUIRE(folder);
    // The updates link appearing shows that the pane has been filled; before that, the other two
    // would be hidden anyway and the checks below would prove nothing.
    CHECK(WaitUntil([&] { return IsWindowVisible(update) != FALSE; }, 5000));
    CHECK_FALSE(IsWindowVisible(help));
    CHECK_FALSE(IsWindowVisible(folder));
    app::Pause(300);
    CHECK_FALSE(app::Screenshot("links_hostile", r.main).empty());

    app::Click(update, 5, 5);
    REQUIRE(browser.WaitStarts(1));
    app::Click(publisher, 5, 5);
    REQUIRE(browser.WaitStarts(2));
    // Hidden links take no clicks.
    app::Click(help, 5, 5);
    app::Click(folder, 5, 5);
    app::Pause(500);
    // The publisher has no address of its own in this entry, so its click becomes a search with
    // the name encoded as UTF-8. The order is that of the clicks.
    CHECK(browser.Starts() ==
          std::vector<std::string>{browser.CommandFor(updates),
                                   browser.CommandFor("http://www.google.com/search?q=M%C3%BCller%20%26%20S%C3%B6hne")});
    CHECK(evil.Starts().empty());
    CHECK(app::Close(r));
    app::Kill(r);
}
