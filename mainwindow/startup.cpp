#include "mainwindow/startup.h"

#include <windows.h>

#include <memory>

#include "mainwindow/frmAppWiz.h"
#include "platform/font.h"
#include "platform/runtime.h"
#include "services/localefont.h"

namespace startup {

int Main()
{
    // A second start ends quietly and leaves the running window alone.
    if (ui::PreviousInstance("Sorvanta.MainWindow.Instance")) return 0;

    ui::Font listFont;
    listFont.Name = "Tahoma";
    FixFontCharset(listFont);

    auto window = std::make_unique<frmAppWiz>();
    if (!window->Create()) return 1;
    window->sGrid->SetFont(listFont);
    window->Form_Init();
    return ui::RunMessageLoop();
}

}  // namespace startup
