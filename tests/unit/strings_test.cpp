// The string tables of all seven languages, read straight from the resource
// section, against the English texts and against each other.
// ctest-locales: de_DE.UTF-8 ru_RU.UTF-8
#include <doctest.h>
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct Language {
    std::string name;
    LANGID id;
    UINT codePage;  // ANSI code page of a system in that language
    BYTE charset;
};

const Language kLanguages[] = {
    {"Bulgarian", MAKELANGID(LANG_BULGARIAN, SUBLANG_DEFAULT), 1251, RUSSIAN_CHARSET},
    {"German", MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), 1252, ANSI_CHARSET},
    {"English", MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), 1252, ANSI_CHARSET},
    {"French", MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH), 1252, ANSI_CHARSET},
    {"Italian", MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN), 1252, ANSI_CHARSET},
    {"Dutch", MAKELANGID(LANG_DUTCH, SUBLANG_DUTCH), 1252, ANSI_CHARSET},
    {"Russian", MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT), 1251, RUSSIAN_CHARSET},
};

const Language& English() { return kLanguages[2]; }

// The English texts, character for character.
const std::map<int, std::string> kEnglish = {
    {1, "Wait..."},
    {2, "Title"},
    {3, "Size"},
    {5, "Sorvanta"},
    {9, " MB"},
    {10, "Type to search..."},
    {11, "          No installed programs were found!"},
    {12, "Do you really want to close this window and cancel uninstallation tracing?"},
    {13, "You can't start new program uninstallation while another program is being changed!"},
    {20, "Show system components"},
    {21, "Hide OS updates && bogus"},
    {22, "Technical Support"},
    {23, "Application Updates"},
    {24, "Browse program directory"},
    {26, "Change"},
    {27, "Remove"},
    {28, "Change/Remove"},
    {29, "by "},
    {30, "Version: "},
    {31, "         Installed on: "},
    {40, "To get program techical support via telephone, call:\n\n%number%\n"},
    {41, "To get program techical support via telephone, call:\n\n%number%, %contact%.\n"},
    {42, "Use right pane for actions and information on this application."},
    {43, "To remove this program from your computer, click Remove."},
    {44, "To change this program configuration, click Change."},
    {45, "To change this program or remove it from your computer, click Change or Remove."},
    {46, "To change this program or remove it from your computer, click Change/Remove."},
    {50, "Program uninstallation is in progress. Please follow uninstallation program instructions."},
    {51, "Program uninstallation seems to be finished, but entry wasn't removed!\nIf this is expected, press Finish.  If you want to get rid of this program, press Cleanup."},
    {52, "Program uninstallation failed!\nTo keep program uninstallation entry, press Finish.  If you want to get rid of this program, press Cleanup."},
    {53, "Program changing failed!\n\nIf you want to get rid of this program, use Remove button."},
    {55, "Finish"},
    {56, "Cleanup"},
    {57, "Windows Installer still reports this program as installed!\nAfter Cleanup you will not be able to uninstall it from this list.\n\nDo you really want to continue?"},
    {60, "Removing Windows Installer data..."},
    {61, "Removing uninstallation entry..."},
    {62, "Removing program directory..."},
    {64, "Safe Program Installation"},
    {65, "Install New Program"},
    {66, "This wizard won't help you to install a program.\n\nWe suppose that you already know how to install programs.\nBut in case you want to protect your OS from unauthorized file replacing or registry hijacking, this wizard may help."},
    {67, "Now:\n- Insert CD, DVD, flash or other autorun-enabled media or\n- Drag-and-drop program installation executable or\n- Type full path to it."},
    {68, "Then press ''Install''. Do not reboot if possible."},
    {69, "&Install"},
    {70, "Close"},
    {90, "Install program finished but no changes to system files or uninstall list were made.\nMake sure you're starting right program.\n\nYou can roll back any changes made to the registry with ''Rollback installation''."},
    {91, "Several system files were changed, but program has not added its own uninstall entries.\n\nYou can roll back any changes made to the registry or system files with ''Rollback installation''."},
    {92, "Program installation completed successfully, new program was added into uninstall list.\n\nYou can roll back any changes made to the registry with ''Rollback installation''."},
    {95, "Do you really want to close this window and cancel installation tracing?"},
    {105, "Install New Program"},
    {106, "Windows Components"},
    {107, "Rollback installation"},
    {108, "You can't use this function while [un]install program is pending reboot."},
    {109, "There is no information to rollback."},
    {110, "There is information saved for previous program (%s) rollback. Do you want to cancel it and install new program?"},
};

using Table = std::map<int, std::wstring>;

// One language's table, parsed from its RT_STRING blocks (16 counted
// UTF-16 strings each), so the resource loader's language choice plays no part.
Table ReadTable(LANGID lang)
{
    Table table;
    for (int block = 1; block <= 64; ++block) {
        HRSRC res = FindResourceExA(nullptr, RT_STRING, MAKEINTRESOURCEA(block), lang);
        if (!res)
            continue;
        const WCHAR* p = static_cast<const WCHAR*>(LockResource(LoadResource(nullptr, res)));
        const WCHAR* end = p + SizeofResource(nullptr, res) / sizeof(WCHAR);
        for (int i = 0; i < 16 && p < end; ++i) {
            WORD len = *p++;
            if (len)
                table[(block - 1) * 16 + i] = std::wstring(p, p + len);
            p += len;
        }
    }
    return table;
}

std::string Narrow(const std::wstring& text, UINT codePage, bool* lossy = nullptr)
{
    BOOL usedDefault = FALSE;
    int n = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n - 1 : 0, '\0');
    WideCharToMultiByte(codePage, 0, text.c_str(), -1, &out[0], n, nullptr, &usedDefault);
    if (lossy)
        *lossy = usedDefault != FALSE;
    return out;
}

// Letters that show as they are in quoted text for error messages.
std::string Show(const std::wstring& text) { return Narrow(text, CP_UTF8); }

size_t Count(const std::wstring& text, const std::wstring& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// "&" that marks an access key: not part of a "&&" pair.
size_t AccessKeys(const std::wstring& text)
{
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (i + 1 < text.size() && text[i + 1] == L'&')
            ++i;
        else
            ++n;
    }
    return n;
}

std::vector<std::wstring> Placeholders(const std::wstring& text)
{
    std::vector<std::wstring> found;
    for (const wchar_t* p : {L"%s", L"%1", L"%number%", L"%contact%"})
        for (size_t i = Count(text, p); i > 0; --i)
            found.push_back(p);
    std::sort(found.begin(), found.end());
    return found;
}

size_t LeadingBlanks(const std::wstring& t) { return t.find_first_not_of(L' ') == std::wstring::npos ? t.size() : t.find_first_not_of(L' '); }
size_t TrailingBlanks(const std::wstring& t)
{
    size_t last = t.find_last_not_of(L' ');
    return last == std::wstring::npos ? t.size() : t.size() - 1 - last;
}

const std::map<LANGID, Table>& Tables()
{
    static std::map<LANGID, Table> tables = [] {
        std::map<LANGID, Table> t;
        for (const Language& lang : kLanguages)
            t[lang.id] = ReadTable(lang.id);
        return t;
    }();
    return tables;
}

}  // namespace

TEST_CASE("every language holds exactly the English ids, none of them empty")
{
    for (const Language& lang : kLanguages) {
        CAPTURE(lang.name);
        const Table& table = Tables().at(lang.id);
        CHECK(table.size() == kEnglish.size());
        for (const auto& [id, text] : kEnglish) {
            CAPTURE(id);
            auto it = table.find(id);
            REQUIRE(it != table.end());
            CHECK_FALSE(it->second.empty());
        }
        for (const auto& entry : table) {
            CAPTURE(entry.first);
            CHECK(kEnglish.count(entry.first) == 1);
        }
    }
}

TEST_CASE("the English table is exactly the program's English texts")
{
    REQUIRE(kEnglish.size() == 54);
    const Table& table = Tables().at(English().id);
    for (const auto& [id, text] : kEnglish) {
        CAPTURE(id);
        CHECK(Show(table.at(id)) == text);
    }
}

TEST_CASE("translations keep placeholders, ampersands, line breaks and blanks")
{
    const Table& en = Tables().at(English().id);
    for (const Language& lang : kLanguages) {
        const Table& table = Tables().at(lang.id);
        for (const auto& [id, english] : en) {
            auto it = table.find(id);
            if (it == table.end())
                continue;  // reported by the id test
            const std::wstring& text = it->second;
            CAPTURE(lang.name);
            CAPTURE(id);
            CAPTURE(Show(text));
            CHECK(Placeholders(text) == Placeholders(english));
            CHECK(Count(text, L"&&") == Count(english, L"&&"));
            CHECK(AccessKeys(text) == AccessKeys(english));
            CHECK(Count(text, L"\n") == Count(english, L"\n"));
            CHECK(Count(text, L"\r") == 0);
            CHECK(LeadingBlanks(text) == LeadingBlanks(english));
            CHECK((TrailingBlanks(text) > 0) == (TrailingBlanks(english) > 0));
        }
    }
}

TEST_CASE("the program's name is the same in every language")
{
    for (const Language& lang : kLanguages) {
        CAPTURE(lang.name);
        CHECK(Tables().at(lang.id).at(5) == L"Sorvanta");
    }
}

TEST_CASE("every text converts to its language's ANSI code page without loss")
{
    for (const Language& lang : kLanguages) {
        for (const auto& [id, text] : Tables().at(lang.id)) {
            CAPTURE(lang.name);
            CAPTURE(id);
            bool lossy = true;
            std::string ansi = Narrow(text, lang.codePage, &lossy);
            CHECK_FALSE(lossy);
            CHECK(ansi.size() == text.size());  // single-byte code pages
        }
    }
}

TEST_CASE("Russian and Bulgarian texts are written in Cyrillic")
{
    for (LANGID id : {kLanguages[0].id, kLanguages[6].id}) {
        for (const auto& [sid, text] : Tables().at(id)) {
            if (sid == 5)
                continue;  // the program's name stays Latin
            CAPTURE(id);
            CAPTURE(sid);
            CAPTURE(Show(text));
            size_t cyrillic = std::count_if(text.begin(), text.end(),
                                            [](wchar_t ch) { return ch >= 0x0400 && ch <= 0x04FF; });
            CHECK(cyrillic > 0);
        }
    }
}

TEST_CASE("hints name the buttons as the buttons are captioned")
{
    struct Ref {
        int text;
        int caption;
    };
    // 69 carries an access key; the hint names the caption without it.
    const Ref refs[] = {{43, 27}, {44, 26}, {45, 26}, {45, 27}, {46, 28}, {51, 55}, {51, 56},
                        {52, 55}, {52, 56}, {53, 27}, {57, 56}, {68, 69}, {90, 107}, {91, 107}, {92, 107}};
    for (const Language& lang : kLanguages) {
        const Table& table = Tables().at(lang.id);
        for (const Ref& ref : refs) {
            CAPTURE(lang.name);
            CAPTURE(ref.text);
            CAPTURE(ref.caption);
            std::wstring caption = table.at(ref.caption);
            caption.erase(std::remove(caption.begin(), caption.end(), L'&'), caption.end());
            CHECK(table.at(ref.text).find(caption) != std::wstring::npos);
        }
    }
}

TEST_CASE("LoadStringA finds the program's name and fails for a missing id")
{
    char buf[256] = "x";
    CHECK(LoadStringA(GetModuleHandleA(nullptr), 5, buf, sizeof buf) == 8);
    CHECK(std::string(buf) == "Sorvanta");
    for (UINT missing : {0u, 4u, 25u, 111u, 9999u}) {
        CAPTURE(missing);
        CHECK(LoadStringA(GetModuleHandleA(nullptr), missing, buf, sizeof buf) == 0);
    }
}

TEST_CASE("LoadStringA gives the user's language in the ANSI code page")
{
    // Wine picks the table of the user's locale and falls back to English,
    // as Windows does; a locale outside the seven must read English.
    LANGID user = GetUserDefaultLangID();
    const Language* expected = &English();
    for (const Language& lang : kLanguages)
        if (PRIMARYLANGID(lang.id) == PRIMARYLANGID(user))
            expected = &lang;
    const char* env = std::getenv("SORVANTA_LANG");
    if (env && std::string(env).rfind("de_DE", 0) == 0)
        REQUIRE(expected->id == kLanguages[1].id);
    if (env && std::string(env).rfind("ru_RU", 0) == 0) {
        REQUIRE(expected->id == kLanguages[6].id);
        REQUIRE(GetACP() == 1251);
    }
    CAPTURE(expected->name);
    for (const auto& [id, text] : Tables().at(expected->id)) {
        CAPTURE(id);
        char buf[1024] = {};
        int n = LoadStringA(GetModuleHandleA(nullptr), id, buf, sizeof buf);
        CHECK(std::string(buf, n > 0 ? n : 0) == Narrow(text, CP_ACP));
    }
}

namespace {

// Text measured as the windows draw it: Tahoma 8.25 pt at 96 dots per inch.
class Measure {
public:
    // height -11 is 8.25 pt, -13 is 9.75 pt
    Measure(BYTE charset, bool bold, int height = -11)
    {
        dc_ = CreateCompatibleDC(nullptr);
        font_ = CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, charset, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
        old_ = SelectObject(dc_, font_);
    }
    ~Measure()
    {
        SelectObject(dc_, old_);
        DeleteObject(font_);
        DeleteDC(dc_);
    }
    std::wstring Face() const
    {
        WCHAR face[LF_FACESIZE] = {};
        GetTextFaceW(dc_, LF_FACESIZE, face);
        return face;
    }
    int Width(std::wstring text) const
    {
        text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
        SIZE size = {};
        GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
        return size.cx;
    }
    // Height of the text word-wrapped to a width, as a label draws it.
    int Height(const std::wstring& text, int width) const
    {
        RECT r = {0, 0, width, 0};
        DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r,
                  DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
        return r.bottom;
    }

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ old_;
};

}  // namespace

namespace {

// Where a text is shown, and what room it has there.
enum class Room {
    Line,        // one line of at most width pixels
    Box,         // wrapped at width, at most height pixels, no word wider than the box
    MessageBox,  // a message box grows with its text; no word may be cut
    Band,        // the three band buttons side by side beside the search box
};

struct Spot {
    int id;
    Room room;
    int width;
    int height;
    int font;  // CreateFont height: -11 is 8.25 pt, -13 is 9.75 pt, -19 is 14.25 pt
    bool bold;
    // The line as shown, from the table; nullptr: the text alone.
    std::wstring (*line)(const Table&);
};

// The name column at the window's first size: the list (638 - 160 wide)
// less the size column, a scroll bar and 3 pixels.
int NameColumn() { return 638 - 160 - 70 - GetSystemMetrics(SM_CXVSCROLL) - 3; }
// A cell's text lies 2 pixels inside the cell, after a 16-pixel icon and 2 more.
int RowText() { return NameColumn() - 2 - 18 - 2; }

const Spot* Spots(size_t* count)
{
    // The expanded row's lines, with the longest values they usually carry.
    static const auto byLine = [](const Table& t) { return t.at(29) + L"Microsoft Corporation"; };
    static const auto versionLine = [](const Table& t) {
        return t.at(30) + L"10.0.12345" + t.at(31) + L"31.12.2026";
    };
    static const auto sizeCell = [](const Table& t) { return L"9999.99" + t.at(9); };
    static const int row = RowText();
    static const Spot spots[] = {
        {1, Room::Box, 86, 48, -13, true, nullptr},  // the name box while the list is built
        {2, Room::Line, 60 - 12, 0, -11, false, nullptr},  // header of the name column at its narrowest
        {3, Room::Line, 58, 0, -11, false, nullptr},       // header of the size column, 70 wide
        {5, Room::Line, 280, 0, -11, true, nullptr},       // title bar of the narrowest window
        {9, Room::Line, 66, 0, -11, false, sizeCell},      // a size in its cell
        {10, Room::Line, 114, 0, -11, false, nullptr},     // hint in the search box, 120 wide
        {11, Room::Line, row + 18, 0, -11, false, nullptr},  // the list's only row, no icon
        {12, Room::MessageBox, 400, 300, -11, false, nullptr},
        {13, Room::MessageBox, 400, 300, -11, false, nullptr},
        {20, Room::Box, 132, 29, -11, false, nullptr},  // the list options, two lines at most
        {21, Room::Box, 132, 29, -11, false, nullptr},
        {22, Room::Line, 111, 0, -11, false, nullptr},  // pane links, 112, 129 and 135 wide
        {23, Room::Line, 128, 0, -11, false, nullptr},  // with a margin of 1 at the left
        {24, Room::Line, 134, 0, -11, false, nullptr},
        {26, Room::Line, 64, 0, -11, false, nullptr},  // pane buttons, 70 wide
        {27, Room::Line, 64, 0, -11, false, nullptr},
        {28, Room::Line, 139, 0, -11, false, nullptr},  // Change/Remove, 145 wide
        {29, Room::Line, row, 0, -11, false, byLine},   // the expanded row's lines
        {30, Room::Line, row, 0, -11, false, versionLine},
        {31, Room::Line, row, 0, -11, false, versionLine},
        {40, Room::MessageBox, 400, 300, -11, false, nullptr},
        {41, Room::MessageBox, 400, 300, -11, false, nullptr},
        {42, Room::Line, row, 0, -11, false, nullptr},
        {43, Room::Box, 145, 97, -11, false, nullptr},  // hint and status beside the pane buttons
        {44, Room::Box, 145, 97, -11, false, nullptr},
        {45, Room::Box, 145, 97, -11, false, nullptr},
        {46, Room::Box, 145, 97, -11, false, nullptr},
        {50, Room::Box, 145, 97, -11, false, nullptr},
        {51, Room::Box, 145, 97, -11, false, nullptr},
        {52, Room::Box, 145, 97, -11, false, nullptr},
        {53, Room::MessageBox, 400, 300, -11, false, nullptr},
        {55, Room::Line, 64, 0, -11, false, nullptr},
        {56, Room::Line, 64, 0, -11, false, nullptr},
        {57, Room::MessageBox, 400, 300, -11, false, nullptr},
        {60, Room::Box, 145, 97, -11, false, nullptr},
        {61, Room::Box, 145, 97, -11, false, nullptr},
        {62, Room::Box, 145, 97, -11, false, nullptr},
        {64, Room::Line, 360, 0, -11, true, nullptr},  // the wizard's title bar
        {65, Room::Line, 417, 0, -19, true, nullptr},  // the wizard's heading
        {66, Room::Box, 311, 77, -11, false, nullptr},  // the wizard's introduction
        {67, Room::Box, 362, 65, -11, false, nullptr},  // the wizard's instructions
        {68, Room::Box, 417, 17, -11, false, nullptr},  // the line under the path box
        {69, Room::Line, 69, 0, -11, false, nullptr},   // wizard buttons, 75 wide
        {70, Room::Line, 69, 0, -11, false, nullptr},
        {90, Room::Box, 362, 107, -11, false, nullptr},  // the result, in the room of the hidden path box
        {91, Room::Box, 362, 107, -11, false, nullptr},
        {92, Room::Box, 362, 107, -11, false, nullptr},
        {95, Room::MessageBox, 400, 300, -11, false, nullptr},
        {105, Room::Band, 0, 0, -11, true, nullptr},
        {106, Room::Band, 0, 0, -11, true, nullptr},
        {107, Room::Band, 0, 0, -11, true, nullptr},
        {108, Room::MessageBox, 400, 300, -11, false, nullptr},
        {109, Room::MessageBox, 400, 300, -11, false, nullptr},
        {110, Room::MessageBox, 400, 300, -11, false, nullptr},
    };
    *count = sizeof spots / sizeof spots[0];
    return spots;
}

std::vector<std::wstring> Words(const std::wstring& text)
{
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : text + L" ") {
        if (c == L' ' || c == L'\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

}  // namespace

TEST_CASE("every text fits where it is shown, in every language")
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    REQUIRE(dpi == 96);

    size_t count = 0;
    const Spot* spots = Spots(&count);
    // Every text has its place.
    std::vector<int> placed;
    for (size_t i = 0; i < count; ++i) placed.push_back(spots[i].id);
    std::vector<int> ids;
    for (const auto& entry : kEnglish) ids.push_back(entry.first);
    CHECK(placed == ids);

    for (const Language& lang : kLanguages) {
        const Table& table = Tables().at(lang.id);
        for (size_t i = 0; i < count; ++i) {
            const Spot& spot = spots[i];
            Measure m(lang.charset, spot.bold, spot.font);
            REQUIRE(m.Face() == L"Tahoma");
            const std::wstring text = spot.line ? spot.line(table) : table.at(spot.id);
            CAPTURE(lang.name);
            CAPTURE(spot.id);
            CAPTURE(Show(text));
            switch (spot.room) {
            case Room::Line:
                CHECK(m.Width(text) <= spot.width);
                break;
            case Room::Box:
            case Room::MessageBox:
                CHECK(m.Height(text, spot.width) <= spot.height);
                for (const std::wstring& word : Words(text)) {
                    CAPTURE(Show(word));
                    CHECK(m.Width(word) <= spot.width);
                }
                break;
            case Room::Band: {
                // From x = 2, 3 apart, each its bold caption + 36 wide; at
                // a client width of 638 the search frame starts at 495 and
                // a button must end 5 pixels before it.
                int right = 2 - 3;
                for (int id : {105, 106, 107}) right += 3 + m.Width(table.at(id)) + 36;
                CHECK(right + 5 <= 638 - 143);
                break;
            }
            }
        }
    }
}
