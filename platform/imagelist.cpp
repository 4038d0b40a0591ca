#include "platform/imagelist.h"

namespace ui {

ImageList::~ImageList()
{
    if (himl_) ImageList_Destroy(himl_);
    DropScratch();
}

void ImageList::DropScratch()
{
    if (scratchColour_) DeleteObject(scratchColour_);
    if (scratchMask_) DeleteObject(scratchMask_);
    scratchColour_ = scratchMask_ = nullptr;
    scratchBits_ = nullptr;
}

void ImageList::Create(int cx, int cy, int colorBits)
{
    if (himl_) ImageList_Destroy(himl_);
    DropScratch();
    cx_ = cx;
    cy_ = cy;
    UINT flags = (colorBits == 24 ? ILC_COLOR24 : ILC_COLOR32) | ILC_MASK;
    // Grows in large steps: every growth copies the whole list.
    himl_ = ImageList_Create(cx, cy, flags, 16, 64);
}

int ImageList::AddFromHandle(HANDLE image, int type)
{
    if (type != 1 || !image) return 0;
    if (!himl_) Create(cx_, cy_);
    if (!himl_) return 0;
    HICON icon = static_cast<HICON>(image);
    int index = -1;
    // The icon's own bitmaps, added as they are, cost a fraction of what
    // ImageList_ReplaceIcon does (it draws the icon anew); that matters for
    // a list of thousands. Other sizes and monochrome icons are drawn in.
    ICONINFO ii = {};
    if (GetIconInfo(icon, &ii)) {
        BITMAP bm = {};
        if (ii.hbmColor && ii.hbmMask && GetObjectA(ii.hbmColor, sizeof bm, &bm) &&
            bm.bmWidth == cx_ && bm.bmHeight == cy_)
            index = ImageList_Add(himl_, ii.hbmColor, ii.hbmMask);
        if (ii.hbmColor) DeleteObject(ii.hbmColor);
        if (ii.hbmMask) DeleteObject(ii.hbmMask);
    }
    // -1 appends a copy; the caller's icon stays the caller's.
    if (index < 0) index = ImageList_ReplaceIcon(himl_, -1, icon);
    return index < 0 ? 0 : index + 1;
}

int ImageList::AddBits(const DWORD* colour, const BYTE* mask)
{
    if (!colour || !mask) return 0;
    if (!himl_) Create(cx_, cy_);
    if (!himl_) return 0;
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = cx_;
    bi.bmiHeader.biHeight = -cy_;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    if (!scratchColour_) {
        scratchColour_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &scratchBits_, nullptr, 0);
        scratchMask_ = CreateBitmap(cx_, cy_, 1, 1, nullptr);
        if (!scratchColour_ || !scratchMask_ || !scratchBits_) {
            DropScratch();
            return 0;
        }
    }
    CopyMemory(scratchBits_, colour, static_cast<SIZE_T>(cx_) * cy_ * 4);
    // A monochrome DIB: black and white in its colour table.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colours[2];
    } mono = {};
    mono.h = bi.bmiHeader;
    mono.h.biBitCount = 1;
    mono.colours[1].rgbRed = mono.colours[1].rgbGreen = mono.colours[1].rgbBlue = 255;
    HDC screen = GetDC(nullptr);
    const int lines = SetDIBits(screen, scratchMask_, 0, cy_, mask,
                                reinterpret_cast<BITMAPINFO*>(&mono), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != cy_) return 0;
    GdiFlush();
    const int index = ImageList_Add(himl_, scratchColour_, scratchMask_);
    return index < 0 ? 0 : index + 1;
}

bool ImageList::RemoveImage(int key)
{
    if (!himl_ || key < 1 || key > ImageCount()) return false;
    return ImageList_Remove(himl_, key - 1) != FALSE;
}

bool ImageList::RemoveFrom(int key)
{
    if (!himl_ || key < 1 || key > ImageCount()) return false;
    // One call instead of a removal per image, each of which moves the rest.
    return ImageList_SetImageCount(himl_, static_cast<UINT>(key - 1)) != FALSE;
}

int ImageList::ImageCount() const
{
    return himl_ ? ImageList_GetImageCount(himl_) : 0;
}

bool ImageList::DrawImage(int key, HDC hdc, int x, int y) const
{
    if (!himl_ || key < 1 || key > ImageCount()) return false;
    return ImageList_Draw(himl_, key - 1, hdc, x, y, ILD_TRANSPARENT) != FALSE;
}

}  // namespace ui
