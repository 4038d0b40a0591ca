// The main window's start-up: the controls as designed, their localised
// texts and fonts, pictures, icons, links, columns, and a window that is
// visible before the first list is built.
#include <doctest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "mainwindow_support.h"

namespace {

// Creates the main window in this process and compares its controls, pictures and texts with the
// design, reading some of them back through Win32. Each case calls mw::Clean first, and most then
// take a window that mw::Window has fully initialised. Two cases need to act earlier: the font
// case adds labels before Create and sets the list's font before Form_Init, and the last case
// starts a timer before Form_Init. That timer's callback takes no context pointer, so g_watched
// hands it the window and g_seen collects its samples.
SIZE BitmapSize(HBITMAP bmp)
{
    // Zeroed, so a null or invalid handle yields a size of 0 by 0.
    BITMAP bm = {};
    GetObjectA(bmp, sizeof bm, &bm);
    return SIZE{bm.bmWidth, bm.bmHeight};
}

// GetIconInfo hands out copies of both bitmaps, which the caller must delete; the icon itself is
// left alone. A monochrome icon has no colour bitmap, so its width comes from the mask. A failed
// call gives 0, which matches no expected width.
int IconWidth(HICON icon)
{
    ICONINFO ii = {};
    if (!GetIconInfo(icon, &ii)) return 0;
    const int w = BitmapSize(ii.hbmColor ? ii.hbmColor : ii.hbmMask).cx;
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
    return w;
}

// The index counts header items from 0, while the grid counts its columns from 1. The buffer
// starts zeroed, so a failed request returns an empty text.
std::string HeaderText(HWND header, int index, int* format)
{
    char buf[256] = {};
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    SendMessageA(header, HDM_GETITEMA, index, reinterpret_cast<LPARAM>(&item));
    *format = item.fmt;
    return buf;
}

// What a timer saw whenever start-up let messages through.
struct Seen {
    bool visible;
    // Stands at -667 until the first scan has run; an empty list then makes it 0.
    long wasTotal;
    int columns;
    std::string caption;
    std::string band1;
};
// Watch dereferences this unchecked, so it must point to a live window for as long as the timer
// runs.
frmAppWiz* g_watched = nullptr;
std::vector<Seen> g_seen;

// Runs on the test's own thread when a message loop dispatches the timer message, so it samples
// the window in the middle of Form_Init and needs no locking. If start-up pumped no messages, it
// would record nothing.
void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD)
{
    frmAppWiz& w = *g_watched;
    g_seen.push_back({w.Hwnd() && IsWindowVisible(w.Hwnd()) != FALSE, w.WasTotal, w.sGrid->Columns(),
                      w.Caption(), w.TopButtons[1].Caption});
}

}  // namespace

TEST_CASE("the controls stand in their designed order and containers")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    // Index -1 marks a control that belongs to no control array, and an empty container name marks
    // one that stands directly on the window. The rows are in the order Controls() returns, so a
    // control added to the window needs its row at the matching place.
    struct Item {
        const char* name;
        int index;
        const char* container;
    } want[] = {
        {"tmrButtFix", -1, ""},     {"picDraw", -1, ""},         {"imgSearch", -1, "picDraw"},
        {"lblSearch", -1, "picDraw"}, {"shpSearch", -1, "picDraw"}, {"picColor", -1, ""},
        {"tmrChange", -1, ""},      {"tmrInst", -1, ""},         {"txtSearch", -1, ""},
        {"detPane", -1, ""},        {"cmdCleanup", -1, "detPane"}, {"cmdFinish", -1, "detPane"},
        {"txtPaneLink", 3, "detPane"}, {"txtPaneLink", 2, "detPane"}, {"txtPaneLink", 1, "detPane"},
        {"chkSystem", -1, "detPane"}, {"cmdRemove", -1, "detPane"}, {"cmdChange", -1, "detPane"},
        {"cmdChangeRemove", -1, "detPane"}, {"txtPaneLink", 0, "detPane"}, {"lblDisplayName", -1, "detPane"},
        {"chkSystem2", -1, "detPane"}, {"imgPhone", -1, "detPane"}, {"lblHelper", -1, "detPane"},
        {"lineOpt", -1, "detPane"}, {"imgLine", -1, "detPane"}, {"sGrid", -1, ""},
        {"lblSuck", -1, ""},
    };
    const auto& controls = w.Controls();
    // The loop indexes want by position, so a differing count has to stop the case here.
    REQUIRE(controls.size() == sizeof want / sizeof want[0]);
    for (size_t i = 0; i < controls.size(); ++i) {
        CAPTURE(i);
        CHECK(controls[i]->Name() == want[i].name);
        CHECK(controls[i]->Index() == want[i].index);
        const ui::Control* box = controls[i]->Container();
        CHECK((box ? box->Name() : std::string()) == want[i].container);
    }
    // The links were added in the order 3, 2, 1, 0, yet a lookup by index has to agree with the
    // array.
    for (int i = 0; i < 4; ++i) CHECK(w.FindControl("txtPaneLink", i) == w.txtPaneLink[i]);

    // tmrButtFix is the one timer that runs from the start; the other two have their intervals set
    // but stay off.
    CHECK(w.tmrButtFix->Interval() == 150);
    CHECK(w.tmrButtFix->Enabled());
    CHECK(w.tmrChange->Interval() == 600);
    CHECK_FALSE(w.tmrChange->Enabled());
    CHECK(w.tmrInst->Interval() == 500);
    CHECK_FALSE(w.tmrInst->Enabled());
    CHECK(w.detPane->BackColor() == RGB(237, 252, 255));
    CHECK(w.txtSearch->BackColor() == RGB(255, 255, 255));
    CHECK_FALSE(w.txtSearch->Border);
    CHECK_FALSE(w.picDraw->Visible());
    CHECK_FALSE(w.picColor->Visible());
    CHECK_FALSE(w.lblSuck->Visible());
    CHECK(w.picColor->Width() == 5);
    CHECK(w.picColor->Height() == 5);
}

TEST_CASE("start-up localises texts and fonts, the list's own font aside")
{
    mw::Clean();
    // Built by hand because mw::Window calls Create in its constructor, and the probe labels have
    // to be added before that.
    auto form = std::make_unique<frmAppWiz>();
    frmAppWiz& w = *form;
    w.QuitOnClose = false;
    // Probes of the "#" convention, walked like the designed controls.
    ui::Label& bare = w.Add<ui::Label>("lblProbeBare");
    bare.SetText("#");
    ui::Label& unknown = w.Add<ui::Label>("lblProbeUnknown");
    unknown.SetText("#9999");
    ui::Label& known = w.Add<ui::Label>("lblProbeKnown");
    known.SetText("#27");
    ui::Label& plain = w.Add<ui::Label>("lblProbePlain");
    plain.SetText("27");
    REQUIRE(w.Create());
    ui::Font listFont;
    listFont.Name = "Courier New";
    listFont.Size = 12;
    // Set before Form_Init and unlike Tahoma 8.25 in both face and size, so the start-up walk over
    // the fonts would show if it touched the list.
    w.sGrid->SetFont(listFont);
    w.Form_Init();

    // A mark followed by an id is replaced by that text, so "#27" becomes Localized(27). A bare
    // mark and the unknown id 9999 both end up empty, and "27" without the mark is kept literally.
    CHECK(bare.Text().empty());
    CHECK(unknown.Text().empty());
    CHECK(known.Text() == w.Localized(27));
    CHECK(plain.Text() == "27");
    CHECK(w.Localized(0).empty());
    CHECK(w.Localized(9999).empty());

    CHECK(w.Caption() == w.Localized(5));
    struct Text {
        ui::Control* c;
        long id;
    } texts[] = {{w.cmdCleanup, 56}, {w.cmdFinish, 55}, {w.chkSystem, 20},     {w.cmdRemove, 27},
                 {w.cmdChange, 26},  {w.cmdChangeRemove, 28}, {w.chkSystem2, 21}, {w.txtPaneLink[1], 22},
                 {w.txtPaneLink[2], 23}, {w.txtPaneLink[3], 24}};
    for (const Text& t : texts) {
        CAPTURE(t.id);
        CHECK(t.c->Text() == w.Localized(t.id));
        // Needed besides the comparison: if an id had no text, both sides would be empty and still
        // equal.
        CHECK_FALSE(t.c->Text().empty());
    }
    CHECK(w.txtPaneLink[0]->Text().empty());

    // Taken from the window's font and not written as a constant, because the character set
    // depends on the system's locale.
    const int charset = w.GetFont().Charset;
    for (ui::Control* c : w.Controls()) {
        if (!c->HasFont() || c == w.sGrid) continue;
        CAPTURE(c->Name());
        CHECK(c->GetFont().Name == "Tahoma");
        CHECK(c->GetFont().Charset == charset);
        // Just the display name is larger, 9.75 points and bold. lblSuck is bold too, but at the
        // ordinary 8.25.
        const bool big = c == w.lblDisplayName;
        CHECK(c->GetFont().Size == doctest::Approx(big ? 9.75 : 8.25));
        // The band's canvas turns bold when it paints its captions.
        if (c != w.picDraw) CHECK(c->GetFont().Bold == (big || c == w.lblSuck));
    }
    CHECK(w.sGrid->GetFont().Name == "Courier New");
    CHECK(w.sGrid->GetFont().Size == doctest::Approx(12));
}

TEST_CASE("start-up loads the pictures, icons, links and columns")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;

    REQUIRE(w.PaneHeaderPicture != nullptr);
    CHECK(BitmapSize(w.PaneHeaderPicture).cx == 50);
    CHECK(BitmapSize(w.PaneHeaderPicture).cy == 67);
    REQUIRE(w.TopBandPicture != nullptr);
    CHECK(BitmapSize(w.TopBandPicture).cx == 208);
    CHECK(BitmapSize(w.TopBandPicture).cy == 1);
    CHECK(w.imgSearch->Width() == 16);
    CHECK(w.imgSearch->Height() == 19);
    // Nine base images, and no program was listed.
    CHECK(w.Imgl.ImageCount() == 9);
    CHECK(w.Imgl.IconSizeX() == 16);
    CHECK(w.ImglTop.IconSizeX() == 24);

    // The window keeps ownership of icons returned by WM_GETICON, so they are not destroyed here.
    HICON small = reinterpret_cast<HICON>(SendMessageA(w.Hwnd(), WM_GETICON, ICON_SMALL, 0));
    HICON big = reinterpret_cast<HICON>(SendMessageA(w.Hwnd(), WM_GETICON, ICON_BIG, 0));
    REQUIRE(small != nullptr);
    REQUIRE(big != nullptr);
    CHECK(IconWidth(small) == 16);
    CHECK(IconWidth(big) == 32);

    // A system cursor is shared: loading it again gives the same handle, which is why handles can
    // be compared below, and it must not be destroyed.
    const HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    REQUIRE(hand != nullptr);
    const char* tops[] = {"56", "80", "98", "128"};
    for (int i = 0; i < 4; ++i) {
        CAPTURE(i);
        ui::TextBox& link = *w.txtPaneLink[i];
        CHECK(link.Tag == tops[i]);
        // These text boxes act as links: read-only stops editing, and without WS_TABSTOP the Tab
        // key passes them by.
        CHECK((GetWindowLongA(link.Hwnd(), GWL_STYLE) & ES_READONLY) != 0);
        CHECK((GetWindowLongA(link.Hwnd(), GWL_STYLE) & WS_TABSTOP) == 0);
        CHECK(link.MouseCursor() == hand);
    }
    CHECK(w.imgPhone->MouseCursor() == hand);

    CHECK(w.sGrid->ImageList() == w.Imgl.hIml());
    REQUIRE(w.sGrid->Columns() == 2);
    CHECK(w.sGrid->ColumnKey(1) == "name");
    CHECK(w.sGrid->ColumnKey(2) == "size");
    CHECK(w.sGrid->ColumnWidth("size") == 70);
    int format = 0;
    CHECK(HeaderText(w.sGrid->HeaderHwnd(), 0, &format) == w.Localized(2));
    // The format also carries flags that have nothing to do with alignment, so the mask has to
    // isolate the justification bits.
    CHECK((format & HDF_JUSTIFYMASK) == HDF_LEFT);
    CHECK(HeaderText(w.sGrid->HeaderHwnd(), 1, &format) == w.Localized(3));
    CHECK((format & HDF_JUSTIFYMASK) == HDF_RIGHT);

    CHECK(w.SearchHint == w.Localized(10));
    // The hint is the box's real text, so an untouched search box does not read as empty.
    CHECK(w.txtSearch->Text() == w.SearchHint);
    CHECK(w.WasTotal == 0);
    CHECK(IsWindowVisible(w.Hwnd()));
}

TEST_CASE("the pane's stripe is four solid bands stretched under the publisher")
{
    mw::Clean();
    mw::Window mwin;
    frmAppWiz& w = mwin.w;
    HBITMAP stripe = w.imgLine->Picture();
    REQUIRE(stripe != nullptr);
    CHECK(BitmapSize(stripe).cx == 168);
    CHECK(BitmapSize(stripe).cy == 1);
    CHECK(w.imgLine->Stretch);
    CHECK(w.imgLine->Left() == 4);
    CHECK(w.imgLine->Top() == 72);
    CHECK(w.imgLine->Width() == 152);
    CHECK(w.imgLine->Height() == 1);

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, stripe);
    // The first and last pixel of each band, which pins down every edge: 0 to 39, 40 to 86, 87 to
    // 128 and 129 to 167, together the 168 pixels of the picture. They are read from the bitmap
    // itself, because stretching it to 152 on screen moves the edges.
    struct Band {
        int x;
        COLORREF c;
    } bands[] = {{0, RGB(255, 51, 0)},    {39, RGB(255, 51, 0)},   {40, RGB(255, 204, 0)},
                 {86, RGB(255, 204, 0)},  {87, RGB(102, 204, 51)}, {128, RGB(102, 204, 51)},
                 {129, RGB(0, 153, 255)}, {167, RGB(0, 153, 255)}};
    for (const Band& b : bands) {
        CAPTURE(b.x);
        CHECK(GetPixel(dc, b.x, 0) == b.c);
    }
    // The picture still belongs to imgLine, so it is taken out of the device context before that
    // is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
}

TEST_CASE("the window is visible with its texts, columns and band before the first scan")
{
    mw::Clean();
    // Creates the window but leaves Form_Init to this case, so that the timer is already running
    // when start-up begins.
    mw::Window mwin(false);
    g_watched = &mwin.w;
    g_seen.clear();
    // Without a window the system ignores the id passed in and picks its own, so the returned
    // value is the one KillTimer needs.
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, Watch);
    mwin.w.Form_Init();
    KillTimer(nullptr, timer);

    bool seenBeforeScan = false;
    for (const Seen& s : g_seen) {
        // Skips samples from before the window was shown and from after the scan; what remains is
        // the moment the user first sees it.
        if (!s.visible || s.wasTotal != -667) continue;
        seenBeforeScan = true;
        CHECK(s.columns == 2);
        CHECK(s.caption == mwin.w.Localized(5));
        CHECK(s.band1 == mwin.w.Localized(105));
    }
    // Without this the case would pass when no sample fell between showing the window and the
    // scan, as the loop would have compared nothing.
    CHECK(seenBeforeScan);
    g_watched = nullptr;
}
