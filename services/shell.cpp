#include "services/shell.h"

#include <ole2.h>
#include <olectl.h>
#include <shellapi.h>
#include <shldisp.h>

#include "services/convert.h"
#include "services/iconsource.h"
#include "services/registry.h"

std::string ProgramFilesDirCache;

namespace {

std::wstring Widen(const std::string& s)
{
    int n = MultiByteToWideChar(CP_ACP, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring w(n, L'\0');
    if (n)
        MultiByteToWideChar(CP_ACP, 0, s.c_str(), static_cast<int>(s.size()), &w[0], n);
    return w;
}

std::string Narrow(const wchar_t* w, int len)
{
    int n = WideCharToMultiByte(CP_ACP, 0, w, len, nullptr, 0, nullptr, nullptr);
    std::string s(n, '\0');
    if (n)
        WideCharToMultiByte(CP_ACP, 0, w, len, &s[0], n, nullptr, nullptr);
    return s;
}

std::string DropOneBackslash(std::string s)
{
    if (!s.empty() && s.back() == '\\')
        s.pop_back();
    return s;
}

// NameSpace(csidl).Self.Path of the shell's automation object; "" when any
// step fails. Self lives on Folder2 only.
std::string ShellObjectFolder(long csidl)
{
    HRESULT init = CoInitialize(nullptr);
    std::string path;
    IShellDispatch* shell = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_Shell, nullptr, CLSCTX_INPROC_SERVER, IID_IShellDispatch,
                                   reinterpret_cast<void**>(&shell)))) {
        VARIANT dir;
        VariantInit(&dir);
        dir.vt = VT_I4;
        dir.lVal = csidl;
        Folder* folder = nullptr;
        if (SUCCEEDED(shell->NameSpace(dir, &folder)) && folder) {
            Folder2* folder2 = nullptr;
            if (SUCCEEDED(folder->QueryInterface(IID_Folder2, reinterpret_cast<void**>(&folder2)))) {
                FolderItem* self = nullptr;
                if (SUCCEEDED(folder2->get_Self(&self)) && self) {
                    BSTR b = nullptr;
                    if (SUCCEEDED(self->get_Path(&b)) && b)
                        path = Narrow(b, static_cast<int>(SysStringLen(b)));
                    SysFreeString(b);
                    self->Release();
                }
                folder2->Release();
            }
            folder->Release();
        }
        shell->Release();
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return path;
}

}  // namespace

// The folder of csidl, from the shell object when useShell and it names
// one, else from the table under the Windows folder.
std::string GetSpecialFolderFrom(long csidl, bool useShell)
{
    std::string path = useShell ? ShellObjectFolder(csidl) : std::string();
    if (path.empty()) {
        char buf[MAX_PATH] = "";
        DWORD n = GetEnvironmentVariableA("windir", buf, MAX_PATH);
        std::string windir = n < MAX_PATH ? std::string(buf, n) : std::string();
        switch (csidl) {
        case 0x00:  // CSIDL_DESKTOP
        case 0x10:  // CSIDL_DESKTOPDIRECTORY
            path = windir + "\\Desktop";
            break;
        case 0x1A:  // CSIDL_APPDATA
        case 0x1C:  // CSIDL_LOCAL_APPDATA
            path = windir + "\\Application Data";
            break;
        case 0x23:  // CSIDL_COMMON_APPDATA
            path = windir + "\\All Users\\Application Data";
            break;
        default:
            break;
        }
    }
    return DropOneBackslash(path);
}

ui::PicturePtr IconToPicture(HICON icon)
{
    if (!icon)
        return nullptr;
    PICTDESC desc = {};
    desc.cbSizeofstruct = sizeof desc;
    desc.picType = PICTYPE_ICON;
    desc.icon.hicon = icon;
    IPictureDisp* disp = nullptr;
    if (FAILED(OleCreatePictureIndirect(&desc, IID_IDispatch, TRUE, reinterpret_cast<void**>(&disp))) ||
        !disp)
        return nullptr;
    return std::make_shared<ui::Picture>(disp);
}

std::string GetProgramFilesDir()
{
    if (ProgramFilesDirCache.empty())
        ProgramFilesDirCache = DropOneBackslash(convert::ToLower(Registry::GetString(
            HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir")));
    return ProgramFilesDirCache;
}

HICON ExtractFileIcon(const std::string& path, long index, bool large)
{
    return ExtractFileIconFrom(path, index, large, true);
}

HICON ExtractFileIconFrom(const std::string& path, long index, bool large, bool useSized)
{
    HICON icon = nullptr;
    // A damaged file would take the program down inside the shell's calls.
    if (!IsSoundIconSource(path)) return nullptr;
    if (large) {
        // Not exported by the shell of Windows 98.
        typedef UINT(WINAPI * ExtractIconsW)(LPCWSTR, int, int, int, HICON*, UINT*, UINT, UINT);
        HMODULE shell32 = GetModuleHandleA("shell32.dll");
        if (!shell32)
            shell32 = LoadLibraryA("shell32.dll");
        auto extract = shell32 && useSized ? reinterpret_cast<ExtractIconsW>(
                                     reinterpret_cast<void*>(GetProcAddress(shell32, "SHExtractIconsW")))
                               : nullptr;
        if (extract) {
            std::wstring wide = Widen(path);
            UINT id = 0;
            UINT got = extract(wide.c_str(), static_cast<int>(index), 48, 48, &icon, &id, 1, 0);
            if (got == 0 || got == 0xFFFFFFFF)
                icon = nullptr;
        }
        if (!icon)
            ExtractIconExA(path.c_str(), static_cast<int>(index), &icon, nullptr, 1);
    } else {
        ExtractIconExA(path.c_str(), static_cast<int>(index), nullptr, &icon, 1);
    }
    return icon;
}

long CountFileIcons(const std::string& path)
{
    if (!IsSoundIconSource(path)) return 0;
    const UINT n = ExtractIconExA(path.c_str(), -1, nullptr, nullptr, 0);
    // A missing file answers UINT_MAX instead of 0.
    return (n == UINT_MAX || n > 0x7FFFFFFF) ? 0 : static_cast<long>(n);
}

void ShellOpen(const std::string& target)
{
    ShellExecuteA(GetDesktopWindow(), "open", target.c_str(), nullptr, nullptr, SW_SHOWDEFAULT);
}

std::string GetSpecialFolder(long csidl)
{
    return GetSpecialFolderFrom(csidl, true);
}

bool WindowsInstallerProductInstalled(const std::string& productCode)
{
    if (productCode.empty()) return false;
    // Loaded when asked: Windows 98 has no msi.dll without the Installer.
    typedef INT(WINAPI * QueryStateFn)(LPCSTR);
    static HMODULE msi = LoadLibraryA("msi.dll");
    static const QueryStateFn query =
        msi ? reinterpret_cast<QueryStateFn>(reinterpret_cast<void*>(GetProcAddress(msi, "MsiQueryProductStateA")))
            : nullptr;
    if (!query) return false;
    const INT state = query(productCode.c_str());
    return state == 5 /* INSTALLSTATE_DEFAULT */ || state == 1 /* INSTALLSTATE_ADVERTISED */;
}
