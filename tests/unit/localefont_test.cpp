// The font character set by locale. Runs again under German and Russian,
// where the system's default locale follows the language.
// ctest-locales: de_DE.UTF-8 ru_RU.UTF-8
#include <doctest.h>
#include <windows.h>

#include <cstdlib>

#include "services/localefont.h"

namespace {

ui::Font Tahoma()
{
    ui::Font f;
    f.Name = "Tahoma";
    f.Size = 8.25;
    f.Charset = 77;  // anything: the call must set it
    return f;
}

std::string Ansi(const wchar_t* w)
{
    char buf[64] = "";
    WideCharToMultiByte(CP_ACP, 0, w, -1, buf, sizeof buf, nullptr, nullptr);
    return buf;
}

}  // namespace

TEST_CASE("FixFontCharset by locale: character set, and face and size for CJK")
{
    struct Case {
        LCID lcid;
        int charset;
        const wchar_t* face;  // nullptr: Tahoma stays
    };
    const Case cases[] = {
        {1033, DEFAULT_CHARSET, nullptr},
        {1031, DEFAULT_CHARSET, nullptr},
        {1036, DEFAULT_CHARSET, nullptr},
        {1049, RUSSIAN_CHARSET, nullptr},
        {1026, RUSSIAN_CHARSET, nullptr},
        {1045, EASTEUROPE_CHARSET, nullptr},
        {1025, ARABIC_CHARSET, nullptr},
        {1032, GREEK_CHARSET, nullptr},
        {1037, HEBREW_CHARSET, nullptr},
        {1054, THAI_CHARSET, nullptr},
        {1055, TURKISH_CHARSET, nullptr},
        {1066, VIETNAMESE_CHARSET, nullptr},
        {3076, DEFAULT_CHARSET, nullptr},
        {0x0419 | (1 << 16), DEFAULT_CHARSET, nullptr},  // compared whole, sort id included
        {1041, SHIFTJIS_CHARSET, L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF"},
        {2052, GB2312_CHARSET, L"\x5B8B\x4F53"},
        {1028, CHINESEBIG5_CHARSET, L"\x65B0\x7D30\x660E\x9AD4"},
        {1042, HANGUL_CHARSET, L"\xAD74\xB9BC"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.lcid);
        ui::Font f = Tahoma();
        f.Bold = true;
        FixFontCharset(f, c.lcid);
        CHECK(f.Charset == c.charset);
        CHECK(f.Bold);
        if (c.face) {
            // The face travels in the ANSI code page: exact on a system of
            // that script, replacement marks elsewhere.
            CHECK(f.Name == Ansi(c.face));
            CHECK(f.Name.size() >= 2);
            CHECK(f.Size == 9);
        } else {
            CHECK(f.Name == "Tahoma");
            CHECK(f.Size == 8.25);
        }
    }
}

TEST_CASE("FixFontCharset without a locale follows the system's default locale")
{
    ui::Font f = Tahoma();
    FixFontCharset(f);
    ui::Font g = Tahoma();
    FixFontCharset(g, GetSystemDefaultLCID());
    CHECK(f == g);
    const char* lang = std::getenv("SORVANTA_LANG");
    std::string l = lang ? lang : "";
    if (l.rfind("ru_RU", 0) == 0)
        CHECK(f.Charset == RUSSIAN_CHARSET);
    else
        CHECK(f.Charset == DEFAULT_CHARSET);
    CHECK(f.Name == "Tahoma");
}
