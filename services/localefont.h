#pragma once
// The font character set (and for Chinese, Japanese and Korean the face and
// size) for the system's default locale.
#include <windows.h>

#include "platform/font.h"

void FixFontCharset(ui::Font& font);            // for GetSystemDefaultLCID()
void FixFontCharset(ui::Font& font, LCID lcid);  // for a given locale
