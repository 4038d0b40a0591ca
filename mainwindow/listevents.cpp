// The program list's events: header clicks sort, a new selection expands
// its row and fills the details pane, and three keys are shortcuts.
#include <algorithm>
#include <string>

#include "mainwindow/frmAppWiz.h"
#include "services/registry.h"

namespace {

constexpr int kExpandedRowHeight = 48;
constexpr UINT kExpandedFlags = DT_WORDBREAK;  // 16
constexpr UINT kCollapsedFlags = 0;

constexpr int kKeyQ = 81;
constexpr int kKeyF5 = 116;
constexpr int kKeyDelete = 46;

// Rows keep only their entry's subkey index; the name is read back by it.
std::string RowKeyName(const ui::Grid& grid, int row)
{
    const long index = grid.CellItemData(row, grid.ColumnIndex("name"));
    return Registry::EnumKey(HKEY_LOCAL_MACHINE, keys::Uninstall, index);
}

bool IsRowOf(const ui::Grid& grid, long row)
{
    return row >= 1 && row <= grid.Rows();
}

// Back to the one-line name at the grid's own row height.
void CollapseRow(frmAppWiz& w, int row)
{
    ui::Grid& g = *w.sGrid;
    const int nameCol = g.ColumnIndex("name");
    try { g.SetRowHeight(row, g.DefaultRowHeight); } catch (const ui::GridError&) {}
    try { g.SetCellTextAlign(row, nameCol, kCollapsedFlags); } catch (const ui::GridError&) {}
    try {
        g.SetCellText(row, nameCol, w.GetALoadOfInfo(RowKeyName(g, row), false));
    } catch (const ui::GridError&) {
    }
}

}  // namespace

bool frmAppWiz::RowStillHolds(long row) const
{
    if (!IsRowOf(*sGrid, row)) return false;
    long index = -1;
    try {
        index = sGrid->CellItemData(static_cast<int>(row), sGrid->ColumnIndex("name"));
    } catch (const ui::GridError&) {
        return false;
    }
    if (index < 0 || index >= static_cast<long>(BuiltKeyNames.size())) return false;
    return Registry::EnumKey(HKEY_LOCAL_MACHINE, keys::Uninstall, index) == BuiltKeyNames[index];
}

bool frmAppWiz::ShownRowIsStale() const
{
    return IsRowOf(*sGrid, PreviouslySelected) && !RowStillHolds(PreviouslySelected);
}

void frmAppWiz::sGrid_ColumnClick(long lCol)
{
    if (IsRowOf(*sGrid, PreviouslySelected)) CollapseRow(*this, PreviouslySelected);
    PreviouslySelected = -1;

    // One order for both columns: every click reverses it.
    ui::GridSortObject& so = sGrid->SortObject();
    so.SetSortColumn(lCol);
    so.Order = so.Order == ui::CCLOrderAscending ? ui::CCLOrderDescending : ui::CCLOrderAscending;
    const std::string key = sGrid->ColumnKey(lCol);
    if (key == "name")
        so.Type = ui::CCLSortStringNoCase;
    else if (key == "size")
        so.Type = ui::CCLSortItemData;
    sGrid->Sort();

    const int sel = sGrid->SelectedRow();
    if (sel >= 1) sGrid_SelectionChange(sel, 1);
}

void frmAppWiz::sGrid_SelectionChange(long lRow, long /*lCol*/)
{
    // May rebuild the list; lRow then counts in the new list.
    CheckIfBitchTrickedUs();

    if (lRow == PreviouslySelected) return;
    if (!IsRowOf(*sGrid, lRow)) return;
    // Another program removed and added entries: the row's index names
    // another entry now, which the row must not show.
    if (!RowStillHolds(lRow)) {
        RebuildForChangedEntries();
        return;
    }
    const int row = static_cast<int>(lRow);
    // After a rebuild in the check the grid may have selected another row;
    // the highlight follows the row that gets expanded.
    if (sGrid->SelectedRow() != row) sGrid->SetSelectedRow(row);

    const int nameCol = sGrid->ColumnIndex("name");
    std::string key;
    try {
        key = RowKeyName(*sGrid, row);
    } catch (const ui::GridError&) {
    }

    int before = 0;
    try {
        before = sGrid->RowHeight(row) +
                 (IsRowOf(*sGrid, PreviouslySelected) ? sGrid->RowHeight(PreviouslySelected) : 0);
    } catch (const ui::GridError&) {
    }
    sGrid->SetRedraw(false);
    try {
        sGrid->SetRowHeight(row, kExpandedRowHeight);
        sGrid->SetCellTextAlign(row, nameCol, kExpandedFlags);
        sGrid->SetCellText(row, nameCol, GetALoadOfInfo(key, true));
    } catch (const ui::GridError&) {
    }
    const bool collapse = IsRowOf(*sGrid, PreviouslySelected);
    const int other = collapse ? static_cast<int>(PreviouslySelected) : row;
    if (collapse) CollapseRow(*this, other);
    // When the two rows together kept their height, the rows after both
    // kept their place; otherwise every row after the first one moved.
    int after = 0;
    try {
        after = sGrid->RowHeight(row) + (collapse ? sGrid->RowHeight(other) : 0);
    } catch (const ui::GridError&) {
    }
    // The row grew: all of it must show, whether a key, a click or a sort
    // brought it here. Scrolled while hidden, it costs no repaint of its own.
    sGrid->MakeRowVisible(row);
    sGrid->SetRedrawRows(std::min(row, other), after == before ? std::max(row, other) : 0);

    ShowDetails(key);
    PreviouslySelected = lRow;
}

void frmAppWiz::sGrid_KeyDown(int KeyCode, int Shift, bool& /*bDoDefault*/)
{
    // The grid's own handling of the key still follows.
    if (KeyCode == kKeyQ && Shift == ui::vbCtrlMask && txtSearch->Enabled()) txtSearch->SetFocus();
    if (KeyCode == kKeyF5) PopulateUninstall();
    // Delete does no more than the pane's buttons offer.
    const bool removable = (cmdRemove->Visible() && cmdRemove->Enabled()) ||
                           (cmdChangeRemove->Visible() && cmdChangeRemove->Enabled());
    if (KeyCode == kKeyDelete && removable) cmdRemove_Click();
}
