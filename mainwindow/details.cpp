// The details pane: the selected program's picture, name, publisher and
// action buttons, and the layout of its lower part.
#include <string>

#include "mainwindow/frmAppWiz.h"
#include "platform/runtime.h"
#include "services/convert.h"

namespace {

constexpr int kPaneIconSize = 48;
constexpr int kIconResourceBase = 100;

// Which action buttons the entry offers, and the hint beside them.
enum class Actions { RemoveOnly, ChangeOnly, ChangeAndRemove, ChangeRemove };

// A flag value counts when the number its text begins with is not 0.
bool FlagSet(const std::string& text)
{
    return convert::Val(text) != 0;
}

Actions ChooseActions(bool noModify, bool noRemove, const std::string& modifyPath)
{
    if (noModify) return Actions::RemoveOnly;
    if (modifyPath.empty()) return Actions::ChangeRemove;
    return noRemove ? Actions::ChangeOnly : Actions::ChangeAndRemove;
}

void DrawStretched(HDC target, HBITMAP bmp, int width)
{
    BITMAP bm = {};
    if (!bmp || !GetObjectA(bmp, sizeof bm, &bm)) return;
    HDC src = CreateCompatibleDC(target);
    if (!src) return;
    HGDIOBJ old = SelectObject(src, bmp);
    SetStretchBltMode(target, COLORONCOLOR);
    StretchBlt(target, 0, 0, width, bm.bmHeight, src, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
}

}  // namespace

void frmAppWiz::ShowDetails(const std::string& KeyName)
{
    // First: every GetSpecialValue below reads this entry.
    SelKeyName = KeyName;
    SelUninstallString = GetSpecialValue("UninstallString");
    SelModifyPath = GetSpecialValue("ModifyPath");

    // The kept icon is drawn as it is, without a copy of its own.
    EntryValues entry = EntryValues::Read(KeyName);
    const IconPick pick = PickIcon(entry, SelUninstallString, true);
    HICON icon = nullptr;
    if (!pick.icon) {
        icon = static_cast<HICON>(LoadImageA(ui::AppInstance(),
                                             MAKEINTRESOURCEA(kIconResourceBase + pick.category),
                                             IMAGE_ICON, kPaneIconSize, kPaneIconSize,
                                             LR_DEFAULTCOLOR));
    }

    detPane->Cls();
    HDC hdc = detPane->hDC();
    if (hdc) {
        DrawStretched(hdc, PaneHeaderPicture, detPane->Width());
        if (pick.icon)
            pick.icon->Draw(hdc, 5, 5);
        else if (icon)
            DrawIconEx(hdc, 5, 5, icon, 0, 0, 0, nullptr, DI_NORMAL);
    }
    DrawLinks();
    // Cls has asked for the repaint; it comes with the list's own.
    if (icon) DestroyIcon(icon);

    lblDisplayName->SetText(GetALoadOfInfo(KeyName, false));
    const std::string publisher = GetPublisher(KeyName);
    txtPaneLink[0]->SetText(publisher);
    txtPaneLink[0]->SetVisible(!publisher.empty());

    for (ui::Button* b : {cmdChange, cmdRemove, cmdChangeRemove}) {
        b->SetVisible(false);
        b->SetEnabled(true);
    }

    long hint = 46;
    switch (ChooseActions(FlagSet(GetSpecialValue("NoModify")),
                          FlagSet(GetSpecialValue("NoRemove")), SelModifyPath)) {
    case Actions::RemoveOnly:
        cmdRemove->SetVisible(true);
        hint = 43;
        break;
    case Actions::ChangeOnly:
        // Still shown, so the pane tells that removal exists but is refused.
        cmdRemove->SetEnabled(false);
        cmdRemove->SetVisible(true);
        cmdChange->SetVisible(true);
        hint = 44;
        break;
    case Actions::ChangeAndRemove:
        cmdRemove->SetVisible(true);
        cmdChange->SetVisible(true);
        hint = 45;
        break;
    case Actions::ChangeRemove:
        cmdChangeRemove->SetVisible(true);
        hint = 46;
        break;
    }
    lblHelper->SetText(Localized(hint));
}

void frmAppWiz::ClearDetails()
{
    detPane->Cls();
    detPane->Refresh();
    for (ui::TextBox* link : txtPaneLink) link->SetVisible(false);
    lblHelper->SetText("");
    cmdRemove->SetVisible(false);
    cmdChangeRemove->SetVisible(false);
    cmdChange->SetVisible(false);
}

void frmAppWiz::detPane_Resize()
{
    // Laid out from the bottom up.
    const int h = detPane->Height();
    chkSystem2->SetTop(h - chkSystem2->Height() - 2);
    chkSystem->SetTop(chkSystem2->Top() - chkSystem->Height() + 2);  // they overlap by 2
    const int lineY = chkSystem->Top() - 2;
    lineOpt->SetPoints(lineOpt->X1, lineY, lineOpt->X2, lineY);

    const int buttonsTop = lineY - cmdRemove->Height() - 10;
    cmdRemove->SetTop(buttonsTop);
    cmdChange->SetTop(buttonsTop);
    cmdChangeRemove->SetTop(buttonsTop);
    cmdCleanup->Move(cmdRemove->Left(), cmdRemove->Top(), cmdCleanup->Width(), cmdCleanup->Height());
    cmdFinish->Move(cmdChange->Left(), cmdChange->Top(), cmdFinish->Width(), cmdFinish->Height());

    lblHelper->SetTop(cmdRemove->Top() - lblHelper->Height() - 8);
    const ui::TextBox& link3 = *txtPaneLink[3];
    lblHelper->SetVisible(link3.Top() + link3.Height() + 2 <= lblHelper->Top());
}
