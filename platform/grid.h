#pragma once
// The grid: keyed columns under a header, rows of individual height, cells
// with text (drawn with DrawText alignment flags), an icon from an image
// list and a 32-bit item value. Built from a header control over an
// owner-drawn list box with variable item heights, so that scrolling,
// keyboard selection and the list-box messages come from the system: other
// programs read the row count (LB_GETCOUNT), the selected row (LB_GETCURSEL,
// 0-based) and each row's name text (LB_GETTEXT) the standard way.
//
// Rows and columns are numbered from 1. A cell access with a row outside
// 1..Rows or a column outside 1..Columns throws GridError.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/form.h"

namespace ui {

struct GridError : std::out_of_range {
    using std::out_of_range::out_of_range;
};

// Sort description, one entry (sort index 1), kept for the grid's life.
struct GridSortObject {
    int Count = 0;       // 0 until a sort column has been set the first time
    int Column = 0;      // SortColumn(1)
    int Order = 0;       // SortOrder(1): 0 none yet, 1 ascending, 2 descending
    int Type = 103;      // SortType(1): 103 text without case, 800 item value as number
    void SetSortColumn(int col) { Column = col; if (Count == 0) Count = 1; }
};
enum { CCLSortStringNoCase = 103, CCLSortItemData = 800 };
enum { CCLOrderAscending = 1, CCLOrderDescending = 2 };

struct GridCell {
    std::string Text;
    UINT TextAlign = DT_LEFT | DT_SINGLELINE;  // DrawText flags
    int IconIndex = -1;                        // image of ImageList, from 0; -1 none
    long BackColor = -1;                       // -1: the grid's default
    long ForeColor = -1;
    int Indent = 0;
    int ExtraIconIndex = -1;
    long ItemData = 0;
};

struct GridColumn {
    std::string Key;
    std::string Header;
    UINT HeaderAlign = DT_LEFT;
    int Width = 100;
};

// Layout and hit-testing, as plain functions over the grid's numbers.
namespace gridlayout {
// The column (1-based) whose span holds x, given the widths; 0 for none.
int ColumnAt(const std::vector<int>& widths, int x);
// The left edge of column col (1-based).
int ColumnLeft(const std::vector<int>& widths, int col);
}

class Grid : public Control {
public:
    Grid(Form& f, std::string name, Control* container = nullptr, int index = -1);
    ~Grid() override;
    bool HasText() const override { return false; }
    void Create() override;
    void Move(int left, int top, int width, int height) override;
    void SetFont(const Font& font) override;
    void SetEnabled(bool v) override;
    void SetVisible(bool v) override;

    // Columns.
    int AddColumn(const std::string& key, const std::string& header, UINT headerAlign = DT_LEFT,
                  int width = -1 /* the default, 100 */);
    int Columns() const { return static_cast<int>(cols_.size()); }
    int ColumnIndex(const std::string& key) const;  // 0 for an unknown key
    std::string ColumnKey(int col) const;
    int ColumnWidth(const std::string& key) const;
    void SetColumnWidth(const std::string& key, int width);

    // Rows.
    int Rows() const { return static_cast<int>(rows_.size()); }
    int AddRow();               // appends; returns its number (= Rows)
    void RemoveRow(int row);    // later rows move up
    void Clear();               // every row goes, columns stay, nothing selected
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);
    int DefaultRowHeight = 24;

    // Cells.
    void CellDetails(int row, int col, const std::string& text, UINT textAlign = DT_LEFT,
                     int iconIndex = -1, long backColor = -1, long foreColor = -1,
                     const Font* font = nullptr, int indent = 0, int extraIconIndex = -1,
                     long itemData = 0);
    std::string CellText(int row, int col) const;
    void SetCellText(int row, int col, const std::string& text);
    UINT CellTextAlign(int row, int col) const;
    void SetCellTextAlign(int row, int col, UINT flags);
    long CellItemData(int row, int col) const;
    void SetCellItemData(int row, int col, long value);
    int CellIcon(int row, int col) const;
    const GridCell& cell(int row, int col) const;

    // Sorting: stable; the selected row stays selected at its new place.
    GridSortObject& SortObject() { return sort_; }
    void Sort();

    // All rows with every cell datum, in a format of our own.
    bool SaveGridData(const std::string& file) const;
    bool LoadGridData(const std::string& file);  // replaces all rows; false on a bad file

    // Off: no painting at all until it is on again (then one repaint).
    bool Redraw() const { return redraw_; }
    void SetRedraw(bool on);
    // Switches redraw on again as SetRedraw(true) does, but repaints only
    // rows firstRow to lastRow (to the list's end when lastRow is 0) and the
    // scroll bar: for changes that moved no other row. The whole list when
    // it has scrolled since it was last painted through these two.
    void SetRedrawRows(int firstRow, int lastRow);

    // Selected row, 0 for none. Setting it raises no event.
    int SelectedRow() const;
    void SetSelectedRow(int row);
    // Scrolls as little as needed for the whole row to show (as far as it
    // fits); the rows' own heights count.
    void MakeRowVisible(int row);

    void SetImageList(HIMAGELIST himl) { himl_ = himl; Refresh(); }
    HIMAGELIST ImageList() const { return himl_; }

    HWND ListHwnd() const { return list_; }
    HWND HeaderHwnd() const { return header_; }
    void Refresh() override;

    // Events.
    std::function<void(int col)> ColumnClick;
    std::function<void(int row, int col)> SelectionChange;
    std::function<void(int keyCode, int shift, bool& doDefault)> KeyDown;

protected:
    void ApplyFont() override;

private:
    static LRESULT CALLBACK HostProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK ListProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT HostMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT ListMessage(HWND list, UINT msg, WPARAM wParam, LPARAM lParam);
    GridCell& at(int row, int col);
    const GridCell& at(int row, int col) const;
    void SyncList(int selectIndex);  // all list box items anew from rows_
    void SetListText(int index);     // one item's string from its row
    void InvalidateRow(int index);
    void Layout();
    void InsertHeaderItem(int index);  // header item from cols_[index]
    void DrawRow(const DRAWITEMSTRUCT& dis) const;
    bool OnHeaderNotify(const NMHDR& nm);
    std::vector<int> ColumnWidths() const;
    std::string NameText(int index) const;
    int ListHeight() const;  // the list box's client height
    int MaxTopRow() const;   // the lowest top row that leaves no gap below the last
    bool ResumeRedraw();     // the list box's redraw on again; false when the top row moved since the last time
    int paintedTop_ = -1;    // the top row when redraw last came back on

    struct Row {
        std::vector<GridCell> cells;
        int height = 0;  // 0: DefaultRowHeight
    };
    std::vector<GridColumn> cols_;
    std::vector<Row> rows_;
    GridSortObject sort_;
    bool redraw_ = true;
    HIMAGELIST himl_ = nullptr;
    HWND list_ = nullptr;
    HWND header_ = nullptr;
    WNDPROC listPrev_ = nullptr;
    int headerHeight_ = 0;
    HFONT gridFont_ = nullptr;  // ours; the list and header draw with it
};

}  // namespace ui
