#include "services/files.h"

#include <windows.h>

namespace {

void WalkFolder(const std::string& folder, FolderInfo& info)
{
    std::string pattern = folder + "*.*";
    // Deeper than the platform's path length nothing can be opened anyway,
    // and the bound ends every walk, loops included.
    if (pattern.size() >= MAX_PATH)
        return;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern.c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = StripNulls(std::string(fd.cFileName, sizeof fd.cFileName));
        if (name.empty() || name[0] == '.')
            continue;
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            info.FileCount += 1;
            info.TotalBytes += static_cast<long long>(
                (static_cast<unsigned long long>(fd.nFileSizeHigh) << 32) | fd.nFileSizeLow);
        } else if (info.Recurse && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            // A link (a reparse point; Wine reports Unix links so) may lead
            // back up the tree or to another drive: its files are not ours.
            WalkFolder(folder + name + "\\", info);
        }
    } while (FindNextFileA(find, &fd));
    FindClose(find);
}

bool HasWildcard(const std::string& path)
{
    return path.find_first_of("*?") != std::string::npos;
}

}  // namespace

bool FileExists(const std::string& path)
{
    if (path.empty() || HasWildcard(path))
        return false;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

void GetFolderSize(const std::string& folder, FolderInfo& info)
{
    WalkFolder(folder, info);
}

std::string StripNulls(const std::string& text)
{
    size_t zero = text.find('\0');
    return zero == std::string::npos ? text : text.substr(0, zero);
}

std::string AddBackslash(const std::string& path)
{
    if (!path.empty() && path.back() == '\\')
        return path;
    return path + "\\";
}

bool FolderExists(const std::string& path)
{
    if (path.empty() || HasWildcard(path))
        return false;
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::string& path)
{
    std::string p = path;
    if (!p.empty() && p.back() == '\\')
        p.pop_back();
    if (p.empty())
        return false;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(p.c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}
