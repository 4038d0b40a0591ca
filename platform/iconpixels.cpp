#include "platform/iconpixels.h"

namespace ui {

namespace {

size_t MaskBytes(int width, int height)
{
    return static_cast<size_t>((width + 31) / 32) * 4 * static_cast<size_t>(height);
}

// Drawing blends an icon's alpha onto the black scratch; this undoes it.
DWORD Unpremultiply(DWORD p)
{
    const DWORD a = p >> 24;
    if (a == 0 || a == 255) return p;
    DWORD out = a << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        DWORD c = ((p >> shift) & 0xFF) * 255 + a / 2;
        c /= a;
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

}  // namespace

PixelScratch::~PixelScratch()
{
    Drop();
}

void PixelScratch::Drop()
{
    if (dc) DeleteDC(dc);
    if (colour) DeleteObject(colour);
    if (mask) DeleteObject(mask);
    dc = nullptr;
    colour = mask = nullptr;
    colourBits = nullptr;
    maskBits = nullptr;
    width = height = 0;
}

bool PixelScratch::Ensure(int w, int h)
{
    if (w <= 0 || h <= 0) return false;
    if (dc && w == width && h == height) return true;
    Drop();
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[2];
    } bi = {};
    bi.h.biSize = sizeof bi.h;
    bi.h.biWidth = w;
    bi.h.biHeight = -h;
    bi.h.biPlanes = 1;
    bi.h.biBitCount = 32;
    bi.h.biCompression = BI_RGB;
    void* cbits = nullptr;
    void* mbits = nullptr;
    colour = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &cbits,
                              nullptr, 0);
    bi.h.biBitCount = 1;
    bi.colours[1].rgbRed = bi.colours[1].rgbGreen = bi.colours[1].rgbBlue = 255;
    mask = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS, &mbits,
                            nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    colourBits = static_cast<DWORD*>(cbits);
    maskBits = static_cast<BYTE*>(mbits);
    width = w;
    height = h;
    if (!colour || !mask || !dc || !colourBits || !maskBits) {
        Drop();
        return false;
    }
    return true;
}

bool IconPixels::Capture(HICON icon, int width, int height, PixelScratch& scratch)
{
    if (!icon || !scratch.Ensure(width, height)) return false;
    const size_t count = static_cast<size_t>(width) * height;
    ZeroMemory(scratch.colourBits, count * sizeof(DWORD));
    HGDIOBJ old = SelectObject(scratch.dc, scratch.colour);
    bool ok = DrawIconEx(scratch.dc, 0, 0, icon, width, height, 0, nullptr, DI_IMAGE) != FALSE;
    SelectObject(scratch.dc, scratch.mask);
    ok = ok && DrawIconEx(scratch.dc, 0, 0, icon, width, height, 0, nullptr, DI_MASK) != FALSE;
    SelectObject(scratch.dc, old);
    GdiFlush();
    if (!ok) return false;
    colour_.resize(count);
    for (size_t k = 0; k < count; ++k) colour_[k] = Unpremultiply(scratch.colourBits[k]);
    mask_.assign(scratch.maskBits, scratch.maskBits + MaskBytes(width, height));
    width_ = width;
    height_ = height;
    return true;
}

bool IconPixels::Fill(PixelScratch& scratch) const
{
    if (colour_.empty() || !scratch.Ensure(width_, height_)) return false;
    GdiFlush();
    CopyMemory(scratch.colourBits, colour_.data(), colour_.size() * sizeof(DWORD));
    CopyMemory(scratch.maskBits, mask_.data(), mask_.size());
    return true;
}

HICON IconPixels::MakeIcon(PixelScratch& scratch) const
{
    if (!Fill(scratch)) return nullptr;
    ICONINFO ii = {};
    ii.fIcon = TRUE;
    ii.hbmColor = scratch.colour;
    ii.hbmMask = scratch.mask;
    return CreateIconIndirect(&ii);  // copies the bitmaps
}

}  // namespace ui
