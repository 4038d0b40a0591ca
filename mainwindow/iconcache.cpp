#include "mainwindow/iconcache.h"

#include <cstdio>

#include "services/convert.h"
#include "services/shell.h"

namespace {

// "c:\..." or "\\server\share\...": a name that means one file wherever
// the program runs. Other names are searched for along the path.
bool IsFullPath(const std::string& p)
{
    if (p.size() >= 3 && p[1] == ':' && (p[2] == '\\' || p[2] == '/')) return true;
    return p.compare(0, 2, "\\\\") == 0;
}

// The drawn size of an icon handle.
bool SizeOf(HICON icon, int* width, int* height)
{
    ICONINFO ii = {};
    if (!GetIconInfo(icon, &ii)) return false;
    BITMAP bm = {};
    bool ok = false;
    if (ii.hbmColor && GetObjectA(ii.hbmColor, sizeof bm, &bm)) {
        *width = bm.bmWidth;
        *height = bm.bmHeight;
        ok = true;
    } else if (ii.hbmMask && GetObjectA(ii.hbmMask, sizeof bm, &bm)) {
        *width = bm.bmWidth;
        *height = bm.bmHeight / 2;  // a monochrome icon: AND and XOR masks
        ok = true;
    }
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    return ok && *width > 0 && *height > 0;
}

bool SameFile(const WIN32_FILE_ATTRIBUTE_DATA& a, const WIN32_FILE_ATTRIBUTE_DATA& b)
{
    return a.nFileSizeLow == b.nFileSizeLow && a.nFileSizeHigh == b.nFileSizeHigh &&
           a.ftLastWriteTime.dwLowDateTime == b.ftLastWriteTime.dwLowDateTime &&
           a.ftLastWriteTime.dwHighDateTime == b.ftLastWriteTime.dwHighDateTime;
}

}  // namespace

KeptIcon::~KeptIcon()
{
    if (own_) DestroyIcon(own_);
}

HICON KeptIcon::MakeIcon() const
{
    if (own_) return CopyIcon(own_);
    return pixels_.MakeIcon(*scratch_);
}

int KeptIcon::AddTo(ui::ImageList& list) const
{
    if (!own_ && pixels_.Width() == list.IconSizeX() && pixels_.Height() == list.IconSizeY())
        return list.AddPixels(pixels_);
    HICON icon = MakeIcon();
    const int key = list.AddFromHandle(icon, 1);
    if (icon) DestroyIcon(icon);
    return key;
}

std::shared_ptr<const KeptIcon> IconCache::Read(const std::string& path, long index, bool large)
{
    HICON h = ExtractFileIcon(path, index, large);
    if (!h) return nullptr;
    auto kept = std::make_shared<KeptIcon>();
    kept->scratch_ = scratch_;
    // A small icon comes at the system's small size; a large one at 48 or
    // the system's size.
    int w = GetSystemMetrics(SM_CXSMICON), hgt = GetSystemMetrics(SM_CYSMICON);
    const bool sized = !large || SizeOf(h, &w, &hgt);
    if (sized && kept->pixels_.Capture(h, w, hgt, *scratch_)) {
        DestroyIcon(h);
    } else {
        kept->own_ = h;
    }
    return kept;
}

std::shared_ptr<const KeptIcon> IconCache::Get(const std::string& path, long index, bool large)
{
    if (!IsFullPath(path) || path.find_first_of("*?") != std::string::npos)
        return Read(path, index, large);

    WIN32_FILE_ATTRIBUTE_DATA file = {};
    // A missing file has no icon, and may come later.
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &file)) return nullptr;

    char tail[32];
    std::snprintf(tail, sizeof tail, "|%ld|%d", index, large ? 1 : 0);
    Source& s = kept_[convert::ToLower(path) + tail];
    if (!s.read || !SameFile(s.file, file)) {
        s.icon = Read(path, index, large);
        s.file = file;
        s.read = true;
    }
    return s.icon;
}
