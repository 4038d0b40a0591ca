/*
 * Passes the system's entry call to startup::Main and returns its exit code.
 */
#include <windows.h>

#include "mainwindow/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return startup::Main();
}
