// The links of the details pane: which of them show and where, their
// icons, the program folder they offer, and what a click or a key does.
#include <windows.h>

#include <string>

#include "mainwindow/frmAppWiz.h"
#include "mainwindow/paneactions.h"
#include "platform/runtime.h"
#include "services/convert.h"
#include "services/files.h"
#include "services/registry.h"
#include "services/shell.h"

namespace {

constexpr int kIconX = 4;
constexpr int kTelephonePushDown = 8;
constexpr int kLinkGap = 2;
constexpr int kKeyEnter = 13;

// Imgl keys of the link icons.
constexpr int kSupportIcon = 1;
constexpr int kPhoneIcon = 2;
constexpr int kUpdatesIcon = 3;
constexpr int kFolderIcon = 5;

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const std::string p(prefix);
    return text.size() >= p.size() && convert::ToLower(text.substr(0, p.size())) == p;
}

// The ANSI text as UTF-8, through UTF-16; "" when it cannot be converted.
std::string Utf8(const std::string& text)
{
    if (text.empty()) return text;
    const int n = static_cast<int>(text.size());
    const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), n, nullptr, 0);
    if (wide <= 0) return "";
    std::wstring w(static_cast<size_t>(wide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), n, &w[0], wide);
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return "";
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, &out[0], bytes, nullptr, nullptr);
    return out;
}

long DesignTop(const ui::TextBox& link)
{
    return static_cast<long>(convert::Val(link.Tag));
}

}  // namespace

const char* const kDefaultWebSearchAddress = "http://www.google.com";

bool IsWebAddress(const std::string& text)
{
    size_t rest;
    if (StartsWithNoCase(text, "http://"))
        rest = 7;
    else if (StartsWithNoCase(text, "https://"))
        rest = 8;
    else
        return false;
    if (text.size() == rest) return false;
    for (unsigned char c : text)
        if (c <= ' ' || c == 0x7F || c == '"') return false;
    return true;
}

std::string UrlEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : Utf8(text)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string WebSearchRequest(const std::string& base, const std::string& query)
{
    std::string b = base;
    while (!b.empty() && b.back() == '/') b.pop_back();
    return b + "/search?q=" + UrlEncode(query);
}

std::string WebSearchAddress()
{
    const std::string set =
        convert::Trim(Registry::GetString(HKEY_LOCAL_MACHINE, keys::Cache, "WebSearchAddress"));
    // Only a web address: anything else would hand the shell a program or
    // a file to open.
    if (IsWebAddress(set)) return set;
    return kDefaultWebSearchAddress;
}

std::string ExplorerCommand(const std::string& folder)
{
    std::string f = folder;
    // A backslash right before the closing quote would escape it.
    while (!f.empty() && f.back() == '\\') f.pop_back();
    if (f.empty() || f.find('"') != std::string::npos) return "";
    return "explorer.exe \"" + f + "\"";
}

void frmAppWiz::DrawLinks()
{
    ui::TextBox& support = *txtPaneLink[1];
    ui::TextBox& updates = *txtPaneLink[2];
    ui::TextBox& folder = *txtPaneLink[3];

    imgPhone->SetVisible(!GetSpecialValue("HelpTelephone").empty());
    updates.SetVisible(false);
    folder.SetVisible(false);

    // The design tops are packed anew each time, never from the last packing.
    // A link shows only what a click would open.
    if (IsWebAddress(GetSpecialValue("HelpLink"))) {
        support.SetVisible(true);
        updates.SetTop(DesignTop(updates));
        folder.SetTop(DesignTop(folder));
    } else {
        support.SetVisible(false);
        const int up = kLinkGap + support.Height();
        updates.SetTop(DesignTop(updates) - up);
        folder.SetTop(DesignTop(folder) - up);
    }

    if (IsWebAddress(GetSpecialValue("URLUpdateInfo")))
        updates.SetVisible(true);
    else
        folder.SetTop(updates.Top() + (imgPhone->Visible() ? kTelephonePushDown : 0));

    std::string dir = FindLocation(SelKeyName, SelUninstallString);
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    // Explorer runs a file it is given, so only a folder is offered.
    if (dir.find(".exe") != std::string::npos || dir.size() < 4 || !FolderExists(dir)) {
        SelProgramDir.clear();
    } else {
        SelProgramDir = dir;
        folder.SetVisible(true);
    }

    HDC dc = detPane->hDC();
    if (!dc) return;
    const struct {
        const ui::TextBox& link;
        int key;
    } icons[] = {{support, kSupportIcon}, {updates, kUpdatesIcon}, {folder, kFolderIcon}};
    for (const auto& i : icons)
        if (i.link.Visible()) Imgl.DrawImage(i.key, dc, kIconX, i.link.Top());
    if (imgPhone->Visible()) Imgl.DrawImage(kPhoneIcon, dc, imgPhone->Left(), imgPhone->Top());
}

void frmAppWiz::txtPaneLink_Click(int Index)
{
    if (ShownRowIsStale()) {
        RebuildForChangedEntries();
        return;
    }
    switch (Index) {
    // The values are read again: they may have changed since the pane was drawn.
    case 0: {
        const std::string url = GetSpecialValue("URLInfoAbout");
        ShellOpen(IsWebAddress(url) ? url : WebSearchRequest(WebSearchAddress(), txtPaneLink[0]->Text()));
        break;
    }
    case 1:
    case 2: {
        const std::string url = GetSpecialValue(Index == 1 ? "HelpLink" : "URLUpdateInfo");
        if (IsWebAddress(url)) ShellOpen(url);
        break;
    }
    case 3: {
        const std::string command = ExplorerCommand(SelProgramDir);
        if (command.empty() || !FolderExists(SelProgramDir)) break;
        // Without explorer.exe the shell still opens a folder by itself.
        if (!ui::StartProcess(command, ui::WindowStyle::NormalFocus).ok) ShellOpen(SelProgramDir);
        break;
    }
    default:
        break;
    }
}

void frmAppWiz::txtPaneLink_KeyDown(int /*Index*/, int KeyCode, int Shift)
{
    // The list is locked while an uninstaller is traced; its keys are too.
    if (Uninstalling) return;
    bool doDefault = true;
    sGrid_KeyDown(KeyCode, Shift, doDefault);
}

void frmAppWiz::txtPaneLink_KeyPress(int Index, int KeyAscii)
{
    if (KeyAscii == kKeyEnter) txtPaneLink_Click(Index);
}

void frmAppWiz::imgPhone_Click()
{
    if (ShownRowIsStale()) {
        RebuildForChangedEntries();
        return;
    }
    const std::string contact = GetSpecialValue("Contact");
    std::string message = Localized(contact.empty() ? 40 : 41);
    message = convert::Replace(message, "%number%", GetSpecialValue("HelpTelephone"));
    message = convert::Replace(message, "%contact%", GetSpecialValue("Contact"));
    ui::MsgBox(Hwnd(), message, MB_OK | MB_ICONINFORMATION, Localized(5));
}
