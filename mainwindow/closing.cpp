// The end of the main window: the guard of a running uninstall trace, the
// list options saved for the next start, and the minimum window size.
#include <windows.h>

#include <cstring>
#include <string>

#include "mainwindow/frmAppWiz.h"
#include "platform/runtime.h"
#include "services/registry.h"

namespace {

constexpr LONG kMinWindowWidth = 400;
constexpr LONG kMinWindowHeight = 300;
constexpr UINT kAskCancelTrace = MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2;

}  // namespace

void frmAppWiz::Form_QueryUnload(bool& Cancel, int /*UnloadMode*/)
{
    // Cleanup pumps messages between its steps; the window goes only once
    // it is done, so nothing is removed while no window shows it.
    if (CleaningUp) {
        CloseAfterCleanup = true;
        Cancel = true;
        return;
    }
    if (Uninstalling && ui::MsgBox(Hwnd(), Localized(12), kAskCancelTrace, Localized(5)) == IDNO) {
        Cancel = true;
        return;
    }
    ui::DetachMessage(this, Hwnd(), WM_GETMINMAXINFO);
}

void frmAppWiz::Form_Unload(bool& /*Cancel*/)
{
    if (!SnapshotFile.empty()) DeleteFileA(SnapshotFile.c_str());
    Hide();
    ui::DoEvents();
    Registry::SetValue(HKEY_LOCAL_MACHINE, keys::Cache, "ShowSystem", REG_SZ,
                       std::to_string(chkSystem->Value()));
    Registry::SetValue(HKEY_LOCAL_MACHINE, keys::Cache, "HideUpdates", REG_SZ,
                       std::to_string(chkSystem2->Value()));
}

LRESULT frmAppWiz::WindowProc(HWND /*hWnd*/, UINT iMsg, WPARAM /*wParam*/, LPARAM lParam)
{
    if (iMsg != WM_GETMINMAXINFO || !lParam) return 0;
    // Only the smallest tracking size is ours; the rest stays the system's.
    MINMAXINFO mmi;
    std::memcpy(&mmi, reinterpret_cast<const void*>(lParam), sizeof mmi);
    mmi.ptMinTrackSize.x = kMinWindowWidth;
    mmi.ptMinTrackSize.y = kMinWindowHeight;
    std::memcpy(reinterpret_cast<void*>(lParam), &mmi, sizeof mmi);
    return 0;
}
