#pragma once
// An icon held as plain pixels: thousands of them cost memory but no GDI or
// USER objects, and copying one into an image list costs no icon handle.
#include <windows.h>

#include <vector>

namespace ui {

// A pair of DIB sections of one size with a memory DC, reused to move
// pixels in and out of GDI without making objects each time.
class PixelScratch {
public:
    PixelScratch() = default;
    ~PixelScratch();
    PixelScratch(const PixelScratch&) = delete;
    PixelScratch& operator=(const PixelScratch&) = delete;

    // Makes (or keeps) the sections for width x height; false on failure.
    bool Ensure(int width, int height);

    HDC dc = nullptr;
    HBITMAP colour = nullptr;  // 32-bit, top-down
    HBITMAP mask = nullptr;    // 1-bit, top-down, rows padded to 32 bits
    DWORD* colourBits = nullptr;
    BYTE* maskBits = nullptr;
    int width = 0;
    int height = 0;

private:
    void Drop();
};

class IconPixels {
public:
    // Draws the icon at width x height and keeps its colour (alpha kept,
    // not premultiplied) and mask; false on failure.
    bool Capture(HICON icon, int width, int height, PixelScratch& scratch);
    // A new icon handle with these pixels, which the caller destroys.
    HICON MakeIcon(PixelScratch& scratch) const;
    // Puts the pixels into the scratch's sections (made at this size).
    bool Fill(PixelScratch& scratch) const;

    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<DWORD> colour_;
    std::vector<BYTE> mask_;
};

}  // namespace ui
