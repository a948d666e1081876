#pragma once

class QWidget;

// Centre the window on its screen's available area, with the frame that a
// window manager adds around it; without one, the window itself. Call before
// the window is first shown, or later to centre it again.
void centreOnScreen(QWidget &window);
