// Icons, bitmaps and the manifest of the program's resources: their sizes
// and formats as the resource section holds them, and how the system loads
// and draws them.
#include <doctest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "support/canvas.h"

namespace {

#pragma pack(push, 2)
// Packing to two bytes makes an entry 14 bytes long, as the resource stores it. Default alignment
// would round it up to 16, and entries[i] would drift by two bytes for each image after the first.
struct GroupIconEntry {
    BYTE width;
    BYTE height;
    BYTE colors;
    BYTE reserved;
    WORD planes;
    WORD bitCount;
    DWORD bytes;
    WORD id;
};
// Six bytes, so the entries start at offset 6 of the resource; GroupImages reaches them as head +
// 1.
struct GroupIconHeader {
    WORD reserved;
    WORD type;
    WORD count;
};
#pragma pack(pop)

HINSTANCE Self() { return GetModuleHandleA(nullptr); }

// Gives a pointer into the loaded module, so the caller frees nothing. A missing resource gives
// null and leaves *size as it was.
const BYTE* Resource(LPCSTR type, LPCSTR name, DWORD* size = nullptr)
{
    // FindResourceA takes the name before the type, the reverse of this function's own order.
    HRSRC res = FindResourceA(Self(), name, type);
    if (!res)
        return nullptr;
    if (size)
        *size = SizeofResource(Self(), res);
    return static_cast<const BYTE*>(LockResource(LoadResource(Self(), res)));
}

// The channels are ints, so that Same can subtract two of them and get a negative difference
// instead of a wrapped one.
struct Pixel {
    int r, g, b, a;
};

// One image of an icon as stored: BGRA rows and the AND mask, top row first.
struct IconImage {
    int size = 0;
    int bitCount = 0;
    std::vector<Pixel> pixels;
    std::vector<bool> masked;  // AND mask bit set: transparent
};

// A failed REQUIRE ends the running test case, so the later lines can rely on the layout the
// earlier ones have established.
IconImage ReadIconImage(WORD id)
{
    IconImage img;
    DWORD bytes = 0;
    const BYTE* p = Resource(RT_ICON, MAKEINTRESOURCEA(id), &bytes);
    REQUIRE(p);
    const auto* bih = reinterpret_cast<const BITMAPINFOHEADER*>(p);
    REQUIRE(bih->biSize == sizeof(BITMAPINFOHEADER));
    // The stored height counts the colour rows and the mask rows together: a 16-pixel icon says
    // 32.
    REQUIRE(bih->biHeight == 2 * bih->biWidth);
    REQUIRE(bih->biCompression == BI_RGB);
    img.size = bih->biWidth;
    img.bitCount = bih->biBitCount;
    // At 32 bits there is no palette and no row padding, so the colour bits start right behind the
    // header and a row is n * 4 bytes.
    REQUIRE(img.bitCount == 32);
    const int n = img.size;
    const BYTE* xorBits = p + bih->biSize;
    // One bit per pixel, each row rounded up to four bytes: n = 16 gives 47 / 32 = 1, so 4 bytes;
    // n = 48 gives 79 / 32 = 2, so 8 bytes.
    const int maskStride = ((n + 31) / 32) * 4;
    const BYTE* andBits = xorBits + n * n * 4;
    // Checks the end of the mask against the resource's size before the loop reads from it.
    REQUIRE(andBits + maskStride * n <= p + bytes);
    img.pixels.resize(n * n);
    img.masked.resize(n * n);
    for (int y = 0; y < n; ++y) {
        // With n = 16, the top row y = 0 is stored row 15. Colour and mask are both flipped this
        // way.
        int row = n - 1 - y;  // bottom-up
        for (int x = 0; x < n; ++x) {
            const BYTE* q = xorBits + (row * n + x) * 4;
            // The bytes are stored blue, green, red, alpha; the Pixel takes red first.
            img.pixels[y * n + x] = {q[2], q[1], q[0], q[3]};
            // The highest bit is the leftmost pixel: x = 10 is byte 1, bit 0x80 >> 2 = 0x20.
            img.masked[y * n + x] = (andBits[row * maskStride + x / 8] & (0x80 >> (x % 8))) != 0;
        }
    }
    return img;
}

struct Group {
    int id;
    std::set<int> sizes;
};

// The sizes must match exactly: an image too many in a group fails the first test just as a
// missing one does.
const Group kGroups[] = {
    {IDI_APP, {16, 32, 48}},
    {IDI_WINDOW, {16, 32, 48}},
    {IDI_SUPPORTLINK, {16}},
    {IDI_PHONE, {16}},
    {IDI_UPDATESLINK, {16}},
    {IDI_INFO, {16}},
    {IDI_FOLDERLINK, {16}},
    {IDI_GENERIC, {16, 32, 48}},
    {IDI_MISSINGFILES, {16, 32, 48}},
    {IDI_INSTALLERPACKAGE, {16, 32, 48}},
    {IDI_OSUPDATE, {16, 32, 48}},
    {IDI_TOP_INSTALL, {16, 24, 32}},
    {IDI_TOP_COMPONENTS, {16, 24, 32}},
    {IDI_TOP_ROLLBACK, {16, 24, 32}},
};

// The icon's images by size, read through its group.
std::vector<std::pair<int, WORD>> GroupImages(int id)
{
    std::vector<std::pair<int, WORD>> images;
    const BYTE* p = Resource(RT_GROUP_ICON, MAKEINTRESOURCEA(id));
    // A missing group gives an empty list. The first test then fails on its comparison of sizes,
    // while the drawing test simply has no pass for that icon.
    if (!p)
        return images;
    const auto* head = reinterpret_cast<const GroupIconHeader*>(p);
    const auto* entries = reinterpret_cast<const GroupIconEntry*>(head + 1);
    // A byte cannot hold 256, so the format stores that width as 0.
    for (int i = 0; i < head->count; ++i)
        images.push_back({entries[i].width ? entries[i].width : 256, entries[i].id});
    return images;
}

// A 32-bit top-down surface filled with one colour.
class Surface {
public:
    Surface(int w, int h, COLORREF fill) : w_(w), h_(h)
    {
        BITMAPINFO bi = fx::TopDown32(w, h);
        dc_ = CreateCompatibleDC(nullptr);
        bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        // The bitmap that was selected before is kept, because the destructor has to put it back.
        old_ = SelectObject(dc_, bmp_);
        HBRUSH brush = CreateSolidBrush(fill);
        RECT r = {0, 0, w, h};
        FillRect(dc_, &r, brush);
        DeleteObject(brush);
        // GDI may batch its calls; the flush makes sure the fill has reached the memory behind
        // bits_.
        GdiFlush();
    }
    ~Surface()
    {
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in
        // first.
        SelectObject(dc_, old_);
        DeleteObject(bmp_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    Pixel At(int x, int y) const
    {
        // The tests draw through dc() after construction, so each direct read of the memory needs
        // its own flush.
        GdiFlush();
        // A pixel is 0x00RRGGBB here, with red and blue the other way round from a COLORREF. The
        // top byte is ignored and alpha reported as 255. Rows of 32-bit pixels have no padding, so
        // w_ serves as the stride.
        uint32_t v = bits_[y * w_ + x];
        return {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), 255};
    }

private:
    int w_, h_;
    HDC dc_;
    HBITMAP bmp_;
    HGDIOBJ old_;
    // This memory belongs to bmp_ and goes away with it.
    uint32_t* bits_ = nullptr;
};

// A bitmap resource as stored: its header and its pixels, top row first.
struct Dib {
    // paletteSize counts entries, not bytes, and stays 0 above 8 bits per pixel.
    int width = 0, height = 0, bitCount = 0, paletteSize = 0;
    std::vector<Pixel> pixels;
    Pixel At(int x, int y) const { return pixels[y * width + x]; }
};

Dib ReadDib(LPCSTR name)
{
    Dib dib;
    const BYTE* p = Resource(RT_BITMAP, name);
    REQUIRE(p);
    const auto* bih = reinterpret_cast<const BITMAPINFOHEADER*>(p);
    REQUIRE(bih->biCompression == BI_RGB);
    dib.width = bih->biWidth;
    dib.height = bih->biHeight;
    dib.bitCount = bih->biBitCount;
    REQUIRE(dib.height > 0);  // bottom-up, as LoadImage expects
    const RGBQUAD* palette = reinterpret_cast<const RGBQUAD*>(p + bih->biSize);
    // A biClrUsed of 0 means the full palette: 1 << 8 = 256 entries at 8 bits.
    if (dib.bitCount <= 8)
        dib.paletteSize = bih->biClrUsed ? bih->biClrUsed : (1 << dib.bitCount);
    const BYTE* bits = p + bih->biSize + dib.paletteSize * sizeof(RGBQUAD);
    // Rows are padded to four bytes. 50 pixels at 8 bits: 431 / 32 = 13, so 52 bytes with two of
    // padding; 208 pixels at 24 bits fill 624 bytes with none.
    const int stride = ((dib.width * dib.bitCount + 31) / 32) * 4;
    dib.pixels.resize(dib.width * dib.height);
    for (int y = 0; y < dib.height; ++y) {
        const BYTE* row = bits + (dib.height - 1 - y) * stride;
        for (int x = 0; x < dib.width; ++x) {
            Pixel px = {};
            // 24-bit rows hold blue, green, red; 8-bit rows hold an index into the palette. Any
            // other depth fails the test.
            if (dib.bitCount == 24)
                px = {row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255};
            else if (dib.bitCount == 8)
                px = {palette[row[x]].rgbRed, palette[row[x]].rgbGreen, palette[row[x]].rgbBlue, 255};
            else
                FAIL("unexpected bit count " << dib.bitCount);
            dib.pixels[y * dib.width + x] = px;
        }
    }
    return dib;
}

// The tolerance applies to each channel by itself and includes its limit. Alpha is not compared.
bool Same(const Pixel& a, int r, int g, int b, int tolerance = 0)
{
    return std::abs(a.r - r) <= tolerance && std::abs(a.g - g) <= tolerance && std::abs(a.b - b) <= tolerance;
}

}  // namespace

TEST_CASE("every icon has its sizes in 32-bit colour with a matching mask")
{
    for (const Group& group : kGroups) {
        CAPTURE(group.id);
        auto images = GroupImages(group.id);
        std::set<int> sizes;
        for (const auto& [size, imageId] : images) {
            CAPTURE(size);
            sizes.insert(size);
            IconImage img = ReadIconImage(imageId);
            CHECK(img.size == size);
            int opaque = 0, clear = 0, maskMismatch = 0, dirty = 0;
            for (size_t i = 0; i < img.pixels.size(); ++i) {
                // The mask bit has to be set exactly where alpha is below 128: 127 counts as
                // masked, 128 as drawn.
                const Pixel& px = img.pixels[i];
                // Systems without alpha draw the mask and XOR the colour in.
                if (img.masked[i] != (px.a < 128))
                    ++maskMismatch;
                // Under a set mask bit the background is kept and the colour XORed into it, so
                // anything but black would tint a transparent spot.
                if (img.masked[i] && (px.r || px.g || px.b))
                    ++dirty;
                // Half-transparent pixels count in neither total.
                opaque += px.a == 255;
                clear += px.a == 0;
            }
            CHECK(maskMismatch == 0);
            CHECK(dirty == 0);
            // For 16 pixels the limit is 256 / 6 = 42, so 43 opaque pixels are enough.
            CHECK(opaque > size * size / 6);  // a real picture, not a speck
            CHECK(clear > 0);                 // and a shape, not a square
        }
        CHECK(sizes == group.sizes);
    }
}

TEST_CASE("the system loads every icon size unscaled and draws it with its transparency")
{
    // Magenta shows through wherever the icon leaves the surface untouched; the literal 255, 0,
    // 255 below has to stay the same colour.
    const COLORREF background = RGB(255, 0, 255);
    for (const Group& group : kGroups) {
        for (const auto& [size, imageId] : GroupImages(group.id)) {
            CAPTURE(group.id);
            CAPTURE(size);
            for (UINT flags : {UINT(LR_DEFAULTCOLOR), UINT(LR_CREATEDIBSECTION)}) {
                HICON icon = static_cast<HICON>(
                    LoadImageA(Self(), MAKEINTRESOURCEA(group.id), IMAGE_ICON, size, size, flags));
                REQUIRE(icon);
                ICONINFO info = {};
                REQUIRE(GetIconInfo(icon, &info));
                BITMAP bm = {};
                GetObjectA(info.hbmColor, sizeof bm, &bm);
                CHECK(bm.bmWidth == size);
                CHECK(bm.bmHeight == size);
                // GetIconInfo hands out new bitmaps that the caller owns; both are deleted in
                // every pass.
                DeleteObject(info.hbmColor);
                DeleteObject(info.hbmMask);

                // A new surface per pass, so that nothing drawn by the previous one can hide a
                // fault.
                Surface surface(size, size, background);
                REQUIRE(DrawIconEx(surface.dc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL));
                IconImage img = ReadIconImage(imageId);
                int wrong = 0;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x) {
                        const Pixel& want = img.pixels[y * size + x];
                        Pixel got = surface.At(x, y);
                        // Only fully transparent and fully opaque pixels are compared. Those in
                        // between are blended with the background and have no single stored value
                        // to match.
                        if (want.a == 0 && !Same(got, 255, 0, 255))
                            ++wrong;
                        if (want.a == 255 && !Same(got, want.r, want.g, want.b, 2))
                            ++wrong;
                    }
                CHECK(wrong == 0);
                // The icon was loaded without LR_SHARED, so it is ours to destroy.
                DestroyIcon(icon);
            }
        }
    }
}

TEST_CASE("icons 100 to 108 are nine different pictures")
{
    std::set<std::vector<int>> seen;
    // Relies on the ids from IDI_SUPPORTLINK to IDI_OSUPDATE being consecutive.
    for (int id = IDI_SUPPORTLINK; id <= IDI_OSUPDATE; ++id) {
        for (const auto& [size, imageId] : GroupImages(id)) {
            if (size != 16)
                continue;
            IconImage img = ReadIconImage(imageId);
            std::vector<int> key;
            // Each channel has its own byte of the int, so two keys are equal only when all pixels
            // are, alpha included.
            for (const Pixel& px : img.pixels)
                key.push_back((px.r << 24) ^ (px.g << 16) ^ (px.b << 8) ^ px.a);
            CAPTURE(id);
            CHECK(seen.insert(key).second);
        }
    }
    // Also catches an icon without a 16-pixel image, which would add no key and so fail no check
    // in the loop.
    CHECK(seen.size() == 9);
}

TEST_CASE("the band gradient runs from blue-grey to green over 208 pixels")
{
    Dib top = ReadDib("TOP");
    CHECK(top.width == 208);
    CHECK(top.height == 1);
    CHECK(top.bitCount == 24);
    CHECK(Same(top.At(0, 0), 82, 134, 161));
    CHECK(Same(top.At(207, 0), 82, 159, 87));
    // Green climbs only 25 levels over 207 steps, so neighbours are often equal; the checks forbid
    // a step backwards, not a standstill.
    for (int x = 1; x < top.width; ++x) {
        CAPTURE(x);
        CHECK(top.At(x, 0).r == 82);
        CHECK(top.At(x, 0).g >= top.At(x - 1, 0).g);
        CHECK(top.At(x, 0).b <= top.At(x - 1, 0).b);
    }
}

TEST_CASE("the pane header fades from its top edge into the pane colour")
{
    Dib pane = ReadDib(MAKEINTRESOURCEA(IDB_PANEHEADER));
    CHECK(pane.width == 50);
    CHECK(pane.height == 67);
    CHECK(pane.bitCount == 8);
    CHECK(pane.paletteSize == 256);
    for (int y = 0; y < pane.height; ++y) {
        CAPTURE(y);
        // Every pixel is compared with the first of its row, which is why the checks below can
        // look at column 0 alone.
        for (int x = 1; x < pane.width; ++x)
            CHECK(Same(pane.At(x, y), pane.At(0, y).r, pane.At(0, y).g, pane.At(0, y).b));
        if (y > 0) {
            const Pixel &a = pane.At(0, y - 1), &b = pane.At(0, y);
            CHECK(b.r >= a.r);
            CHECK(b.g >= a.g);
            CHECK(b.b >= a.b);
        }
        // From row 12 down the fade has to be finished, within 4 levels per channel.
        if (y >= 12)
            CHECK(Same(pane.At(0, y), 237, 252, 255, 4));
    }
    CHECK(Same(pane.At(0, 0), 164, 182, 188));
    CHECK_FALSE(Same(pane.At(0, 4), 237, 252, 255, 12));  // the fade is visible, not a hard line
}

TEST_CASE("the search glyph and the wizard picture sit on white")
{
    struct Case {
        LPCSTR name;
        int width, height;
    };
    for (const Case& c : {Case{"SEARCH", 16, 19}, Case{"SETUP", 84, 84}}) {
        CAPTURE(c.name);
        Dib dib = ReadDib(c.name);
        CHECK(dib.width == c.width);
        CHECK(dib.height == c.height);
        int dark = 0, notWhiteEdge = 0;
        for (int y = 0; y < dib.height; ++y)
            for (int x = 0; x < dib.width; ++x) {
                const Pixel& px = dib.At(x, y);
                // Dark means a channel sum below 384, an average below 128: (100, 100, 100) counts
                // with 300. At least five such pixels are needed, so a blank white bitmap fails.
                dark += px.r + px.g + px.b < 3 * 128;
                bool edge = x == 0 || y == 0 || x == dib.width - 1 || y == dib.height - 1;
                if (edge && !Same(px, 255, 255, 255))
                    ++notWhiteEdge;
            }
        CHECK(notWhiteEdge == 0);
        CHECK(dark > 4);
    }
}

TEST_CASE("LoadImageA gives the bitmaps at their own sizes")
{
    struct Case {
        LPCSTR name;
        int width, height;
    };
    const Case cases[] = {{"TOP", 208, 1}, {"SEARCH", 16, 19}, {"SETUP", 84, 84},
                          {MAKEINTRESOURCEA(IDB_PANEHEADER), 50, 67}};
    for (const Case& c : cases) {
        // The width identifies the case, because the last name is a number made into a pointer and
        // cannot be printed as text.
        CAPTURE(c.width);
        for (UINT flags : {UINT(LR_DEFAULTCOLOR), UINT(LR_CREATEDIBSECTION)}) {
            // Zero for width and height, without LR_DEFAULTSIZE, asks for the resource's own size.
            HBITMAP bmp = static_cast<HBITMAP>(LoadImageA(Self(), c.name, IMAGE_BITMAP, 0, 0, flags));
            REQUIRE(bmp);
            BITMAP bm = {};
            GetObjectA(bmp, sizeof bm, &bm);
            CHECK(bm.bmWidth == c.width);
            CHECK(bm.bmHeight == c.height);
            DeleteObject(bmp);
        }
    }
}

TEST_CASE("the manifest asks for version 6 of the common controls")
{
    DWORD size = 0;
    // Resource type 24 is RT_MANIFEST, and id 1 is where the system looks for an executable's
    // manifest.
    const BYTE* p = Resource(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(1), &size);
    REQUIRE(p);
    // Resource data has no terminating zero, so the string takes its length from the resource's
    // size.
    std::string manifest(reinterpret_cast<const char*>(p), size);
    CHECK(manifest.find("name=\"Microsoft.Windows.Common-Controls\"") != std::string::npos);
    CHECK(manifest.find("version=\"6.0.0.0\"") != std::string::npos);
}
