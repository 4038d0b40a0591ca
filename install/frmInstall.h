#pragma once
// The safe installation wizard: the user names an installer (new media, a
// drop or a typed path), Install copies the system files into the rollback
// folder and starts it, a tracer waits for its end, and the result is
// judged and recorded for a later rollback.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/imagelist.h"
#include "platform/subclass.h"

class frmAppWiz;

class frmInstall : public ui::Form, public ui::ISubclass {
public:
    explicit frmInstall(frmAppWiz& owner);
    ~frmInstall() override;

    // Creates the window, hidden and owned by the main window, and loads it.
    bool Create();

    // "~(" + the text after the last "\" of path + ")~".
    std::string GetEXEName(const std::string& path) const;

    // State.
    UINT AutoPlayMsg = 0;
    std::string NewDrive;
    long InstallerPid = 0;
    std::vector<std::string> KeysBefore;
    std::vector<std::string> KeysAfter;
    bool Tracing() const;   // an installer is traced
    bool Finished() const;  // a traced installation has ended in this window

    // Controls, in definition order.
    ui::Label* Label1 = nullptr;
    ui::Image* imgSetup = nullptr;
    ui::Label* Label2 = nullptr;
    ui::Shape* decorate = nullptr;
    ui::PictureBox* dummy = nullptr;
    ui::Label* lblResult = nullptr;
    ui::TextBox* txtPath = nullptr;
    ui::Label* Label4 = nullptr;
    ui::Line* Line1 = nullptr;
    ui::Shape* Shape1 = nullptr;
    ui::Button* cmdNext = nullptr;
    ui::Button* cmdCancel = nullptr;
    ui::Timer* tmrInst = nullptr;
    ui::Timer* tmrCD = nullptr;
    ui::ImageList systemz;  // 32 x 32, 24-bit: 1 information, 2 warning

    // Hooked messages: "QueryCancelAutoPlay" and WM_DEVICECHANGE.
    long MsgResponse() const override { return ui::emrConsume; }
    LRESULT WindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam) override;

    // Event handlers.
    void Form_Load();
    void tmrCD_Timer();
    void tmrInst_Timer();
    void txtPath_Change();
    void dummy_Paint();
    void cmdNext_Click();
    void cmdCancel_Click();
    void imgSetup_OLEDragDrop(const std::vector<std::string>& files);
    void Label2_OLEDragDrop(const std::vector<std::string>& files);
    void lblResult_OLEDragDrop(const std::vector<std::string>& files);
    void txtPath_OLEDragDrop(const std::vector<std::string>& files);

    // Fills an empty list with the subkey names of keyPath under
    // HKEY_LOCAL_MACHINE; a filled list stays as it is.
    static void CollectUninstallKeys(std::vector<std::string>& list, const std::string& keyPath);
    // Copies one file into the rollback folder under its bare file name.
    static void BackupFile(const std::string& path);

protected:
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Form_OLEDragDrop(const std::vector<std::string>& files) override;
    bool Form_Message(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void DefineControls();
    void WireEvents();
    void ShowResult(long textId, const char* iconKey, UINT beep);
    void ShowFinishedLayout();
    frmAppWiz& owner_;
    bool installing_ = false;  // inside cmdNext_Click, which may pump messages
};

// Opens a new wizard, modal and owned by the main window; returns when it
// has closed. Each opening starts with empty subkey lists.
void ShowInstallWizard(frmAppWiz& owner);
