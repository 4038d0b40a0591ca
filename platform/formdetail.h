#pragma once
// Pieces shared by the form, the controls and the picture box.
#include <windows.h>

#include <string>
#include <vector>

namespace ui {
namespace detail {

// Shift, Ctrl and Alt as the events report them (vbShiftMask ...).
int KeyShiftState();
std::string WindowText(HWND hwnd);
// The paths of a drop, in its order; the drop is finished.
std::vector<std::string> TakeDroppedFiles(HDROP drop);

}  // namespace detail
}  // namespace ui
