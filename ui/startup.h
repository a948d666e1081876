#pragma once

class QWidget;

// A start the program cannot survive ends in one line on standard error, an
// exit status of 1 and nothing else: no abort, no core, no advice from Qt.
// Whatever can be told from the environment is checked before QApplication;
// what only the platform can tell (a display that does not answer, a plugin
// that does not load) is read from Qt's own messages, which are held back
// until the window is ready, so a refusal never follows a screenful of them.

// First thing in main(), before QApplication: reopens closed standard
// descriptors on /dev/null, refuses absurd scale settings, and starts
// holding back Qt's messages and whatever is written to standard error.
void prepareStart();

// Once the main window is built, before it is shown: refuses a screen of too
// few colours, no usable font, or a window far larger than the screen, then
// lets the held-back messages out.
void finishStart(const QWidget &window);
