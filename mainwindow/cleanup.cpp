// Cleanup after an uninstaller that left its entry behind (or could not
// run): the Windows Installer data, the entry's registry keys and the
// program folder, which goes to the Recycle Bin.
#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "mainwindow/folderguard.h"
#include "mainwindow/frmAppWiz.h"
#include "mainwindow/paneactions.h"
#include "platform/runtime.h"
#include "platform/subclass.h"
#include "services/convert.h"
#include "services/registry.h"
#include "services/shell.h"

namespace {

constexpr COLORREF kCleaning = RGB(0, 128, 48);
constexpr DWORD kAfterToolPause = 500;
constexpr DWORD kAfterKeysPause = 400;
constexpr DWORD kAfterFolderPause = 200;
constexpr size_t kShortestKeyName = 3;
// FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI | FOF_WANTNUKEWARNING,
// and FOF_SILENT: the only window the shell may show is its question
// before deleting for good.
constexpr FILEOP_FLAGS kRecycleFlags = 0x4454;

// Sends the folder to the Recycle Bin, and nowhere else.
void RecycleOnly(HWND owner, const std::string& folder)
{
    // The source list ends with two zero bytes.
    std::string from = folder;
    from.append(2, '\0');
    SHFILEOPSTRUCTA op = {};
    op.hwnd = owner;
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = kRecycleFlags;
    // What the Recycle Bin will not take the shell deletes for good, unless
    // asked to warn first; the warning is answered No, so such a folder
    // stays where it is. Without the answer nothing is sent at all.
    const ui::DeclineDialogs decline;
    if (decline.Active())
        SHFileOperationA(&op);
}

}  // namespace

bool IsWindowsInstallerEntry(const std::string& uninstallString)
{
    return convert::ToLower(uninstallString).find("msiexec") != std::string::npos;
}

std::string MsizapCommand(const std::string& appFolder, const std::string& keyName)
{
    // A quote in the name would end the argument and pass the rest as switches.
    if (keyName.find('"') != std::string::npos || appFolder.find('"') != std::string::npos) return "";
    std::string tool = appFolder;
    if (tool.empty() || tool.back() != '\\') tool += '\\';
    tool += "msizap.exe";
    // Quoted, so that a folder with blanks cannot start another program.
    return "\"" + tool + "\" TW! \"" + keyName + "\"";
}

void frmAppWiz::cmdCleanup_Click()
{
    // Only the entry that Remove started on, whatever the list shows now.
    SelKeyName = PinnedKeyName;
    SelUninstallString = PinnedUninstallString;
    SelProgramDir = PinnedProgramDir;
    // Its entry is the user's only way to remove a product that the
    // Windows Installer still holds.
    if (WindowsInstallerProductInstalled(EntryProductCode(SelKeyName, SelUninstallString)) &&
        ui::MsgBox(Hwnd(), Localized(57), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2, Localized(5)) != IDYES)
        return;
    CleaningUp = true;

    cmdFinish->SetVisible(false);
    cmdCleanup->SetVisible(false);
    lblHelper->SetForeColor(kCleaning);
    ui::Font font = lblHelper->GetFont();
    font.Bold = true;
    lblHelper->SetFont(font);

    if (IsWindowsInstallerEntry(SelUninstallString)) {
        lblHelper->SetText(Localized(60));
        // On the screen before the pause below, which pumps nothing.
        lblHelper->Refresh();
        ui::DoEvents();
        const std::string command = MsizapCommand(ui::AppPath(), SelKeyName);
        if (!command.empty()) {
            const ui::StartResult tool = ui::StartProcess(command, ui::WindowStyle::MinimizedNoFocus);
            if (tool.ok)
                while (ProcessRunning(static_cast<long>(tool.pid))) ui::DoEvents();
        }
        Sleep(kAfterToolPause);
    }

    lblHelper->SetText(Localized(61));
    ui::DoEvents();
    ui::DoEvents();
    if (SelKeyName.size() >= kShortestKeyName) {
        Registry::DeleteKey(HKEY_LOCAL_MACHINE, std::string(keys::Uninstall) + "\\" + SelKeyName);
        Registry::DeleteKey(HKEY_LOCAL_MACHINE, std::string(keys::Cache) + "\\" + SelKeyName);
        if (convert::ToLower(SelKeyName) != "microsoft") {
            for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
                if (MayDeleteSettingsKey(root, SelKeyName))
                    Registry::DeleteKey(root, "SOFTWARE\\" + SelKeyName);
        }
        ui::DoEvents();
        Sleep(kAfterKeysPause);
    }

    lblHelper->SetText(Localized(62));
    const std::string folder = GuardedFolder(SelKeyName, SelProgramDir);
    if (!folder.empty()) RecycleOnly(Hwnd(), folder);
    ui::DoEvents();
    Sleep(kAfterFolderPause);
    ui::DoEvents();

    font.Bold = false;
    lblHelper->SetFont(font);
    CleaningUp = false;
    cmdFinish_Click();
    // A close asked for meanwhile waited for the end of Cleanup.
    if (CloseAfterCleanup) {
        CloseAfterCleanup = false;
        Close();
    }
}
