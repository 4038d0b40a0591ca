// The main window's layout: the list below the band, the details pane at
// its right, the search box at the band's right end, and the top-band
// buttons that give way to the search box.
#include <windows.h>

#include "mainwindow/frmAppWiz.h"

namespace {

constexpr int kPaneWidth = 160;
constexpr int kMinListWidth = 100;
constexpr int kMinListHeight = 80;
constexpr int kMinNameColumn = 60;
constexpr int kSearchRightMargin = 6;
constexpr int kButtonClearance = 5;  // a button this close to the search frame is hidden

}  // namespace

long MaxLong(long a, long b)
{
    return a > b ? a : b;
}

void frmAppWiz::Form_Resize()
{
    // The restored window is laid out when it comes back.
    if (Minimized()) return;
    const long w = ScaleWidth();
    const long h = ScaleHeight();

    const long listWidth = MaxLong(w - kPaneWidth, kMinListWidth);
    const long listHeight = MaxLong(h - sGrid->Top(), kMinListHeight);
    sGrid->Move(sGrid->Left(), sGrid->Top(), listWidth, listHeight);
    sGrid->SetColumnWidth("name", MaxLong(listWidth - sGrid->ColumnWidth("size") -
                                              GetSystemMetrics(SM_CXVSCROLL) - 3,
                                          kMinNameColumn));

    detPane->Move(listWidth + 1, detPane->Top(), kPaneWidth, listHeight);

    const int textLeft = w - txtSearch->Width() - kSearchRightMargin - imgSearch->Width();
    txtSearch->Move(textLeft, txtSearch->Top(), txtSearch->Width(), txtSearch->Height());
    lblSearch->Move(textLeft, txtSearch->Top() - 2, txtSearch->Width(), txtSearch->Height() + 2);
    imgSearch->Move(textLeft + txtSearch->Width(), lblSearch->Top(), imgSearch->Width(), imgSearch->Height());
    shpSearch->Move(textLeft - 1, lblSearch->Top() - 1, txtSearch->Width() + 2 + imgSearch->Width(),
                    txtSearch->Height() + 4);

    picDraw->Move(0, 0, w, sGrid->Top());

    for (int i = 1; i <= 3; ++i) {
        TopButton& b = TopButtons[i];
        b.State = shpSearch->Left() < b.Left + b.Width + kButtonClearance ? -1 : 0;
    }
}
