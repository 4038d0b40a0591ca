#pragma once
// A font as the toolkit keeps it: a value, turned into a GDI font where one
// is needed.
#include <windows.h>

#include <string>

namespace ui {

struct Font {
    std::string Name = "MS Sans Serif";  // face, in the ANSI code page
    double Size = 8.25;                  // points
    int Charset = DEFAULT_CHARSET;
    bool Bold = false;
    bool Italic = false;

    // A new GDI font for these values at the screen's density; the caller
    // deletes it.
    HFONT Create() const;

    bool operator==(const Font& o) const;
    bool operator!=(const Font& o) const { return !(*this == o); }
};

}  // namespace ui
