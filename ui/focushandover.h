#pragma once

class QWidget;

// When a window of the program that has the keyboard goes away, the program
// itself gives the keyboard to the window that goes on, before the window
// goes: to its parent (a message box's window), or else to the program's
// other shown window. A window manager that sees its focused window vanish
// chooses the next one by rules of its own, and openbox chooses no window
// kept off the task bar, which the main window is. A window that does not
// have the keyboard hands nothing on.
void handFocusOn(QWidget &leaving);

// Calls handFocusOn() whenever the window is about to close (its close box,
// the window manager's close, close()).
void handFocusOnWhenClosed(QWidget &window);
