// The search box: filters the program list as the user types, starting each
// time from the snapshot of the last build, and shows a hint while empty.
#include <string>

#include "mainwindow/frmAppWiz.h"
#include "services/convert.h"

namespace {

constexpr COLORREF kHintColor = RGB(32, 128, 128);
constexpr long kMarkedRow = -1;

void SetLook(ui::TextBox& box, COLORREF color, bool italic)
{
    box.SetForeColor(color);
    ui::Font f = box.GetFont();
    f.Italic = italic;
    box.SetFont(f);
}

}  // namespace

void frmAppWiz::txtSearch_GotFocus()
{
    if (txtSearch->Text() != SearchHint) return;
    SkipSearchChange = true;
    txtSearch->SetText("");
    // Emptying an empty box may raise no change event; the flag must not
    // then swallow the user's first keystroke.
    SkipSearchChange = false;
    SetLook(*txtSearch, ui::SystemColor(COLOR_WINDOWTEXT), false);
}

void frmAppWiz::txtSearch_LostFocus()
{
    if (!txtSearch->Text().empty()) return;
    txtSearch->SetText(SearchHint);  // the change that follows sees the hint and stops
    SetLook(*txtSearch, kHintColor, true);
}

void frmAppWiz::txtSearch_Change()
{
    if (SkipSearchChange) {
        SkipSearchChange = false;
        return;
    }
    const std::string typed = txtSearch->Text();
    if (typed == SearchHint) return;

    sGrid->SetRedraw(false);
    try {
        const bool loaded = sGrid->LoadGridData(SnapshotFile);
        const int nameCol = sGrid->ColumnIndex("name");
        if (loaded) {
            const std::string wanted = convert::ToLower(typed);
            for (int r = 1; r <= sGrid->Rows(); ++r) {
                if (convert::ToLower(sGrid->CellText(r, nameCol)).find(wanted) == std::string::npos)
                    sGrid->SetCellItemData(r, nameCol, kMarkedRow);
            }
            int r = 1;
            while (r <= sGrid->Rows()) {
                if (sGrid->CellItemData(r, nameCol) == kMarkedRow)
                    sGrid->RemoveRow(r);
                else
                    ++r;
            }
        }
        if (sGrid->Rows() > 0) {
            // Without a snapshot the list stays as it was.
            if (loaded) {
                sGrid->SetSelectedRow(1);
                PreviouslySelected = -1;
                sGrid_SelectionChange(sGrid->SelectedRow(), 1);
            }
        } else {
            lblDisplayName->SetText("");
            ClearDetails();
        }
    } catch (const ui::GridError&) {
    }
    // The outside-change check stays asleep while redraw is off.
    sGrid->SetRedraw(true);
}
