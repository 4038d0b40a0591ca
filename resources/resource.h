// Numeric resource ids shared by the program and its resource script.
#ifndef SORVANTA_RESOURCE_H
#define SORVANTA_RESOURCE_H

#define IDI_APP                1    // program icon (16, 32, 48)
#define IDI_WINDOW             10   // main window's title-bar icons

// 16-pixel pane icons; images 0-4 of the small image list
#define IDI_SUPPORTLINK        100
#define IDI_PHONE              101
#define IDI_UPDATESLINK        102
#define IDI_INFO               103
#define IDI_FOLDERLINK         104

// Icon categories 5-8 (icon resource 100 + category), 16, 32 and 48 pixels
#define IDI_GENERIC            105
#define IDI_MISSINGFILES       106
#define IDI_INSTALLERPACKAGE   107
#define IDI_OSUPDATE           108

// Top-band buttons, 24 pixels (16 and 32 as well)
#define IDI_TOP_INSTALL        300
#define IDI_TOP_COMPONENTS     301
#define IDI_TOP_ROLLBACK       302

// Header of the details pane, 50 x 67, 256 colours
#define IDB_PANEHEADER         597

// Bitmaps loaded by name
#define IDB_TOP_NAME           "TOP"      // 208 x 1 band gradient
#define IDB_SEARCH_NAME        "SEARCH"   // 16 x 19 glyph of the search box
#define IDB_SETUP_NAME         "SETUP"    // 84 x 84 picture of the wizard

#endif
