#pragma once
// The one guard over what the program walks or removes besides an entry's
// own keys: a program folder is sized and sent to the Recycle Bin only when
// it is the entry's own, and a settings key is deleted only when no other
// program keeps its settings below it.
#include <windows.h>

#include <string>

// A folder path in one comparable form: lower case, absolute, every element
// once ("." and ".." resolved, doubled and forward slashes folded, trailing
// dots and blanks dropped as the file system does, 8.3 names made long), one
// trailing backslash. "" for a path that names no definite folder: relative
// or drive-relative paths, device paths, wildcards.
std::string ComparableFolder(const std::string& path);

// The folder as it may be walked for its size or sent to the Recycle Bin as
// the program folder of the uninstall entry keyName ("" for no entry):
// absolute, long names in their own case, no trailing backslash. "" when it
// must not be touched: no existing drive-letter folder; a drive root; the
// Windows folder or anything in it; a Program Files folder (any view); a
// Common Files folder or anything in it; the profile folders, the shell's
// special folders, TEMP or this program's folder; a folder above any of
// these; a folder reached through a link or reparse point; or a folder at or
// above a folder of another uninstall entry (its InstallLocation, cached
// folder, uninstall command's folders or Windows Installer folder).
std::string GuardedFolder(const std::string& keyName, const std::string& folder);

// False when Software\<keyName> under root holds a subkey named after
// another uninstall entry (its key name or display name): a vendor key that
// other programs share.
bool MayDeleteSettingsKey(HKEY root, const std::string& keyName);

// While one lives (the list build holds one), the guard reads the system's
// folders and the entries' folders once instead of on every call.
class FolderFactsScope {
public:
    FolderFactsScope();
    ~FolderFactsScope();
    FolderFactsScope(const FolderFactsScope&) = delete;
    FolderFactsScope& operator=(const FolderFactsScope&) = delete;
};
