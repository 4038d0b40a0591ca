#pragma once
// Files, folders and paths.
#include <string>

struct FolderInfo {
    bool Recurse = false;
    long FileCount = 0;
    long long TotalBytes = 0;
};

// True when the file can be opened for reading.
bool FileExists(const std::string& path);

// Adds the files below folder (which ends in "\") to info. Entries whose
// name begins with "." are passed over; folders that are links or reparse
// points are not entered, nor is any path beyond the platform's length.
void GetFolderSize(const std::string& folder, FolderInfo& info);

std::string StripNulls(const std::string& text);
std::string AddBackslash(const std::string& path);
// True when path names an existing folder, not a file.
bool FolderExists(const std::string& path);
// True when a directory search finds the file, folder or pattern (one
// trailing backslash ignored).
bool PathExists(const std::string& path);
