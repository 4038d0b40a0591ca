#include "mainwindow/startup.h"

#include <windows.h>

namespace startup {

int Main()
{
    MessageBoxA(nullptr, "Sorvanta", "Sorvanta", MB_OK);
    return 0;
}

}  // namespace startup
