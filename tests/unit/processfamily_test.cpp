// Which processes count as the started uninstaller's family, from the
// process lists the tracer sees at its ticks: ids are reused, parents end
// before their children, and processes older than the start are strangers.
#include <doctest.h>
#include <windows.h>

#include <vector>

#include "mainwindow/processfamily.h"

namespace {

using List = std::vector<ui::ProcessEntry>;

ui::ProcessEntry P(DWORD pid, DWORD parent, ULONGLONG created = 0)
{
    ui::ProcessEntry e;
    e.pid = pid;
    e.parentPid = parent;
    e.created = created;
    return e;
}

struct Case {
    const char* what;
    List before;                // running before the start
    DWORD root;
    ULONGLONG rootCreated;
    std::vector<List> ticks;    // what each tick sees
    std::vector<bool> running;  // the answer at each tick
};

}  // namespace

TEST_CASE("the family: children and grandchildren count, strangers and reused ids do not")
{
    const Case cases[] = {
        {"the started process alone", {P(1, 0)}, 10, 0,
         {{P(1, 0), P(10, 1)}, {P(1, 0)}}, {true, false}},
        {"a copy in TEMP lives on after the started one", {P(1, 0)}, 10, 0,
         {{P(1, 0), P(11, 10)}, {P(1, 0), P(11, 10)}, {P(1, 0)}}, {true, true, false}},
        {"a grandchild first seen after its parent ended", {P(1, 0)}, 10, 0,
         {{P(1, 0), P(11, 10)}, {P(1, 0), P(12, 11)}, {P(1, 0)}}, {true, true, false}},
        {"child and grandchild new at the same look, the grandchild listed first", {}, 10, 0,
         {{P(12, 11), P(11, 10)}, {P(12, 11)}}, {true, true}},
        {"on Windows 98 an older process whose parent id the started one reused", {P(1, 0), P(20, 10)}, 10, 0,
         {{P(1, 0), P(20, 10)}}, {false}},
        {"on NT an older process is no child, whatever its parent id", {P(1, 0, 5)}, 10, 100,
         {{P(1, 0, 5), P(20, 10, 50)}}, {false}},
        {"on NT a member's id taken by another process", {}, 10, 100,
         {{P(11, 10, 110)}, {P(11, 3, 300), P(12, 11, 310)}}, {true, false}},
        {"a stranger's id, once free, may go to a real child", {P(20, 1)}, 10, 0,
         {{P(10, 1)}, {P(20, 10)}}, {true, true}},
        {"a stranger's child is no member", {P(20, 1)}, 10, 0,
         {{P(20, 1), P(21, 20)}}, {false}},
    };
    for (const Case& c : cases) {
        CAPTURE(c.what);
        ProcessFamily f;
        f.Begin(c.before);
        f.Adopt(c.root, c.rootCreated);
        for (size_t i = 0; i < c.ticks.size(); ++i) {
            CAPTURE(i);
            CHECK(f.Update(c.ticks[i]) == c.running[i]);
        }
    }
}
