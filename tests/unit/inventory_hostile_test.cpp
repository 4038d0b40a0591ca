// Entries written badly or with intent: each gives a defined result at
// once, and nothing walks a drive, follows a link loop or crashes.
#include <doctest.h>
#include <windows.h>

#include <string>

#include "mainwindow/inventory.h"
#include "support/fixtures.h"
#include "support/inventory_fixtures.h"

namespace {

const std::string kPF = "C:\\Program Files";

// Results of one AllOf run. The size starts at -1, which the checks do not accept, so a size that
// was never filled in would be noticed.
struct Facts {
    std::string folder;
    LONG_PTR icon = 0;
    long size = -1;
    std::string date;
    std::string text;
    DWORD ms = 0;
};

// Every inventory operation on one entry, timed.
Facts AllOf(const std::string& key, const std::string& command)
{
    // One Inventory serves all steps. FindLocation runs first, so whatever it writes to the cache
    // is already in place when the icon and the size are looked up.
    Inventory inv;
    Facts f;
    const DWORD start = GetTickCount();
    f.folder = inv.FindLocation(key, command);
    f.icon = inv.FindAndExtractMeIcon(key, command, false);
    // The return value is either a category of at most 10 or an icon handle. A handle belongs to
    // the caller and is destroyed here, but the number stays in f.icon, where the checks only
    // compare it and must not use it as an icon.
    if (f.icon > 10) DestroyIcon(reinterpret_cast<HICON>(f.icon));
    const LONG_PTR big = inv.FindAndExtractMeIcon(key, command, true);
    if (big > 10) DestroyIcon(reinterpret_cast<HICON>(big));
    f.size = inv.GetProgramSize(key, command);
    f.date = inv.GetInstallDate(key);
    f.text = inv.GetALoadOfInfo(key, true);
    // The answer is dropped, since here it matters only that the call returns for an odd key.
    inv.IsOSUpdate(key);
    // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
    // gives 32 ms.
    f.ms = GetTickCount() - start;
    return f;
}

// The Unix path of a Windows path (Wine only).
std::string UnixPath(const std::string& path)
{
    using Fn = char*(CDECL*)(LPCWSTR);
    // Wine's kernel32 exports this function and Windows' own does not. There the lookup gives null
    // and the result is an empty path.
    Fn toUnix = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    if (!toUnix) return "";
    // Widens byte by byte, which is correct for ASCII paths such as the ones built in this test.
    std::wstring wide(path.begin(), path.end());
    char* unix = toUnix(wide.c_str());
    if (!unix) return "";
    std::string out = unix;
    // Wine allocates the string on the process heap, so it is copied first and then handed back to
    // that same heap.
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
}

}  // namespace

TEST_CASE("InstallLocation naming a drive root or a system folder: no walk, no folder")
{
    invfx::Reset();
    const char* locations[] = {"Z:\\", "z:", "C:\\", "c:\\windows", "C:\\Program Files\\",
                               "c:\\program files\\common files", "\\", "."};
    for (const char* location : locations) {
        CAPTURE(location);
        // No test step creates this folder, which helps to tell the outcomes apart in the checks
        // below.
        const std::string command = kPF + "\\Hostile\\uninst.exe";
        fx::AddEntry("Hostile", {{"UninstallString", command}, {"InstallLocation", location}});
        const Facts f = AllOf("Hostile", command);
        CHECK(f.folder == "");
        CHECK(f.size == 0);
        // A folder taken from the command would not exist and would give IconMissingFiles. The
        // generic category shows that the location was refused and the command's folder was not
        // used instead.
        CHECK(f.icon == IconGeneric);
        // Wine usually maps Z: to the whole Unix file system, so walking it would show up as time.
        CHECK(f.ms < 3000);
        CHECK_FALSE(fx::KeyExists(HKEY_LOCAL_MACHINE, std::string(fx::kCache) + "\\Hostile"));
    }
    invfx::Reset();
}

TEST_CASE("values of the wrong type or length")
{
    invfx::Reset();
    const std::string key = std::string(fx::kUninstall) + "\\Odd";
    const std::string dir = kPF + "\\Odd\\";
    // One program with an icon lies in the folder of the command, so there is something to find
    // whenever a bad value is ignored.
    invfx::MakeFolder(dir, {invfx::IconExe("odd.exe", invfx::Green)});
    const std::string command = dir + "uninst.exe";
    const std::string longText(5000, 'x');
    const std::string longPath = "C:\\" + std::string(3000, 'a') + "\\b.exe";

    // The bytes go into the registry exactly as given, so the text rows add their own terminator
    // and "binary location" has none. Lengths are spelled out where a literal holds zeros, because
    // a plain conversion would stop at the first one. For "%ProgramFiles%\Odd" the 19 is 18
    // characters and the terminator.
    struct Case {
        const char* what;
        std::string name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"long name", "DisplayName", REG_SZ, longText + '\0'},
        {"long location", "InstallLocation", REG_SZ, longPath + '\0'},
        {"long icon", "DisplayIcon", REG_SZ, longPath + ",1" + '\0'},
        {"long date", "InstallDate", REG_SZ, longText + '\0'},
        {"long size", "EstimatedSize", REG_SZ, std::string(1500, '9') + '\0'},
        {"binary location", "InstallLocation", REG_BINARY, "C:\\Program Files"},
        {"binary size", "EstimatedSize", REG_BINARY, std::string("\x01\x02\x03\x04", 4)},
        {"multi location", "InstallLocation", REG_MULTI_SZ, std::string("C:\\\0D:\\Apps\0\0", 12)},
        {"expand location", "InstallLocation", REG_EXPAND_SZ, std::string("%ProgramFiles%\\Odd\0", 19)},
        {"expand icon", "DisplayIcon", REG_EXPAND_SZ, std::string("%windir%\\odd.exe\0", 17)},
        {"dword location", "InstallLocation", REG_DWORD, std::string("\x05\0\0\0", 4)},
        {"icon folder", "DisplayIcon", REG_SZ, dir + '\0'},
        {"icon text file", "DisplayIcon", REG_SZ, "C:\\windows\\win.ini,0" + std::string(1, '\0')},
        {"nul inside", "DisplayName", REG_SZ, std::string("Odd\0Tail\0", 9)},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        fx::AddEntry("Odd", {{"UninstallString", command}});
        fx::SetRaw(HKEY_LOCAL_MACHINE, key, c.name, c.type, c.bytes.data(),
                   static_cast<DWORD>(c.bytes.size()));
        const Facts f = AllOf("Odd", command);
        CHECK(f.ms < 3000);
        CHECK(f.size >= 0);
        // The rows differ in which icon they lead to, so the result just has to be a handle or one
        // of the known categories.
        CHECK((f.icon > 10 || (f.icon >= IconGeneric && f.icon <= IconOSUpdate)));
        // The entry has neither publisher nor version, so the long text should carry the hint
        // after an empty line, whatever the name looks like.
        CHECK(f.text.find("\r\n") != std::string::npos);
        // A mark or an installer path left by one row would otherwise decide the next.
        fx::ClearCache();
    }

    // The cases whose answer the rules fix.
    fx::AddEntry("Odd", {{"UninstallString", command}});
    fx::SetString(HKEY_LOCAL_MACHINE, key, "InstallLocation", "%ProgramFiles%\\Odd", REG_EXPAND_SZ);
    CHECK(AllOf("Odd", command).folder == "");  // not expanded: no definite folder
    // Longer than a value is read: none, so the folder comes from the command.
    fx::SetString(HKEY_LOCAL_MACHINE, key, "InstallLocation", longPath);
    CHECK(AllOf("Odd", command).folder == "c:\\program files\\odd\\");
    // The DWORD reads like the text "2", which as an InstallLocation means that the entry has no
    // folder.
    fx::SetDword(HKEY_LOCAL_MACHINE, key, "InstallLocation", 2);
    CHECK(AllOf("Odd", command).folder == "");
    // A DisplayIcon naming a folder gives no icon; the scan does.
    fx::AddEntry("Odd", {{"UninstallString", command}, {"DisplayIcon", dir}});
    CHECK(AllOf("Odd", command).icon > 10);
    invfx::Reset();
}

TEST_CASE("a program folder with a link loop is measured once, not forever")
{
    invfx::Reset();
    const std::string dir = kPF + "\\Loop\\";
    std::vector<invfx::File> files;
    // Eleven files of 1024 bytes make 11 KB. Every round through the link would add another 11.
    for (int i = 0; i < 11; ++i) files.push_back(invfx::Data("f" + std::to_string(i), 1024));
    invfx::MakeFolder(dir, files);
    // Wine runs Unix programs: ln makes the loop that Windows would make
    // with a junction.
    const std::string unixDir = UnixPath(dir + "sub");
    CreateDirectoryA((dir + "sub").c_str(), nullptr);
    REQUIRE(!unixDir.empty());
    // The link "back" lies in "sub" and points to its parent, so the path "sub\back\sub\back" can
    // be continued without end.
    std::string cmd = "/bin/ln -s .. \"" + unixDir + "/back\"";
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    // The command line parameter is a non-const buffer, hence the address of the first character
    // instead of c_str().
    REQUIRE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    // The link may not be visible as soon as the wait ends, so it is polled up to 50 times at 20
    // ms, about a second. The REQUIRE after the loop matters because without a link the size would
    // be 11 anyway and prove nothing.
    for (int i = 0; i < 50 && GetFileAttributesA((dir + "sub\\back").c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(20);
    REQUIRE(GetFileAttributesA((dir + "sub\\back").c_str()) != INVALID_FILE_ATTRIBUTES);

    fx::AddEntry("Loop", {{"UninstallString", dir + "uninst.exe"}});
    const Facts f = AllOf("Loop", dir + "uninst.exe");
    CHECK(f.size == 11);
    CHECK(f.ms < 3000);
    invfx::Reset();
}

TEST_CASE("key names with quotes, blanks, wildcards and non-ASCII letters")
{
    invfx::Reset();
    const std::string dir = kPF + "\\Names\\";
    invfx::MakeFolder(dir, {invfx::IconExe("names.exe", invfx::Blue)});
    // Among these are names that act as wildcards or as parent and current folder when they are
    // placed in a file path.
    const std::string keys[] = {"Foo \"Quoted\" App", "  Blank  Key  ", "Caf\xE9 \xC4pfel", "*", "?",
                                "..", ".", "a*b", "{0A1B}\"", "KB123456 ", "98SE"};
    for (const std::string& k : keys) {
        CAPTURE(k);
        // The first command leads to the folder on disk. The second starts the search for Windows
        // Installer folders, where the key name becomes part of the path.
        const std::string commands[] = {dir + "uninst.exe", "MsiExec.exe /X" + k};
        for (const std::string& command : commands) {
            CAPTURE(command);
            // Each pair of key and command starts from empty keys, so the second command cannot
            // meet what the first one left in the cache.
            fx::ClearUninstall();
            fx::ClearCache();
            // A date written as a day number: day 39083 is 2007-01-01, so 39095 is 2007-01-13.
            fx::AddEntry(k, {{"UninstallString", command}, {"DisplayName", k}, {"InstallDate", "39095"}});
            // Makes sure that the registry took the odd name as written; otherwise the facts below
            // would belong to a missing entry.
            REQUIRE(fx::KeyExists(HKEY_LOCAL_MACHINE, std::string(fx::kUninstall) + "\\" + k));
            const Facts f = AllOf(k, command);
            CHECK(f.ms < 3000);
            CHECK(f.date == "2007-01-13");
            // The text must begin with the name unchanged, leading and double blanks included.
            CHECK(f.text.compare(0, k.size(), k) == 0);
            // A wildcard or dot name finds no Installer folder by accident.
            if (command[0] == 'M') CHECK(invfx::CacheValue(k, "FakeInstallerPath") == "2");
            else CHECK(f.folder == "c:\\program files\\names\\");
        }
    }
    invfx::Reset();
}
