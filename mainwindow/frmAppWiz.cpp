// The main window's controls as designed: kinds, geometry at 96 dpi, fonts,
// colours and the "#id" texts that start-up localises, then the wiring of
// their events to the window's handlers.
#include "mainwindow/frmAppWiz.h"

#include <windows.h>

namespace {

constexpr int kClientWidth = 638;
constexpr int kClientHeight = 528;
constexpr int kBandHeight = 30;
constexpr int kPaneWidth = 160;
constexpr COLORREF kPaneColor = RGB(237, 252, 255);

// The lower pane as its resize handler places it for the designed height.
constexpr int kPaneHeight = kClientHeight - kBandHeight;
// The pane is stacked upwards from its bottom edge, so each value builds on the one before. With a
// pane height of 498 the lower check box starts at 467 and the upper one at 440, overlapping by 2
// pixels; the line lies at 438, the buttons start at 403 and the helper text at 298.
constexpr int kCheck2Top = kPaneHeight - 29 - 2;
constexpr int kCheckTop = kCheck2Top - 29 + 2;
constexpr int kLineY = kCheckTop - 2;
constexpr int kButtonsTop = kLineY - 25 - 10;
constexpr int kHelperTop = kButtonsTop - 97 - 8;

ui::Font DesignFont(double size = 8.25, bool bold = false)
{
    ui::Font f;
    f.Name = "Tahoma";
    f.Size = size;
    f.Bold = bold;
    return f;
}

// Sets the design font only where the control has one, so kinds without a font can be passed too.
// It replaces a font set earlier, which is why lblDisplayName, with its larger bold font, goes
// through Move and SetFont instead.
void Place(ui::Control& c, int left, int top, int width, int height)
{
    c.Move(left, top, width, height);
    if (c.HasFont()) c.SetFont(DesignFont());
}

// The decorative stripe under the publisher: four solid colour bands.
HBITMAP MakeStripe()
{
    struct Band {
        // The band's final pixel, inclusive. The bands must stay in rising order and end at the
        // bitmap's width minus one, here 167 for 168 pixels; a larger value would write past the
        // pixel memory.
        int last;
        COLORREF color;
    };
    const Band bands[] = {{39, RGB(255, 51, 0)},
                          {86, RGB(255, 204, 0)},
                          {128, RGB(102, 204, 51)},
                          {167, RGB(0, 153, 255)}};
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 168;
    bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp || !bits) return bmp;
    auto* px = static_cast<DWORD*>(bits);
    // x is not reset between bands, so each starts where the one before ended: the first fills
    // pixels 0 to 39, the second 40 to 86. The colour bytes are reordered because a 32-bit DIB
    // holds blue in its lowest byte and COLORREF holds red there: RGB(255, 51, 0) is stored as
    // 0x00FF3300.
    int x = 0;
    for (const Band& b : bands)
        for (; x <= b.last; ++x)
            px[x] = (GetRValue(b.color) << 16) | (GetGValue(b.color) << 8) | GetBValue(b.color);
    return bmp;
}

}  // namespace

frmAppWiz::frmAppWiz()
{
    // The controls must exist first, because WireEvents dereferences their pointers. In this order
    // an event raised while properties are being set also finds no handler yet.
    DefineControls();
    WireEvents();
}

frmAppWiz::~frmAppWiz()
{
    // The hook would call into this object while the base class destroys
    // the window.
    if (Hwnd()) ui::DetachMessage(this, Hwnd(), WM_GETMINMAXINFO);
    if (PaneHeaderPicture) DeleteObject(PaneHeaderPicture);
    if (TopBandPicture) DeleteObject(TopBandPicture);
    if (windowIconSmall_) DestroyIcon(windowIconSmall_);
    if (windowIconBig_) DestroyIcon(windowIconBig_);
}

bool frmAppWiz::Create()
{
    // The band, the list and the pane cover the client area; filling it first
    // only makes the band flicker while the window is sized.
    EraseBackground = false;
    // Clipping the children keeps the band's block transfer off the search box.
    if (!CreateForm("5", kClientWidth, kClientHeight, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN)) return false;
    // The options' captions wrap onto a second line in longer languages.
    for (ui::CheckBox* c : {chkSystem, chkSystem2}) {
        // The style belongs to the window, so this has to wait until CreateForm has succeeded; a
        // check box without a window is skipped. The OR keeps the style bits already set.
        if (HWND h = c->Hwnd()) SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | BS_MULTILINE);
    }
    return true;
}

void frmAppWiz::DefineControls()
{
    FontRef() = DesignFont();
    const int gridWidth = kClientWidth - kPaneWidth;

    tmrButtFix = &Add<ui::Timer>("tmrButtFix", 150u, true);

    picDraw = &Add<ui::PictureBox>("picDraw");
    Place(*picDraw, 0, 0, kClientWidth, kBandHeight);
    picDraw->SetVisible(false);
    imgSearch = &Add<ui::Image>("imgSearch", picDraw);
    imgSearch->Move(kClientWidth - 22, 5, 16, 19);
    lblSearch = &Add<ui::Label>("lblSearch", picDraw);
    Place(*lblSearch, kClientWidth - 142, 5, 120, 19);
    lblSearch->SetBackColor(RGB(255, 255, 255));
    shpSearch = &Add<ui::Shape>("shpSearch", picDraw);
    // The frame runs from 495 to 633, one pixel beyond the label (496 to 616) and the image (616
    // to 632) on either side.
    shpSearch->Move(kClientWidth - 143, 4, 138, 21);
    shpSearch->BorderColor = RGB(128, 128, 0);
    shpSearch->Drawn = false;

    picColor = &Add<ui::PictureBox>("picColor");
    Place(*picColor, 0, 0, 5, 5);
    picColor->SetVisible(false);

    tmrChange = &Add<ui::Timer>("tmrChange", 600u, false);
    tmrInst = &Add<ui::Timer>("tmrInst", 500u, false);

    // Added without picDraw as its parent: that picture box is hidden, and a child would be hidden
    // along with it. The box takes the same 120 pixels across as lblSearch.
    txtSearch = &Add<ui::TextBox>("txtSearch");
    Place(*txtSearch, kClientWidth - 142, 7, 120, 17);
    txtSearch->Border = false;
    txtSearch->SetBackColor(RGB(255, 255, 255));
    txtSearch->SetForeColor(ui::SystemColor(COLOR_WINDOWTEXT));

    detPane = &Add<ui::PictureBox>("detPane");
    Place(*detPane, gridWidth + 1, kBandHeight, kPaneWidth, kPaneHeight);
    detPane->SetBackColor(kPaneColor);

    // This helper and the two after it read detPane when they are called, so they may be used only
    // once the pane has been added. Each button gets the same top and height and starts hidden.
    auto button = [this](const char* name, const char* caption, int left, int width) {
        ui::Button& b = Add<ui::Button>(name, detPane);
        Place(b, left, kButtonsTop, width, 25);
        b.SetText(caption);
        b.SetVisible(false);
        return &b;
    };
    auto link = [this](int index, const char* text, int left, int top, int width, bool visible,
                       COLORREF color) {
        ui::TextBox& t = Add<ui::TextBox>("txtPaneLink", detPane, index);
        Place(t, left, top, width, 16);
        t.SetText(text);
        t.Border = false;
        t.TabStop = false;
        // The text starts where the link starts: "Browse program directory"
        // needs all the room up to the pane's edge.
        t.LeftMargin = 1;
        t.RightMargin = 0;
        t.SetBackColor(kPaneColor);
        t.SetForeColor(color);
        t.SetVisible(visible);
        // The index ties a link to its handler. WireEvents goes through slots 0 to 3 without a
        // null check, so the calls below have to fill every one of them.
        txtPaneLink[index] = &t;
    };
    auto option = [this](const char* name, const char* caption, int top) {
        ui::CheckBox& c = Add<ui::CheckBox>(name, detPane);
        Place(c, 8, top, 149, 29);
        c.SetText(caption);
        c.SetBackColor(kPaneColor);
        return &c;
    };
    const COLORREF linkColor = ui::SystemColor(COLOR_HIGHLIGHT);

    cmdCleanup = button("cmdCleanup", "#56", 83, 70);
    cmdFinish = button("cmdFinish", "#55", 8, 70);
    link(3, "#24", 24, 128, 135, false, linkColor);
    link(2, "#23", 24, 98, 129, false, linkColor);
    // Ends at 136, exactly where imgPhone begins. Both cover the heights from 80 to 96, so a wider
    // box would overlap the image.
    link(1, "#22", 24, 80, 112, false, linkColor);
    chkSystem = option("chkSystem", "#20", kCheckTop);
    cmdRemove = button("cmdRemove", "#27", 83, 70);
    cmdChange = button("cmdChange", "#26", 8, 70);
    // Runs from 8 to 153, the same stretch that cmdChange (8 to 78) and cmdRemove (83 to 153) fill
    // together, so it can be shown only in place of that pair.
    cmdChangeRemove = button("cmdChangeRemove", "#28", 8, 145);
    link(0, "", 8, 56, 145, true, ui::SystemColor(COLOR_ACTIVECAPTION));

    lblDisplayName = &Add<ui::TextBox>("lblDisplayName", detPane);
    lblDisplayName->Move(58, 6, 97, 48);
    lblDisplayName->SetFont(DesignFont(9.75, true));
    lblDisplayName->MultiLine = true;
    lblDisplayName->Border = false;
    lblDisplayName->ReadOnly = true;
    lblDisplayName->TabStop = false;
    lblDisplayName->SetBackColor(kPaneColor);
    lblDisplayName->SetForeColor(ui::SystemColor(COLOR_WINDOWTEXT));

    chkSystem2 = option("chkSystem2", "#21", kCheck2Top);

    imgPhone = &Add<ui::Image>("imgPhone", detPane);
    imgPhone->Move(136, 72, 25, 25);

    lblHelper = &Add<ui::Label>("lblHelper", detPane);
    Place(*lblHelper, 8, kHelperTop, 145, 97);
    lblHelper->Transparent = true;
    lblHelper->WordWrap = true;

    lineOpt = &Add<ui::Line>("lineOpt", detPane);
    lineOpt->SetPoints(4, kLineY, 154, kLineY);

    imgLine = &Add<ui::Image>("imgLine", detPane);
    lineStripe_ = MakeStripe();
    // The bitmap is 168 pixels wide and its place on the pane 152, so without stretching the last
    // band would not fit in full.
    imgLine->Stretch = true;
    imgLine->SetPicture(lineStripe_, true);
    imgLine->Move(4, 72, 152, 1);

    Imgl.Create(16, 16, 32);

    sGrid = &Add<ui::Grid>("sGrid");
    Place(*sGrid, 0, kBandHeight, gridWidth, kPaneHeight);

    ImglTop.Create(24, 24, 32);

    lblSuck = &Add<ui::Label>("lblSuck");
    lblSuck->SetVisible(false);
    lblSuck->SetFont(DesignFont(8.25, true));
    lblSuck->AutoSize = true;
}

void frmAppWiz::WireEvents()
{
    tmrButtFix->Tick = [this] { tmrButtFix_Timer(); };
    tmrChange->Tick = [this] { tmrChange_Timer(); };
    tmrInst->Tick = [this] { tmrInst_Timer(); };

    txtSearch->Change = [this] { txtSearch_Change(); };
    txtSearch->GotFocus = [this] { txtSearch_GotFocus(); };
    txtSearch->LostFocus = [this] { txtSearch_LostFocus(); };

    detPane->Resize = [this] { detPane_Resize(); };
    cmdCleanup->Click = [this] { cmdCleanup_Click(); };
    cmdFinish->Click = [this] { cmdFinish_Click(); };
    cmdRemove->Click = [this] { cmdRemove_Click(); };
    cmdChange->Click = [this] { cmdChange_Click(); };
    cmdChangeRemove->Click = [this] { cmdChangeRemove_Click(); };
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value, since the handlers run long after the loop variable has
        // gone.
        txtPaneLink[i]->Click = [this, i] { txtPaneLink_Click(i); };
        txtPaneLink[i]->KeyDown = [this, i](int keyCode, int shift) { txtPaneLink_KeyDown(i, keyCode, shift); };
        txtPaneLink[i]->KeyPress = [this, i](int keyAscii) { txtPaneLink_KeyPress(i, keyAscii); };
    }
    chkSystem->Click = [this] { chkSystem_Click(); };
    chkSystem2->Click = [this] { chkSystem2_Click(); };
    imgPhone->Click = [this] { imgPhone_Click(); };

    sGrid->ColumnClick = [this](int col) { sGrid_ColumnClick(col); };
    sGrid->SelectionChange = [this](int row, int col) { sGrid_SelectionChange(row, col); };
    // doDefault stays a reference all the way through, so that what sGrid_KeyDown sets gets back
    // to the grid.
    sGrid->KeyDown = [this](int keyCode, int shift, bool& doDefault) { sGrid_KeyDown(keyCode, shift, doDefault); };
}
