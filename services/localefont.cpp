#include "services/localefont.h"

namespace {

struct LocaleCharset {
    LCID lcid;
    int charset;
    const wchar_t* face;  // Chinese, Japanese, Korean: a face of that script
};

const LocaleCharset kLocales[] = {
    {1025, ARABIC_CHARSET, nullptr},
    {1026, RUSSIAN_CHARSET, nullptr},
    {1028, CHINESEBIG5_CHARSET, L"\x65B0\x7D30\x660E\x9AD4"},
    {1029, EASTEUROPE_CHARSET, nullptr},
    {1032, GREEK_CHARSET, nullptr},
    {1037, HEBREW_CHARSET, nullptr},
    {1038, EASTEUROPE_CHARSET, nullptr},
    {1041, SHIFTJIS_CHARSET, L"\xFF2D\xFF33 \xFF30\x30B4\x30B7\x30C3\x30AF"},
    {1042, HANGUL_CHARSET, L"\xAD74\xB9BC"},
    {1045, EASTEUROPE_CHARSET, nullptr},
    {1048, EASTEUROPE_CHARSET, nullptr},
    {1049, RUSSIAN_CHARSET, nullptr},
    {1050, EASTEUROPE_CHARSET, nullptr},
    {1051, EASTEUROPE_CHARSET, nullptr},
    {1054, THAI_CHARSET, nullptr},
    {1055, TURKISH_CHARSET, nullptr},
    {1060, EASTEUROPE_CHARSET, nullptr},
    {1066, VIETNAMESE_CHARSET, nullptr},
    {2052, GB2312_CHARSET, L"\x5B8B\x4F53"},
};

// The face in the ANSI code page, which is how fonts carry their names.
std::string AnsiFace(const wchar_t* face)
{
    int n = WideCharToMultiByte(CP_ACP, 0, face, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return "";
    std::string s(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, face, -1, &s[0], n, nullptr, nullptr);
    s.resize(n - 1);
    return s;
}

}  // namespace

void FixFontCharset(ui::Font& font)
{
    FixFontCharset(font, GetSystemDefaultLCID());
}

void FixFontCharset(ui::Font& font, LCID lcid)
{
    font.Charset = DEFAULT_CHARSET;
    for (const LocaleCharset& l : kLocales) {
        if (l.lcid != lcid)
            continue;
        font.Charset = l.charset;
        if (l.face) {
            std::string face = AnsiFace(l.face);
            if (!face.empty())
                font.Name = face;
            font.Size = 9;
        }
        break;
    }
}
