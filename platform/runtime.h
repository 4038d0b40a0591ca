#pragma once
// Runtime services the logic relies on: starting programs, pumping
// messages, the environment, resources, the single-instance test.
#include <windows.h>

#include <string>
#include <vector>

namespace ui {

enum class WindowStyle {
    NormalFocus,       // SW_SHOWNORMAL, takes the focus
    MinimizedNoFocus,  // SW_SHOWMINNOACTIVE
    Hidden,            // SW_HIDE
};

struct StartResult {
    bool ok = false;
    DWORD pid = 0;          // the new process's id when ok
    ULONGLONG created = 0;  // its creation time (FILETIME units), 0 when unknown
    DWORD error = 0;        // GetLastError of the failed start
    std::string errorText;  // the system's description of that error
    HANDLE process = nullptr;  // kept only when asked for; the caller closes it
};

// Starts a command line as a new process (no file associations), as
// CreateProcessA parses it; does not wait. keepHandle: the new process's
// handle stays open in the result (for its exit code).
StartResult StartProcess(const std::string& commandLine, WindowStyle style, bool keepHandle = false);

// The program a command line names: the quoted first part, else the
// shortest part up to a blank that is an existing file, else the first word.
std::string ProgramOfCommandLine(const std::string& commandLine);

// One process of the system's process list.
struct ProcessEntry {
    DWORD pid = 0;
    DWORD parentPid = 0;    // the process that started it (it may have ended)
    ULONGLONG created = 0;  // creation time (FILETIME units), 0 when unknown
};

// Every running process, from the system's process snapshot; false when
// the system offers none. Creation times are known on the NT family only.
bool ListProcesses(std::vector<ProcessEntry>& out);

// Runs every pending window message of this thread, then returns.
void DoEvents();

// Message loop of the program: runs until WM_QUIT; returns its exit code.
int RunMessageLoop();

// One message of a loop: Tab moves between the controls of a form, access
// keys press their controls, the rest is translated and dispatched. Every
// loop of the program uses it.
void DispatchLoopMessage(MSG& msg);

// An environment variable, "" when unset.
std::string Environ(const std::string& name);

// The folder of this program's executable, without a trailing backslash.
std::string AppPath();

// The whole command line of this process, the program's own path included.
std::string CommandLine();
// The command line without the program's path: the arguments only.
std::string CommandArgs();

// A string of this module's string table in the language the system's
// resource lookup picks; "" when the id is missing.
std::string LoadResString(long id);

// The system's description of an error number, without trailing line
// breaks; its inserts (%1 and on) become insert.
std::string ErrorDescription(DWORD error, const std::string& insert = std::string());

// True when another instance of this program already runs. The first call
// claims the instance name for this process until it ends.
bool PreviousInstance(const char* instanceName);

// Module handle of this program (the exe).
HINSTANCE AppInstance();

}  // namespace ui
