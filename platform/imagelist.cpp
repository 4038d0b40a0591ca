#include "platform/imagelist.h"

namespace ui {

ImageList::~ImageList()
{
    if (himl_) ImageList_Destroy(himl_);
}

void ImageList::Create(int cx, int cy, int colorBits)
{
    if (himl_) ImageList_Destroy(himl_);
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

int ImageList::AddPixels(const IconPixels& icon)
{
    if (icon.Width() != cx_ || icon.Height() != cy_) return 0;
    if (!himl_) Create(cx_, cy_);
    if (!himl_ || !icon.Fill(scratch_)) return 0;
    const int index = ImageList_Add(himl_, scratch_.colour, scratch_.mask);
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
