#include "mainwindow/processfamily.h"

#include <iterator>
#include <set>

void ProcessFamily::Begin(const std::vector<ui::ProcessEntry>& before)
{
    members_.clear();
    strangers_.clear();
    rootCreated_ = 0;
    for (const ui::ProcessEntry& e : before) strangers_[e.pid] = Known{e.created, false};
}

void ProcessFamily::Adopt(DWORD pid, ULONGLONG created)
{
    // Its id was free when it started, whoever held it before.
    strangers_.erase(pid);
    members_[pid] = Known{created, false};
    rootCreated_ = created;
}

// Ids are reused: with creation times known on both sides they must match.
bool ProcessFamily::SameProcess(const Known& k, const ui::ProcessEntry& e)
{
    return k.created == 0 || e.created == 0 || k.created == e.created;
}

bool ProcessFamily::MayBeChild(const ui::ProcessEntry& e) const
{
    const auto parent = members_.find(e.parentPid);
    if (parent == members_.end()) return false;
    if (e.created == 0) return true;
    // Nothing older than the traced process, or than its parent, is its child.
    if (rootCreated_ != 0 && e.created < rootCreated_) return false;
    return parent->second.created == 0 || e.created >= parent->second.created;
}

bool ProcessFamily::Update(const std::vector<ui::ProcessEntry>& now)
{
    std::set<DWORD> running;  // members seen running now
    std::vector<ui::ProcessEntry> fresh;
    for (const ui::ProcessEntry& e : now) {
        const auto m = members_.find(e.pid);
        if (m != members_.end() && !m->second.ended && SameProcess(m->second, e)) {
            running.insert(e.pid);
            continue;
        }
        const auto s = strangers_.find(e.pid);
        if (s != strangers_.end() && SameProcess(s->second, e)) continue;
        fresh.push_back(e);
    }

    // A member seen ended stays a parent until its id goes to another
    // process; such an id is judged afresh below.
    for (auto& m : members_)
        if (!running.count(m.first)) m.second.ended = true;
    for (const ui::ProcessEntry& e : fresh) members_.erase(e.pid);

    // Children and grandchildren may be new at the same look.
    for (bool grew = true; grew;) {
        grew = false;
        for (auto it = fresh.begin(); it != fresh.end();) {
            if (MayBeChild(*it)) {
                members_[it->pid] = Known{it->created, false};
                strangers_.erase(it->pid);
                running.insert(it->pid);
                it = fresh.erase(it);
                grew = true;
            } else {
                ++it;
            }
        }
    }

    // Strangers that ended free their ids; the new ones are strangers.
    std::set<DWORD> listed;
    for (const ui::ProcessEntry& e : now) listed.insert(e.pid);
    for (auto it = strangers_.begin(); it != strangers_.end();)
        it = listed.count(it->first) ? std::next(it) : strangers_.erase(it);
    for (const ui::ProcessEntry& e : fresh) strangers_[e.pid] = Known{e.created, false};
    return !running.empty();
}
