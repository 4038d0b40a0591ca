// The details pane: which action buttons an entry gets, the drawn header
// and icon, clearing, and the layout of the pane's lower part.
#include <doctest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "list_support.h"
#include "platform/runtime.h"

using lt::MainWindow;
using lt::Program;

namespace {

// Serves both as the backing of the reference drawing and as the colour expected where the pane is
// blank, so it has to equal the pane's real background.
constexpr COLORREF kPaneBack = RGB(237, 252, 255);
const char* kModify = "C:\\sorvanta-tests\\none\\change.exe";

struct ButtonCase {
    const char* key;
    std::vector<fx::Value> flags;
    // The expected visibility of Remove, Change and the combined Change/Remove button, with
    // removeEnabled for a Remove that is shown but greyed; hint is the number of the text in
    // lblHelper.
    bool remove, removeEnabled, change, changeRemove;
    long hint;
};

// Built on the first call and then shared, so seeding and checking walk the same entries in the
// same order.
const std::vector<ButtonCase>& ButtonCases()
{
    // A set NoModify leaves Remove alone, even beside a change command or NoRemove. Otherwise a
    // change command shows both buttons, with Remove greyed by NoRemove, and no command gives the
    // combined button. A flag counts by its leading number: "2 times" is set, while "yes" and "0"
    // are not.
    static const std::vector<ButtonCase> cases = {
        {"NoModNoRem", {fx::Value("NoModify", 1), fx::Value("NoRemove", 1)}, true, true, false, false, 43},
        {"NoModWithPath", {fx::Value("NoModify", "1"), fx::Value("ModifyPath", kModify)}, true, true, false, false, 43},
        {"NoModLeadingNumber", {fx::Value("NoModify", "2 times")}, true, true, false, false, 43},
        {"NoRemNoPath", {fx::Value("NoRemove", 1)}, false, true, false, true, 46},
        {"NoRemWithPath", {fx::Value("NoRemove", "1"), fx::Value("ModifyPath", kModify)}, true, false, true, false, 44},
        {"ZeroTextWithPath", {fx::Value("NoModify", "0"), fx::Value("ModifyPath", kModify)}, true, true, true, false, 45},
        {"NotANumber", {fx::Value("NoModify", "yes"), fx::Value("ModifyPath", kModify)}, true, true, true, false, 45},
        {"ZeroNumbers", {fx::Value("NoModify", 0), fx::Value("NoRemove", "0")}, false, true, false, true, 46},
        {"NoFlags", {}, false, true, false, true, 46},
    };
    return cases;
}

COLORREF PanePixel(MainWindow& m, int x, int y)
{
    return GetPixel(m.w.detPane->hDC(), x, y);
}

// What the pane should hold at its top left: the header picture stretched
// to the pane's width, the 48-pixel icon of a category at (5, 5).
bool TopMatchesCategory(MainWindow& m, int category)
{
    HDC pane = m.w.detPane->hDC();
    const int w = m.w.detPane->Width();
    HDC ref = CreateCompatibleDC(pane);
    // Made compatible with the pane, not with ref: a new memory context holds a monochrome bitmap,
    // and one made to match it would lose the colours.
    HBITMAP bmp = CreateCompatibleBitmap(pane, w, 60);
    HGDIOBJ oldBmp = SelectObject(ref, bmp);
    RECT all = {0, 0, w, 60};
    HBRUSH back = CreateSolidBrush(kPaneBack);
    FillRect(ref, &all, back);
    DeleteObject(back);

    BITMAP bm = {};
    GetObjectA(m.w.PaneHeaderPicture, sizeof bm, &bm);
    HDC src = CreateCompatibleDC(pane);
    HGDIOBJ oldSrc = SelectObject(src, m.w.PaneHeaderPicture);
    // The stretch mode decides which source columns survive, so the pixels can only agree if the
    // pane is drawn with the same mode. Just the width is stretched; the height stays that of the
    // picture.
    SetStretchBltMode(ref, COLORONCOLOR);
    StretchBlt(ref, 0, 0, w, bm.bmHeight, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(src, oldSrc);
    DeleteDC(src);

    // The icon of a category is resource 100 + category. It is loaded unshared, so it has to be
    // destroyed after drawing.
    HICON icon = static_cast<HICON>(LoadImageA(ui::AppInstance(), MAKEINTRESOURCEA(100 + category),
                                               IMAGE_ICON, 48, 48, LR_DEFAULTCOLOR));
    // Zero sizes without DI_DEFAULTSIZE mean the icon's own size: 48 pixels from 5 cover 5 to 52,
    // inside the 60 x 60 compared below.
    DrawIconEx(ref, 5, 5, icon, 0, 0, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);

    int differing = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if (GetPixel(ref, x, y) != GetPixel(pane, x, y)) ++differing;
    // The bitmap has to leave the context before it can be deleted.
    SelectObject(ref, oldBmp);
    DeleteObject(bmp);
    DeleteDC(ref);
    return differing == 0;
}

}  // namespace

TEST_CASE("the flags and the change command choose the buttons and the hint")
{
    std::vector<std::pair<std::string, std::vector<fx::Value>>> entries;
    for (const ButtonCase& c : ButtonCases()) {
        // A copy, so the name and the command added below do not end up in the shared table.
        std::vector<fx::Value> v = c.flags;
        v.push_back(fx::Value("DisplayName", std::string("Program ") + c.key));
        v.push_back(fx::Value("UninstallString", std::string("C:\\sorvanta-tests\\none\\") + c.key + ".exe"));
        entries.push_back({c.key, v});
    }
    // The entries have to exist before the window is built.
    lt::Seed(entries);
    MainWindow m;

    for (const ButtonCase& c : ButtonCases()) {
        CAPTURE(c.key);
        // One window shows the entries in turn, so each must undo what the one before left:
        // NoRemWithPath greys Remove, and ZeroTextWithPath right after it needs it enabled again.
        m.w.ShowDetails(c.key);
        CHECK(m.w.SelKeyName == c.key);
        CHECK(m.w.SelUninstallString == std::string("C:\\sorvanta-tests\\none\\") + c.key + ".exe");
        // Stays empty for a case without a change command, so a path kept from the entry before is
        // noticed: ZeroNumbers follows NotANumber, which has one.
        std::string path;
        for (const fx::Value& v : c.flags)
            if (v.name == "ModifyPath") path = v.text;
        CHECK(m.w.SelModifyPath == path);
        CHECK(m.w.lblDisplayName->Text() == std::string("Program ") + c.key);
        CHECK(m.w.cmdRemove->Visible() == c.remove);
        CHECK(m.w.cmdRemove->Enabled() == c.removeEnabled);
        CHECK(m.w.cmdChange->Visible() == c.change);
        // Change and the combined button stay enabled even while hidden; Remove is the one that
        // gets greyed.
        CHECK(m.w.cmdChange->Enabled());
        CHECK(m.w.cmdChangeRemove->Visible() == c.changeRemove);
        CHECK(m.w.cmdChangeRemove->Enabled());
        CHECK(m.w.lblHelper->Text() == m.w.Localized(c.hint));
    }
}

TEST_CASE("the publisher link, and an entry that has gone")
{
    lt::Seed({{"Published", Program("Published", {fx::Value("Publisher", "Acme & Sons")})},
              {"Anonymous", Program("Anonymous")}});
    MainWindow m;

    m.w.ShowDetails("Published");
    CHECK(m.w.txtPaneLink[0]->Text() == "Acme & Sons");
    CHECK(m.w.txtPaneLink[0]->Visible());
    // Shown straight after an entry with a publisher, so a link that is not emptied would still
    // read "Acme & Sons".
    m.w.ShowDetails("Anonymous");
    CHECK(m.w.txtPaneLink[0]->Text() == "");
    CHECK_FALSE(m.w.txtPaneLink[0]->Visible());

    // This key was never seeded. The pane shows it in double angle brackets, with no uninstall
    // command and the same button and hint as an entry without flags.
    m.w.ShowDetails("Vanished");
    CHECK(m.w.lblDisplayName->Text() == "<<Vanished>>");
    CHECK(m.w.SelUninstallString == "");
    CHECK_FALSE(m.w.txtPaneLink[0]->Visible());
    CHECK(m.w.cmdChangeRemove->Visible());
    CHECK(m.w.lblHelper->Text() == m.w.Localized(46));
}

TEST_CASE("the pane draws the header across its width and the category icon")
{
    const char* gone = "C:\\sorvanta-tests\\details-gone";
    // The entry names this folder as its place and its uninstaller's, so it must not exist if the
    // missing-files icon is to be chosen.
    fx::RemoveTree(gone);
    lt::Seed({{"Gone", {fx::Value("DisplayName", "Gone"),
                        fx::Value("UninstallString", std::string(gone) + "\\unins.exe"),
                        fx::Value("InstallLocation", gone)}},
              {"Plain", Program("Plain")}});
    MainWindow m;
    REQUIRE(m.w.PaneHeaderPicture != nullptr);
    const int w = m.w.detPane->Width();

    m.w.ShowDetails("Gone");
    CHECK(TopMatchesCategory(m, IconMissingFiles));
    // The counter-check shows that the comparison can tell one icon from another.
    CHECK_FALSE(TopMatchesCategory(m, IconGeneric));
    // Stretched: the header's top edge reaches the right border; below it
    // the pane's own colour.
    CHECK(PanePixel(m, w - 1, 0) == PanePixel(m, 0, 0));
    CHECK(PanePixel(m, w - 1, 0) != kPaneBack);
    CHECK(PanePixel(m, 100, 70) == kPaneBack);

    m.w.ShowDetails("Plain");
    CHECK(TopMatchesCategory(m, IconGeneric));

    m.w.ClearDetails();
    // The first point lay in the header and the second within the icon's square, so both drawings
    // must be gone.
    CHECK(PanePixel(m, 0, 0) == kPaneBack);
    CHECK(PanePixel(m, 20, 20) == kPaneBack);
}

TEST_CASE("clearing the pane keeps the name and the selection state")
{
    lt::Seed({{"Full", Program("Full Program", {fx::Value("Publisher", "Acme"),
                                                fx::Value("ModifyPath", kModify),
                                                fx::Value("HelpTelephone", "555-0100")})}});
    MainWindow m;
    m.w.ShowDetails("Full");
    m.w.txtPaneLink[2]->SetVisible(true);  // as the links may stand
    // Noted rather than assumed, since clearing has to leave the phone picture however it stood.
    const bool phone = m.w.imgPhone->Visible();

    m.w.ClearDetails();
    for (int i = 0; i < 4; ++i) CHECK_FALSE(m.w.txtPaneLink[i]->Visible());
    CHECK(m.w.lblHelper->Text() == "");
    CHECK_FALSE(m.w.cmdRemove->Visible());
    CHECK_FALSE(m.w.cmdChange->Visible());
    CHECK_FALSE(m.w.cmdChangeRemove->Visible());
    CHECK(m.w.lblDisplayName->Text() == "Full Program");
    CHECK(m.w.imgPhone->Visible() == phone);
    CHECK(m.w.SelKeyName == "Full");
    CHECK(m.w.SelModifyPath == kModify);
    CHECK(m.w.SelUninstallString == "rundll32.exe sorvanta,Remove");
}

TEST_CASE("the lower pane is laid out from the bottom up")
{
    lt::Seed({{"A", Program("A")}});
    MainWindow m;
    struct Case {
        int height, check2, check, line, buttons, helper;
        bool helperShown;
    };
    // Every position is a fixed distance from the pane's height: 31 for the lower box, 58 for the
    // upper, 60 for the line, 95 for the buttons and 200 for the hint. At height 481 that gives
    // 450, 423, 421, 386 and 281. With link 3 at 128, a hint at 146 is still shown and one at 145
    // is hidden.
    const Case cases[] = {
        {481, 450, 423, 421, 386, 281, true},
        {346, 315, 288, 286, 251, 146, true},
        {345, 314, 287, 285, 250, 145, false},
        {600, 569, 542, 540, 505, 400, true},
    };
    ui::PictureBox& pane = *m.w.detPane;
    for (const Case& c : cases) {
        CAPTURE(c.height);
        m.w.txtPaneLink[3]->SetTop(128);  // link 3 at its design place
        pane.Move(pane.Left(), pane.Top(), pane.Width(), c.height);
        // Called directly, so the checks do not depend on Move raising a resize event.
        m.w.detPane_Resize();
        CHECK(m.w.chkSystem2->Top() == c.check2);
        CHECK(m.w.chkSystem->Top() == c.check);
        CHECK(m.w.lineOpt->Y1 == c.line);
        CHECK(m.w.lineOpt->Y2 == c.line);
        CHECK(m.w.lineOpt->X1 == 4);
        CHECK(m.w.lineOpt->X2 == 154);
        for (ui::Button* b : {m.w.cmdRemove, m.w.cmdChange, m.w.cmdChangeRemove})
            CHECK(b->Top() == c.buttons);
        // Cleanup takes the place of Remove, and Finish that of Change, so their left edges are
        // compared with those buttons and not with fixed numbers.
        CHECK(m.w.cmdCleanup->Left() == m.w.cmdRemove->Left());
        CHECK(m.w.cmdCleanup->Top() == c.buttons);
        CHECK(m.w.cmdFinish->Left() == m.w.cmdChange->Left());
        CHECK(m.w.cmdFinish->Top() == c.buttons);
        CHECK(m.w.cmdFinish->Width() == 70);
        CHECK(m.w.lblHelper->Top() == c.helper);
        CHECK(m.w.lblHelper->Visible() == c.helperShown);
    }
}
