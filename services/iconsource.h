#pragma once
// The structure check made before a file is handed to the system's icon
// calls, which read a damaged file beyond its end and take the program down.
#include <string>

// True when path, found as the icon calls find it (the search path for a
// bare name), is a file the icon calls can read safely: an icon or cursor
// file whose directory and images lie inside it, or a 16-bit (NE) or
// 32/64-bit (PE) program or library whose headers, section table, resource
// directory and icon resources lie inside it. A damaged file, a file of
// another kind and one without icons answer false.
bool IsSoundIconSource(const std::string& path);
