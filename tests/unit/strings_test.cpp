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
    REQUIRE(kEnglish.size() == 53);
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
                        {52, 55}, {52, 56}, {53, 27}, {68, 69}, {90, 107}, {91, 107}, {92, 107}};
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

TEST_CASE("captions fit their buttons, links and check boxes in every language")
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    REQUIRE(dpi == 96);

    // Room for the text inside each control: its width less frame and margins.
    struct Line {
        int id;
        int room;
    };
    const Line lines[] = {
        {26, 64}, {27, 64}, {55, 64}, {56, 64},  // pane buttons, 70 wide
        {28, 139},                               // Change/Remove, 145 wide
        {69, 69}, {70, 69},                      // wizard buttons, 75 wide
        {22, 108}, {23, 125}, {24, 125},         // pane links, 112 and 129 wide
        {10, 114},                               // hint in the search box, 120 wide
        {3, 58},                                 // header of the size column, 70 wide
    };
    const Table& en = Tables().at(English().id);
    Measure english(English().charset, false);
    for (const Language& lang : kLanguages) {
        const Table& table = Tables().at(lang.id);
        Measure regular(lang.charset, false);
        REQUIRE(regular.Face() == L"Tahoma");
        for (const Line& line : lines) {
            CAPTURE(lang.name);
            CAPTURE(line.id);
            CAPTURE(Show(table.at(line.id)));
            // English overflows the folder link a little; no translation may overflow more.
            CHECK(regular.Width(table.at(line.id)) <= std::max(line.room, english.Width(en.at(line.id))));
        }
        // "Wait..." in the name box (9.75 pt bold, 97 wide, three lines)
        // may wrap between words, never inside one.
        Measure name(lang.charset, true, -13);
        const std::wstring& wait = table.at(1);
        for (size_t at = 0; at <= wait.size();) {
            size_t end = std::min(wait.find(L' ', at), wait.size());
            CAPTURE(lang.name);
            CAPTURE(Show(wait.substr(at, end - at)));
            CHECK(name.Width(wait.substr(at, end - at)) <= 86);
            at = end + 1;
        }
        CHECK(name.Height(wait, 86) <= 48);
        // The list options wrap onto at most two lines of their 29 pixels.
        for (int id : {20, 21}) {
            CAPTURE(lang.name);
            CAPTURE(id);
            CHECK(regular.Height(table.at(id), 132) <= 29);
        }
    }
}

TEST_CASE("the three band buttons fit beside the search box at the window's first size")
{
    // Buttons from x = 2, 3 apart, each its bold caption + 36 wide; at a
    // client width of 638 the search frame starts at 495 and a button must
    // end 5 pixels before it.
    for (const Language& lang : kLanguages) {
        const Table& table = Tables().at(lang.id);
        Measure bold(lang.charset, true);
        int right = 2 + bold.Width(table.at(105)) + 36 + 3 + bold.Width(table.at(106)) + 36 + 3 +
                    bold.Width(table.at(107)) + 36;
        CAPTURE(lang.name);
        CHECK(right + 5 <= 638 - 143);
    }
}

TEST_CASE("wizard and pane texts fit their labels, or need no more room than English")
{
    struct Box {
        int id;
        int width;
        int height;
    };
    const Box boxes[] = {
        {66, 311, 77},                                                  // wizard introduction
        {67, 362, 65}, {90, 362, 65}, {91, 362, 65}, {92, 362, 65},     // wizard result box
        {68, 417, 17},                                                  // line under the path box
        {43, 145, 97}, {44, 145, 97}, {45, 145, 97}, {46, 145, 97},     // pane hint and status
        {50, 145, 97}, {51, 145, 97}, {52, 145, 97}, {60, 145, 97}, {61, 145, 97}, {62, 145, 97},
    };
    const Table& en = Tables().at(English().id);
    Measure english(English().charset, false);
    for (const Language& lang : kLanguages) {
        const Table& table = Tables().at(lang.id);
        Measure regular(lang.charset, false);
        for (const Box& box : boxes) {
            CAPTURE(lang.name);
            CAPTURE(box.id);
            int limit = std::max(box.height, english.Height(en.at(box.id), box.width));
            CHECK(regular.Height(table.at(box.id), box.width) <= limit);
        }
    }
}
