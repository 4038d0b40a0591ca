/*
 * Checks ui::ImageList through real GDI icons and the pixels they leave. SolidIcon makes an icon
 * of one colour, a test passes it to AddFromHandle and destroys it itself, and DrawnColor paints
 * one key on a white canvas and reads a pixel back. An image is thus known by its colour, and
 * white means that nothing was drawn.
 */
#include <doctest.h>
#include <windows.h>

#include <vector>

#include "platform/imagelist.h"
#include "support/canvas.h"

namespace {

using fx::Canvas;


// A size x size icon filled with one colour.
HICON SolidIcon(COLORREF color, int size = 16)
{
    Canvas canvas(size, size);
    canvas.Fill(color, size, size);
    HBITMAP colorBmp = canvas.Take();
    // CreateBitmap wants rows of whole 16-bit words: size 16 gives 2 bytes a row and 32 in all,
    // size 48 gives 6 a row.
    std::vector<BYTE> maskBits(((size + 15) / 16) * 2 * size, 0);  // all opaque
    HBITMAP mask = CreateBitmap(size, size, 1, 1, maskBits.data());
    ICONINFO ii = {};
    ii.fIcon = TRUE;
    ii.hbmColor = colorBmp;
    ii.hbmMask = mask;
    HICON icon = CreateIconIndirect(&ii);
    // CreateIconIndirect copies both bitmaps, so the sources go here, while the icon is the
    // caller's to destroy.
    DeleteObject(colorBmp);
    DeleteObject(mask);
    return icon;
}

// The colour of the centre of image key, drawn on white.
COLORREF DrawnColor(const ui::ImageList& list, int key)
{
    Canvas canvas(16, 16);
    canvas.Fill(RGB(255, 255, 255), 16, 16);
    list.DrawImage(key, canvas.dc, 0, 0);
    return GetPixel(canvas.dc, 8, 8);
}

// All different and none white, or DrawnColor could not tell the images apart. Key k shows
// kColors[k - 1].
const COLORREF kColors[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

}  // namespace

TEST_CASE("keys count from 1 and close up after a removal")
{
    ui::ImageList list;
    list.Create(16, 16);
    CHECK(list.IconSizeX() == 16);
    CHECK(list.IconSizeY() == 16);
    for (int i = 0; i < 4; ++i) {
        HICON icon = SolidIcon(kColors[i]);
        CHECK(list.AddFromHandle(icon, 1) == i + 1);
        DestroyIcon(icon);  // the list keeps its own copy
    }
    REQUIRE(list.ImageCount() == 4);
    for (int k = 1; k <= 4; ++k) CHECK(DrawnColor(list, k) == kColors[k - 1]);

    CHECK(list.RemoveImage(2));
    CHECK(list.ImageCount() == 3);
    CHECK(DrawnColor(list, 1) == kColors[0]);
    CHECK(DrawnColor(list, 2) == kColors[2]);  // the old key 3
    CHECK(DrawnColor(list, 3) == kColors[3]);
}

TEST_CASE("keys outside the list do nothing")
{
    ui::ImageList list;
    list.Create(16, 16, 24);
    HICON icon = SolidIcon(kColors[0]);
    list.AddFromHandle(icon, 1);
    DestroyIcon(icon);
    // Below the first key, just past the single image, and far past it.
    for (int key : {0, -1, 2, 100}) {
        CAPTURE(key);
        CHECK_FALSE(list.RemoveImage(key));
        CHECK(DrawnColor(list, key) == RGB(255, 255, 255));
    }
    CHECK(list.ImageCount() == 1);
    // 0 can report failure because no image has that key.
    CHECK(list.AddFromHandle(nullptr, 1) == 0);
    CHECK(list.ImageCount() == 1);
}

TEST_CASE("Create empties the list and changes its size")
{
    ui::ImageList list;
    HICON icon = SolidIcon(kColors[1]);
    list.Create(16, 16);
    list.AddFromHandle(icon, 1);
    list.Create(24, 24);
    CHECK(list.ImageCount() == 0);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list.hIml(), &cx, &cy);
    CHECK(cx == 24);
    CHECK(cy == 24);
    CHECK(list.AddFromHandle(icon, 1) == 1);  // a 16 x 16 icon is scaled in
    DestroyIcon(icon);
}

TEST_CASE("RemoveFrom keeps the images before the key and takes new ones after")
{
    ui::ImageList list;
    list.Create(16, 16);
    // Round 0 goes from 0 to 4 images, later rounds from 2 to 6, and RemoveFrom(3) cuts back to 2
    // each time.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 4; ++i) {
            HICON icon = SolidIcon(kColors[i]);
            list.AddFromHandle(icon, 1);
            DestroyIcon(icon);
        }
        // 2 kept, then 4 appended and trimmed again each round
        CHECK(list.ImageCount() == (round == 0 ? 4 : 6));
        CHECK(list.RemoveFrom(3));
        REQUIRE(list.ImageCount() == 2);
        CHECK(DrawnColor(list, 1) == kColors[0]);
        CHECK(DrawnColor(list, 2) == kColors[1]);
    }
    CHECK_FALSE(list.RemoveFrom(3));  // past the end
    CHECK_FALSE(list.RemoveFrom(0));
    CHECK(list.ImageCount() == 2);
    HICON icon = SolidIcon(kColors[3]);
    CHECK(list.AddFromHandle(icon, 1) == 3);
    DestroyIcon(icon);
    CHECK(DrawnColor(list, 3) == kColors[3]);
}

TEST_CASE("an icon of another size becomes one image of the list's size")
{
    ui::ImageList list;
    list.Create(16, 16);
    // A 32 pixel icon taken as a strip would give two 16 pixel images; the key and count checks
    // would then fail.
    for (int size : {32, 48, 16}) {
        CAPTURE(size);
        HICON icon = SolidIcon(kColors[2], size);
        const int key = list.AddFromHandle(icon, 1);
        DestroyIcon(icon);
        CHECK(key == list.ImageCount());
        CHECK(DrawnColor(list, key) == kColors[2]);
    }
    CHECK(list.ImageCount() == 3);
}
