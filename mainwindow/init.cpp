// The main window's one-time start: pictures, icons, localised texts, the
// top band, the list's columns, showing the window, the saved list options
// and the first scan.
#include <windows.h>

#include <exception>
#include <string>

#include "mainwindow/frmAppWiz.h"
#include "mainwindow/localization.h"
#include "platform/runtime.h"
#include "services/convert.h"
#include "services/localefont.h"
#include "services/registry.h"
#include "services/shell.h"

namespace {

constexpr int kPaneHeaderBitmap = 597;
constexpr int kFirstBaseIcon = 100;
constexpr int kBaseIconCount = 9;
constexpr int kWindowIcon = 10;

// A step that fails is passed over; start-up goes on with the next one.
template <class F>
void Step(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

HBITMAP LoadBitmapNamed(HINSTANCE inst, LPCSTR name)
{
    return static_cast<HBITMAP>(LoadImageA(inst, name, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

HICON LoadIconAt(int id, int cx, int cy, UINT flags)
{
    return static_cast<HICON>(LoadImageA(ui::AppInstance(), MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, flags));
}

// A list option is on when the number its saved text begins with is above 0.
bool OptionOn(const char* valueName)
{
    return convert::Val(Registry::GetString(HKEY_LOCAL_MACHINE, keys::Cache, valueName)) > 0;
}

}  // namespace

std::string frmAppWiz::Localized(long Number) const
{
    return ui::LoadResString(Number);
}

void frmAppWiz::LocalizeControls()
{
    // The list keeps the font that start-up gave it.
    LocalizeWindowControls(*this, GetFont().Charset, [this](long n) { return Localized(n); }, "sGrid");
}

void frmAppWiz::InitColumns()
{
    sGrid->SetImageList(Imgl.hIml());
    sGrid->AddColumn("name", Localized(2), DT_LEFT);
    sGrid->AddColumn("size", Localized(3), DT_RIGHT, 70);
}

void frmAppWiz::Form_Init()
{
    const HINSTANCE inst = ui::AppInstance();
    WasTotal = -667;
    Step([&] { SnapshotFile = ui::Environ("TEMP") + "\\~sorv.tmp"; });
    PreviouslySelected = -1;

    Step([&] {
        PaneHeaderPicture = LoadBitmapNamed(inst, MAKEINTRESOURCEA(kPaneHeaderBitmap));
        TopBandPicture = LoadBitmapNamed(inst, "TOP");
        if (HBITMAP glyph = LoadBitmapNamed(inst, "SEARCH")) imgSearch->SetPicture(glyph, true);
    });

    for (int n = 0; n < kBaseIconCount; ++n) {
        Step([&] {
            HICON icon = LoadIconAt(kFirstBaseIcon + n, Imgl.IconSizeX(), Imgl.IconSizeY(), LR_DEFAULTCOLOR);
            if (!icon) return;
            Imgl.AddFromHandle(icon, 1);
            DestroyIcon(icon);
        });
    }

    Step([&] { FixFontCharset(FontRef()); });
    LocalizeControls();
    Step([&] { SetCaption(Localized(TextId(Caption()))); });

    Step([&] { SetUpTopBand(); });

    ui::PicturePtr HandCursor;
    Step([&] { HandCursor = IconToPicture(LoadCursorA(nullptr, IDC_HAND)); });
    for (ui::TextBox* link : txtPaneLink) {
        Step([&] {
            if (HandCursor) link->SetMouseIcon(HandCursor);
            link->SetReadOnly(true);
            link->Tag = std::to_string(link->Top());
        });
    }
    Step([&] {
        if (HandCursor) imgPhone->SetMouseIcon(HandCursor);
    });

    Step([&] { InitColumns(); });

    ui::DoEvents();
    Step([&] {
        Show();
        Refresh();
    });

    Step([&] {
        windowIconSmall_ = LoadIconAt(kWindowIcon, 16, 16, LR_CREATEDIBSECTION);
        if (windowIconSmall_)
            SendMessageA(Hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(windowIconSmall_));
        windowIconBig_ = LoadIconAt(kWindowIcon, 32, 32, LR_CREATEDIBSECTION);
        if (windowIconBig_)
            SendMessageA(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(windowIconBig_));
    });

    Step([&] { ui::AttachMessage(this, Hwnd(), WM_GETMINMAXINFO); });

    // Checking a box raises its click, which builds nothing before the first
    // scan (WasTotal is still negative).
    Step([&] {
        if (OptionOn("ShowSystem")) chkSystem->SetValue(1);
    });
    Step([&] {
        if (OptionOn("HideUpdates")) chkSystem2->SetValue(1);
    });

    ui::DoEvents();
    Step([&] { CheckIfBitchTrickedUs(); });
    SearchHint = Localized(10);
    Step([&] { txtSearch_LostFocus(); });
}
