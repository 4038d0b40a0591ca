#pragma once
// Rollback of a traced installation: the copies kept in %windir%\rollback
// are queued in the [rename] section of wininit.ini, which Windows carries
// out at its next start, after the user has confirmed. Also the deletion
// of the rollback folder that the wizard and the main window share.
#include <windows.h>

#include <string>
#include <vector>

namespace keys {
// Value "Name": the installation that a rollback would undo.
constexpr const char* Rollback = "Software\\Microsoft\\Windows\\CurrentVersion\\Rollback";
}

// Asks for confirmation (the shell's own dialog where it has one, else a
// message box of ours) and queues the rollback on yes. No owner window.
void ShowRollbackDialog();

// Dialog procedure of the shell's confirmation; always answers 0.
INT_PTR CALLBACK RollbackDlgProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

// Queues the restore of the rollback folder and offers the restart.
void DoRollback();

// The list beside the copies in the rollback folder: one line
// "copy name = original path" per copy, written as the copy is made.
constexpr const char* kOriginList = "origins.txt";

// Copy name (as listed) and the full path it was copied from.
struct CopyOrigin {
    std::string copy;
    std::string original;
};
// The origin list of folder (no trailing backslash); empty when it has none.
std::vector<CopyOrigin> ReadOrigins(const std::string& folder);
// Adds one line to the origin list of folder.
bool RecordOrigin(const std::string& folder, const std::string& copy, const std::string& original);

// One [rename] line per copy in folder (no trailing backslash): a copy
// whose origin is listed goes back to that path only, also when the live
// file is gone; a copy without a listed origin (a folder from before the
// list) goes to each of the Windows folder and its folder "system" that
// has a file of its name.
void QueueRestore(const std::string& folder);

// Writes "short destination=short source" into [rename] of wininit.ini;
// nothing when either path has no short form.
void QueueRename(const std::string& source, const std::string& destination);

// The short form of a destination for a rename: that of the file, or for a
// missing file its existing folder's short form with the file's name when
// that name is a valid short name itself; "" otherwise.
std::string ShortDestination(const std::string& path);

// The environment's windir with one backslash appended.
std::string WinDirSlash();

// The 8.3 form of an existing path; "" when there is none below 255 characters.
std::string ShortPath(const std::string& path);

// The confirmation text: every "%1" replaced by name, cut to 255 characters.
std::string RollbackText(const std::string& text, const std::string& name);

// %windir%\rollback, or "" when windir is not an absolute folder path.
std::string RollbackFolder();

// Starts the deletion of the rollback folder in a hidden command
// interpreter without waiting; where none can be started, deletes the
// folder's files and the folder at once.
void DeleteRollbackFolder();

// Waits (pumping messages, bounded) for a deletion that
// DeleteRollbackFolder started, then removes what it left. Call before new
// copies go into the folder.
void WaitForRollbackDeletion();

// The flat deletion itself: only the files directly in folder, then the
// folder; refused unless folder is exactly RollbackFolder() and a real
// folder (not a link). True when the folder is gone afterwards.
bool RemoveRollbackFolderNow(const std::string& folder);
