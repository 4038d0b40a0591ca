#include "mainwindow/localization.h"

#include <exception>

#include "services/convert.h"

long TextId(const std::string& text)
{
    long n = 0;
    return convert::ToLong(convert::Val(text), &n) ? n : 0;
}

void LocalizeWindowControls(ui::Form& form, int charset,
                            const std::function<std::string(long)>& localized,
                            const std::string& skip)
{
    for (ui::Control* c : form.Controls()) {
        if (!skip.empty() && c->Name() == skip) continue;
        try {
            if (c->HasFont()) {
                ui::Font f = c->GetFont();
                f.Name = "Tahoma";
                f.Charset = charset;
                c->SetFont(f);
            }
        } catch (const std::exception&) {
        }
        try {
            if (c->HasText()) {
                const std::string t = c->Text();
                if (!t.empty() && t[0] == '#') c->SetText(localized(TextId(t.substr(1))));
            }
        } catch (const std::exception&) {
        }
    }
}
