#include "services/iconsource.h"

#include <windows.h>

namespace {

// The resource types the icon calls walk.
constexpr unsigned kIconType = 3;
constexpr unsigned kGroupIconType = 14;
constexpr unsigned kNeIconType = 0x8003;
constexpr unsigned kNeGroupIconType = 0x800E;

constexpr unsigned kIcoEntry = 16;    // one image of an icon file's directory
constexpr unsigned kGroupEntry = 14;  // one image of an icon group resource

// The file mapped read-only; every read is checked against its size.
class FileView {
public:
    explicit FileView(const char* path)
    {
        file_ = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file_ == INVALID_HANDLE_VALUE) return;
        DWORD high = 0;
        const DWORD low = GetFileSize(file_, &high);
        // Nothing this large is an icon source; an empty file cannot be mapped.
        if (low == INVALID_FILE_SIZE || high != 0 || low == 0 || low > 0x7FFFFFFF) return;
        mapping_ = CreateFileMappingA(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (!mapping_) return;
        data_ = static_cast<const BYTE*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
        if (data_) size_ = low;
    }
    ~FileView()
    {
        if (data_) UnmapViewOfFile(data_);
        if (mapping_) CloseHandle(mapping_);
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;

    bool Open() const { return data_ != nullptr; }
    // len bytes at off lie inside the file.
    bool In(unsigned long long off, unsigned long long len) const
    {
        return off <= size_ && len <= size_ - off;
    }
    // Callers check In first.
    unsigned U16(unsigned long long off) const { return data_[off] | (data_[off + 1] << 8); }
    unsigned U32(unsigned long long off) const { return U16(off) | (U16(off + 2) << 16); }

private:
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE mapping_ = nullptr;
    const BYTE* data_ = nullptr;
    DWORD size_ = 0;
};

// An icon (type 1) or cursor (type 2) file: its directory and every image.
bool SoundIconFile(const FileView& f)
{
    if (!f.In(0, 6)) return false;
    const unsigned count = f.U16(4);
    if (count == 0 || !f.In(6, 1ULL * kIcoEntry * count)) return false;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned long long entry = 6 + 1ULL * kIcoEntry * i;
        const unsigned bytes = f.U32(entry + 8);
        const unsigned offset = f.U32(entry + 12);
        if (bytes == 0 || !f.In(offset, bytes)) return false;
    }
    return true;
}

// An icon group's data: its header and each of its image entries.
bool SoundGroup(const FileView& f, unsigned long long off, unsigned long long len)
{
    if (len < 6 || !f.In(off, len)) return false;
    return f.In(off + 6, 1ULL * kGroupEntry * f.U16(off + 4));
}

class PeResources {
public:
    explicit PeResources(const FileView& f) : f_(f) {}

    bool Sound(unsigned long long nt)
    {
        if (!f_.In(nt, 24)) return false;
        sections_ = f_.U16(nt + 6);
        const unsigned optSize = f_.U16(nt + 20);
        const unsigned long long opt = nt + 24;
        if (!f_.In(opt, optSize) || optSize < 2) return false;
        const unsigned magic = f_.U16(opt);
        unsigned long long countAt, dirs;
        if (magic == 0x10B) {
            countAt = 92, dirs = 96;
        } else if (magic == 0x20B) {
            countAt = 108, dirs = 112;
        } else {
            return false;
        }
        // The resource directory is the third data directory.
        if (optSize < dirs + 3 * 8 || f_.U32(opt + countAt) < 3) return false;
        headersSize_ = f_.U32(opt + 60);
        const unsigned rva = f_.U32(opt + dirs + 2 * 8);
        if (rva == 0) return false;
        sectionTable_ = opt + optSize;
        if (!f_.In(sectionTable_, 40ULL * sections_)) return false;

        unsigned long long root;
        if (!RootOffset(rva, &root)) return false;
        root_ = root;
        unsigned long long entries;
        unsigned count;
        if (!Directory(root_, &entries, &count)) return false;
        bool groups = false;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned long long e = entries + 8ULL * i;
            const unsigned name = f_.U32(e);
            if (name != kIconType && name != kGroupIconType) continue;
            if (!Type(f_.U32(e + 4) & 0x7FFFFFFF, name == kGroupIconType)) return false;
            groups = groups || name == kGroupIconType;
        }
        return groups;
    }

private:
    // A directory's header and entries inside the file.
    bool Directory(unsigned long long at, unsigned long long* entries, unsigned* count) const
    {
        if (!f_.In(at, 16)) return false;
        *count = f_.U16(at + 12) + f_.U16(at + 14);
        *entries = at + 16;
        return f_.In(*entries, 8ULL * *count);
    }

    // Below a type: names, then languages, then the data entries.
    bool Type(unsigned offset, bool group) const
    {
        unsigned long long names;
        unsigned nameCount;
        if (!Directory(root_ + offset, &names, &nameCount)) return false;
        for (unsigned n = 0; n < nameCount; ++n) {
            unsigned long long langs;
            unsigned langCount;
            if (!Directory(root_ + (f_.U32(names + 8ULL * n + 4) & 0x7FFFFFFF), &langs, &langCount))
                return false;
            for (unsigned l = 0; l < langCount; ++l) {
                const unsigned long long data = root_ + (f_.U32(langs + 8ULL * l + 4) & 0x7FFFFFFF);
                if (!f_.In(data, 16)) return false;
                unsigned long long at;
                const unsigned size = f_.U32(data + 4);
                if (!DataOffset(f_.U32(data), size, &at) || !f_.In(at, size)) return false;
                if (group && !SoundGroup(f_, at, size)) return false;
            }
        }
        return true;
    }

    // Where the icon calls look for the resource directory of a file that
    // is not loaded as an image: inside the headers as it stands, else in
    // the section whose raw data holds the address.
    bool RootOffset(unsigned rva, unsigned long long* at) const
    {
        if (rva < headersSize_) {
            *at = rva;
            return true;
        }
        for (unsigned s = 0; s < sections_; ++s) {
            const unsigned long long sec = sectionTable_ + 40ULL * s;
            const unsigned long long va = f_.U32(sec + 12), raw = f_.U32(sec + 16), ptr = f_.U32(sec + 20);
            if (va <= rva && rva < va + raw) {
                *at = rva - va + ptr;
                return true;
            }
        }
        return false;
    }

    // A resource's data: the last section whose raw data holds all of it.
    bool DataOffset(unsigned rva, unsigned size, unsigned long long* at) const
    {
        bool found = false;
        for (unsigned s = 0; s < sections_; ++s) {
            const unsigned long long sec = sectionTable_ + 40ULL * s;
            const unsigned long long va = f_.U32(sec + 12), raw = f_.U32(sec + 16), ptr = f_.U32(sec + 20);
            if (rva >= va && rva + 1ULL * size <= va + raw) {
                *at = rva - va + ptr;
                found = true;
            }
        }
        return found;
    }

    const FileView& f_;
    unsigned sections_ = 0;
    unsigned headersSize_ = 0;
    unsigned long long sectionTable_ = 0;
    unsigned long long root_ = 0;
};

// A 16-bit program: the resource table and its icon and group resources.
bool SoundNe(const FileView& f, unsigned long long ne)
{
    if (!f.In(ne, 64)) return false;
    const unsigned table = f.U16(ne + 0x24);
    // No resource table when it would start at the resident-name table.
    if (table >= f.U16(ne + 0x26)) return false;
    unsigned long long p = ne + table;
    if (!f.In(p, 2)) return false;
    const unsigned shift = f.U16(p);
    if (shift > 15) return false;
    p += 2;
    bool groups = false;
    for (;;) {
        if (!f.In(p, 2)) return false;
        const unsigned type = f.U16(p);
        if (type == 0) break;
        if (!f.In(p, 8)) return false;
        const unsigned count = f.U16(p + 2);
        const unsigned long long names = p + 8;
        if (!f.In(names, 12ULL * count)) return false;
        if (type == kNeIconType || type == kNeGroupIconType) {
            for (unsigned n = 0; n < count; ++n) {
                const unsigned long long at = 1ULL * f.U16(names + 12ULL * n) << shift;
                const unsigned long long len = 1ULL * f.U16(names + 12ULL * n + 2) << shift;
                if (!f.In(at, len)) return false;
                if (type == kNeGroupIconType && !SoundGroup(f, at, len)) return false;
            }
            groups = groups || type == kNeGroupIconType;
        }
        p = names + 12ULL * count;
    }
    return groups;
}

}  // namespace

bool IsSoundIconSource(const std::string& path)
{
    if (path.empty() || path.size() >= MAX_PATH) return false;
    char found[MAX_PATH] = "";
    const DWORD n = SearchPathA(nullptr, path.c_str(), nullptr, MAX_PATH, found, nullptr);
    if (n == 0 || n >= MAX_PATH) return false;
    const FileView f(found);
    if (!f.Open() || !f.In(0, 4)) return false;
    if (f.U16(0) != 0x5A4D) {  // "MZ"
        // What the icon calls take for an icon or cursor file.
        const unsigned type = f.U16(2);
        return (type == 1 || type == 2) && SoundIconFile(f);
    }
    if (!f.In(0x3C, 4)) return false;
    const unsigned long long header = f.U32(0x3C);
    if (!f.In(header, 4)) return false;
    if (f.U32(header) == 0x00004550) return PeResources(f).Sound(header);  // "PE\0\0"
    if (f.U16(header) == 0x454E) return SoundNe(f, header);                  // "NE"
    return false;
}
