#pragma once
// Icons taken from files, kept for the life of the window, so that a list
// rebuild copies kept pixels instead of reading every file again. A source
// is a file's path, an icon index and the size (small or 48 x 48); it is
// read again once the file's size or time has changed.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/imagelist.h"

// One icon held as pixels: thousands of them cost memory, no GDI objects.
class KeptIcon {
public:
    KeptIcon() = default;
    ~KeptIcon();
    KeptIcon(const KeptIcon&) = delete;
    KeptIcon& operator=(const KeptIcon&) = delete;

    // A copy of the icon; null for no icon.
    static std::shared_ptr<const KeptIcon> FromIcon(HICON icon);

    // A new icon handle, which the caller destroys; 0 on failure.
    HICON MakeIcon() const;
    // Appends the icon to the list; the new image's key, 0 on failure.
    int AddTo(ui::ImageList& list) const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<DWORD> colour_;  // 32-bit, top-down
    std::vector<BYTE> mask_;     // 1-bit, top-down, rows padded to 32 bits
    HICON own_ = nullptr;        // an icon without a colour bitmap, kept whole
};

class IconCache {
public:
    // The icon at index of the file, small or 48 x 48; null when it has
    // none. Only files named by a full path are kept; others (and wildcard
    // names, which name no one file) are read on every call.
    std::shared_ptr<const KeptIcon> Get(const std::string& path, long index, bool large);

private:
    struct Source {
        DWORD sizeLow = 0;
        DWORD sizeHigh = 0;
        FILETIME written = {};
        bool read = false;
        std::shared_ptr<const KeptIcon> icon;
    };
    std::map<std::string, Source> kept_;
};
