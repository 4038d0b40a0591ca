// ctest-locales: de_DE.UTF-8 ru_RU.UTF-8
// The window's texts follow the user's language: read back from the real
// program and from a window made here, and compared with that language's
// string table.
#include <doctest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "mainwindow_support.h"

namespace {

// The table the run's locale should select (SORVANTA_LANG, English without).
LANGID ExpectedLanguage()
{
    const char* lang = std::getenv("SORVANTA_LANG");
    const std::string l = lang ? lang : "";
    if (l.rfind("de_", 0) == 0) return MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN);
    if (l.rfind("ru_", 0) == 0) return MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);
    return MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

std::string Table(UINT id)
{
    return mw::TableString(id, ExpectedLanguage(), CP_ACP);
}

}  // namespace

TEST_CASE("the run's locale is the one asked for")
{
    const LANGID lang = ExpectedLanguage();
    CHECK(LANGIDFROMLCID(GetUserDefaultLCID()) == lang);
    if (lang == MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT)) CHECK(GetACP() == 1251);
    if (lang != MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US)) {
        // Otherwise the comparisons below could pass on English alone.
        CHECK(Table(27) != "Remove");
        CHECK(Table(20) != "Show system components");
    }
}

TEST_CASE("the real window shows the language's captions and texts")
{
    mw::Clean();
    app::Running r;
    REQUIRE(app::Start(r));
    REQUIRE(app::WaitListReady(r));
    CHECK(app::Text(r.main) == Table(5));

    struct Item {
        const char* cls;
        UINT id;
    } items[] = {
        {"Button", 56}, {"Button", 55}, {"Button", 27}, {"Button", 26}, {"Button", 28},
        {"Button", 20}, {"Button", 21}, {"Edit", 24},   {"Edit", 23},   {"Edit", 22},
    };
    for (const Item& it : items) {
        CAPTURE(it.id);
        const std::string text = Table(it.id);
        REQUIRE_FALSE(text.empty());
        HWND found = app::FindByText(r.main, it.cls, text);
        CHECK(found != nullptr);
        if (!found) continue;
        // The same text in UTF-16, so the code page played no trick.
        const std::wstring wide = app::TextW(found);
        std::wstring want(text.size() + 1, L'\0');
        want.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &want[0],
                                                            static_cast<int>(want.size())) -
                                        1));
        CHECK((wide == want));
    }
    // The search box shows its hint once the list is there.
    const DWORD start = GetTickCount();
    while (!app::FindByText(r.main, "Edit", Table(10)) && GetTickCount() - start < 5000) Sleep(20);
    CHECK(app::FindByText(r.main, "Edit", Table(10)) != nullptr);

    app::Screenshot("startup_texts_" + std::to_string(ExpectedLanguage()), r.main);
    CHECK(app::Close(r));
    app::Kill(r);
}

TEST_CASE("the band's captions and the list's headers come from the same table")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    for (int i = 1; i <= 3; ++i) CHECK(w.TopButtons[i].Caption == Table(104 + i));
    CHECK(w.sGrid->ColumnKey(1) == "name");
    CHECK(w.sGrid->ColumnKey(2) == "size");
    CHECK(w.SearchHint == Table(10));
    CHECK(w.Localized(3) == Table(3));
    CHECK(w.Caption() == Table(5));
}
