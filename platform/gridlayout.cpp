#include "platform/grid.h"

namespace ui {
namespace gridlayout {

int ColumnAt(const std::vector<int>& widths, int x)
{
    if (x < 0) return 0;
    int left = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        int w = widths[i] > 0 ? widths[i] : 0;
        if (x < left + w) return static_cast<int>(i) + 1;
        left += w;
    }
    return 0;
}

int ColumnLeft(const std::vector<int>& widths, int col)
{
    // Column Columns + 1 answers the right edge of the last column.
    int left = 0;
    for (int i = 0; i + 1 < col && i < static_cast<int>(widths.size()); ++i)
        left += widths[i] > 0 ? widths[i] : 0;
    return left;
}

}  // namespace gridlayout
}  // namespace ui
