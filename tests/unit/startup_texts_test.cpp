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

namespace {

// Width of a text in a window's own font.
int TextWidth(HWND w, const std::string& text)
{
    HDC dc = GetDC(w);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)));
    SIZE size = {};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(w, dc);
    return size.cx;
}

}  // namespace

TEST_CASE("the expanded row's hint and the pane's links show whole at the window's first size")
{
    mw::Clean();
    const std::string folder = fx::FreshFolder("texts-fit");
    fx::AddEntry("TextsFit", {{"DisplayName", "Texts Fit"},
                              {"UninstallString", "rundll32.exe probe"},
                              {"HelpLink", "http://help.example/"},
                              {"URLUpdateInfo", "http://updates.example/"},
                              {"InstallLocation", folder}});
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    app::Pause(200);

    for (int i = 1; i <= 3; ++i) {
        CAPTURE(i);
        const HWND link = w.txtPaneLink[i]->Hwnd();
        REQUIRE(w.txtPaneLink[i]->Visible());
        RECT room = {};
        SendMessageA(link, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
        CHECK(app::Text(link) == Table(21 + i));
        CHECK(TextWidth(link, app::Text(link)) <= room.right - room.left);
        // Inside the part of the pane that the window shows.
        CHECK(w.txtPaneLink[i]->Left() + w.txtPaneLink[i]->Width() <= w.detPane->Width() - 1);
    }

    // The entry tells nothing more than its name: the row shows the hint,
    // which must not need more lines than the expanded row has.
    ui::Grid& g = *w.sGrid;
    REQUIRE(g.SelectedRow() == 1);
    const std::string text = g.CellText(1, 1);
    REQUIRE(text.find(Table(42)) != std::string::npos);
    HDC dc = GetDC(g.ListHwnd());
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(g.ListHwnd(), WM_GETFONT, 0, 0)));
    // The text lies 2 pixels inside the cell, after the 16-pixel icon and 2 more.
    RECT r = {0, 0, g.ColumnWidth("name") - 2 - 16 - 2 - 2, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(g.ListHwnd(), dc);
    CHECK(r.bottom <= g.RowHeight(1) - 2 - 2);

    app::Screenshot("texts_fit_" + std::to_string(ExpectedLanguage()), mwin.hwnd());
    mw::Clean();
}
