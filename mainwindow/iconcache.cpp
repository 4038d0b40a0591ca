/*
 * Reads icons out of files and remembers them, so that a repeated request for the same path, index
 * and size is answered from memory while the file stays unchanged. Get decides whether a request
 * can be remembered and compares the file with its last known state; Read extracts the icon. The
 * result is a shared KeptIcon, which holds either captured pixels or the icon handle itself and
 * can draw itself or join an image list.
 */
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

constexpr size_t kLargeKept = 32;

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

// The caller owns the returned icon and must destroy it, as Draw and AddTo do; own_ itself is
// never handed out.
HICON KeptIcon::MakeIcon() const
{
    if (own_) return CopyIcon(own_);
    return pixels_.MakeIcon(*scratch_);
}

void KeptIcon::Draw(HDC dc, int x, int y) const
{
    if (own_) {
        DrawIconEx(dc, x, y, own_, 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    if (HICON icon = MakeIcon()) {
        DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
        DestroyIcon(icon);
    }
}

int KeptIcon::AddTo(ui::ImageList& list) const
{
    // Pixels of the list's own size go in directly, without a temporary icon handle.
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
    // A small icon comes at the system's small size.
    if (!large && kept->pixels_.Capture(h, GetSystemMetrics(SM_CXSMICON),
                                        GetSystemMetrics(SM_CYSMICON), *scratch_))
        DestroyIcon(h);
    else
        kept->own_ = h;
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
    // "C:\App\A.exe" with index 0, small, becomes "c:\app\a.exe|0|0". A file name cannot contain
    // "|", so keys do not collide.
    const std::string key = convert::ToLower(path) + tail;
    Source& s = kept_[key];
    if (!s.read && large) {
        large_.push_back(key);
        // The 33rd large icon pushes out the one added first, however recently that was used. The
        // new key is at the back, so s is not the entry erased.
        if (large_.size() > kLargeKept) {
            kept_.erase(large_.front());
            large_.pop_front();
        }
    }
    // A null result is remembered too, so a file without the icon is not read again until its size
    // or write time changes.
    if (!s.read || !SameFile(s.file, file)) {
        s.icon = Read(path, index, large);
        s.file = file;
        s.read = true;
    }
    return s.icon;
}
