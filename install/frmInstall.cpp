// The wizard window: its controls as designed, loading, the AutoPlay and
// volume-arrival hooks, the media check, drops, the Install button's
// enabling and the closing rules; then the traced installation: the subkey
// lists around the installer, the copies into the rollback folder, the
// tracer, the judgement and the rollback record.
#include "install/frmInstall.h"
#include "mainwindow/localization.h"

#include <windows.h>

#include <string>
#include <vector>

#include "install/puni.h"
#include "mainwindow/frmAppWiz.h"
#include "platform/runtime.h"
#include "services/convert.h"
#include "services/localefont.h"
#include "services/registry.h"

namespace {

constexpr int kClientWidth = 434;
constexpr int kClientHeight = 294;
// The DBT_DEVICEARRIVAL event code that WM_DEVICECHANGE carries in wParam.
constexpr WPARAM kDeviceArrival = 0x8000;
// The unpadded DEV_BROADCAST_VOLUME record: four DWORDs and one WORD, 4 * 4 + 2 = 18 bytes.
constexpr DWORD kVolumeRecordSize = 18;
constexpr DWORD kDevTypeVolume = 2;
constexpr DWORD kAutoCompleteFlags = 0x90000001;  // file system, suggest on, append off
constexpr int kProfileBuffer = 255;
constexpr size_t kPathLimit = 255;

ui::Font DesignFont(double size = 8.25, bool bold = false)
{
    ui::Font f;
    f.Size = size;
    f.Bold = bold;
    return f;
}

// Sets position and size in one go, and the design font where the control can have one; shapes and
// lines are placed without this helper.
void Place(ui::Control& c, int left, int top, int width, int height, double size = 8.25)
{
    c.Move(left, top, width, height);
    if (c.HasFont()) c.SetFont(DesignFont(size));
}


// A file that a plain directory listing shows: no folder, hidden or system file.
bool OrdinaryFileExists(const std::string& path)
{
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(path.c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return !(fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
}

// Path completion needs the shell of Internet Explorer 5.5 or later.
void EnablePathCompletion(HWND edit)
{
    // The layout DllGetVersion fills: five DWORDs, hence the cbSize of 20 that must be set before
    // the call.
    struct VersionInfo {
        DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
    };
    typedef HRESULT(CALLBACK * DllGetVersionFn)(VersionInfo*);
    typedef HRESULT(WINAPI * SHAutoCompleteFn)(HWND, DWORD);
    if (!edit) return;
    HMODULE browseui = LoadLibraryA("browseui.dll");
    if (!browseui) return;
    auto getVersion =
        reinterpret_cast<DllGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(browseui, "DllGetVersion")));
    VersionInfo vi = {};
    vi.cbSize = 20;
    const bool known = getVersion && SUCCEEDED(getVersion(&vi));
    // The version has to be read before this call, because getVersion points into the library that
    // is released here.
    FreeLibrary(browseui);
    if (!known) return;
    // Versions 5.50 and 6.0 pass this test, 5.0 does not.
    if (!(vi.dwMajorVersion > 5 || (vi.dwMajorVersion == 5 && vi.dwMinorVersion == 50))) return;
    // shlwapi stays loaded: the completion object lives in it.
    HMODULE shlwapi = LoadLibraryA("shlwapi.dll");
    if (!shlwapi) return;
    auto autoComplete =
        reinterpret_cast<SHAutoCompleteFn>(reinterpret_cast<void*>(GetProcAddress(shlwapi, "SHAutoComplete")));
    if (autoComplete) autoComplete(edit, kAutoCompleteFlags);
}

// LR_SHARED leaves the icon in the system's ownership, so callers must not destroy the handle.
HICON SharedSystemIcon(int id)
{
    return static_cast<HICON>(
        LoadImageA(nullptr, MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}


// Names inside the Windows folder. cmdNext_Click tries to copy all of them, and BackupFileAs
// passes over those that do not exist.
constexpr const char* kSystemFiles[] = {"system.dat", "user.dat", "classes.dat", "system.ini", "win.ini"};
constexpr DWORD kIniLimit = 4u << 20;  // far beyond any real wininit.ini

// Text numbers that tmrInst_Timer hands to ShowResult; they are looked up through the main
// window's Localized.
constexpr long kResultNoChange = 90;
constexpr long kResultFilesOnly = 91;
constexpr long kResultNewEntry = 92;

// Upper-cases by the system's ANSI rules. Paths used as map or set keys must go through here on
// both sides, or the same file would fail to match itself.
std::string Upper(std::string s)
{
    if (!s.empty()) CharUpperBuffA(&s[0], static_cast<DWORD>(s.size()));
    return s;
}

// Appends to what text already holds. False means the file could not be opened; a read that fails
// midway still gives true with the part read so far. The sharing flags let it open a file that
// another program is writing.
bool ReadTextFile(const std::string& path, std::string* text)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    char buf[4096];
    DWORD got = 0;
    while (text->size() < kIniLimit && ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0)
        text->append(buf, got);
    CloseHandle(h);
    return true;
}

// A CR LF pair counts as one break, a lone CR or LF as one too. For "a\r\nb" the first break is at
// 1, end moves on to the LF at 2, and the next line starts at 3. Empty text gives one empty line,
// which callers have to expect.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

// name, or name~2, name~3 ... before its extension, whichever the folder
// does not have yet; never the origin list's name, never an "=".
std::string UniqueCopyName(const std::string& folder, std::string name)
{
    // ReadOrigins takes the first "=" of a line as the end of the copy's name, so a name holding
    // one could not be read back.
    for (char& c : name)
        if (c == '=') c = '_';
    // A leading dot belongs to the stem. "win.ini" gives "win" and ".ini", so its second candidate
    // is "win~2.ini"; ".ini" would become ".ini~2".
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string ext = stem.size() == name.size() ? std::string() : name.substr(dot);
    std::string candidate = name;
    for (int k = 2; k < 10000; ++k) {
        if (lstrcmpiA(candidate.c_str(), kOriginList) != 0 &&
            GetFileAttributesA((folder + "\\" + candidate).c_str()) == INVALID_FILE_ATTRIBUTES)
            return candidate;
        candidate = stem + "~" + std::to_string(k) + ext;
    }
    // An empty result means that no free name was found; BackupFileAs then makes no copy.
    return std::string();
}

// Stops at three characters so that a drive root such as "C:\" keeps its backslash.
std::string WithoutSlash(std::string folder)
{
    while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

}  // namespace

// Called once before the installer starts and once after it ends. Both calls need the same skip
// set, otherwise a file skipped in one and stamped in the other would look added or removed.
FileStamps StampSystemFiles(const std::set<std::string>& skip)
{
    FileStamps stamps;
    const std::string windir = WithoutSlash(ui::Environ("windir"));
    if (windir.empty()) return stamps;
    // Upper case makes the duplicate test below work: where the system folder is the Windows
    // folder's own "system", it would otherwise be walked twice.
    std::vector<std::string> folders = {Upper(windir), Upper(windir + "\\system")};
    char sys[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(sys, MAX_PATH);
    // A result of MAX_PATH or more is the size the buffer should have had, not a path.
    if (n > 0 && n < MAX_PATH) folders.push_back(Upper(WithoutSlash(sys)));
    const std::string wininit = Upper(windir + "\\wininit.ini");
    // The swap file grows and shrinks with the memory in use, whoever runs.
    const std::string swap = Upper(windir + "\\win386.swp");
    for (size_t i = 0; i < folders.size(); ++i) {
        bool seen = false;
        for (size_t j = 0; j < i; ++j) seen = seen || folders[j] == folders[i];
        if (seen) continue;
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA((folders[i] + "\\*.*").c_str(), &fd);
        if (find == INVALID_HANDLE_VALUE) continue;
        do {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            const std::string path = folders[i] + "\\" + Upper(fd.cFileName);
            // wininit.ini is judged by its lines.
            if (path == wininit || path == swap || skip.count(path)) continue;
            FileStamp& st = stamps[path];
            st.sizeHigh = fd.nFileSizeHigh;
            st.sizeLow = fd.nFileSizeLow;
            st.written = fd.ftLastWriteTime;
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    return stamps;
}

// Equal counts, with every earlier path found again, mean that the two sets of paths are the same,
// so added files need no search of their own. {A, B} against {A, C} has equal counts but fails on
// B.
bool StampsDiffer(const FileStamps& before, const FileStamps& after)
{
    if (before.size() != after.size()) return true;
    for (const auto& b : before) {
        const auto a = after.find(b.first);
        if (a == after.end()) return true;
        const FileStamp& x = b.second;
        const FileStamp& y = a->second;
        if (x.sizeHigh != y.sizeHigh || x.sizeLow != y.sizeLow || CompareFileTime(&x.written, &y.written) != 0)
            return true;
    }
    return false;
}

// The controls come first because WireEvents goes through the pointers that DefineControls fills.
// The window itself is made later, in Create.
frmInstall::frmInstall(frmAppWiz& owner) : owner_(owner)
{
    DefineControls();
    WireEvents();
}

// Form_Unload removes the hooks on a normal close; this covers an object destroyed while its
// window still exists.
frmInstall::~frmInstall()
{
    if (installer_) CloseHandle(installer_);
    if (Hwnd()) {
        if (AutoPlayMsg) ui::DetachMessage(this, Hwnd(), AutoPlayMsg);
        ui::DetachMessage(this, Hwnd(), WM_DEVICECHANGE);
    }
}

// Texts such as "#65" carry a string number, not wording; Form_Load passes the controls to
// LocalizeWindowControls together with the lookup by number.
void frmInstall::DefineControls()
{
    ui::Font own = DesignFont();
    own.Name = "Tahoma";
    FontRef() = own;
    BackColor = RGB(255, 255, 255);

    Label1 = &Add<ui::Label>("Label1");
    Label1->Move(16, 8, 0, 0);
    Label1->SetText("#65");
    Label1->Transparent = true;
    Label1->SetFont(DesignFont(14.25, true));
    Label1->SetAutoSize(true);

    imgSetup = &Add<ui::Image>("imgSetup");
    imgSetup->Move(16, 40, 84, 84);

    Label2 = &Add<ui::Label>("Label2");
    Place(*Label2, 112, 44, 311, 77);
    Label2->SetText("#66");
    Label2->Transparent = true;
    Label2->WordWrap = true;

    decorate = &Add<ui::Shape>("decorate");
    decorate->Move(8, 128, 417, 73);
    decorate->Filled = true;
    decorate->SetBackColor(ui::SystemColor(COLOR_INFOBK));
    decorate->BorderColor = ui::SystemColor(COLOR_BTNSHADOW);

    dummy = &Add<ui::PictureBox>("dummy");
    Place(*dummy, 16, 136, 33, 33);
    dummy->SetBackColor(ui::SystemColor(COLOR_INFOBK));

    lblResult = &Add<ui::Label>("lblResult");
    Place(*lblResult, 56, 132, 362, 65);
    lblResult->SetText("#67");
    lblResult->Transparent = true;
    lblResult->WordWrap = true;

    txtPath = &Add<ui::TextBox>("txtPath");
    Place(*txtPath, 8, 208, 417, 23, 9);
    txtPath->SetForeColor(RGB(64, 64, 64));

    Label4 = &Add<ui::Label>("Label4");
    Place(*Label4, 8, 233, 417, 17);
    Label4->SetText("#68");
    Label4->Transparent = true;
    Label4->WordWrap = true;

    Line1 = &Add<ui::Line>("Line1");
    Line1->SetPoints(-2, 252, 500, 252);
    Line1->BorderColor = ui::SystemColor(COLOR_BTNSHADOW);

    Shape1 = &Add<ui::Shape>("Shape1");
    Shape1->Move(0, 253, 577, 73);
    Shape1->Filled = true;
    Shape1->SetBackColor(ui::SystemColor(COLOR_BTNFACE));
    Shape1->BorderColor = ui::SystemColor(COLOR_3DHILIGHT);

    cmdNext = &Add<ui::Button>("cmdNext");
    Place(*cmdNext, 260, 264, 75, 23);
    cmdNext->SetText("#69");
    // Stays off until txtPath_Change sees a path.
    cmdNext->SetEnabled(false);

    cmdCancel = &Add<ui::Button>("cmdCancel");
    Place(*cmdCancel, 344, 264, 75, 23);
    cmdCancel->SetText("#70");

    // Both timers start switched off. tmrInst also serves as the tracing flag, so enabling it has
    // a meaning beyond the ticks.
    tmrInst = &Add<ui::Timer>("tmrInst", 500u, false);
    tmrCD = &Add<ui::Timer>("tmrCD", 800u, false);
}

void frmInstall::WireEvents()
{
    tmrCD->Tick = [this] { tmrCD_Timer(); };
    tmrInst->Tick = [this] { tmrInst_Timer(); };
    txtPath->Change = [this] { txtPath_Change(); };
    dummy->Paint = [this] { dummy_Paint(); };
    cmdNext->Click = [this] { cmdNext_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    // Drops are taken here, never inserted into the path box by the system.
    AcceptFiles(true);
    imgSetup->AcceptFiles(true);
    imgSetup->OLEDragDrop = [this](const std::vector<std::string>& f) { imgSetup_OLEDragDrop(f); };
    Label2->AcceptFiles(true);
    Label2->OLEDragDrop = [this](const std::vector<std::string>& f) { Label2_OLEDragDrop(f); };
    lblResult->AcceptFiles(true);
    lblResult->OLEDragDrop = [this](const std::vector<std::string>& f) { lblResult_OLEDragDrop(f); };
    txtPath->AcceptFiles(true);
    txtPath->OLEDragDrop = [this](const std::vector<std::string>& f) { txtPath_OLEDragDrop(f); };
}

bool frmInstall::Create()
{
    HWND owner = owner_.Hwnd();
    // "64" is the number of the caption text; Form_Load replaces it with the wording.
    if (!CreateForm("64", kClientWidth, kClientHeight, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                    WS_EX_DLGMODALFRAME, owner))
        return false;
    RECT mine = {}, over = {};
    if (owner && GetWindowRect(Hwnd(), &mine) && GetWindowRect(owner, &over)) {
        const int w = mine.right - mine.left, h = mine.bottom - mine.top;
        // Centred over the main window. An owner at 100 and 400 wide with a wizard 440 wide gives
        // 100 + (400 - 440) / 2 = 80; a negative result is raised to 0 below so that the title bar
        // stays reachable.
        int x = over.left + ((over.right - over.left) - w) / 2;
        int y = over.top + ((over.bottom - over.top) - h) / 2;
        SetWindowPos(Hwnd(), nullptr, x > 0 ? x : 0, y > 0 ? y : 0, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Needs the window handle for the hooks and the path completion, so it cannot run before
    // CreateForm.
    Form_Load();
    return true;
}

// The timer's state is the tracing flag; there is no second variable to keep in step.
bool frmInstall::Tracing() const { return tmrInst->Enabled(); }

// ShowFinishedLayout hides the Install button, and that is the record of a finished installation.
bool frmInstall::Finished() const { return !cmdNext->Visible(); }

void frmInstall::Form_Load()
{
    systemz.Create(32, 32, 24);
    // The icons go in as 1 and 2, the keys that ShowResult puts into dummy's Tag and dummy_Paint
    // draws by.
    if (HICON info = SharedSystemIcon(32516)) systemz.AddFromHandle(info, 1);
    if (HICON warning = SharedSystemIcon(32515)) systemz.AddFromHandle(warning, 1);

    dummy->Tag = "1";

    if (HBITMAP setup = static_cast<HBITMAP>(
            LoadImageA(ui::AppInstance(), "SETUP", IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)))
        imgSetup->SetPicture(setup, true);

    EnablePathCompletion(txtPath->Hwnd());

    AutoPlayMsg = RegisterWindowMessageA("QueryCancelAutoPlay");
    // Message 0 would be WM_NULL: hooked only when the registration worked.
    if (AutoPlayMsg) ui::AttachMessage(this, Hwnd(), AutoPlayMsg);
    ui::AttachMessage(this, Hwnd(), WM_DEVICECHANGE);

    // The charset is settled before the next call hands it to the controls.
    FixFontCharset(FontRef());

    LocalizeWindowControls(*this, GetFont().Charset, [this](long n) { return owner_.Localized(n); });

    SetCaption(owner_.Localized(TextId(Caption())));
}

// The result is the answer Windows gets, since MsgResponse consumes the hooked messages. For the
// AutoPlay query, 1 cancels AutoPlay, which leaves the new disc to tmrCD_Timer; for
// WM_DEVICECHANGE it grants the event.
LRESULT frmInstall::WindowProc(HWND hWnd, UINT iMsg, WPARAM wParam, LPARAM lParam)
{
    if (iMsg == AutoPlayMsg && AutoPlayMsg != 0) {
        SetWindowLongA(hWnd, 0, 1);  // DWL_MSGRESULT, for a dialog-style answer
        return 1;
    }
    if (iMsg != WM_DEVICECHANGE) return 0;
    if (wParam != kDeviceArrival) return 1;
    const BYTE* record = reinterpret_cast<const BYTE*>(lParam);
    if (!record) return 0;
    DWORD size = 0;
    // The size is read alone first: a shorter record, of another device kind, may end before the
    // mask at offset 12.
    CopyMemory(&size, record, 4);
    // The NT family and Wine send the record padded to 20 bytes.
    if (size < kVolumeRecordSize) return 0;
    DWORD deviceType = 0, unitMask = 0;
    // The fields lie at 0 size, 4 device type, 8 reserved and 12 unit mask.
    CopyMemory(&deviceType, record + 4, 4);
    CopyMemory(&unitMask, record + 12, 4);
    if (deviceType != kDevTypeVolume) return 0;
    // Bit 0 stands for A, so a mask of 8 has bit 3 set and gives "D". With several bits set the
    // lowest letter is taken.
    for (int bit = 0; bit <= 25; ++bit) {
        if (unitMask & (1u << bit)) {
            NewDrive = std::string(1, static_cast<char>('A' + bit));
            // The disc is examined on the timer's tick, not inside the broadcast, so Windows gets
            // its answer without waiting for the drive.
            tmrCD->SetEnabled(true);
            return 1;
        }
    }
    // No drive letter in the mask: nothing to look at.
    return 1;
}

// Looks for setup.exe first, then for the open entry of autorun.inf, and otherwise offers the bare
// root. It fills in the path box and starts nothing.
void frmInstall::tmrCD_Timer()
{
    // One tick per arrival: the timer is switched off before the drive is touched.
    tmrCD->SetEnabled(false);
    if (NewDrive.size() != 1) return;
    const std::string root = NewDrive + ":\\";
    if (OrdinaryFileExists(root + "setup.exe")) {
        txtPath->SetText(root + "setup.exe");
        return;
    }
    char open[kProfileBuffer] = {};
    GetPrivateProfileStringA("autorun", "open", "", open, kProfileBuffer, (root + "autorun.inf").c_str());
    if (open[0]) {
        SetCurrentDirectoryA((NewDrive + ":").c_str());
        // The entry is taken with its arguments: "start.exe /q" on D becomes "D:\start.exe /q".
        std::string path = root + open;
        // The buffer holds up to 254 characters, and with the three of the root that makes 257,
        // which is cut to 255.
        if (path.size() > kPathLimit) path.resize(kPathLimit);
        txtPath->SetText(path);
        return;
    }
    txtPath->SetText(root);
}

// The common end of all drop handlers. The first file of a drop counts; the others are ignored.
void frmInstall::Form_OLEDragDrop(const std::vector<std::string>& files)
{
    if (!files.empty() && !files.front().empty()) txtPath->SetText(files.front());
}

void frmInstall::imgSetup_OLEDragDrop(const std::vector<std::string>& files) { Form_OLEDragDrop(files); }
void frmInstall::Label2_OLEDragDrop(const std::vector<std::string>& files) { Form_OLEDragDrop(files); }
void frmInstall::lblResult_OLEDragDrop(const std::vector<std::string>& files) { Form_OLEDragDrop(files); }
void frmInstall::txtPath_OLEDragDrop(const std::vector<std::string>& files) { Form_OLEDragDrop(files); }

void frmInstall::txtPath_Change()
{
    // The tracing test keeps an edit made during an installation from enabling the button again.
    cmdNext->SetEnabled(txtPath->Text().size() > 1 && !Tracing());
}

void frmInstall::dummy_Paint()
{
    HDC dc = dummy->hDC();
    RECT r = {0, 0, dummy->Width(), dummy->Height()};
    // The background is painted afresh so that a changed icon does not show through the one drawn
    // before it.
    FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
    systemz.DrawImage(TextId(dummy->Tag), dc, 0, 0);
}

// Asks only while an installer is traced, with No as the default button; any answer but Yes keeps
// the window open.
void frmInstall::Form_QueryUnload(bool& Cancel, int /*UnloadMode*/)
{
    if (!Tracing()) return;
    const int answer = ui::MsgBox(Hwnd(), owner_.Localized(95), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2,
                                  owner_.Localized(64));
    if (answer != IDYES) Cancel = true;
}

// The hooks are removed here, while the window handle is still valid.
void frmInstall::Form_Unload(bool& /*Cancel*/)
{
    if (AutoPlayMsg) ui::DetachMessage(this, Hwnd(), AutoPlayMsg);
    ui::DetachMessage(this, Hwnd(), WM_DEVICECHANGE);
    // The installer runs on untraced; nothing is judged or recorded.
    tmrInst->SetEnabled(false);
    tmrCD->SetEnabled(false);
}

void frmInstall::cmdCancel_Click()
{
    // The same button cancels before an installation and finishes after one. Its state is read
    // before Close, and the mark is set before the main window makes its check below.
    if (Finished()) owner_.WasTotal = -665;
    Close();
    ui::DoEvents();
    owner_.CheckIfBitchTrickedUs();
    ui::DoEvents();
    owner_.Refresh();
}

// ---------------------------------------------------------------- the traced installation
std::string frmInstall::GetEXEName(const std::string& path) const
{
    const size_t slash = path.rfind('\\');
    // "D:\apps\setup.exe /s" gives "~(setup.exe /s)~": arguments without a backslash stay in the
    // name.
    return "~(" + (slash == std::string::npos ? path : path.substr(slash + 1)) + ")~";
}

void frmInstall::CollectUninstallKeys(std::vector<std::string>& list, const std::string& keyPath)
{
    // KeysBefore therefore keeps its first reading when Install is pressed again after a failed
    // start.
    if (!list.empty()) return;
    for (long index = 0;; ++index) {
        std::string name = Registry::EnumKey(HKEY_LOCAL_MACHINE, keyPath, index);
        // The walk has no count to go by; it stops at the first name shorter than two characters.
        if (name.size() < 2) break;
        list.push_back(name);
    }
}

void frmInstall::BackupFile(const std::string& path)
{
    // The colon counts as a separator too, so "C:win.ini" gives "win.ini".
    const size_t cut = path.find_last_of("\\/:");
    BackupFileAs(path, cut == std::string::npos ? path : path.substr(cut + 1));
}

void frmInstall::BackupFileAs(const std::string& path, const std::string& name)
{
    const std::string folder = RollbackFolder();
    if (folder.empty()) return;
    // The names come from wininit.ini too: only a bare file name of a real
    // file may land in the folder.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("\\/:") != std::string::npos) return;
    const DWORD attr = GetFileAttributesA(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return;
    // The full path makes different spellings of one file comparable, and it is what QueueRestore
    // later needs as the destination.
    char full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH) return;
    // The result is not looked at: the folder may well exist from an earlier copy, and if it is
    // really lacking, CopyFileA fails below.
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::vector<CopyOrigin> origins = ReadOrigins(folder);
    for (const CopyOrigin& o : origins)
        if (lstrcmpiA(o.original.c_str(), full) == 0) return;
    const std::string copy = UniqueCopyName(folder, name);
    // TRUE makes the copy fail instead of overwriting a file that took the name in the meantime.
    if (copy.empty() || !CopyFileA(path.c_str(), (folder + "\\" + copy).c_str(), TRUE)) return;
    // Written after the copy has succeeded, so that a failed copy leaves no entry. QueueRestore
    // reads this list to send copies back.
    RecordOrigin(folder, copy, full);
}

// The order matters: the subkeys, the copies and the stamps must all be taken before the installer
// starts, because tmrInst_Timer judges by comparing against them. The function returns as soon as
// the installer runs; the timer does the rest.
void frmInstall::cmdNext_Click()
{
    // The wait below pumps messages: a second press must not start again.
    if (installing_ || Tracing()) return;
    // Set before WaitForRollbackDeletion, which calls DoEvents while it waits.
    installing_ = true;
    CollectUninstallKeys(KeysBefore, keys::Uninstall);
    // A deletion of the old folder still at work would take the new copies.
    WaitForRollbackDeletion();
    // The user can close the wizard during that wait, and then nothing may be started.
    if (!Hwnd()) {
        installing_ = false;
        return;
    }
    // No copy of an earlier installation may be restored with this one.
    const std::string folder = RollbackFolder();
    if (!folder.empty()) RemoveRollbackFolderNow(folder);
    const std::string windir = ui::Environ("windir");
    for (const char* f : kSystemFiles) BackupFile(windir + "\\" + f);
    CoveredPaths.clear();
    // Taken from the origin list, not from kSystemFiles, so that a file whose copy failed is still
    // stamped and its change noticed.
    if (!folder.empty())
        for (const CopyOrigin& o : ReadOrigins(folder)) CoveredPaths.insert(Upper(o.original));
    // The last step before the start, so that the stamps show the state the installer finds.
    SystemFilesBefore = StampSystemFiles(CoveredPaths);

    SetLastError(0);
    const ui::StartResult started = ui::StartProcess(txtPath->Text(), ui::WindowStyle::NormalFocus, true);
    if (!started.ok) {
        MessageBoxA(Hwnd(), started.errorText.c_str(), nullptr, MB_ICONERROR);
        // The copies belong to an installation that never began. This deletion may still run in a
        // process of its own; the next press waits for it. The Install button stays enabled for
        // another try.
        DeleteRollbackFolder();
        installing_ = false;
        return;
    }
    // The process id tells tmrInst_Timer when the installer ends; the handle is kept for its exit
    // code. This window owns the handle and closes it after the judgement or in the destructor.
    InstallerPid = static_cast<long>(started.pid);
    if (installer_) CloseHandle(installer_);
    installer_ = started.process;
    cmdNext->SetEnabled(false);
    tmrInst->SetEnabled(true);
    // Cleared after the timer is on: Tracing() has taken over by then, so there is no gap in which
    // a second press could get through.
    installing_ = false;
}

// Runs at each tick while an installation is traced, and judges once, when the process is gone.
// Two signs are used: changed system files and a changed number of uninstall subkeys.
void frmInstall::tmrInst_Timer()
{
    // GetProcessVersion gives 0 when it fails, which is taken to mean that the installer has
    // ended.
    if (GetProcessVersion(static_cast<DWORD>(InstallerPid)) != 0) return;
    // Stopped first: the pumping below must not start a second judgement.
    tmrInst->SetEnabled(false);

    long lines = 0;
    const std::string windir = ui::Environ("windir");
    const std::string winUpper = Upper(windir);
    std::string text;
    SetLastError(0);
    // Without windir every line would "contain" it.
    if (!winUpper.empty() && ReadTextFile(windir + "\\wininit.ini", &text)) {
        // wininit.ini lists what Windows will replace or delete at the next start. The files named
        // are still the old ones now, which makes this the moment to copy them.
        for (const std::string& line : SplitLines(text)) {
            const std::string u = Upper(line);
            // Left out are blank lines, section headers and entries that do not mention the
            // Windows folder.
            if (u.size() <= 1 || u[0] == '[' || u.find(winUpper) == std::string::npos) continue;
            ++lines;
            // The copy is named in upper case; its origin keeps the line's own case.
            const size_t eq = u.find('=');
            // The line has been counted as a change already; without "=" it names no file to copy.
            if (eq == std::string::npos) continue;
            // A deletion has its file on the right, a replacement its target on the left.
            // "NUL=C:\WINDOWS\OLD.DLL" copies OLD.DLL, and
            // "C:\WINDOWS\A.DLL=C:\WINDOWS\TEMP\A.TMP" copies A.DLL.
            const bool deletion = u.compare(0, 4, "NUL=") == 0;
            const std::string path = deletion ? line.substr(4) : line.substr(0, eq);
            const std::string upperPath = deletion ? u.substr(4) : u.substr(0, eq);
            const size_t cut = upperPath.find_last_of("\\/:");
            BackupFileAs(path, cut == std::string::npos ? upperPath : upperPath.substr(cut + 1));
        }
    }
    // One counted line settles it, and the folders are then not walked again.
    const bool filesChanged = lines > 0 || StampsDiffer(SystemFilesBefore, StampSystemFiles(CoveredPaths));
    // An exception code: the installer crashed, whatever entries it left.
    DWORD exitCode = 0;
    // 0xC0000005, an access violation, counts as a crash; an ordinary error code such as 1 does
    // not.
    const bool crashed = installer_ && GetExitCodeProcess(installer_, &exitCode) && exitCode >= 0xC0000000u;
    if (installer_) CloseHandle(installer_);
    // Cleared so that neither the destructor nor a later start closes the handle a second time.
    installer_ = nullptr;

    CollectUninstallKeys(KeysAfter, keys::Uninstall);
    // The installer's file name is recorded first, so that the rollback has a name to show even
    // without a new entry; the loop below replaces it when it finds a better one.
    Registry::SetValue(HKEY_LOCAL_MACHINE, keys::Rollback, "Name", 1, GetEXEName(txtPath->Text()));

    if (KeysAfter.size() == KeysBefore.size() || crashed) {
        ShowResult(filesChanged ? kResultFilesOnly : kResultNoChange, "2", MB_ICONWARNING);
    } else {
        ui::DoEvents();
        for (size_t k = 0; k < KeysAfter.size(); ++k) {
            // Both lists are walked in step, and the first difference is taken as the new subkey.
            // {A, C} before and {A, B, C} after differ at k = 1, giving B; with {A, C, D} after, k
            // = 2 lies past the old list and gives D.
            if (k < KeysBefore.size() && KeysBefore[k] == KeysAfter[k]) continue;
            std::string name = Registry::GetString(
                HKEY_LOCAL_MACHINE, std::string(keys::Uninstall) + "\\" + KeysAfter[k], "DisplayName");
            // An entry without a usable display name is recorded under its subkey name.
            if (name.size() < 2) name = KeysAfter[k];
            Registry::SetValue(HKEY_LOCAL_MACHINE, keys::Rollback, "Name", 1, name);
            break;
        }
        ShowResult(kResultNewEntry, "1", MB_ICONINFORMATION);
    }
    // Comes last, since hiding the Install button makes Finished() true.
    ShowFinishedLayout();
}

void frmInstall::ShowResult(long textId, const char* iconKey, UINT beep)
{
    lblResult->SetText(owner_.Localized(textId));
    // The tag must be set before Refresh, because dummy_Paint picks the icon by it.
    dummy->Tag = iconKey;
    dummy->Refresh();
    MessageBeep(beep);
}

void frmInstall::ShowFinishedLayout()
{
    cmdNext->SetVisible(false);
    txtPath->SetVisible(false);
    Label4->SetVisible(false);
    // The result box grows over the hidden path box: 128 + 119 = 247 stays above the line at 252,
    // and the text ends at 132 + 107 = 239.
    decorate->SetHeight(119);
    lblResult->SetHeight(107);
    if (owner_.cmdFinish) cmdCancel->SetText(owner_.cmdFinish->Text());
}

void ShowInstallWizard(frmAppWiz& owner)
{
    // The wizard lives on this stack frame, so its state, the subkey lists and the installer
    // handle included, ends with the call.
    frmInstall wizard(owner);
    wizard.QuitOnClose = false;
    if (!wizard.Create()) return;
    wizard.ShowModal(&owner);
}
