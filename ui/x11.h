#pragma once

class QWidget;

// What the program asks of an X11 window manager that Qt has no words for.
// Only x11.cpp talks to xcb, and it is built only where Qt has xcb; on other
// platforms, and on X11 builds running elsewhere, these do nothing.

#if CORVENNA_HAVE_XCB

// A top-level window without a task-bar button. Call before the window is
// first shown: the window state is a client's to set while it is withdrawn.
void keepOffTaskBar(QWidget &window);

#else

inline void keepOffTaskBar(QWidget &) {}

#endif
