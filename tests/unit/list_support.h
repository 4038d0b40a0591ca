#pragma once
// Shared by the list, selection, search, details and outside-change tests:
// the main window made in this process over entries that a test writes,
// and ways to read the list back.
#include <doctest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/frmAppWiz.h"
#include "services/registry.h"
#include "support/fixtures.h"

namespace lt {

// The values of a listed program. Its command names no folder, so nothing
// is measured or scanned and the row gets the generic icon.
inline std::vector<fx::Value> Program(const std::string& displayName,
                                      std::vector<fx::Value> more = {})
{
    std::vector<fx::Value> v = {fx::Value("DisplayName", displayName),
                                fx::Value("UninstallString", "rundll32.exe sorvanta,Remove")};
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

// Entries are written before the window starts, as another program would.
inline void Seed(const std::vector<std::pair<std::string, std::vector<fx::Value>>>& entries)
{
    fx::ClearUninstall();
    fx::ClearCache();
    for (const auto& e : entries) fx::AddEntry(e.first, e.second);
}

// The main window as the program starts it: created, then initialised,
// which shows it and builds the first list.
struct MainWindow {
    std::unique_ptr<frmAppWiz> form = std::make_unique<frmAppWiz>();
    frmAppWiz& w = *form;
    MainWindow()
    {
        w.QuitOnClose = false;
        REQUIRE(w.Create());
        w.Form_Init();
    }
    ui::Grid& grid() { return *w.sGrid; }
    int nameCol() { return w.sGrid->ColumnIndex("name"); }
    int sizeCol() { return w.sGrid->ColumnIndex("size"); }
};

// The key name of a row, read back through its subkey index.
inline std::string RowKey(const ui::Grid& g, int row)
{
    return Registry::EnumKey(HKEY_LOCAL_MACHINE, fx::kUninstall,
                             g.CellItemData(row, g.ColumnIndex("name")));
}

inline std::vector<std::string> RowKeys(const ui::Grid& g)
{
    std::vector<std::string> keys;
    for (int r = 1; r <= g.Rows(); ++r) keys.push_back(RowKey(g, r));
    return keys;
}

inline std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Rows shown at the expanded height.
inline std::vector<int> ExpandedRows(const ui::Grid& g)
{
    std::vector<int> rows;
    for (int r = 1; r <= g.Rows(); ++r)
        if (g.RowHeight(r) == 48) rows.push_back(r);
    return rows;
}

// F5 as the list gets it from the keyboard.
inline void PressKey(ui::Grid& g, int vk)
{
    SendMessageA(g.ListHwnd(), WM_KEYDOWN, vk, 0);
    SendMessageA(g.ListHwnd(), WM_KEYUP, vk, 0xC0000000);
}

// A row that only exists until the next rebuild clears the list.
inline void PlantMarker(ui::Grid& g)
{
    g.SetCellText(g.AddRow(), g.ColumnIndex("name"), "#marker#");
}

inline bool MarkerStands(const ui::Grid& g)
{
    for (int r = 1; r <= g.Rows(); ++r)
        if (g.CellText(r, g.ColumnIndex("name")) == "#marker#") return true;
    return false;
}

}  // namespace lt
