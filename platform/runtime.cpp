#include "platform/runtime.h"

#include "platform/form.h"

#include <tlhelp32.h>

#include <vector>

namespace ui {

namespace {

WORD ShowCommand(WindowStyle style)
{
    switch (style) {
    case WindowStyle::MinimizedNoFocus: return SW_SHOWMINNOACTIVE;
    case WindowStyle::Hidden: return SW_HIDE;
    case WindowStyle::NormalFocus: break;
    }
    return SW_SHOWNORMAL;
}

// The top-level window that holds hwnd (hwnd itself when it is one).
HWND RootOf(HWND hwnd)
{
    while (hwnd && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
    return hwnd;
}

// Functions that not every system has (the process snapshot is missing on
// NT 4, process times on Windows 9x) are looked up when first needed.
template <class Fn>
Fn Kernel32Function(const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), name)));
}

typedef BOOL(WINAPI * GetTimesFn)(HANDLE, LPFILETIME, LPFILETIME, LPFILETIME, LPFILETIME);

GetTimesFn ProcessTimesFunction()
{
    static const GetTimesFn getTimes = Kernel32Function<GetTimesFn>("GetProcessTimes");
    return getTimes;
}

ULONGLONG CreationTime(HANDLE process)
{
    const GetTimesFn getTimes = ProcessTimesFunction();
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!process || !getTimes || !getTimes(process, &created, &exited, &kernel, &user)) return 0;
    return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

ULONGLONG CreationTimeOf(DWORD pid)
{
    if (!ProcessTimesFunction()) return 0;
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, pid);
    if (!h) return 0;
    const ULONGLONG t = CreationTime(h);
    CloseHandle(h);
    return t;
}

}  // namespace

bool ListProcesses(std::vector<ProcessEntry>& out)
{
    typedef HANDLE(WINAPI * SnapshotFn)(DWORD, DWORD);
    typedef BOOL(WINAPI * WalkFn)(HANDLE, LPPROCESSENTRY32);
    static const SnapshotFn snapshot = Kernel32Function<SnapshotFn>("CreateToolhelp32Snapshot");
    static const WalkFn first = Kernel32Function<WalkFn>("Process32First");
    static const WalkFn next = Kernel32Function<WalkFn>("Process32Next");
    out.clear();
    if (!snapshot || !first || !next) return false;
    HANDLE h = snapshot(TH32CS_SNAPPROCESS, 0);
    if (h == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 pe = {};
    pe.dwSize = sizeof pe;
    for (BOOL more = first(h, &pe); more; more = next(h, &pe)) {
        ProcessEntry e;
        e.pid = pe.th32ProcessID;
        e.parentPid = pe.th32ParentProcessID;
        out.push_back(e);
        pe.dwSize = sizeof pe;
    }
    CloseHandle(h);
    for (ProcessEntry& e : out) e.created = CreationTimeOf(e.pid);
    return !out.empty();
}

StartResult StartProcess(const std::string& commandLine, WindowStyle style, bool keepHandle)
{
    StartResult r;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = ShowCommand(style);
    PROCESS_INFORMATION pi = {};
    // CreateProcessA may write into the command line.
    std::vector<char> buf(commandLine.begin(), commandLine.end());
    buf.push_back('\0');
    if (CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        r.created = CreationTime(pi.hProcess);
        CloseHandle(pi.hThread);
        if (keepHandle)
            r.process = pi.hProcess;
        else
            CloseHandle(pi.hProcess);
        r.ok = true;
        r.pid = pi.dwProcessId;
        return r;
    }
    r.error = GetLastError();
    r.errorText = ErrorDescription(r.error, ProgramOfCommandLine(commandLine));
    return r;
}

std::string ProgramOfCommandLine(const std::string& commandLine)
{
    size_t i = commandLine.find_first_not_of(" \t");
    if (i == std::string::npos) return std::string();
    if (commandLine[i] == '"') {
        const size_t close = commandLine.find('"', i + 1);
        return commandLine.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    }
    // Unquoted, as CreateProcessA reads it: "C:\My Setup\go.exe" is tried
    // as "C:\My" first.
    for (size_t end = commandLine.find_first_of(" \t", i);; end = commandLine.find_first_of(" \t", end + 1)) {
        const std::string part = commandLine.substr(i, end == std::string::npos ? std::string::npos : end - i);
        const DWORD attr = GetFileAttributesA(part.c_str());
        if (attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY)) return part;
        if (end == std::string::npos) break;
    }
    const size_t end = commandLine.find_first_of(" \t", i);
    return commandLine.substr(i, end == std::string::npos ? std::string::npos : end - i);
}

void DispatchLoopMessage(MSG& msg)
{
    // Tab goes through the form's dialog navigation; nothing else does, so
    // Enter and Escape stay with the controls.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
        HWND root = RootOf(msg.hwnd);
        if (root != msg.hwnd && IsFormWindow(root) && IsDialogMessageA(root, &msg)) return;
    }
    // Access keys: Alt+letter, or the letter alone outside edit boxes.
    if (msg.message == WM_SYSCHAR || msg.message == WM_CHAR) {
        if (FormAccessKey(RootOf(msg.hwnd), msg)) return;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void DoEvents()
{
    MSG msg;
    bool quit = false;
    WPARAM code = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the loop that owns the program's end.
            quit = true;
            code = msg.wParam;
            break;
        }
        DispatchLoopMessage(msg);
    }
    if (quit) PostQuitMessage(static_cast<int>(code));
}

int RunMessageLoop()
{
    MSG msg;
    for (;;) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) return static_cast<int>(msg.wParam);
        if (got == -1) return -1;
        DispatchLoopMessage(msg);
    }
}

std::string Environ(const std::string& name)
{
    char small[256];
    DWORD n = GetEnvironmentVariableA(name.c_str(), small, sizeof small);
    if (n == 0) return std::string();
    if (n < sizeof small) return std::string(small, n);
    std::vector<char> buf(n + 1);
    n = GetEnvironmentVariableA(name.c_str(), buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0 || n >= buf.size()) return std::string();
    return std::string(buf.data(), n);
}

std::string AppPath()
{
    char path[MAX_PATH + 1] = {};
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : s.substr(0, slash);
}

std::string CommandLine()
{
    const char* line = GetCommandLineA();
    return line ? line : "";
}

std::string CommandArgs()
{
    std::string s = CommandLine();
    size_t i = 0;
    if (!s.empty() && s[0] == '"') {
        size_t close = s.find('"', 1);
        i = close == std::string::npos ? s.size() : close + 1;
    } else {
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
    }
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    return s.substr(i);
}

std::string LoadResString(long id)
{
    // Ids are 16-bit; 0 is no string of ours.
    if (id <= 0 || id > 0xFFFF) return std::string();
    std::vector<char> buf(4096);
    int n = LoadStringA(AppInstance(), static_cast<UINT>(id), buf.data(), static_cast<int>(buf.size()));
    if (n <= 0) return std::string();
    return std::string(buf.data(), static_cast<size_t>(n));
}

std::string ErrorDescription(DWORD error, const std::string& insert)
{
    // Every insert a system message may hold gets the same text, so no raw
    // "%1" reaches the user.
    DWORD_PTR args[99];
    for (DWORD_PTR& a : args) a = reinterpret_cast<DWORD_PTR>(insert.c_str());
    char* text = nullptr;
    DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                 FORMAT_MESSAGE_ARGUMENT_ARRAY,
                             nullptr, error, 0, reinterpret_cast<char*>(&text), 0,
                             reinterpret_cast<va_list*>(args));
    std::string s;
    if (n && text) s.assign(text, n);
    if (text) LocalFree(text);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

bool PreviousInstance(const char* instanceName)
{
    // Asked again in the same process, the first answer stands: our own
    // mutex must not count as another instance.
    static HANDLE mutex = nullptr;
    static std::string claimed;
    static bool previous = false;
    if (!instanceName || !*instanceName) return false;
    if (mutex && claimed == instanceName) return previous;
    SetLastError(0);
    HANDLE h = CreateMutexA(nullptr, FALSE, instanceName);
    bool exists = GetLastError() == ERROR_ALREADY_EXISTS;
    if (!h) return false;
    if (!mutex) {
        mutex = h;  // held until the process ends
        claimed = instanceName;
        previous = exists;
    } else {
        CloseHandle(h);
    }
    return exists;
}

HINSTANCE AppInstance()
{
    return GetModuleHandleA(nullptr);
}

}  // namespace ui
