#include "platform/font.h"

namespace ui {

HFONT Font::Create() const
{
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) ReleaseDC(nullptr, screen);
    if (dpi <= 0) dpi = 96;
    // Hundredths of a point keep fractional sizes such as 8.25 (11 pixels
    // at 96 dpi) that a whole-point MulDiv would round away.
    int hundredths = static_cast<int>(Size * 100.0 + 0.5);
    int height = -MulDiv(hundredths, dpi, 7200);
    return CreateFontA(height, 0, 0, 0, Bold ? FW_BOLD : FW_NORMAL, Italic ? TRUE : FALSE, FALSE, FALSE,
                       static_cast<DWORD>(Charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Name.c_str());
}

bool Font::operator==(const Font& o) const
{
    return Name == o.Name && Size == o.Size && Charset == o.Charset && Bold == o.Bold &&
           Italic == o.Italic;
}

}  // namespace ui
