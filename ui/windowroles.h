#pragma once

// Screen readers announce Form1 and Form2 as a program's windows; a plain
// top-level QWidget would be only a "filler" to them. Installed once, by the
// first main window; needs the QApplication.
void installWindowRoles();
