#include "mainwindow/iconcache.h"

#include <cstdio>

#include "services/convert.h"
#include "services/shell.h"

namespace {

struct MonoInfo {
    BITMAPINFOHEADER h;
    RGBQUAD colours[2];
};

BITMAPINFO ColourInfo(int width, int height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    return bi;
}

MonoInfo MaskInfo(int width, int height)
{
    MonoInfo m = {};
    m.h = ColourInfo(width, height).bmiHeader;
    m.h.biBitCount = 1;
    m.colours[1].rgbRed = m.colours[1].rgbGreen = m.colours[1].rgbBlue = 255;
    return m;
}

size_t MaskBytes(int width, int height)
{
    return static_cast<size_t>((width + 31) / 32) * 4 * height;
}

// "c:\..." or "\\server\share\...": a name that means one file wherever
// the program runs. Other names are searched for along the path.
bool IsFullPath(const std::string& p)
{
    if (p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/')) return true;
    return p.compare(0, 2, "\\\\") == 0;
}

}  // namespace

KeptIcon::~KeptIcon()
{
    if (own_) DestroyIcon(own_);
}

std::shared_ptr<const KeptIcon> KeptIcon::FromIcon(HICON icon)
{
    if (!icon) return nullptr;
    auto kept = std::make_shared<KeptIcon>();
    ICONINFO ii = {};
    if (!GetIconInfo(icon, &ii)) return nullptr;
    BITMAP bm = {};
    bool pixels = false;
    if (ii.hbmColor && ii.hbmMask && GetObjectA(ii.hbmColor, sizeof bm, &bm) && bm.bmWidth > 0 &&
        bm.bmHeight > 0) {
        const int w = bm.bmWidth, h = bm.bmHeight;
        kept->colour_.resize(static_cast<size_t>(w) * h);
        kept->mask_.resize(MaskBytes(w, h));
        BITMAPINFO bi = ColourInfo(w, h);
        MonoInfo mi = MaskInfo(w, h);
        HDC screen = GetDC(nullptr);
        pixels = GetDIBits(screen, ii.hbmColor, 0, h, kept->colour_.data(), &bi, DIB_RGB_COLORS) == h &&
                 GetDIBits(screen, ii.hbmMask, 0, h, kept->mask_.data(),
                           reinterpret_cast<BITMAPINFO*>(&mi), DIB_RGB_COLORS) == h;
        ReleaseDC(nullptr, screen);
        kept->width_ = w;
        kept->height_ = h;
    }
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    if (!pixels) {
        kept->colour_.clear();
        kept->mask_.clear();
        kept->own_ = CopyIcon(icon);
        if (!kept->own_) return nullptr;
    }
    return kept;
}

HICON KeptIcon::MakeIcon() const
{
    if (own_) return CopyIcon(own_);
    BITMAPINFO bi = ColourInfo(width_, height_);
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP mask = CreateBitmap(width_, height_, 1, 1, nullptr);
    HICON icon = nullptr;
    if (colour && bits && mask) {
        CopyMemory(bits, colour_.data(), colour_.size() * sizeof(DWORD));
        MonoInfo mi = MaskInfo(width_, height_);
        HDC screen = GetDC(nullptr);
        const int lines = SetDIBits(screen, mask, 0, height_, mask_.data(),
                                    reinterpret_cast<BITMAPINFO*>(&mi), DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        GdiFlush();
        if (lines == height_) {
            ICONINFO ii = {};
            ii.fIcon = TRUE;
            ii.hbmColor = colour;
            ii.hbmMask = mask;
            icon = CreateIconIndirect(&ii);
        }
    }
    if (colour) DeleteObject(colour);
    if (mask) DeleteObject(mask);
    return icon;
}

int KeptIcon::AddTo(ui::ImageList& list) const
{
    if (!own_ && width_ == list.IconSizeX() && height_ == list.IconSizeY())
        return list.AddBits(colour_.data(), mask_.data());
    HICON icon = MakeIcon();
    const int key = list.AddFromHandle(icon, 1);
    if (icon) DestroyIcon(icon);
    return key;
}

std::shared_ptr<const KeptIcon> IconCache::Get(const std::string& path, long index, bool large)
{
    auto read = [&] {
        HICON h = ExtractFileIcon(path, index, large);
        auto kept = KeptIcon::FromIcon(h);
        if (h) DestroyIcon(h);
        return kept;
    };
    if (!IsFullPath(path) || path.find_first_of("*?") != std::string::npos) return read();

    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(path.c_str(), &fd);
    // A missing file has no icon, and may come later.
    if (find == INVALID_HANDLE_VALUE) return nullptr;
    FindClose(find);

    char tail[32];
    std::snprintf(tail, sizeof tail, "|%ld|%d", index, large ? 1 : 0);
    Source& s = kept_[convert::ToLower(path) + tail];
    const bool same = s.written.dwLowDateTime == fd.ftLastWriteTime.dwLowDateTime &&
                      s.written.dwHighDateTime == fd.ftLastWriteTime.dwHighDateTime &&
                      s.sizeLow == fd.nFileSizeLow && s.sizeHigh == fd.nFileSizeHigh;
    if (!same || !s.read) {
        s.icon = read();
        s.read = true;
        s.written = fd.ftLastWriteTime;
        s.sizeLow = fd.nFileSizeLow;
        s.sizeHigh = fd.nFileSizeHigh;
    }
    return s.icon;
}
