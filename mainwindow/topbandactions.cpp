// What the three buttons of the top band do: the safe installation wizard
// and the rollback, each refused while Windows waits for a restart, and the
// Windows Components setup.
#include <windows.h>

#include <string>

#include "install/frmInstall.h"
#include "install/puni.h"
#include "mainwindow/frmAppWiz.h"
#include "platform/runtime.h"
#include "services/convert.h"
#include "services/files.h"
#include "services/registry.h"

namespace {

constexpr long kPendingReboot = 108;
constexpr long kNothingToRollBack = 109;
constexpr long kDiscardRollback = 110;

std::string WindowsFolder()
{
    std::string w = ui::Environ("windir");
    while (!w.empty() && w.back() == '\\') w.pop_back();
    return w;
}

// A setup or uninstall waits for the next start of Windows.
bool RebootPending()
{
    const std::string path = WindowsFolder() + "\\wininit.ini";
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(path.c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return false;
    FindClose(h);
    // Whatever its attributes: a hidden list of renames is still pending.
    return !(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RollbackDataSaved()
{
    const std::string folder = RollbackFolder();
    return !folder.empty() && FileExists(folder + "\\system.dat");
}

}  // namespace

void frmAppWiz::InstallNewProgram()
{
    if (RebootPending()) {
        ui::MsgBox(Hwnd(), Localized(kPendingReboot), MB_OK | MB_ICONEXCLAMATION, Localized(5));
        return;
    }
    if (RollbackDataSaved()) {
        const std::string name = Registry::GetString(HKEY_LOCAL_MACHINE, keys::Rollback, "Name");
        const std::string question = convert::Replace(Localized(kDiscardRollback), "%s", name);
        if (ui::MsgBox(Hwnd(), question, MB_YESNO | MB_ICONQUESTION, Localized(5)) != IDYES) return;
        DeleteRollbackFolder();
    }
    ShowInstallWizard(*this);
}

void frmAppWiz::WindowsComponents()
{
    SetLastError(0);
    if (ui::StartProcess("sysocmgr.exe /x /i:sysoc.inf", ui::WindowStyle::NormalFocus).ok) return;
    // The applet's own page where the setup program is missing.
    ui::StartProcess("rundll32 shell32.dll,Control_RunDLL appwiz.cpl,,2", ui::WindowStyle::NormalFocus);
}

void frmAppWiz::RollbackInstallation()
{
    if (RebootPending()) {
        ui::MsgBox(Hwnd(), Localized(kPendingReboot), MB_OK | MB_ICONEXCLAMATION, Localized(5));
        return;
    }
    if (RollbackDataSaved())
        ShowRollbackDialog();
    else
        ui::MsgBox(Hwnd(), Localized(kNothingToRollBack), MB_OK | MB_ICONEXCLAMATION, Localized(5));
}
