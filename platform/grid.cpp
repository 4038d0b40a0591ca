#include "platform/grid.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "platform/runtime.h"

namespace ui {

namespace {

const char kHostClass[] = "SorvantaGrid";
const int kListId = 1;
const int kHeaderId = 2;
const int kMargin = 2;    // around the text and left of the icon
const int kIconTop = 4;   // icon offset from the row's top
const int kMaxItemHeight = 255;  // the list box's limit on Windows 9x

// Header layout of the data file; the number goes up when the layout changes.
const char kFileMagic[] = "SORVANTA-GRID";
const int kFileVersion = 1;

int ClampHeight(int h) { return h < 1 ? 1 : (h > kMaxItemHeight ? kMaxItemHeight : h); }

COLORREF CellColor(long value, int sysDefault)
{
    if (value == -1) return GetSysColor(sysDefault);
    return ResolveColor(static_cast<COLORREF>(value));
}

// Texts in the data file: printable ASCII as is, everything else as \xHH,
// so line breaks, tabs and code-page bytes come back unchanged.
void AppendEscaped(std::string& out, const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    for (unsigned char b : text) {
        if (b == '\\') {
            out += "\\\\";
        } else if (b < 0x20 || b >= 0x7F) {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else {
            out += static_cast<char>(b);
        }
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool Unescape(const char* p, const char* end, std::string& out)
{
    out.clear();
    while (p < end) {
        if (*p != '\\') {
            out += *p++;
            continue;
        }
        if (end - p >= 2 && p[1] == '\\') {
            out += '\\';
            p += 2;
        } else if (end - p >= 4 && p[1] == 'x' && HexDigit(p[2]) >= 0 && HexDigit(p[3]) >= 0) {
            out += static_cast<char>(HexDigit(p[2]) * 16 + HexDigit(p[3]));
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Reads one whitespace-delimited decimal number; p moves past it.
bool ReadLong(const char*& p, const char* end, long& value)
{
    while (p < end && *p == ' ') ++p;
    if (p >= end) return false;
    char buf[32];
    size_t n = 0;
    while (p < end && *p != ' ' && n + 1 < sizeof buf) buf[n++] = *p++;
    buf[n] = 0;
    if (n == 0 || (p < end && *p != ' ')) return false;
    char* stop = nullptr;
    long long v = std::strtoll(buf, &stop, 10);
    if (*stop != 0) return false;
    // Written from 32-bit signed or unsigned values; both fit in a long.
    if (v < -2147483648LL || v > 4294967295LL) return false;
    value = static_cast<long>(static_cast<unsigned long>(v & 0xFFFFFFFFLL));
    return true;
}

bool WholeFile(const std::string& file, std::string& data)
{
    HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    data.clear();
    char buf[65536];
    DWORD got = 0;
    bool ok = true;
    for (;;) {
        if (!ReadFile(h, buf, sizeof buf, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        data.append(buf, got);
    }
    CloseHandle(h);
    return ok;
}

}  // namespace

// ---------------------------------------------------------------------------

Grid::Grid(Form& f, std::string name, Control* container, int index)
    : Control(f, Kind::Grid, std::move(name), index, container)
{
    back_ = SystemColor(COLOR_WINDOW);
    fore_ = SystemColor(COLOR_WINDOWTEXT);
}

Grid::~Grid()
{
    // The windows must not call back into a half-destroyed grid.
    if (hwnd_ && IsWindow(hwnd_)) {
        SetWindowLongPtrA(hwnd_, 0, 0);
        if (list_ && IsWindow(list_) && listPrev_) {
            SetWindowLongPtrA(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listPrev_));
            SetWindowLongPtrA(list_, GWLP_USERDATA, 0);
        }
        DestroyWindow(hwnd_);
    }
    hwnd_ = nullptr;
    list_ = header_ = nullptr;
    if (gridFont_) DeleteObject(gridFont_);
}

void Grid::Create()
{
    if (hwnd_) return;
    static bool registered = false;
    if (!registered) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = HostProc;
        wc.hInstance = AppInstance();
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = kHostClass;
        wc.cbWndExtra = sizeof(LONG_PTR);  // the Grid
        registered = RegisterClassA(&wc) != 0;
        if (!registered) return;
    }
    CreateChildWindow(kHostClass, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, this);
    if (!hwnd_) return;
    HINSTANCE inst = AppInstance();
    header_ = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | WS_VISIBLE | HDS_BUTTONS | HDS_HORZ | HDS_FULLDRAG,
                              0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(kHeaderId), inst, nullptr);
    list_ = CreateWindowExA(0, "LISTBOX", "",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | LBS_OWNERDRAWVARIABLE |
                                LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                            0, 0, 0, 0, hwnd_, reinterpret_cast<HMENU>(kListId), inst, nullptr);
    if (list_) {
        SetWindowLongPtrA(list_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        listPrev_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc)));
    }
    ApplyFont();
    for (int i = 0; i < Columns(); ++i) InsertHeaderItem(i);
    Layout();
    if (!rows_.empty()) SyncList(-1);
    if (!redraw_) SetRedraw(false);
    if (!enabled_) {
        EnableWindow(header_, FALSE);
        EnableWindow(list_, FALSE);
    }
}

void Grid::Move(int left, int top, int width, int height)
{
    Control::Move(left, top, width, height);
    Layout();
}

void Grid::Layout()
{
    if (!hwnd_ || !header_ || !list_) return;
    RECT rc;
    GetClientRect(hwnd_, &rc);
    WINDOWPOS wp = {};
    HDLAYOUT hdl = {&rc, &wp};
    SendMessageA(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&hdl));
    headerHeight_ = wp.cy;
    SetWindowPos(header_, nullptr, wp.x, wp.y, wp.cx, wp.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(hwnd_, &client);
    int h = client.bottom - headerHeight_;
    MoveWindow(list_, 0, headerHeight_, client.right, h > 0 ? h : 0, redraw_);
}

void Grid::SetFont(const Font& font)
{
    Control::SetFont(font);
    ApplyFont();
}

void Grid::ApplyFont()
{
    if (!list_) return;
    HFONT f = font_.Create();
    if (!f) return;
    SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    SendMessageA(header_, WM_SETFONT, reinterpret_cast<WPARAM>(f), FALSE);
    if (gridFont_) DeleteObject(gridFont_);
    gridFont_ = f;
    Layout();  // the header's height follows its font
    Refresh();
}

void Grid::SetEnabled(bool v)
{
    Control::SetEnabled(v);
    if (header_) EnableWindow(header_, v);
    if (list_) EnableWindow(list_, v);
    Refresh();
}

void Grid::SetVisible(bool v) { Control::SetVisible(v); }

void Grid::Refresh()
{
    if (!hwnd_ || !redraw_) return;
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// --- columns ---------------------------------------------------------------

int Grid::AddColumn(const std::string& key, const std::string& header, UINT headerAlign, int width)
{
    GridColumn c;
    c.Key = key;
    c.Header = header;
    c.HeaderAlign = headerAlign;
    c.Width = width < 0 ? 100 : width;
    cols_.push_back(c);
    for (Row& r : rows_) r.cells.resize(cols_.size());
    InsertHeaderItem(Columns() - 1);
    if (cols_.size() == 1 && list_) {
        // Column 1 gives the list box its item strings.
        for (int i = 0; i < Rows(); ++i) SetListText(i);
    }
    if (list_ && redraw_) InvalidateRect(list_, nullptr, TRUE);
    return Columns();
}

void Grid::InsertHeaderItem(int index)
{
    if (!header_) return;
    const GridColumn& c = cols_[index];
    HDITEMA hdi = {};
    hdi.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
    hdi.pszText = const_cast<char*>(c.Header.c_str());
    hdi.cxy = c.Width;
    hdi.fmt = HDF_STRING | ((c.HeaderAlign & DT_RIGHT)    ? HDF_RIGHT
                            : (c.HeaderAlign & DT_CENTER) ? HDF_CENTER
                                                          : HDF_LEFT);
    SendMessageA(header_, HDM_INSERTITEMA, index, reinterpret_cast<LPARAM>(&hdi));
}

int Grid::ColumnIndex(const std::string& key) const
{
    for (size_t i = 0; i < cols_.size(); ++i)
        if (cols_[i].Key == key) return static_cast<int>(i) + 1;
    return 0;
}

std::string Grid::ColumnKey(int col) const
{
    if (col < 1 || col > Columns()) return "";
    return cols_[col - 1].Key;
}

int Grid::ColumnWidth(const std::string& key) const
{
    int c = ColumnIndex(key);
    return c ? cols_[c - 1].Width : 0;
}

void Grid::SetColumnWidth(const std::string& key, int width)
{
    int c = ColumnIndex(key);
    if (!c) return;
    if (width < 0) width = 0;
    cols_[c - 1].Width = width;
    if (header_) {
        HDITEMA hdi = {};
        hdi.mask = HDI_WIDTH;
        hdi.cxy = width;
        SendMessageA(header_, HDM_SETITEMA, c - 1, reinterpret_cast<LPARAM>(&hdi));
    }
    if (list_ && redraw_) InvalidateRect(list_, nullptr, TRUE);
}

std::vector<int> Grid::ColumnWidths() const
{
    std::vector<int> w;
    w.reserve(cols_.size());
    for (const GridColumn& c : cols_) w.push_back(c.Width);
    return w;
}

// --- rows ------------------------------------------------------------------

std::string Grid::NameText(int index) const
{
    const Row& r = rows_[index];
    return r.cells.empty() ? std::string() : r.cells[0].Text;
}

int Grid::AddRow()
{
    Row r;
    r.cells.resize(cols_.size());
    r.height = ClampHeight(DefaultRowHeight);
    rows_.push_back(std::move(r));
    if (list_) SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(""));
    return Rows();
}

void Grid::RemoveRow(int row)
{
    if (row < 1 || row > Rows()) throw GridError("grid row " + std::to_string(row) + " does not exist");
    rows_.erase(rows_.begin() + (row - 1));
    if (list_) SendMessageA(list_, LB_DELETESTRING, row - 1, 0);
}

void Grid::Clear()
{
    rows_.clear();
    if (list_) SendMessageA(list_, LB_RESETCONTENT, 0, 0);
}

int Grid::RowHeight(int row) const
{
    if (row < 1 || row > Rows()) throw GridError("grid row " + std::to_string(row) + " does not exist");
    int h = rows_[row - 1].height;
    return h ? h : DefaultRowHeight;
}

void Grid::SetRowHeight(int row, int height)
{
    if (row < 1 || row > Rows()) throw GridError("grid row " + std::to_string(row) + " does not exist");
    height = ClampHeight(height);
    if (rows_[row - 1].height == height) return;
    rows_[row - 1].height = height;
    if (list_) SendMessageA(list_, LB_SETITEMHEIGHT, row - 1, MAKELPARAM(height, 0));
}

// The list box cannot change an item's string in place: the item is made
// anew at its index, with its selection and the list's scroll position.
void Grid::SetListText(int index)
{
    if (!list_) return;
    int sel = static_cast<int>(SendMessageA(list_, LB_GETCURSEL, 0, 0));
    int top = static_cast<int>(SendMessageA(list_, LB_GETTOPINDEX, 0, 0));
    std::string text = NameText(index);
    SendMessageA(list_, LB_DELETESTRING, index, 0);
    SendMessageA(list_, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text.c_str()));
    // Removing an item above the selection can leave the caret one row off,
    // and the keys act on the caret. A single-selection list box takes its
    // caret only with the selection.
    if (sel == index || (sel >= 0 && SendMessageA(list_, LB_GETCARETINDEX, 0, 0) != sel))
        SendMessageA(list_, LB_SETCURSEL, sel, 0);
    if (SendMessageA(list_, LB_GETTOPINDEX, 0, 0) != top) SendMessageA(list_, LB_SETTOPINDEX, top, 0);
}

void Grid::SyncList(int selectIndex)
{
    if (!list_) return;
    int top = static_cast<int>(SendMessageA(list_, LB_GETTOPINDEX, 0, 0));
    if (redraw_) SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list_, LB_RESETCONTENT, 0, 0);
    size_t bytes = 0;
    for (int i = 0; i < Rows(); ++i) bytes += NameText(i).size() + 1;
    SendMessageA(list_, LB_INITSTORAGE, rows_.size(), bytes);
    for (int i = 0; i < Rows(); ++i)
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(NameText(i).c_str()));
    if (top > 0 && top < Rows()) SendMessageA(list_, LB_SETTOPINDEX, top, 0);
    if (selectIndex >= 0) SendMessageA(list_, LB_SETCURSEL, selectIndex, 0);
    if (redraw_) {
        SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, TRUE);
    }
}

void Grid::InvalidateRow(int index)
{
    if (!list_ || !redraw_) return;
    RECT rc;
    if (SendMessageA(list_, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc)) != LB_ERR)
        InvalidateRect(list_, &rc, FALSE);
}

// --- cells -----------------------------------------------------------------

GridCell& Grid::at(int row, int col)
{
    return const_cast<GridCell&>(static_cast<const Grid*>(this)->at(row, col));
}

const GridCell& Grid::at(int row, int col) const
{
    if (row < 1 || row > Rows())
        throw GridError("grid row " + std::to_string(row) + " does not exist (rows: " +
                        std::to_string(Rows()) + ")");
    if (col < 1 || col > Columns())
        throw GridError("grid column " + std::to_string(col) + " does not exist");
    return rows_[row - 1].cells[col - 1];
}

const GridCell& Grid::cell(int row, int col) const { return at(row, col); }

void Grid::CellDetails(int row, int col, const std::string& text, UINT textAlign, int iconIndex,
                       long backColor, long foreColor, const Font* /*font*/, int indent,
                       int extraIconIndex, long itemData)
{
    // Cells draw in the grid's font; no caller gives a cell one of its own.
    GridCell& c = at(row, col);
    bool nameChanged = col == 1 && c.Text != text;
    c.Text = text;
    c.TextAlign = textAlign;
    c.IconIndex = iconIndex;
    c.BackColor = backColor;
    c.ForeColor = foreColor;
    c.Indent = indent;
    c.ExtraIconIndex = extraIconIndex;
    c.ItemData = itemData;
    if (nameChanged) SetListText(row - 1);
    InvalidateRow(row - 1);
}

std::string Grid::CellText(int row, int col) const { return at(row, col).Text; }

void Grid::SetCellText(int row, int col, const std::string& text)
{
    GridCell& c = at(row, col);
    if (c.Text == text) return;
    c.Text = text;
    if (col == 1) SetListText(row - 1);
    InvalidateRow(row - 1);
}

UINT Grid::CellTextAlign(int row, int col) const { return at(row, col).TextAlign; }

void Grid::SetCellTextAlign(int row, int col, UINT flags)
{
    at(row, col).TextAlign = flags;
    InvalidateRow(row - 1);
}

long Grid::CellItemData(int row, int col) const { return at(row, col).ItemData; }

void Grid::SetCellItemData(int row, int col, long value) { at(row, col).ItemData = value; }

int Grid::CellIcon(int row, int col) const { return at(row, col).IconIndex; }

// --- sorting ---------------------------------------------------------------

void Grid::Sort()
{
    int col = sort_.Column;
    if (col < 1 || col > Columns() || rows_.size() < 2) return;
    const size_t ci = static_cast<size_t>(col - 1);
    const bool byValue = sort_.Type == CCLSortItemData;
    const bool descending = sort_.Order == CCLOrderDescending;
    auto less = [&](int a, int b) {
        const GridCell& x = rows_[a].cells[ci];
        const GridCell& y = rows_[b].cells[ci];
        if (byValue) return x.ItemData < y.ItemData;
        return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, x.Text.c_str(),
                              static_cast<int>(x.Text.size()), y.Text.c_str(),
                              static_cast<int>(y.Text.size())) == CSTR_LESS_THAN;
    };
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
    int oldSel = SelectedRow() - 1;
    int newSel = -1;
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] == oldSel) newSel = static_cast<int>(i);
        sorted.push_back(std::move(rows_[order[i]]));
    }
    rows_ = std::move(sorted);
    SyncList(newSel);
}

// --- saving and loading ----------------------------------------------------
//
// SORVANTA-GRID 1
// rows <n> cells <m>
// row <height>
// cell <align> <icon> <back> <fore> <indent> <extra icon> <item data> <text>
// ... m cell lines per row ...
// end

bool Grid::SaveGridData(const std::string& file) const
{
    size_t cells = cols_.size();
    std::string out;
    out.reserve(64 + rows_.size() * (16 + cells * 64));
    char line[160];
    std::snprintf(line, sizeof line, "%s %d\r\nrows %u cells %u\r\n", kFileMagic, kFileVersion,
                  static_cast<unsigned>(rows_.size()), static_cast<unsigned>(cells));
    out += line;
    for (const Row& r : rows_) {
        std::snprintf(line, sizeof line, "row %d\r\n", r.height);
        out += line;
        for (size_t c = 0; c < cells; ++c) {
            GridCell d = c < r.cells.size() ? r.cells[c] : GridCell();
            std::snprintf(line, sizeof line, "cell %lu %d %ld %ld %d %d %ld ",
                          static_cast<unsigned long>(d.TextAlign), d.IconIndex, d.BackColor,
                          d.ForeColor, d.Indent, d.ExtraIconIndex, d.ItemData);
            out += line;
            AppendEscaped(out, d.Text);
            out += "\r\n";
        }
    }
    out += "end\r\n";

    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(h, out.data(), static_cast<DWORD>(out.size()), &written, nullptr) &&
              written == out.size();
    ok = CloseHandle(h) && ok;
    return ok;
}

// A file that is missing, foreign, of another version or cut short leaves
// the rows as they were.
bool Grid::LoadGridData(const std::string& file)
{
    std::string data;
    if (!WholeFile(file, data)) return false;
    const char* p = data.data();
    const char* end = p + data.size();
    auto nextLine = [&](const char*& b, const char*& e) {
        if (p >= end) return false;
        b = p;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', end - p));
        e = nl ? nl : end;
        p = nl ? nl + 1 : end;
        if (e > b && e[-1] == '\r') --e;
        return true;
    };
    auto word = [](const char*& b, const char* e, const char* w) {
        while (b < e && *b == ' ') ++b;
        size_t n = std::strlen(w);
        if (static_cast<size_t>(e - b) < n || std::memcmp(b, w, n) != 0) return false;
        b += n;
        return b == e || *b == ' ';
    };
    const char *b, *e;
    long v = 0, rowCount = 0, cellCount = 0;
    if (!nextLine(b, e) || !word(b, e, kFileMagic) || !ReadLong(b, e, v) || v != kFileVersion || b != e)
        return false;
    if (!nextLine(b, e) || !word(b, e, "rows") || !ReadLong(b, e, rowCount) || !word(b, e, "cells") ||
        !ReadLong(b, e, cellCount) || b != e || rowCount < 0 || cellCount < 0 || cellCount > 1000)
        return false;
    // Each row takes at least a line; a count beyond the file's size is not ours.
    if (static_cast<unsigned long>(rowCount) > data.size() / 5) return false;
    std::vector<Row> rows;
    rows.reserve(rowCount);
    for (long r = 0; r < rowCount; ++r) {
        Row row;
        long height = 0;
        if (!nextLine(b, e) || !word(b, e, "row") || !ReadLong(b, e, height) || b != e) return false;
        row.height = ClampHeight(height);
        row.cells.resize(cols_.size());
        for (long c = 0; c < cellCount; ++c) {
            GridCell d;
            long align, icon, back, fore, indent, extra, item;
            if (!nextLine(b, e) || !word(b, e, "cell") || !ReadLong(b, e, align) || !ReadLong(b, e, icon) ||
                !ReadLong(b, e, back) || !ReadLong(b, e, fore) || !ReadLong(b, e, indent) ||
                !ReadLong(b, e, extra) || !ReadLong(b, e, item) || b == e || *b != ' ' ||
                !Unescape(b + 1, e, d.Text))
                return false;
            d.TextAlign = static_cast<UINT>(align);
            d.IconIndex = static_cast<int>(icon);
            d.BackColor = back;
            d.ForeColor = fore;
            d.Indent = static_cast<int>(indent);
            d.ExtraIconIndex = static_cast<int>(extra);
            d.ItemData = item;
            if (static_cast<size_t>(c) < row.cells.size()) row.cells[c] = std::move(d);
        }
        rows.push_back(std::move(row));
    }
    if (!nextLine(b, e) || !word(b, e, "end") || b != e) return false;
    rows_ = std::move(rows);
    SyncList(-1);
    return true;
}

// --- redraw and selection --------------------------------------------------

void Grid::SetRedraw(bool on)
{
    redraw_ = on;
    if (!list_) return;
    if (!on) {
        SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
        DefWindowProcA(list_, WM_SETREDRAW, FALSE, 0);
        return;
    }
    ResumeRedraw();
    // The header keeps painting: the rows change, never the columns, and a
    // header without redraw leaves its place unpainted.
    InvalidateRect(header_, nullptr, TRUE);
    RedrawWindow(list_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// Wine's list box keeps itself visible while its redraw is off and still
// invalidates itself on LB_RESETCONTENT; the default handling hides it from
// painting as Windows does. Switched on, the list box sets its scroll bar
// (drawing it there at once costs as much as a whole repaint) and its top
// row is put back while it is still hidden; the frame is painted with the
// rest. True when the top row is where it was.
bool Grid::ResumeRedraw()
{
    // Wine's list box moves its top row when redraw comes back on, counting
    // its page in the font's item height instead of the rows' own heights.
    const int top = static_cast<int>(SendMessageA(list_, LB_GETTOPINDEX, 0, 0));
    SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    const int wanted = std::min(top, MaxTopRow() - 1);
    if (Rows() > 0 && SendMessageA(list_, LB_GETTOPINDEX, 0, 0) != wanted)
        SendMessageA(list_, LB_SETTOPINDEX, wanted, 0);
    DefWindowProcA(list_, WM_SETREDRAW, TRUE, 0);
    const int now = static_cast<int>(SendMessageA(list_, LB_GETTOPINDEX, 0, 0));
    const bool same = now == top && top == paintedTop_;
    paintedTop_ = now;
    return same;
}

void Grid::SetRedrawRows(int firstRow, int lastRow)
{
    redraw_ = true;
    if (!list_) return;
    RECT client, first, last;
    GetClientRect(list_, &client);
    // Scrolled since the last paint, every row has moved.
    if (!ResumeRedraw() ||
        SendMessageA(list_, LB_GETITEMRECT, firstRow - 1, reinterpret_cast<LPARAM>(&first)) == LB_ERR) {
        RedrawWindow(list_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        return;
    }
    RECT rc = client;
    if (first.top > rc.top) rc.top = first.top;
    if (lastRow >= 1 &&
        SendMessageA(list_, LB_GETITEMRECT, lastRow - 1, reinterpret_cast<LPARAM>(&last)) != LB_ERR &&
        last.bottom < rc.bottom)
        rc.bottom = last.bottom;
    if (rc.bottom > rc.top) InvalidateRect(list_, &rc, TRUE);
    // The scroll bar alone: an empty region keeps the rows out.
    if (HRGN none = CreateRectRgn(0, 0, 0, 0)) {
        RedrawWindow(list_, nullptr, none, RDW_INVALIDATE | RDW_FRAME);
        DeleteObject(none);
    }
}

int Grid::ListHeight() const
{
    RECT rc = {};
    if (list_) GetClientRect(list_, &rc);
    return rc.bottom;
}

int Grid::MaxTopRow() const
{
    // The lowest top row that still fills the list to its bottom.
    int row = Rows();
    if (row < 1) return 1;
    int room = ListHeight() - RowHeight(row);
    while (row > 1 && room >= RowHeight(row - 1)) room -= RowHeight(--row);
    return row;
}

void Grid::MakeRowVisible(int row)
{
    if (!list_ || row < 1 || row > Rows()) return;
    const int top = static_cast<int>(SendMessageA(list_, LB_GETTOPINDEX, 0, 0)) + 1;
    int wanted = top;
    if (row < top) {
        wanted = row;
    } else {
        // The fewest rows scrolled away for the whole of this row to show.
        int used = 0;
        for (int r = top; r <= row; ++r) used += RowHeight(r);
        const int room = ListHeight();
        while (used > room && wanted < row) used -= RowHeight(wanted++);
    }
    if (wanted != top) SendMessageA(list_, LB_SETTOPINDEX, wanted - 1, 0);
}

int Grid::SelectedRow() const
{
    if (!list_) return 0;
    LRESULT i = SendMessageA(list_, LB_GETCURSEL, 0, 0);
    return i == LB_ERR ? 0 : static_cast<int>(i) + 1;
}

void Grid::SetSelectedRow(int row)
{
    if (row < 0 || row > Rows()) throw GridError("grid row " + std::to_string(row) + " does not exist");
    if (list_) SendMessageA(list_, LB_SETCURSEL, row - 1, 0);
}

// --- window procedures -----------------------------------------------------

LRESULT CALLBACK Grid::HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE) {
        auto cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto grid = static_cast<Grid*>(cs->lpCreateParams);
        SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(grid));
        if (grid) grid->hwnd_ = hwnd;  // before CreateWindowEx returns
    }
    auto self = reinterpret_cast<Grid*>(GetWindowLongPtrA(hwnd, 0));
    if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return self->HostMessage(msg, wParam, lParam);
}

LRESULT Grid::HostMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_SIZE:
        Layout();
        return 0;
    case WM_ERASEBKGND: {
        // The header and the list cover the window; this shows only while
        // they are being moved.
        RECT rc;
        GetClientRect(hwnd_, &rc);
        FillRect(reinterpret_cast<HDC>(wParam), &rc, GetSysColorBrush(COLOR_WINDOW));
        return 1;
    }
    case WM_SETFOCUS:
        if (list_) ::SetFocus(list_);
        return 0;
    case WM_MEASUREITEM: {
        auto mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (mis->CtlType != ODT_LISTBOX) break;
        int i = static_cast<int>(mis->itemID);
        mis->itemHeight = (i >= 0 && i < Rows()) ? rows_[i].height : ClampHeight(DefaultRowHeight);
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (dis->CtlType != ODT_LISTBOX) break;
        DrawRow(*dis);
        return TRUE;
    }
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lParam) == list_ && list_) {
            switch (HIWORD(wParam)) {
            case LBN_SELCHANGE:
                if (SelectionChange) SelectionChange(SelectedRow(), 1);
                return 0;
            case LBN_SETFOCUS:
            case LBN_KILLFOCUS:
                // The selected row changes between highlight and grey.
                if (SelectedRow()) InvalidateRow(SelectedRow() - 1);
                return 0;
            }
        }
        break;
    case WM_NOTIFY: {
        auto nm = reinterpret_cast<const NMHDR*>(lParam);
        if (nm && nm->hwndFrom == header_ && header_ && OnHeaderNotify(*nm)) return 0;
        break;
    }
    case WM_DESTROY:
        list_ = header_ = nullptr;
        break;
    }
    return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

bool Grid::OnHeaderNotify(const NMHDR& nm)
{
    const NMHEADERA& h = reinterpret_cast<const NMHEADERA&>(nm);
    switch (nm.code) {
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW:
        if (h.iItem >= 0 && h.iItem < Columns() && ColumnClick) ColumnClick(h.iItem + 1);
        return true;
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW:
    case HDN_TRACKA:
    case HDN_TRACKW:
    case HDN_ENDTRACKA:
    case HDN_ENDTRACKW:
        if (h.pitem && (h.pitem->mask & HDI_WIDTH) && h.iItem >= 0 && h.iItem < Columns()) {
            int w = h.pitem->cxy < 0 ? 0 : h.pitem->cxy;
            if (cols_[h.iItem].Width != w) {
                cols_[h.iItem].Width = w;
                if (list_ && redraw_) InvalidateRect(list_, nullptr, FALSE);
            }
        }
        return false;
    }
    return false;
}

LRESULT CALLBACK Grid::ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto self = reinterpret_cast<Grid*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!self || !self->listPrev_) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return self->ListMessage(hwnd, msg, wParam, lParam);
}

LRESULT Grid::ListMessage(HWND list, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC prev = listPrev_;
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (KeyDown) {
            int shift = (GetKeyState(VK_SHIFT) < 0 ? vbShiftMask : 0) |
                        (GetKeyState(VK_CONTROL) < 0 ? vbCtrlMask : 0) |
                        (GetKeyState(VK_MENU) < 0 ? vbAltMask : 0);
            bool doDefault = true;
            KeyDown(static_cast<int>(wParam), shift, doDefault);
            if (!doDefault) return 0;
            // The handler may have destroyed the list (the grid closing).
            if (!IsWindow(list)) return 0;
        }
        break;
    case WM_GETDLGCODE:
        return CallWindowProcA(prev, list, msg, wParam, lParam) | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_NCDESTROY:
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(prev));
        SetWindowLongPtrA(list, GWLP_USERDATA, 0);
        listPrev_ = nullptr;
        return CallWindowProcA(prev, list, msg, wParam, lParam);
    }
    return CallWindowProcA(prev, list, msg, wParam, lParam);
}

// --- drawing ---------------------------------------------------------------

void Grid::DrawRow(const DRAWITEMSTRUCT& dis) const
{
    HDC dc = dis.hDC;
    if (dis.itemID == static_cast<UINT>(-1)) {
        // An empty list shows where the focus is.
        if (dis.itemState & ODS_FOCUS) DrawFocusRect(dc, &dis.rcItem);
        return;
    }
    int index = static_cast<int>(dis.itemID);
    if (index < 0 || index >= Rows()) return;
    const Row& row = rows_[index];
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;
    const bool focused = GetFocus() == list_;
    const bool disabled = !enabled_ || !IsWindowEnabled(list_);
    const COLORREF selBack = GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
    const COLORREF selText = GetSysColor(focused ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
    const COLORREF rowBack = selected ? selBack : GetSysColor(COLOR_WINDOW);

    HGDIOBJ oldFont = gridFont_ ? SelectObject(dc, gridFont_) : nullptr;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    int iconW = 16, iconH = 16;
    if (himl_) ImageList_GetIconSize(himl_, &iconW, &iconH);

    const RECT& rc = dis.rcItem;
    const std::vector<int> widths = ColumnWidths();
    // Cells are drawn left to right, each over its own background, so what
    // spills from one cell is covered by the next.
    int first = gridlayout::ColumnAt(widths, 0);
    for (int c = first ? first : 1; c <= Columns(); ++c) {
        RECT cellRc = {rc.left + gridlayout::ColumnLeft(widths, c), rc.top,
                       rc.left + gridlayout::ColumnLeft(widths, c + 1), rc.bottom};
        if (cellRc.left >= rc.right) break;
        if (cellRc.right <= cellRc.left) continue;
        const GridCell& cell = row.cells[c - 1];
        COLORREF back = selected ? selBack : CellColor(cell.BackColor, COLOR_WINDOW);
        HBRUSH br = CreateSolidBrush(back);
        FillRect(dc, &cellRc, br);
        DeleteObject(br);
        int x = cellRc.left + kMargin + cell.Indent;
        if (himl_ && cell.IconIndex >= 0) {
            ImageList_Draw(himl_, cell.IconIndex, dc, x, cellRc.top + kIconTop, ILD_TRANSPARENT);
            x += iconW + kMargin;
        }
        if (himl_ && cell.ExtraIconIndex >= 0) {
            ImageList_Draw(himl_, cell.ExtraIconIndex, dc, x, cellRc.top + kIconTop, ILD_TRANSPARENT);
            x += iconW + kMargin;
        }
        if (!cell.Text.empty()) {
            COLORREF fore = disabled   ? GetSysColor(COLOR_GRAYTEXT)
                            : selected ? selText
                                       : CellColor(cell.ForeColor, COLOR_WINDOWTEXT);
            SetTextColor(dc, fore);
            RECT tr = {x, cellRc.top + kMargin, cellRc.right - kMargin, cellRc.bottom - kMargin};
            if (tr.right > tr.left)
                DrawTextA(dc, cell.Text.c_str(), static_cast<int>(cell.Text.size()), &tr,
                          cell.TextAlign | DT_NOPREFIX);
        }
    }
    RECT rest = rc;
    rest.left = rc.left + gridlayout::ColumnLeft(widths, Columns() + 1);
    if (rest.left < rest.right) {
        HBRUSH br = CreateSolidBrush(rowBack);
        FillRect(dc, &rest, br);
        DeleteObject(br);
    }
    if (selected && focused && (dis.itemState & ODS_FOCUS)) DrawFocusRect(dc, &rc);

    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
    if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace ui
