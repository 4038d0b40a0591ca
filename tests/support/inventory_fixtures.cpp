#include "support/inventory_fixtures.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace invfx {

namespace {

std::set<std::string>& MadeFolders()
{
    static std::set<std::string> folders;
    return folders;
}

std::string WithBackslash(const std::string& path)
{
    return (!path.empty() && path.back() == '\\') ? path : path + "\\";
}

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

const unsigned char kRgb[3][3] = {{220, 30, 30}, {30, 170, 40}, {30, 60, 220}};

// One 32-bit icon image of a filled square with a white frame.
std::string IconImage(int size, Colour colour)
{
    std::string out;
    auto put32 = [&out](DWORD v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&out](WORD v) { out.append(reinterpret_cast<const char*>(&v), 2); };
    put32(40);
    put32(size);
    put32(size * 2);
    put16(1);
    put16(32);
    for (int i = 0; i < 6; ++i) put32(0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
            const unsigned char* rgb = kRgb[colour];
            out += static_cast<char>(edge ? 255 : rgb[2]);
            out += static_cast<char>(edge ? 255 : rgb[1]);
            out += static_cast<char>(edge ? 255 : rgb[0]);
            out += static_cast<char>(255);
        }
    }
    out.append(static_cast<size_t>(((size + 31) / 32) * 4 * size), '\0');  // AND mask: opaque
    return out;
}

BOOL CALLBACK FirstLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR param)
{
    *reinterpret_cast<WORD*>(param) = language;
    return FALSE;
}

// A hard link spares the disk for thousands of stand-in programs; a copy
// where the file system has no links.
void LinkOrCopy(const std::string& source, const std::string& dest)
{
    using LinkFn = BOOL(WINAPI*)(LPCSTR, LPCSTR, LPSECURITY_ATTRIBUTES);
    static LinkFn link = reinterpret_cast<LinkFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "CreateHardLinkA")));
    DeleteFileA(dest.c_str());
    if (link && link(dest.c_str(), source.c_str(), nullptr)) return;
    fx::CopyTo(source, dest);
}

// The coloured icon programs, made once per run in the bin folder.
std::string IconExeOf(Colour first)
{
    if (first == Red) return fx::IconExePath();
    static const char* names[] = {"", "inv-green.exe", "inv-blue.exe"};
    const std::string path = fx::BinDir() + names[first];
    static bool made[3] = {false, false, false};
    if (!made[first]) {
        MakeIconExe(path, first);
        made[first] = true;
    }
    return path;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    fx::MakeFile(path, 0);
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
}

std::string& IcoCache(Colour colour)
{
    static std::string bytes[3];
    if (bytes[colour].empty()) {
        std::string images[3];
        const int sizes[3] = {16, 32, 48};
        for (int i = 0; i < 3; ++i) images[i] = IconImage(sizes[i], colour);
        std::string& out = bytes[colour];
        auto put16 = [&out](WORD v) { out.append(reinterpret_cast<const char*>(&v), 2); };
        auto put32 = [&out](DWORD v) { out.append(reinterpret_cast<const char*>(&v), 4); };
        put16(0);
        put16(1);
        put16(3);
        DWORD offset = 6 + 16 * 3;
        for (int i = 0; i < 3; ++i) {
            out += static_cast<char>(sizes[i]);
            out += static_cast<char>(sizes[i]);
            out += '\0';
            out += '\0';
            put16(1);
            put16(32);
            put32(static_cast<DWORD>(images[i].size()));
            put32(offset);
            offset += static_cast<DWORD>(images[i].size());
        }
        for (const std::string& image : images) out += image;
    }
    return bytes[colour];
}

// Bytes to KB, halves to the even neighbour, as the folder size is shown.
long KB(long long bytes)
{
    long long kb = bytes / 1024, rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && (kb % 2))) ++kb;
    return static_cast<long>(kb);
}

}  // namespace

std::string ProgramFiles()
{
    DWORD type = 0;
    std::string bytes;
    if (fx::ReadRaw(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion",
                    "ProgramFilesDir", &type, &bytes)) {
        bytes = bytes.c_str();
        while (!bytes.empty() && bytes.back() == '\\') bytes.pop_back();
        if (!bytes.empty()) return bytes;
    }
    return "C:\\Program Files";
}

std::string WindowsDir()
{
    char buf[MAX_PATH] = "";
    GetWindowsDirectoryA(buf, MAX_PATH);
    return buf;
}

void Reset()
{
    fx::ClearUninstall();
    fx::ClearCache();
    for (const std::string& folder : MadeFolders()) fx::RemoveTree(folder);
    MadeFolders().clear();
}

File IconExe(const std::string& name, Colour first)
{
    return File{name, File::IconExe, first, 0};
}

File NoIconExe(const std::string& name)
{
    return File{name, File::NoIconExe, Red, 0};
}

File Ico(const std::string& name, Colour colour)
{
    return File{name, File::Ico, colour, 0};
}

File Data(const std::string& name, long long size)
{
    return File{name, File::Data, Red, size};
}

void Remember(const std::string& folder)
{
    // The Program Files and Windows folders themselves are never ours.
    const std::string lower = Lower(WithBackslash(folder));
    if (lower == Lower(WithBackslash(ProgramFiles())) || lower == Lower(WithBackslash(WindowsDir())))
        return;
    MadeFolders().insert(folder);
}

long long MakeFolder(const std::string& folder, std::initializer_list<File> files)
{
    return MakeFolder(folder, std::vector<File>(files));
}

long long MakeFolder(const std::string& folder, const std::vector<File>& files)
{
    const std::string base = WithBackslash(folder);
    Remember(base);
    fx::RemoveTree(base);
    fx::MakeTree(base, {});
    long long total = 0;
    for (const File& f : files) {
        const std::string path = base + f.name;
        switch (f.kind) {
        case File::IconExe: LinkOrCopy(IconExeOf(f.colour), path); break;
        case File::NoIconExe: LinkOrCopy(fx::NoIconExePath(), path); break;
        case File::Ico: WriteFile(path, IcoCache(f.colour)); break;
        case File::Data: fx::MakeFile(path, f.size); break;
        }
        total += FileSize(path);
    }
    return total;
}

void MakeIconExe(const std::string& dest, Colour first)
{
    fx::CopyTo(fx::IconExePath(), dest);
    if (first == Red || first == Other) return;
    // Group 1 takes the images of the wanted colour's group.
    HMODULE source = LoadLibraryExA(fx::IconExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!source) return;
    WORD language = 0;
    EnumResourceLanguagesA(source, RT_GROUP_ICON, MAKEINTRESOURCEA(1), FirstLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
    std::string group;
    if (HRSRC res = FindResourceA(source, MAKEINTRESOURCEA(first + 1), RT_GROUP_ICON)) {
        HGLOBAL data = LoadResource(source, res);
        const DWORD size = SizeofResource(source, res);
        if (data && size) group.assign(static_cast<const char*>(LockResource(data)), size);
    }
    FreeLibrary(source);
    if (group.empty()) return;
    HANDLE update = BeginUpdateResourceA(dest.c_str(), FALSE);
    if (!update) return;
    UpdateResourceA(update, RT_GROUP_ICON, MAKEINTRESOURCEA(1), language, &group[0],
                    static_cast<DWORD>(group.size()));
    EndUpdateResourceA(update, FALSE);
}

void MakeIco(const std::string& dest, Colour colour)
{
    WriteFile(dest, IcoCache(colour == Other ? Red : colour));
}

std::string SixteenBitIconProgram()
{
    char dir[MAX_PATH] = "";
    GetSystemDirectoryA(dir, MAX_PATH);
    return std::string(dir) + "\\display.drv";
}

std::vector<Damaged> MakeDamagedIconSources(const std::string& folder)
{
    const std::string dir = WithBackslash(folder);
    Remember(dir);
    fx::RemoveTree(dir);
    fx::MakeTree(dir, {});
    const std::string program = fx::ReadBytes(fx::BinDir() + "sorvanta.exe");
    const std::string icons = fx::ReadBytes(fx::IconExePath());
    const std::string display = fx::ReadBytes(SixteenBitIconProgram());
    std::string many = IcoCache(Green);
    many[4] = many[5] = '\xFF';
    const struct {
        const char* what;
        const char* name;
        std::string bytes;
    } made[] = {
        {"program cut at 1 KB", "cut1k.exe", program.substr(0, 1024)},
        {"program cut at 4 KB", "cut4k.exe", program.substr(0, 4096)},
        {"program cut at 64 KB", "cut64k.exe", program.substr(0, 65536)},
        {"icon program cut inside its resources", "cutres.exe", icons.substr(0, 16384)},
        {"16-bit program cut inside its resources", "cut16.drv", display.substr(0, 16384)},
        {"icon file cut at 3,000 bytes", "cut.ico", IcoCache(Red).substr(0, 3000)},
        {"icon file claiming 65,535 images", "many.ico", many},
    };
    std::vector<Damaged> out;
    for (const auto& m : made) {
        WriteFile(dir + m.name, m.bytes);
        out.push_back({m.what, dir + m.name});
    }
    return out;
}

Colour ColourOf(HICON icon)
{
    ICONINFO info;
    if (!icon || !GetIconInfo(icon, &info)) return Other;
    Colour result = Other;
    BITMAP bm;
    if (info.hbmColor && GetObjectA(info.hbmColor, sizeof bm, &bm)) {
        BITMAPINFO bi;
        std::memset(&bi, 0, sizeof bi);
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = bm.bmWidth;
        bi.bmiHeader.biHeight = -bm.bmHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        std::vector<DWORD> pixels(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
        HDC dc = GetDC(nullptr);
        if (GetDIBits(dc, info.hbmColor, 0, bm.bmHeight, pixels.data(), &bi, DIB_RGB_COLORS)) {
            const DWORD p = pixels[static_cast<size_t>(bm.bmHeight / 2) * bm.bmWidth + bm.bmWidth / 2];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r > 150 && g < 100 && b < 100) result = Red;
            else if (g > 120 && r < 100 && b < 100) result = Green;
            else if (b > 150 && r < 100 && g < 100) result = Blue;
        }
        ReleaseDC(nullptr, dc);
    }
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return result;
}

int IconWidth(HICON icon)
{
    ICONINFO info;
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bm;
    int width = 0;
    if (GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm)) width = bm.bmWidth;
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return width;
}

std::string CacheValue(const std::string& key, const std::string& name, DWORD* type)
{
    DWORD t = 0;
    std::string bytes;
    if (!fx::ReadRaw(HKEY_LOCAL_MACHINE, std::string(fx::kCache) + "\\" + key, name, &t, &bytes))
        return "";
    if (type) *type = t;
    if (t == REG_DWORD && bytes.size() == 4) {
        DWORD v;
        std::memcpy(&v, bytes.data(), 4);
        return std::to_string(static_cast<long>(static_cast<LONG>(v)));
    }
    return bytes.c_str();
}

std::vector<Entry> SeedTable()
{
    Reset();
    const std::string pf = ProgramFiles();
    const std::string win = WindowsDir();
    const std::string lpf = Lower(pf);
    std::vector<Entry> t;
    auto add = [&t](Entry e) { t.push_back(std::move(e)); };

    // Windows Installer product with its cached package folder.
    const std::string msi1 = "{6F1A2B3C-1111-4A4A-9B9B-0123456789AB}";
    MakeFolder(win + "\\Installer\\" + msi1, {IconExe("writer.exe", Green), Data("x.msi", 5000)});
    add({msi1,
         {{"DisplayName", "Acme Writer 3"}, {"UninstallString", "MsiExec.exe /X" + msi1},
          {"ModifyPath", "MsiExec.exe /I" + msi1}, {"Publisher", "Acme Corp"},
          {"DisplayVersion", "3.1.4"}, {"VersionMajor", 3}, {"VersionMinor", 1},
          {"InstallDate", "20070113"}, {"EstimatedSize", 2048}},
         "", kOwnIcon + Green, 2048, false, "2007-01-13", false});
    // One without: the package icon.
    const std::string msi2 = "{6F1A2B3C-2222-4A4A-9B9B-0123456789AB}";
    add({msi2,
         {{"DisplayName", "Acme Runtime"}, {"UninstallString", "MsiExec.exe /I" + msi2},
          {"InstallDate", "39095"}},
         "", IconInstallerPackage, 0, false, "2007-01-13", false});

    // InstallShield: the command passes the .isu file in the program folder.
    std::vector<File> foo = {IconExe("foo.exe", Blue), Data("Uninst.isu", 3000)};
    for (int i = 0; i < 10; ++i) foo.push_back(Data("data\\part" + std::to_string(i) + ".dat", 100000));
    const long long fooBytes = MakeFolder(pf + "\\Foo", foo);
    add({"Foo Suite",
         {{"DisplayName", "Foo Suite 2000"},
          {"UninstallString", "C:\\WINDOWS\\IsUninst.exe -f\"" + pf + "\\Foo\\Uninst.isu\""},
          {"Publisher", "Foo Software"}, {"DisplayVersion", "2000"}},
         lpf + "\\foo\\", kOwnIcon + Blue, KB(fooBytes), true, "", false});

    // Wise: the uninstaller is passed the install log; the program's exe
    // is not named like the entry, the uninstaller is passed over.
    MakeFolder(pf + "\\Bar", {IconExe("tool.exe", Green), IconExe("UNWISE.EXE", Red),
                              Data("INSTALL.LOG", 1200)});
    add({"Bar",
         {{"DisplayName", "Bar Tools"},
          {"UninstallString", pf + "\\Bar\\UNWISE.EXE " + pf + "\\Bar\\INSTALL.LOG"},
          {"EstimatedSize", "1536"}, {"InstallDate", "n/a"}},
         lpf + "\\bar\\", kOwnIcon + Green, 1536, false, "n/a", false});

    // Inno: quoted uninstaller, InstallLocation, DisplayIcon with quotes and an index.
    const long long bazBytes =
        MakeFolder(pf + "\\Baz", {IconExe("baz.exe", Red), IconExe("unins000.exe", Red),
                                   Data("unins000.dat", 2048)});
    add({"Baz_is1",
         {{"DisplayName", "Baz 1.2"}, {"UninstallString", "\"" + pf + "\\Baz\\unins000.exe\""},
          {"InstallLocation", pf + "\\Baz\\"}, {"DisplayIcon", "\"" + pf + "\\Baz\\baz.exe\",2"},
          {"Publisher", "Baz Ltd"}, {"InstallDate", "20070113"}},
         lpf + "\\baz\\", kOwnIcon + Blue, KB(bazBytes), false,
         "2007-01-13", false});

    // A plain uninstaller with a switch; the folder holds only it and an icon file.
    const long long quxBytes = MakeFolder(pf + "\\Qux", {IconExe("uninst.exe", Red), Ico("qux.ico", Green)});
    add({"Qux",
         {{"DisplayName", "Qux Player"}, {"UninstallString", pf + "\\Qux\\uninst.exe /S"}},
         lpf + "\\qux\\", kOwnIcon + Red, KB(quxBytes), false, "", false});
    // A program folder with only an icon file.
    const long long icyBytes = MakeFolder(pf + "\\Icy", {Ico("app.ico", Blue), Data("readme.txt", 10)});
    add({"Icy",
         {{"DisplayName", "Icy"}, {"UninstallString", pf + "\\Icy\\uninstall.bat"}},
         lpf + "\\icy\\", kOwnIcon + Blue, KB(icyBytes), false, "", false});

    // Hotfixes: a folder that is gone, a program in a refused folder, no update.
    add({"KB123456",
         {{"DisplayName", "Security Update for Windows (KB123456)"},
          {"UninstallString", win + "\\$NtUninstallKB123456$\\spuninst\\spuninst.exe"}},
         Lower(win) + "\\$ntuninstallkb123456$\\spuninst\\", IconMissingFiles, 0, false, "", true});
    add({"kb890830",
         {{"DisplayName", "Malicious Software Removal Tool"},
          {"UninstallString", win + "\\system32\\MRT.exe /uninstall"}},
         "", IconOSUpdate, 0, false, "", true});
    add({"KB0123",
         {{"DisplayName", "Not a hotfix"}, {"UninstallString", win + "\\kb0123.exe"}},
         "", IconGeneric, 0, false, "", false});
    add({"98SE_Fix",
         {{"DisplayName", "Windows 98 SE fix"},
          {"UninstallString",
           "rundll32.exe setupapi,InstallHinfSection DefaultUninstall 132 " + Lower(win) + "\\inf\\fix.inf"}},
         "", IconOSUpdate, 0, false, "", true});
    add({"12345",
         {{"DisplayName", "Numbered"}, {"UninstallString", pf + "\\Num\\remove.exe"}},
         lpf + "\\num\\", IconMissingFiles, 0, false, "", true});

    // A system component, and an entry without a name.
    const long long sysBytes = MakeFolder(pf + "\\Sys", {IconExe("sysdrv.exe", Blue)});
    add({"SysDriver",
         {{"DisplayName", "System driver"}, {"SystemComponent", 1},
          {"UninstallString", pf + "\\Sys\\uninst.exe"}},
         lpf + "\\sys\\", kOwnIcon + Blue, KB(sysBytes), false, "", false});
    add({"NoName",
         {{"UninstallString", pf + "\\NoName\\uninst.exe"}},
         lpf + "\\noname\\", IconMissingFiles, 0, false, "", false});

    // An entry whose program folder is gone.
    add({"Gone App",
         {{"DisplayName", "Gone App"}, {"UninstallString", pf + "\\Gone\\uninst.exe"},
          {"InstallLocation", pf + "\\Gone"}, {"EstimatedSize", 777}},
         lpf + "\\gone", IconMissingFiles, 777, false, "", false});
    // An uninstaller lying directly in the Program Files folder.
    add({"Loose",
         {{"DisplayName", "Loose"}, {"UninstallString", pf + "\\uninst.exe"}},
         "", IconGeneric, 0, false, "", false});

    for (const Entry& e : t) fx::AddEntry(e.key, e.values);
    return t;
}

void SeedGenerated(int n, std::vector<std::string>* keys, std::vector<std::string>* iconFiles)
{
    const std::string pf = ProgramFiles();
    const std::string win = WindowsDir();
    for (int i = 0; i < n; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "%05d", i);
        std::string key, folder, exe;
        std::vector<fx::Value> values;
        std::vector<File> files;
        for (int k = 0; k < 11; ++k) files.push_back(Data("lib\\f" + std::to_string(k) + ".dat", 4096));
        if (i % 4 == 1) {
            // A Windows Installer product: its icon comes from the package folder.
            key = std::string("{0B5E") + id + "-0000-4000-8000-000000000000}";
            const std::string installer = win + "\\Installer\\" + key;
            MakeFolder(installer, {IconExe("product.exe", Green)});
            exe = installer + "\\product.exe";
            folder = pf + "\\BenchMsi\\" + id;
            values = {{"UninstallString", "MsiExec.exe /X" + key},
                      {"InstallLocation", folder + "\\"}};
        } else {
            key = std::string("Bench ") + id;
            folder = pf + "\\Bench\\" + id;
            files.push_back(IconExe(std::string("bench") + id + ".exe", Blue));
            files.push_back(IconExe("unins000.exe", Red));
            exe = folder + "\\bench" + id + ".exe";
            values = {{"UninstallString", "\"" + folder + "\\unins000.exe\""}};
            if (i % 4 == 3) values.push_back({"DisplayIcon", "\"" + exe + "\",0"});
        }
        values.push_back({"DisplayName", std::string("Bench program ") + id});
        values.push_back({"Publisher", "Bench Corp"});
        values.push_back({"DisplayVersion", "1.0"});
        MakeFolder(folder, files);
        fx::AddEntry(key, values);
        if (keys) keys->push_back(key);
        if (iconFiles) iconFiles->push_back(exe);
    }
}

}  // namespace invfx
