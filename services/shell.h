#pragma once
// Shell and icon functions.
#include <windows.h>

#include <string>

#include "platform/picture.h"

// The picture owns the icon; none for 0.
ui::PicturePtr IconToPicture(HICON icon);

// Cached Program Files folder (lower case, no trailing backslash).
extern std::string ProgramFilesDirCache;
std::string GetProgramFilesDir();

// An icon of the file: large is 48 x 48 (or the system's large size when
// SHExtractIconsW gives none), small the system's small size. 0 for none
// and for a damaged file; the caller destroys the handle.
HICON ExtractFileIcon(const std::string& path, long index, bool large);
// The same; useSized false behaves as on a shell without SHExtractIconsW.
HICON ExtractFileIconFrom(const std::string& path, long index, bool large, bool useSized);

// The number of icons in the file; 0 for none and for what is no icon source.
long CountFileIcons(const std::string& path);

void ShellOpen(const std::string& target);

// The special folder's path without a trailing backslash, "" for none.
std::string GetSpecialFolder(long csidl);
// The same, from the shell object only when useShell; otherwise (and when
// the shell object names none) from the fallback under the Windows folder.
std::string GetSpecialFolderFrom(long csidl, bool useShell);

// The Windows Installer (msi.dll, where the system has it) still reports
// the product (its code in braces) as installed or advertised.
bool WindowsInstallerProductInstalled(const std::string& productCode);
