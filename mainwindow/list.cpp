// The program list: built from the uninstall entries that pass the filter
// of the two list options.
#include <string>
#include <vector>

#include "mainwindow/folderguard.h"
#include "mainwindow/frmAppWiz.h"
#include "platform/runtime.h"
#include "services/convert.h"
#include "services/registry.h"

namespace {

// Base images of Imgl: resources 100-108; program icons come after them.
constexpr int kBaseImages = 9;
constexpr UINT kNameCellFlags = DT_SINGLELINE | DT_WORD_ELLIPSIS;  // 0x40020

// The list shows a program when its entry can be uninstalled and, unless
// system components are asked for, it has a name and is no component.
bool PassesFilter(const std::string& uninstallString, double systemComponent,
                  const std::string& displayName, bool showSystem)
{
    if (uninstallString.empty()) return false;
    if (showSystem) return true;
    return !displayName.empty() && systemComponent == 0;
}

// The whole number that the value's text begins with, 0 for none.
double SystemComponentOf(const std::string& text)
{
    return convert::RoundHalfEven(convert::Val(text));
}

}  // namespace

void frmAppWiz::PopulateUninstall()
{
    // The size search asks the folder guard for every row.
    const FolderFactsScope facts;
    // A rebuild while an uninstaller is traced (an outside change noticed
    // meanwhile) keeps the status text that the trace shows.
    const std::string status = lblHelper->Text();
    ClearDetails();

    // The list keeps only icons of rows it still shows.
    auto trimImages = [this] {
        Imgl.RemoveFrom(kBaseImages + 1);
    };
    trimImages();

    sGrid->SetRedraw(false);
    txtSearch->SetEnabled(false);
    lblDisplayName->SetText(Localized(1));
    ui::DoEvents();
    // A rebuild run during the pump (F5 pressed twice) has added its icons
    // and switched redraw on again; this one starts over.
    trimImages();
    sGrid->SetRedraw(false);
    sGrid->Clear();
    BuiltKeyNames.clear();

    const bool showSystem = chkSystem->Value() != 0;
    const bool hideBogus = chkSystem2->Value() != 0;
    const int nameCol = sGrid->ColumnIndex("name");
    const int sizeCol = sGrid->ColumnIndex("size");
    const std::string mb = Localized(9);

    // One opening of the Uninstall key for all names, one of each entry's
    // key and one of its cache subkey for all their values.
    const std::vector<std::string> names = Registry::EnumKeys(HKEY_LOCAL_MACHINE, keys::Uninstall);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& key = names[i];
        if (key.empty()) break;
        BuiltKeyNames.push_back(key);
        EntryValues e = EntryValues::ReadEntry(key);
        const std::string& us = e.uninstallString;
        const double sc = SystemComponentOf(e.systemComponent);
        std::string dn = e.displayName;

        if (!PassesFilter(us, sc, dn, showSystem)) continue;
        if (hideBogus && IsOSUpdate(key)) continue;
        if (dn.empty()) dn = "<<" + key + ">>";

        e.ReadCache();
        const IconPick pick = PickIcon(e, us, false);
        int icon;
        if (pick.icon) {
            // A copy that failed must not borrow the icon of another row.
            icon = pick.icon->AddTo(Imgl) > 0 ? Imgl.ImageCount() - 1 : IconGeneric;
        } else {
            if (pick.category == IconMissingFiles && hideBogus) continue;
            icon = static_cast<int>(pick.category);
        }

        try {
            const int row = sGrid->AddRow();
            sGrid->CellDetails(row, nameCol, dn, kNameCellFlags, icon, -1, -1, nullptr, 0, -1,
                               static_cast<long>(i));
            const long kb = ProgramSizeOf(e, us);
            if (kb != 0) {
                sGrid->CellDetails(row, sizeCol, convert::FormatSizeNumber(kb / 1024.0) + mb,
                                   DT_RIGHT, -1, -1, -1, nullptr, 0, -1, kb);
            }
        } catch (const ui::GridError&) {
        }
    }

    if (sGrid->SortObject().Count == 0)
        sGrid_ColumnClick(1);
    else
        sGrid->Sort();

    // Without a snapshot the search has nothing to filter, but the list
    // itself stays usable.
    sGrid->SaveGridData(SnapshotFile);

    if (sGrid->Rows() > 0) {
        sGrid->SetEnabled(true);
        if (PreviouslySelected >= 1 && PreviouslySelected <= sGrid->Rows()) {
            sGrid->SetSelectedRow(PreviouslySelected);
            PreviouslySelected = -1;  // so that the handler expands it again
        } else {
            sGrid->SetSelectedRow(1);
        }
        txtSearch->SetEnabled(true);
        sGrid->SetFocus();
        sGrid_SelectionChange(sGrid->SelectedRow(), nameCol);
        sGrid->SetRedraw(true);
    } else {
        sGrid->SetRedraw(true);
        sGrid->SetEnabled(false);
        try {
            sGrid->SetCellText(sGrid->AddRow(), nameCol, Localized(11));
        } catch (const ui::GridError&) {
        }
        txtSearch_Change();
    }

    // ...and must not unlock what Remove locked until Finish.
    // The pane keeps the entry being removed.
    if (Uninstalling) {
        sGrid->SetEnabled(false);
        txtSearch->SetEnabled(false);
        ShowPinnedEntry();
        lblHelper->SetText(status);
    }
}

void frmAppWiz::chkSystem_Click()
{
    // No list exists yet, or a rescan is pending: the box only changes.
    if (WasTotal < 0) return;
    PopulateUninstall();
    ui::DoEvents();
    const std::string typed = txtSearch->Text();
    if (!typed.empty() && typed != SearchHint) txtSearch_Change();
}

void frmAppWiz::chkSystem2_Click()
{
    chkSystem_Click();
}
