#pragma once
// Icons taken from files, kept for the life of the window, so that a list
// rebuild copies kept pixels instead of reading every file again. A source
// is a file's path, an icon index and the size (small or 48 x 48); it is
// read again once the file's size or time has changed.
#include <windows.h>

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/iconpixels.h"
#include "platform/imagelist.h"

// One kept icon.
class KeptIcon {
public:
    KeptIcon() = default;
    ~KeptIcon();
    KeptIcon(const KeptIcon&) = delete;
    KeptIcon& operator=(const KeptIcon&) = delete;

    // A new icon handle, which the caller destroys; 0 on failure.
    HICON MakeIcon() const;
    // Appends the icon to the list; the new image's key, 0 on failure.
    int AddTo(ui::ImageList& list) const;
    // Draws the icon at its own size with its top left corner at (x, y).
    void Draw(HDC dc, int x, int y) const;

private:
    friend class IconCache;
    ui::IconPixels pixels_;
    HICON own_ = nullptr;  // a 48-pixel icon, or one whose pixels could not be taken
    std::shared_ptr<ui::PixelScratch> scratch_;
};

class IconCache {
public:
    IconCache() = default;
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

    // The icon at index of the file, small or 48 x 48; null when it has
    // none. Only files named by a full path are kept; others (and wildcard
    // names, which name no one file) are read on every call.
    std::shared_ptr<const KeptIcon> Get(const std::string& path, long index, bool large);

private:
    std::shared_ptr<const KeptIcon> Read(const std::string& path, long index, bool large);

    struct Source {
        WIN32_FILE_ATTRIBUTE_DATA file = {};
        bool read = false;
        std::shared_ptr<const KeptIcon> icon;
    };
    std::map<std::string, Source> kept_;
    // 48-pixel icons stay handles, for the details pane to draw at once;
    // only the last few are kept, so browsing the list uses up no handles.
    std::deque<std::string> large_;
    // Shared by the kept icons: making one costs no new GDI objects.
    std::shared_ptr<ui::PixelScratch> scratch_ = std::make_shared<ui::PixelScratch>();
};
