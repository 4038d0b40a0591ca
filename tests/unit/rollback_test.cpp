// The rollback: the confirmation (the shell's dialog procedure on a
// template of our own, and the question that stands in for it under
// Wine), the [rename] lines of wininit.ini and their effect at a restart,
// and the guarded deletion of the rollback folder.
#include <doctest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "install_support.h"
#include "platform/runtime.h"

namespace {

// Passed to fx::FreshFolder, whose result ends in a backslash: file names are appended to it
// directly, and the last character is cut off where a folder is wanted.
const char kCopies[] = "sorvanta-tests\\rbsrc";

// Works for existing paths only, since GetShortPathNameA fails on a missing one. For a vanished
// file the tests shorten its folder and append the name.
std::string Short(const std::string& path)
{
    char buf[MAX_PATH] = {};
    REQUIRE(GetShortPathNameA(path.c_str(), buf, sizeof buf) > 0);
    return buf;
}

// The lines of [rename] in %windir%\wininit.ini; none when it is missing.
std::set<std::string> RenameLines()
{
    std::vector<char> buf(32768);
    DWORD n = GetPrivateProfileSectionA("rename", buf.data(), static_cast<DWORD>(buf.size()),
                                        inst::WininitPath().c_str());
    // A set, so the order of the lines in the file plays no part in the comparisons.
    std::set<std::string> lines;
    // The section comes back as strings with a zero after each, and n leaves out the final extra
    // zero. For "a=b" and "c=d" n is 8: i goes 0, 4, 8 and the loop ends.
    for (DWORD i = 0; i < n;) {
        std::string line(&buf[i]);
        if (line.empty()) break;
        lines.insert(line);
        i += static_cast<DWORD>(line.size()) + 1;
    }
    return lines;
}

// The destination stands left of the equals sign and the source right. Both have to exist, because
// both go through Short.
std::string Line(const std::string& dest, const std::string& src) { return Short(dest) + "=" + Short(src); }

// This name is what the dialog and the question put in for %1. It has to be set before they are
// created.
void SetRecord(const std::string& name)
{
    fx::SetString(HKEY_LOCAL_MACHINE, keys::Rollback, "Name", name);
}

// A dialog template built in memory: statics with the shell dialog's ids
// and a Yes button, enough for its dialog procedure.
class Template {
public:
    // Writes the fields in the order of a DLGTEMPLATE: styles, item count, position and size,
    // menu, class, title. Without DS_SETFONT no font fields follow, and without WS_VISIBLE the
    // dialog itself never appears on the screen.
    explicit Template(const std::string& text)
    {
        Dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
        Dword(0);
        // Remembers where the item count lies, as an index, because w_ may move its memory while
        // it grows. Item raises the count there.
        count_ = w_.size();
        w_.push_back(0);
        for (int v : {10, 10, 200, 100}) w_.push_back(static_cast<WORD>(v));
        w_.push_back(0);  // no menu
        w_.push_back(0);  // default class
        Str("Confirm");
        // Every item starts out visible, so an item found hidden later was hidden by the dialog
        // procedure.
        for (WORD id : {12291, 12807, 7, 12292, 12293, 12294}) Item(id, 0x0082, "hidden");
        Item(12295, 0x0082, text);
        Item(IDYES, 0x0080, "Yes");
    }
    // The pointer leads into w_, so the Template has to outlive the call that creates the dialog.
    LPCDLGTEMPLATEA Get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(w_.data()); }

private:
    // The low word goes first, which is how a DWORD lies in memory.
    void Dword(DWORD d)
    {
        w_.push_back(LOWORD(d));
        w_.push_back(HIWORD(d));
    }
    // Each byte becomes one UTF-16 unit. The cast keeps bytes above 127 from being sign-extended;
    // the result is right for plain ASCII text.
    void Str(const std::string& s)
    {
        for (char c : s) w_.push_back(static_cast<unsigned char>(c));
        w_.push_back(0);
    }
    // An item has to start on a DWORD boundary, so a zero word is added first when the count of
    // words is odd. Without it the system would read the item's fields one word off.
    void Item(WORD id, WORD cls, const std::string& text)
    {
        while (w_.size() % 2) w_.push_back(0);
        Dword(WS_CHILD | WS_VISIBLE);
        Dword(0);
        // The count so far gives the row: the first item is at y = 5, the second at 15, the eighth
        // at 75.
        for (int v : {5, 5 + 10 * w_[count_], 180, 9}) w_.push_back(static_cast<WORD>(v));
        w_.push_back(id);
        // 0xFFFF announces that the class follows as an atom and not as a string.
        w_.push_back(0xFFFF);
        w_.push_back(cls);
        Str(text);
        // No creation data.
        w_.push_back(0);
        ++w_[count_];
    }
    std::vector<WORD> w_;
    size_t count_ = 0;
};

// Reads the item's own style bit. IsWindowVisible would say no for all of them, because the dialog
// around them is not shown. A missing item also counts as not visible.
bool ItemVisible(HWND dlg, int id)
{
    return (GetWindowLongA(GetDlgItem(dlg, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

std::string ItemText(HWND dlg, int id)
{
    char buf[1024] = {};
    GetDlgItemTextA(dlg, id, buf, sizeof buf);
    return buf;
}

// One copy in the real rollback folder, of a file the Windows folder has.
void OneRealCopy()
{
    // The result is not checked, because the folder may be there already.
    CreateDirectoryA(inst::RollbackDir().c_str(), nullptr);
    REQUIRE(CopyFileA((inst::WinDir() + "\\win.ini").c_str(), (inst::RollbackDir() + "\\win.ini").c_str(), FALSE));
}

// Sets a variable for the length of a scope. The old value is read in the initialiser list, before
// the body overwrites it, and the destructor writes it back even when a REQUIRE ends the test
// early.
struct EnvVar {
    std::string name, saved;
    EnvVar(const char* n, const char* value) : name(n), saved(inst::GetEnvVar(n))
    {
        SetEnvironmentVariableA(n, value);
    }
    ~EnvVar() { SetEnvironmentVariableA(name.c_str(), saved.c_str()); }
};

}  // namespace

TEST_CASE("the confirmation text: every %1 becomes the name, the whole cut at 255")
{
    // Longer than the limit by itself. "Roll back " takes 10 characters, so 245 of the 300 remain
    // and the question mark is cut off.
    const std::string longName(300, 'n');
    struct Case {
        std::string text, name, expected;
    } cases[] = {
        {"Roll back %1 now?", "Zulu Suite", "Roll back Zulu Suite now?"},
        {"%1 (%1)", "~(setup.exe)~", "~(setup.exe)~ (~(setup.exe)~)"},
        {"No placeholder", "X", "No placeholder"},
        {"Roll back %1?", "", "Roll back ?"},
        {"Roll back %1?", longName, ("Roll back " + longName + "?").substr(0, 255)},
    };
    for (const Case& c : cases) {
        CAPTURE(c.text);
        CHECK(RollbackText(c.text, c.name) == c.expected);
    }
    // Checks the limit once more as a plain number, apart from the substr in the table.
    CHECK(RollbackText("Roll back %1?", longName).size() == 255);
}

TEST_CASE("the dialog procedure hides six items, names the installation and acts only on Yes")
{
    inst::CleanState();
    // Gives Yes something to queue; without a copy the checks for wininit.ini would pass whatever
    // the procedure did.
    OneRealCopy();
    SetRecord("Zulu Suite");
    Template t("Undo the installation of %1? (%1)");
    // WM_INITDIALOG is handled before this call returns, so the items can be checked without a
    // message loop.
    HWND dlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), nullptr, RollbackDlgProc, 0);
    REQUIRE(dlg);
    for (int id : {12291, 12807, 7, 12292, 12293, 12294}) {
        CAPTURE(id);
        CHECK_FALSE(ItemVisible(dlg, id));
    }
    CHECK(ItemVisible(dlg, 12295));
    CHECK(ItemText(dlg, 12295) == "Undo the installation of Zulu Suite? (Zulu Suite)");
    CHECK(RollbackDlgProc(dlg, WM_INITDIALOG, 0, 0) == 0);

    // No, Cancel or the close box, Escape, and Yes sent as an accelerator.
    for (WPARAM command : {WPARAM(IDNO), WPARAM(IDCANCEL), WPARAM(MAKEWPARAM(IDYES, 1)), WPARAM(0)}) {
        CAPTURE(command);
        // The whole wParam counts, not just its low word: MAKEWPARAM(IDYES, 1) carries IDYES with
        // a 1 in the high word and must do nothing.
        CHECK(RollbackDlgProc(dlg, WM_COMMAND, command, 0) == 0);
        CHECK_FALSE(inst::Exists(inst::WininitPath()));
    }
    {
        // The list holds the answers for the boxes to come, in order, and Answered() tells how
        // many were used.
        inst::Boxes restart({IDNO});
        CHECK(RollbackDlgProc(dlg, WM_COMMAND, IDYES, 0) == 0);
        CHECK(restart.Answered() == 1);  // the system's restart prompt, declined
        CHECK(restart.seen[0].owner == nullptr);
    }
    // One copy, one line: the earlier commands have left nothing behind.
    CHECK(RenameLines() ==
          std::set<std::string>{Line(inst::WinDir() + "\\win.ini", inst::RollbackDir() + "\\win.ini")});
    DestroyWindow(dlg);
    inst::CleanState();
}

TEST_CASE("without a rollback record the name is empty")
{
    inst::CleanState();
    Template t("Undo %1?");
    HWND dlg = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t.Get(), nullptr, RollbackDlgProc, 0);
    REQUIRE(dlg);
    // With no record the placeholder is replaced by nothing and the space before it stays.
    CHECK(ItemText(dlg, 12295) == "Undo ?");
    DestroyWindow(dlg);
}

TEST_CASE("the question that stands in for the shell's dialog")
{
    inst::CleanState();
    OneRealCopy();
    SetRecord("Zulu Suite");
    // Wine's shell32 has no dialog template 1011: our own question shows.
    REQUIRE(FindResourceA(LoadLibraryA("shell32.dll"), MAKEINTRESOURCEA(1011), MAKEINTRESOURCEA(5)) == nullptr);
    mw::Window main;
    {
        // A single answer is enough: after No there is no restart prompt.
        inst::Boxes boxes({IDNO});
        ShowRollbackDialog();
        REQUIRE(boxes.Answered() == 1);
        CHECK(boxes.seen[0].text.find("Zulu Suite") != std::string::npos);
        // No is the default button, so a stray Enter does not start a rollback.
        CHECK(boxes.seen[0].defaultIsNo);
        CHECK(boxes.seen[0].owner == nullptr);  // the main window stays usable
        CHECK(IsWindowEnabled(main.hwnd()));
    }
    CHECK_FALSE(inst::Exists(inst::WininitPath()));
    {
        // Yes goes to the question, No to the restart prompt that follows it.
        inst::Boxes boxes({IDYES, IDNO});
        ShowRollbackDialog();
        CHECK(boxes.Answered() == 2);
    }
    CHECK(RenameLines() ==
          std::set<std::string>{Line(inst::WinDir() + "\\win.ini", inst::RollbackDir() + "\\win.ini")});
    inst::CleanState();
}

TEST_CASE("QueueRestore: a line per copy whose name is a file in the Windows folder or its system folder")
{
    inst::CleanState();
    const std::string win = inst::WinDir() + "\\";
    const std::string sys = win + "system\\";
    const std::string copies = fx::FreshFolder(kCopies);
    // QueueRestore is given the folder without its trailing backslash.
    const std::string src = copies.substr(0, copies.size() - 1);
    // The live files set up the cases: sorvsys.dll in the system folder only, sorvboth.dll in
    // both, sorvhid.dll in the Windows folder only, and sorvnone.dll in neither.
    inst::WriteFile(sys + "sorvsys.dll", "live");
    inst::WriteFile(sys + "sorvboth.dll", "live");
    inst::WriteFile(win + "sorvboth.dll", "live");
    inst::WriteFile(win + "sorvhid.dll", "live");
    for (const char* f : {"system.ini", "win.ini", "sorvsys.dll", "sorvboth.dll", "sorvnone.dll", "sorvhid.dll"})
        inst::WriteFile(copies + f, "copy");
    // A search that passes over hidden and system files would miss this copy.
    SetFileAttributesA((copies + "sorvhid.dll").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    // A subfolder named like a file of the Windows folder is no copy.
    REQUIRE(inst::Exists(win + "explorer.exe"));
    CreateDirectoryA((copies + "explorer.exe").c_str(), nullptr);

    QueueRestore(src);
    // Six copies give six lines: sorvboth.dll gives two, sorvnone.dll none, and the explorer.exe
    // folder none either.
    CHECK(RenameLines() == std::set<std::string>{
                               Line(win + "system.ini", copies + "system.ini"),
                               Line(win + "win.ini", copies + "win.ini"),
                               Line(sys + "sorvsys.dll", copies + "sorvsys.dll"),
                               Line(win + "sorvboth.dll", copies + "sorvboth.dll"),
                               Line(sys + "sorvboth.dll", copies + "sorvboth.dll"),
                               Line(win + "sorvhid.dll", copies + "sorvhid.dll"),
                           });
    for (const std::string& f : {sys + "sorvsys.dll", sys + "sorvboth.dll", win + "sorvboth.dll", win + "sorvhid.dll"})
        inst::Remove(f);
    // The attributes come off before the cleanup; later tests use the same folder again.
    SetFileAttributesA((copies + "sorvhid.dll").c_str(), FILE_ATTRIBUTE_NORMAL);
    inst::CleanState();
}

TEST_CASE("QueueRestore: a copy with a listed origin goes back there only, also when the file is gone")
{
    inst::CleanState();
    const std::string win = inst::WinDir() + "\\";
    const std::string sys = win + "system\\";
    // A folder outside the Windows folder, which the search by name alone would not reach.
    const std::string prog = fx::FreshFolder("OldApp");
    const std::string copies = fx::FreshFolder(kCopies);
    const std::string src = copies.substr(0, copies.size() - 1);
    // Live files: one name in both folders, a shared DLL, a font.
    for (const std::string& f : {win + "sorvdup.dll", sys + "sorvdup.dll", sys + "sorvmfc.dll", prog + "sorvmfc.dll",
                                 win + "Fonts\\sorvfont.ttf", win + "origins.txt"})
        inst::WriteFile(f, "live");
    // SORVDUP.DLL and SORVDUP~2.DLL are copies of one name from two folders, and each has its own
    // origin. SORVGONE.DLL and SORVLONG.DLL have origins that no longer exist. SORVREL.DLL has a
    // relative origin, which is treated like none at all.
    struct Copy {
        const char* name;
        std::string origin;  // "": not listed
    } list[] = {
        {"SORVDUP.DLL", sys + "sorvdup.dll"},
        {"SORVMFC.DLL", prog + "sorvmfc.dll"},
        {"SORVFONT.TTF", win + "Fonts\\sorvfont.ttf"},
        {"SORVGONE.DLL", sys + "sorvgone.dll"},
        {"SORVLONG.DLL", sys + "a long deleted name.dll"},
        {"SORVDUP~2.DLL", win + "sorvdup.dll"},
        {"SORVOLD.DLL", ""},
        {"SORVREL.DLL", "system\\sorvdup.dll"},
    };
    std::string text;
    for (const Copy& c : list) {
        inst::WriteFile(copies + c.name, "copy");
        if (!c.origin.empty()) text += std::string(c.name) + " = " + c.origin + "\r\n";
    }
    // The last line has no equals sign and must be passed over. The list itself lies among the
    // copies, yet the expected set has no line for it.
    inst::WriteFile(copies + kOriginList, text + "no equals sign here\r\n");
    // Live counterparts for the two copies without a usable origin, so that the search by name
    // finds them.
    inst::WriteFile(sys + "sorvold.dll", "live");
    inst::WriteFile(sys + "sorvrel.dll", "live");

    QueueRestore(src);
    // Eight copies give seven lines. SORVLONG.DLL is left out, because its vanished origin has a
    // long name whose short form cannot be known. The sorvmfc.dll in the system folder stays
    // untouched, since the list names the other one.
    CHECK(RenameLines() == std::set<std::string>{
                               Line(sys + "sorvdup.dll", copies + "SORVDUP.DLL"),
                               Line(win + "sorvdup.dll", copies + "SORVDUP~2.DLL"),
                               Line(prog + "sorvmfc.dll", copies + "SORVMFC.DLL"),
                               Line(win + "Fonts\\sorvfont.ttf", copies + "SORVFONT.TTF"),
                               Short(sys) + "sorvgone.dll=" + Short(copies + "SORVGONE.DLL"),
                               // Without a listed origin: the rule for folders from before the list.
                               Line(sys + "sorvold.dll", copies + "SORVOLD.DLL"),
                               Line(sys + "sorvrel.dll", copies + "SORVREL.DLL"),
                           });
    for (const std::string& f : {win + "sorvdup.dll", sys + "sorvdup.dll", sys + "sorvmfc.dll", sys + "sorvold.dll",
                                 sys + "sorvrel.dll", win + "Fonts\\sorvfont.ttf", win + "origins.txt"})
        inst::Remove(f);
    inst::CleanState();
}

TEST_CASE("an empty or missing rollback folder queues nothing")
{
    inst::CleanState();
    const std::string empty = fx::FreshFolder(kCopies);
    QueueRestore(empty.substr(0, empty.size() - 1));
    QueueRestore("C:\\sorvanta-tests\\no-such-folder");
    CHECK_FALSE(inst::Exists(inst::WininitPath()));
    {
        // Missing folder: the restart prompt is offered all the same.
        inst::Boxes restart({IDNO});
        // The prompt is declined, so no restart follows and the check for wininit.ini below still
        // means something.
        DoRollback();
        CHECK(restart.Answered() == 1);
    }
    CHECK_FALSE(inst::Exists(inst::WininitPath()));
}

TEST_CASE("QueueRename writes short paths, replaces its own line and never writes an empty side")
{
    inst::CleanState();
    const std::string copies = fx::FreshFolder(kCopies);
    // The space in the name forces a short form that differs from the long one.
    inst::WriteFile(copies + "first version.txt", "1");
    inst::WriteFile(copies + "second.txt", "2");
    const std::string dest = inst::WinDir() + "\\win.ini";
    QueueRename(copies + "first version.txt", dest);
    CHECK(RenameLines() == std::set<std::string>{Line(dest, copies + "first version.txt")});
    CHECK(Short(copies + "first version.txt").find(' ') == std::string::npos);
    // The destination is the key of the line, so a second source for it replaces the first and the
    // set still has one entry.
    QueueRename(copies + "second.txt", dest);
    CHECK(RenameLines() == std::set<std::string>{Line(dest, copies + "second.txt")});
    // A vanished copy would leave a line that deletes at the next start; a
    // vanished live file comes back only under a name that is its short form.
    QueueRename(copies + "gone.txt", inst::WinDir() + "\\system.ini");
    QueueRename(copies + "second.txt", inst::WinDir() + "\\a long gone name.ini");
    QueueRename(copies + "second.txt", "C:\\sorvanta-tests\\no-such-folder\\gone.ini");
    // None of the three calls above has added a line: the first lacks its source, the second a
    // name in short form, the third its folder.
    CHECK(RenameLines().size() == 1);
    // gone.ini does not exist either, but its name is already a valid short one and its folder is
    // there, so the line can be written.
    QueueRename(copies + "second.txt", inst::WinDir() + "\\gone.ini");
    CHECK(RenameLines().size() == 2);
    CHECK(RenameLines().count(Short(inst::WinDir()) + "\\gone.ini=" + Short(copies + "second.txt")) == 1);
    CHECK(ShortPath(copies + "gone.txt").empty());
    CHECK(ShortPath(dest) == Short(dest));
    inst::CleanState();
}

TEST_CASE("Wine's restart carries out the queued lines: the copy is back in place")
{
    inst::CleanState();
    const std::string live = inst::WinDir() + "\\sorvlive.txt";
    const std::string copies = fx::FreshFolder(kCopies);
    inst::WriteFile(live, "changed by the installation");
    inst::WriteFile(copies + "sorvlive.txt", "as before");
    QueueRestore(copies.substr(0, copies.size() - 1));
    // Makes sure the restart has exactly this one line to carry out.
    REQUIRE(RenameLines().size() == 1);

    REQUIRE(fx::RestartWindows());

    CHECK(inst::ReadFile(live) == "as before");
    // The copy is moved, not duplicated, so it is gone from its folder afterwards.
    CHECK_FALSE(inst::Exists(copies + "sorvlive.txt"));
    CHECK_FALSE(inst::Exists(inst::WininitPath()));
    inst::Remove(live);
    // Wine keeps the processed wininit.ini under this name.
    inst::Remove(inst::WinDir() + "\\wininit.bak");
}

TEST_CASE("the rollback folder's path needs an absolute windir")
{
    // A trailing backslash must not double the separator. An empty result stands for a refusal: no
    // value, a relative path, a bare drive or root, a wildcard, or a path with "..".
    struct Case {
        const char* windir;
        const char* folder;
    } cases[] = {
        {"C:\\windows", "C:\\windows\\rollback"},
        {"C:\\windows\\", "C:\\windows\\rollback"},
        {"D:\\WIN98", "D:\\WIN98\\rollback"},
        {"", ""},
        {"windows", ""},
        {"C:", ""},
        {"C:\\", ""},
        {"\\", ""},
        {"C:\\win*", ""},
        {"C:\\windows\\..", ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.windir);
        // Lives for one pass only, so each case starts from the real windir. RollbackFolder has to
        // read the variable at every call for this to work.
        EnvVar windir("windir", c.windir);
        CHECK(RollbackFolder() == c.folder);
    }
}

TEST_CASE("the rollback folder's deletion: its own files only, never through a link or elsewhere")
{
    // doctest runs the whole test case again for each SUBCASE, so this cleanup and the one at the
    // end frame every one of them.
    inst::CleanState();
    SUBCASE("Wine has no command.com: the folder goes at once, hidden and read-only files too")
    {
        CreateDirectoryA(inst::RollbackDir().c_str(), nullptr);
        for (const char* f : {"system.dat", "hidden.dll", "readonly.ini"})
            inst::WriteFile(inst::RollbackDir() + "\\" + f, "x");
        // The attributes are set after writing, since a read-only file could not be written any
        // more.
        SetFileAttributesA((inst::RollbackDir() + "\\hidden.dll").c_str(), FILE_ATTRIBUTE_HIDDEN);
        SetFileAttributesA((inst::RollbackDir() + "\\readonly.ini").c_str(), FILE_ATTRIBUTE_READONLY);
        DeleteRollbackFolder();
        CHECK_FALSE(inst::Exists(inst::RollbackDir()));
        WaitForRollbackDeletion();  // nothing was started: returns at once
    }
    SUBCASE("another folder is refused")
    {
        // This folder is called rollback too but lies elsewhere: the name alone must not be
        // enough.
        const std::string other = fx::FreshFolder("rollback");
        inst::WriteFile(other + "keep.dll", "x");
        CHECK_FALSE(RemoveRollbackFolderNow(other.substr(0, other.size() - 1)));
        CHECK_FALSE(RemoveRollbackFolderNow(inst::WinDir()));
        CHECK_FALSE(RemoveRollbackFolderNow(""));
        CHECK(inst::Exists(other + "keep.dll"));
    }
    SUBCASE("without windir nothing is deleted")
    {
        CreateDirectoryA(inst::RollbackDir().c_str(), nullptr);
        inst::WriteFile(inst::RollbackDir() + "\\keep.dll", "x");
        const std::string winIni = inst::WinDir() + "\\win.ini";
        {
            EnvVar windir("windir", "");
            DeleteRollbackFolder();
            // With no rollback folder to go to, the backup must not create one at the root of the
            // drive; the checks for the two root paths below cover that.
            frmInstall::BackupFile(winIni);
        }
        CHECK(inst::Exists(inst::RollbackDir() + "\\keep.dll"));
        CHECK_FALSE(inst::Exists("C:\\rollback"));
        CHECK_FALSE(inst::Exists("\\rollback"));
    }
    SUBCASE("a subfolder stays, with the folder; the files go")
    {
        CreateDirectoryA(inst::RollbackDir().c_str(), nullptr);
        CreateDirectoryA((inst::RollbackDir() + "\\sub").c_str(), nullptr);
        inst::WriteFile(inst::RollbackDir() + "\\sub\\inner.dll", "x");
        inst::WriteFile(inst::RollbackDir() + "\\system.dat", "x");
        // The deletion does not descend into subfolders. It returns false because the folder is
        // still there, even though system.dat is gone.
        CHECK_FALSE(RemoveRollbackFolderNow(RollbackFolder()));
        CHECK_FALSE(inst::Exists(inst::RollbackDir() + "\\system.dat"));
        CHECK(inst::Exists(inst::RollbackDir() + "\\sub\\inner.dll"));
        // The inner file goes first, because RemoveDirectoryA takes only empty folders.
        inst::Remove(inst::RollbackDir() + "\\sub\\inner.dll");
        RemoveDirectoryA((inst::RollbackDir() + "\\sub").c_str());
    }
    SUBCASE("a rollback folder that is a link to another folder is left alone")
    {
        const std::string target = fx::FreshFolder("linked");
        inst::WriteFile(target + "precious.dll", "x");
        const std::string link = inst::UnixPathOnC("windows/rollback");
        REQUIRE(inst::RunUnix("ln", "-s \"" + inst::UnixPathOnC("sorvanta-tests/linked") + "\" \"" + link + "\""));
        // The link is made by a Unix command, so the test waits until the target's file can be
        // seen through it.
        REQUIRE(inst::WaitFor([] { return inst::Exists(inst::RollbackDir() + "\\precious.dll"); }, 5000));
        // Confirms that the system reports the folder as a link; otherwise the checks below would
        // not test that case.
        CHECK((GetFileAttributesA(inst::RollbackDir().c_str()) & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
        // Both ways into the deletion are tried, and the file behind the link has to survive both.
        DeleteRollbackFolder();
        CHECK_FALSE(RemoveRollbackFolderNow(RollbackFolder()));
        CHECK(inst::Exists(target + "precious.dll"));
        // Removes the link only. The last check makes sure the target folder kept its file through
        // this as well.
        REQUIRE(inst::RunUnix("rm", "-f \"" + link + "\""));
        inst::WaitFor([] { return !inst::Exists(inst::RollbackDir()); }, 5000);
        CHECK(inst::Exists(target + "precious.dll"));
    }
    inst::CleanState();
}
