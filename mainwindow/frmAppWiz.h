#pragma once
// The main window: the program list with its inventory, the details pane,
// the search box, the top band and the tracing of change and uninstall
// programs. The inventory operations come from Inventory.
#include <windows.h>

#include <string>
#include <vector>

#include "mainwindow/inventory.h"
#include "mainwindow/processfamily.h"
#include "platform/form.h"
#include "platform/grid.h"
#include "platform/imagelist.h"
#include "platform/subclass.h"

// One owner-drawn button of the top band.
struct TopButton {
    long Left = 0;
    long Top = 0;
    long Width = 0;
    long Height = 0;
    long State = 0;  // -1 hidden, 0 normal, 1 hot, 2 pressed
    std::string Caption;
};

// The point (x, y) lies in the button, edges included.
bool TopButtonHit(const TopButton& b, float x, float y);

long MaxLong(long a, long b);

// Install and rollback give way on the NT family unless the command line
// holds "debug" (exact case).
bool HidesInstallActions(DWORD platformId, const std::string& commandLine);

class frmAppWiz : public ui::Form, public Inventory, public ui::ISubclass {
public:
    frmAppWiz();
    ~frmAppWiz() override;

    // Creates the window, hidden, with its designed client size.
    bool Create();

    // Public members.
    long PreviouslySelected = -1;  // expanded row, -1 for none
    long WasTotal = -667;          // uninstall subkeys at the last count, or a sentinel

    // Public operations.
    void Form_Init();
    void InitColumns();
    std::string Localized(long Number) const override;
    void PopulateUninstall();
    void DrawLinks();
    void CheckIfBitchTrickedUs();

    // Hooked messages (WM_GETMINMAXINFO).
    long MsgResponse() const override { return ui::emrConsume; }
    LRESULT WindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) override;

    // Controls, in definition order (pointers into the form's controls).
    ui::Timer* tmrButtFix = nullptr;
    ui::PictureBox* picDraw = nullptr;
    ui::Image* imgSearch = nullptr;
    ui::Label* lblSearch = nullptr;
    ui::Shape* shpSearch = nullptr;
    ui::PictureBox* picColor = nullptr;
    ui::Timer* tmrChange = nullptr;
    ui::Timer* tmrInst = nullptr;
    ui::TextBox* txtSearch = nullptr;
    ui::PictureBox* detPane = nullptr;
    ui::Button* cmdCleanup = nullptr;
    ui::Button* cmdFinish = nullptr;
    ui::TextBox* txtPaneLink[4] = {nullptr, nullptr, nullptr, nullptr};
    ui::CheckBox* chkSystem = nullptr;
    ui::Button* cmdRemove = nullptr;
    ui::Button* cmdChange = nullptr;
    ui::Button* cmdChangeRemove = nullptr;
    ui::TextBox* lblDisplayName = nullptr;
    ui::CheckBox* chkSystem2 = nullptr;
    ui::Image* imgPhone = nullptr;
    ui::Label* lblHelper = nullptr;
    ui::Line* lineOpt = nullptr;
    ui::Image* imgLine = nullptr;
    ui::ImageList Imgl;  // 16 x 16, 32-bit
    ui::Grid* sGrid = nullptr;
    ui::ImageList ImglTop;  // 24 x 24, 32-bit
    ui::Label* lblSuck = nullptr;

    // State (read by tests through the window; written only by the handlers).
    std::string SearchHint;
    std::string SnapshotFile;
    HBITMAP PaneHeaderPicture = nullptr;
    HBITMAP TopBandPicture = nullptr;
    std::string SelProgramDir;
    std::string SelUninstallString;
    long UninstallPid = 0;
    std::string SelModifyPath;
    long ChangePid = 0;
    bool SkipSearchChange = false;
    bool Uninstalling = false;
    std::string LastKeyName;
    bool CheckingKeys = false;
    TopButton TopButtons[4];  // 1 to 3
    // The key name at each subkey index when the list was built: a row
    // whose index names another key now shows a stale entry.
    std::vector<std::string> BuiltKeyNames;
    // The entry that Remove started on; the trace, Finish and Cleanup act
    // on it whatever the list shows meanwhile.
    std::string PinnedKeyName;
    std::string PinnedUninstallString;
    std::string PinnedProgramDir;
    ProcessFamily UninstallFamily;
    bool TracingFamily = false;  // the system lists processes; else only the started one is watched
    bool CleaningUp = false;
    bool CloseAfterCleanup = false;  // the window was asked to close during Cleanup

    // Event handlers, named after the control and event they serve.
    void tmrButtFix_Timer();
    void tmrChange_Timer();
    void tmrInst_Timer();
    void txtSearch_Change();
    void txtSearch_GotFocus();
    void txtSearch_LostFocus();
    void detPane_Resize();
    void cmdCleanup_Click();
    void cmdFinish_Click();
    void cmdRemove_Click();
    void cmdChange_Click();
    void cmdChangeRemove_Click();
    void txtPaneLink_Click(int Index);
    void txtPaneLink_KeyDown(int Index, int KeyCode, int Shift);
    void txtPaneLink_KeyPress(int Index, int KeyAscii);
    void chkSystem_Click();
    void chkSystem2_Click();
    void imgPhone_Click();
    void sGrid_ColumnClick(long lCol);
    void sGrid_SelectionChange(long lRow, long lCol);
    void sGrid_KeyDown(int KeyCode, int Shift, bool& bDoDefault);

    void ShowDetails(const std::string& KeyName);
    void ClearDetails();
    // Stale rows: the row still holds the entry it was built for; the row
    // whose entry the pane shows does not; the list built again for it.
    bool RowStillHolds(long row) const;
    bool ShownRowIsStale() const;
    void RebuildForChangedEntries();
    // The pane shows the entry being removed, or nothing when it has gone.
    void ShowPinnedEntry();
    bool UninstallerRuns();
    void PaintTopBand();
    void DrawTopButton(int Index, long State, const std::string& Caption);

protected:
    void Form_Resize() override;
    void Form_Paint() override;
    void Form_MouseDown(int Button, int Shift, float X, float Y) override;
    void Form_MouseMove(int Button, int Shift, float X, float Y) override;
    void Form_MouseUp(int Button, int Shift, float X, float Y) override;
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;

private:
    void DefineControls();
    void WireEvents();
    void LocalizeControls();
    void SetUpTopBand();
    void LayOutTopButton(int Index, long Left);
    // The top band's actions, by button: 1, 2 and 3.
    void InstallNewProgram();
    void WindowsComponents();
    void RollbackInstallation();
    HICON windowIconSmall_ = nullptr;
    HICON windowIconBig_ = nullptr;
    HBITMAP lineStripe_ = nullptr;
};
