#pragma once
// The safe installation wizard: the user names an installer (new media, a
// drop or a typed path), Install copies the system files into the rollback
// folder and starts it, a tracer waits for its end, and the result is
// judged and recorded for a later rollback.
#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/imagelist.h"
#include "platform/subclass.h"

class frmAppWiz;

// Size and time of one file, to tell whether it changed.
struct FileStamp {
    DWORD sizeHigh = 0, sizeLow = 0;
    FILETIME written = {};
};
// Upper-case full path -> stamp.
using FileStamps = std::map<std::string, FileStamp>;

// The files directly in the Windows folder, its folder "system" and the
// system folder, except wininit.ini, the swap file and the paths in skip
// (upper case).
FileStamps StampSystemFiles(const std::set<std::string>& skip);
// True when a file was added, removed or has another size or time.
bool StampsDiffer(const FileStamps& before, const FileStamps& after);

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
    // The system files before the installer ran, without those that a copy
    // made before it covers (CoveredPaths).
    FileStamps SystemFilesBefore;
    std::set<std::string> CoveredPaths;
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
    // Copies one file into the rollback folder under its bare file name,
    // made unique when another copy has it, and lists where it came from.
    // A path copied before keeps its first copy: that is the state before.
    static void BackupFile(const std::string& path);
    // The same under the given copy name.
    static void BackupFileAs(const std::string& path, const std::string& name);

protected:
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override;
    void Form_Unload(bool& Cancel) override;
    void Form_OLEDragDrop(const std::vector<std::string>& files) override;

private:
    void DefineControls();
    void WireEvents();
    void ShowResult(long textId, const char* iconKey, UINT beep);
    void ShowFinishedLayout();
    frmAppWiz& owner_;
    bool installing_ = false;  // inside cmdNext_Click, which may pump messages
    HANDLE installer_ = nullptr;  // the traced installer, for its exit code
};

// Opens a new wizard, modal and owned by the main window; returns when it
// has closed. Each opening starts with empty subkey lists.
void ShowInstallWizard(frmAppWiz& owner);
