#pragma once

class QWidget;

// Centre the window on a screen's available area, with the frame that a
// window manager adds around it; without one, the window itself. Before the
// window is first shown, the screen is the one of the program's window it is
// opened from (the active one), or for the first window the one under the
// pointer; once shown, the window's own, to centre it again.
void centreOnScreen(QWidget &window);
