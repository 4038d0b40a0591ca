// Shell and icon functions against the prefix's shell, registry and the
// icon fixture programs.
#include <doctest.h>
#include <windows.h>
#include <shlobj.h>

#include "services/shell.h"
#include "support/fixtures.h"

namespace {

const std::string kVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion";

// Keeps the prefix's ProgramFilesDir and puts it back afterwards.
struct SavedProgramFiles {
    bool had;
    DWORD type = 0;
    std::string bytes;
    SavedProgramFiles() { had = fx::ReadRaw(HKEY_LOCAL_MACHINE, kVersionKey, "ProgramFilesDir", &type, &bytes); }
    ~SavedProgramFiles()
    {
        if (had)
            fx::SetRaw(HKEY_LOCAL_MACHINE, kVersionKey, "ProgramFilesDir", type, bytes.data(),
                       static_cast<DWORD>(bytes.size()));
        ProgramFilesDirCache.clear();
    }
};

void RemoveProgramFilesValue()
{
    HKEY h;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kVersionKey.c_str(), 0, KEY_SET_VALUE, &h) == ERROR_SUCCESS) {
        RegDeleteValueA(h, "ProgramFilesDir");
        RegCloseKey(h);
    }
}

SIZE IconSize(HICON icon)
{
    SIZE s = {0, 0};
    ICONINFO ii;
    if (!GetIconInfo(icon, &ii))
        return s;
    BITMAP bm;
    if (GetObjectA(ii.hbmColor ? ii.hbmColor : ii.hbmMask, sizeof bm, &bm)) {
        s.cx = bm.bmWidth;
        s.cy = ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
    }
    if (ii.hbmColor)
        DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    return s;
}

// The colour at the icon's centre, drawn at its own size.
COLORREF CentreColour(HICON icon, int size)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = SelectObject(dc, bmp);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    COLORREF c = GetPixel(dc, size / 2, size / 2);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return c;
}

// Which of the fixture's squares (red, green, blue) a colour is.
int Square(COLORREF c)
{
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (r > 150 && g < 80 && b < 80)
        return 0;
    if (g > 120 && r < 80 && b < 80)
        return 1;
    if (b > 150 && r < 80 && g < 100)
        return 2;
    return -1;
}

std::string ShellFolder(int csidl)
{
    char buf[MAX_PATH] = "";
    if (!SHGetSpecialFolderPathA(nullptr, buf, csidl, FALSE))
        return "";
    return buf;
}

std::string Windir()
{
    char buf[MAX_PATH] = "";
    GetEnvironmentVariableA("windir", buf, MAX_PATH);
    return buf;
}

}  // namespace

TEST_CASE("GetProgramFilesDir lower-cases, drops one backslash and caches a success")
{
    SavedProgramFiles saved;
    struct Case {
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {{"C:\\Program Files\\", "c:\\program files"},
                          {"C:\\Program Files", "c:\\program files"},
                          {"D:\\APPS\\\\", "d:\\apps\\"}};
    for (const Case& c : cases) {
        CAPTURE(c.stored);
        ProgramFilesDirCache.clear();
        fx::SetString(HKEY_LOCAL_MACHINE, kVersionKey, "ProgramFilesDir", c.stored);
        CHECK(GetProgramFilesDir() == c.expected);
        fx::SetString(HKEY_LOCAL_MACHINE, kVersionKey, "ProgramFilesDir", "E:\\Other");
        CHECK(GetProgramFilesDir() == c.expected);  // not read again
    }

    ProgramFilesDirCache.clear();
    RemoveProgramFilesValue();
    CHECK(GetProgramFilesDir() == "");
    fx::SetString(HKEY_LOCAL_MACHINE, kVersionKey, "ProgramFilesDir", "C:\\Progs");
    CHECK(GetProgramFilesDir() == "c:\\progs");  // read again while empty
}

TEST_CASE("ExtractFileIcon: 48 pixels large, the small size small, by index")
{
    const std::string exe = fx::IconExePath();
    int small = GetSystemMetrics(SM_CXSMICON);
    for (long index = 0; index < 3; ++index) {
        CAPTURE(index);
        HICON large = ExtractFileIcon(exe, index, true);
        REQUIRE(large);
        SIZE ls = IconSize(large);
        CHECK(ls.cx == 48);
        CHECK(ls.cy == 48);
        CHECK(Square(CentreColour(large, 48)) == index);
        DestroyIcon(large);

        HICON little = ExtractFileIcon(exe, index, false);
        REQUIRE(little);
        SIZE ss = IconSize(little);
        CHECK(ss.cx == small);
        CHECK(ss.cy == small);
        CHECK(Square(CentreColour(little, small)) == index);
        DestroyIcon(little);
    }
    // Without SHExtractIconsW the large icon has the system's large size.
    int big = GetSystemMetrics(SM_CXICON);
    HICON plain = ExtractFileIconFrom(exe, 1, true, false);
    REQUIRE(plain);
    CHECK(IconSize(plain).cx == big);
    CHECK(IconSize(plain).cy == big);
    CHECK(Square(CentreColour(plain, big)) == 1);
    DestroyIcon(plain);
    CHECK(ExtractFileIconFrom(exe, 3, true, false) == nullptr);

    // A negative index is the icon's resource id.
    HICON byId = ExtractFileIcon(exe, -3, false);
    REQUIRE(byId);
    CHECK(Square(CentreColour(byId, small)) == 2);
    DestroyIcon(byId);
}

TEST_CASE("ExtractFileIcon gives none for no icon, a missing file or an index past the end")
{
    const std::string none[] = {fx::NoIconExePath(), fx::BinDir() + "no-such-file.exe", ""};
    for (const std::string& path : none) {
        CAPTURE(path);
        CHECK(ExtractFileIcon(path, 0, true) == nullptr);
        CHECK(ExtractFileIcon(path, 0, false) == nullptr);
    }
    CHECK(ExtractFileIcon(fx::IconExePath(), 3, true) == nullptr);
    CHECK(ExtractFileIcon(fx::IconExePath(), 3, false) == nullptr);
}

TEST_CASE("IconToPicture owns the icon")
{
    CHECK(IconToPicture(nullptr).get() == nullptr);
    HICON icon = ExtractFileIcon(fx::IconExePath(), 0, false);
    REQUIRE(icon);
    ui::PicturePtr pic = IconToPicture(icon);
    REQUIRE(pic.get() != nullptr);
    CHECK(pic->Disp() != nullptr);
    CHECK(pic->Handle() == icon);
    ICONINFO ii;
    REQUIRE(GetIconInfo(icon, &ii));
    DeleteObject(ii.hbmColor);
    DeleteObject(ii.hbmMask);
    pic.reset();
    CHECK_FALSE(GetIconInfo(icon, &ii));  // destroyed with the picture

    // The hand cursor as the details pane uses it.
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    if (hand) {
        ui::PicturePtr cursor = IconToPicture(CopyIcon(hand));
        CHECK(cursor.get() != nullptr);
    }
}

TEST_CASE("GetSpecialFolder through the shell object")
{
    CoInitialize(nullptr);
    for (int csidl : {CSIDL_APPDATA, CSIDL_COMMON_APPDATA, CSIDL_PERSONAL}) {
        CAPTURE(csidl);
        std::string path = GetSpecialFolder(csidl);
        CHECK(path == ShellFolder(csidl));
        REQUIRE(!path.empty());
        CHECK(path.back() != '\\');
        CHECK(GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES);
    }
    CoUninitialize();
    // Without COM set up by the caller as well.
    CHECK(GetSpecialFolder(CSIDL_APPDATA) == ShellFolder(CSIDL_APPDATA));
}

TEST_CASE("GetSpecialFolder fallback under the Windows folder")
{
    const std::string w = Windir();
    REQUIRE(!w.empty());
    struct Case {
        long csidl;
        std::string expected;
    };
    const Case cases[] = {
        {0, w + "\\Desktop"},
        {16, w + "\\Desktop"},
        {26, w + "\\Application Data"},
        {28, w + "\\Application Data"},
        {35, w + "\\All Users\\Application Data"},
        {5, ""},
        {-1, ""},
    };
    for (const Case& c : cases) {
        CAPTURE(c.csidl);
        CHECK(GetSpecialFolderFrom(c.csidl, false) == c.expected);
    }
    // A folder the shell does not know falls back as well.
    CHECK(GetSpecialFolderFrom(0x7F, true) == "");
}

TEST_CASE("ShellOpen opens a document with its program")
{
    std::string dir = fx::FreshFolder("shellopen");
    std::string marker = dir + "ran.txt";
    std::string bat = dir + "mark.bat";
    HANDLE h = CreateFileA(bat.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    REQUIRE(h != INVALID_HANDLE_VALUE);
    std::string script = "@echo opened> \"" + marker + "\"\r\n";
    DWORD written;
    WriteFile(h, script.data(), static_cast<DWORD>(script.size()), &written, nullptr);
    CloseHandle(h);

    ShellOpen(bat);
    bool ran = false;
    for (int i = 0; i < 100 && !ran; ++i) {
        ran = GetFileAttributesA(marker.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (!ran)
            Sleep(100);
    }
    CHECK(ran);
    ShellOpen(dir + "no-such-document.xyz");  // the shell's answer is not looked at
    Sleep(300);
    fx::RemoveTree(dir);
}
