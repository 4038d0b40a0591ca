#pragma once
// The processes that a started uninstaller makes up together with every
// process it starts, and those start, down the line. Many uninstallers
// copy themselves to TEMP, start the copy and end at once; the removal
// lasts until the last of them has ended.
#include <windows.h>

#include <map>
#include <vector>

#include "platform/runtime.h"

class ProcessFamily {
public:
    // A new trace. Every process running before the start (before) is a
    // stranger, never taken for a child, until its id is seen free again.
    void Begin(const std::vector<ui::ProcessEntry>& before);
    // The started process (created: its creation time, 0 when unknown).
    void Adopt(DWORD pid, ULONGLONG created);
    // One look at the processes running now: records the new members and
    // answers true while any member runs.
    bool Update(const std::vector<ui::ProcessEntry>& now);

private:
    struct Known {
        ULONGLONG created = 0;
        bool ended = false;  // members only: no longer running, kept as a parent
    };
    static bool SameProcess(const Known& k, const ui::ProcessEntry& e);
    bool MayBeChild(const ui::ProcessEntry& e) const;

    std::map<DWORD, Known> members_;
    std::map<DWORD, Known> strangers_;
    ULONGLONG rootCreated_ = 0;
};
