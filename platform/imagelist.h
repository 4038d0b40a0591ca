#pragma once
// Image list with 1-based keys over the common-controls image list.
#include <windows.h>
#include <commctrl.h>

#include "platform/iconpixels.h"

namespace ui {

class ImageList {
public:
    ImageList() = default;
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    // Makes the list for images of cx x cy pixels (ILC_COLOR32 | ILC_MASK
    // for 32-bit colour, ILC_COLOR24 | ILC_MASK for 24). Empties it.
    void Create(int cx, int cy, int colorBits = 32);

    // Adds a copy of an image (type 1: icon); the caller keeps its handle and
    // may destroy it at once. Returns the new image's key (its position
    // counted from 1), 0 on failure.
    int AddFromHandle(HANDLE image, int type = 1);
    // Adds a copy of an icon held as pixels, of the list's size; the new
    // image's key, 0 on failure (or for another size).
    int AddPixels(const IconPixels& icon);
    // Removes the image with key k (1-based); later images move down one key.
    // A key outside 1..ImageCount does nothing and returns false.
    bool RemoveImage(int key);
    // Removes image key and every image after it, as that many RemoveImage(key)
    // calls would, in one step. A key outside 1..ImageCount does nothing.
    bool RemoveFrom(int key);
    int ImageCount() const;
    // Draws image key at (x, y); false for a key outside the list.
    bool DrawImage(int key, HDC hdc, int x, int y) const;

    HIMAGELIST hIml() const { return himl_; }
    int IconSizeX() const { return cx_; }
    int IconSizeY() const { return cy_; }

private:
    HIMAGELIST himl_ = nullptr;
    PixelScratch scratch_;  // every AddPixels reuses it
    int cx_ = 16;
    int cy_ = 16;
};

}  // namespace ui
