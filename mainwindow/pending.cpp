// Handlers whose work comes with the removal, change and link features;
// until then they leave everything as it is.
#include "mainwindow/frmAppWiz.h"

void frmAppWiz::cmdRemove_Click() {}  // starts and traces the entry's uninstall command

void frmAppWiz::cmdChange_Click() {}  // starts and traces the entry's change command

void frmAppWiz::cmdChangeRemove_Click() {}  // the uninstall command, as Remove

void frmAppWiz::cmdFinish_Click() {}  // ends a removal and keeps the entry

void frmAppWiz::cmdCleanup_Click() {}  // removes the leftovers of a failed removal

void frmAppWiz::tmrInst_Timer() {}  // watches the started uninstaller

void frmAppWiz::tmrChange_Timer() {}  // watches the started change program

void frmAppWiz::txtPaneLink_Click(int /*Index*/) {}  // opens the link's target

void frmAppWiz::txtPaneLink_KeyDown(int /*Index*/, int /*KeyCode*/, int /*Shift*/) {}  // list keys in a link

void frmAppWiz::txtPaneLink_KeyPress(int /*Index*/, int /*KeyAscii*/) {}  // Enter opens the link

void frmAppWiz::imgPhone_Click() {}  // tells the support telephone number

void frmAppWiz::DrawLinks() {}  // which links show, where, and their icons
