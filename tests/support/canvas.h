#pragma once
// A memory bitmap for tests that draw and read pixels back.
#include <windows.h>

namespace fx {

// The header of a 32-bit top-down DIB of w x h pixels.
inline BITMAPINFO TopDown32(int w, int h)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    return bi;
}

// A memory bitmap of w x h pixels with a DC drawing into it.
struct Canvas {
    HDC dc = nullptr;
    HBITMAP bmp = nullptr;
    HGDIOBJ old = nullptr;
    Canvas(int w, int h)
    {
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        bmp = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, bmp);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        if (bmp) DeleteObject(bmp);
        DeleteDC(dc);
    }
    void Fill(COLORREF color, int w, int h)
    {
        RECT r = {0, 0, w, h};
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // The bitmap, no longer selected and no longer the canvas's.
    HBITMAP Take()
    {
        SelectObject(dc, old);
        HBITMAP b = bmp;
        bmp = nullptr;
        return b;
    }
};

}  // namespace fx
