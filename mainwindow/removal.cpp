// Removal and change of a program: the entry's uninstall or change command
// is started and traced by its process id from a timer. A removal locks the
// list until Finish; a change leaves the window usable.
#include <windows.h>

#include <string>

#include "mainwindow/frmAppWiz.h"
#include "mainwindow/paneactions.h"
#include "platform/runtime.h"
#include "services/registry.h"

namespace {

constexpr COLORREF kInProgress = RGB(0, 0, 255);
constexpr COLORREF kFailed = RGB(255, 0, 0);
constexpr DWORD kSettlePause = 110;   // before the entry is looked at again
constexpr DWORD kRebuildPause = 100;  // before the list is rebuilt without it

void LockList(frmAppWiz& w, bool locked)
{
    w.sGrid->SetEnabled(!locked);
    w.txtSearch->SetEnabled(!locked);
    w.chkSystem->SetEnabled(!locked);
    w.chkSystem2->SetEnabled(!locked);
}

void ShowStatus(frmAppWiz& w, COLORREF color, long textId)
{
    w.lblHelper->SetForeColor(color);
    w.lblHelper->SetText(w.Localized(textId));
}

// The entry is still there, or its uninstaller could not run: the user
// decides between keeping it and cleaning up.
void OfferFinishOrCleanup(frmAppWiz& w, long textId)
{
    ShowStatus(w, kFailed, textId);
    w.cmdFinish->SetVisible(true);
    w.cmdCleanup->SetVisible(true);
    w.cmdFinish->SetFocus();
}

// A value of the entry being removed, read from the registry now.
std::string PinnedValue(const frmAppWiz& w, const char* name)
{
    return Registry::GetString(HKEY_LOCAL_MACHINE, std::string(keys::Uninstall) + "\\" + w.PinnedKeyName, name);
}

void HideActionButtons(frmAppWiz& w)
{
    for (ui::Button* b : {w.cmdRemove, w.cmdChange, w.cmdChangeRemove}) b->SetVisible(false);
}

}  // namespace

bool ProcessRunning(long pid)
{
    return pid != 0 && GetProcessVersion(static_cast<DWORD>(pid)) != 0;
}

void frmAppWiz::ShowPinnedEntry()
{
    if (SelKeyName != PinnedKeyName) {
        if (!PinnedValue(*this, "UninstallString").empty()) {
            ShowDetails(PinnedKeyName);
        } else {
            ClearDetails();
            lblDisplayName->SetText("");
        }
    }
    HideActionButtons(*this);
}

bool frmAppWiz::UninstallerRuns()
{
    if (!TracingFamily) return ProcessRunning(UninstallPid);
    std::vector<ui::ProcessEntry> now;
    if (!ui::ListProcesses(now)) return ProcessRunning(UninstallPid);
    return UninstallFamily.Update(now);
}

void frmAppWiz::cmdRemove_Click()
{
    // A removal already under way is finished first; an empty list shows
    // only its placeholder row and is disabled.
    if (Uninstalling || sGrid->Rows() == 0 || !sGrid->Enabled()) return;
    if (ShownRowIsStale()) {
        RebuildForChangedEntries();
        return;
    }
    if (tmrChange->Enabled()) {
        ui::MsgBox(Hwnd(), Localized(13), MB_OK | MB_ICONEXCLAMATION, Localized(5));
        return;
    }

    PinnedKeyName = SelKeyName;
    PinnedUninstallString = SelUninstallString;
    PinnedProgramDir = SelProgramDir;
    LockList(*this, true);
    Uninstalling = true;
    HideActionButtons(*this);

    // What runs before the start is never taken for the uninstaller's child.
    std::vector<ui::ProcessEntry> before;
    TracingFamily = ui::ListProcesses(before);
    UninstallFamily.Begin(before);
    const ui::StartResult started =
        SelUninstallString.empty() ? ui::StartResult()
                                   : ui::StartProcess(RemovalCommand(SelUninstallString), ui::WindowStyle::NormalFocus);
    if (!started.ok || started.pid == 0) {
        OfferFinishOrCleanup(*this, 52);
        return;
    }
    UninstallPid = static_cast<long>(started.pid);
    UninstallFamily.Adopt(started.pid, started.created);
    tmrInst->SetEnabled(true);
    ShowStatus(*this, kInProgress, 50);
}

void frmAppWiz::cmdChangeRemove_Click()
{
    cmdRemove_Click();
}

void frmAppWiz::tmrInst_Timer()
{
    // Many uninstallers hand over to a copy of themselves and end; the
    // removal lasts while any process they started runs.
    if (UninstallerRuns()) return;
    // Off before the pumps below, so no further tick can come in.
    tmrInst->SetEnabled(false);
    ui::DoEvents();
    Sleep(kSettlePause);
    ui::DoEvents();
    // Closed meanwhile (the user answered Yes to ending the trace).
    if (!Hwnd()) return;

    if (!PinnedValue(*this, "UninstallString").empty()) {
        ShowPinnedEntry();
        OfferFinishOrCleanup(*this, 51);
        return;
    }
    ui::DoEvents();
    if (!Hwnd()) return;
    Sleep(kRebuildPause);
    PopulateUninstall();
    cmdFinish_Click();
}

void frmAppWiz::cmdFinish_Click()
{
    LockList(*this, false);
    Uninstalling = false;
    lblHelper->SetForeColor(ui::SystemColor(COLOR_WINDOWTEXT));
    cmdFinish->SetVisible(false);
    cmdCleanup->SetVisible(false);

    CheckIfBitchTrickedUs();
    // A rebuild brings the buttons back; without one the pane shows the
    // same entry again. A list just rebuilt empty stays disabled, and an
    // entry that is no longer listed gets no pane of its own: the list is
    // built again instead.
    if (!cmdRemove->Visible() && !cmdChangeRemove->Visible() && sGrid->Enabled()) {
        if (PinnedValue(*this, "UninstallString").empty())
            PopulateUninstall();
        else
            ShowDetails(PinnedKeyName);
    }

    ui::DoEvents();
    cmdFinish->SetVisible(false);
    cmdCleanup->SetVisible(false);
}

void frmAppWiz::cmdChange_Click()
{
    if (ShownRowIsStale()) {
        RebuildForChangedEntries();
        return;
    }
    const ui::StartResult started = SelModifyPath.empty()
                                        ? ui::StartResult()
                                        : ui::StartProcess(SelModifyPath, ui::WindowStyle::NormalFocus);
    if (!started.ok || started.pid == 0) {
        ui::MsgBox(Hwnd(), Localized(53), MB_OK | MB_ICONSTOP, Localized(5));
        CheckIfBitchTrickedUs();
        return;
    }
    ChangePid = static_cast<long>(started.pid);
    // Only the newest change program is watched from now on.
    if (tmrChange->Enabled()) CheckIfBitchTrickedUs();
    tmrChange->SetEnabled(true);
}

void frmAppWiz::tmrChange_Timer()
{
    if (ProcessRunning(ChangePid)) return;
    tmrChange->SetEnabled(false);
    CheckIfBitchTrickedUs();
}
