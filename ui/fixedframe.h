#pragma once

class QWidget;

// The design's fixed frame. In its normal state the window's minimum and
// maximum sizes agree, so that window managers and compositors see a window
// of fixed size: X11 window managers and sway offer no resize and no
// maximise, GNOME and KDE on Wayland no maximise. A Wayland compositor may
// still maximise or fill the screen with any window, and Qt 6.4 holds a
// window to its maximum size even then, and the compositor ends the program
// when a maximised window answers with another size than the one it gave. So
// the maximum is lifted as soon as such a state is asked for (Qt's own title
// bar on Wayland asks before the compositor answers) or given, and comes back
// once the window is normal again. Call once the window's layout has set its
// minimum size, before it is shown.
void keepFixedFrame(QWidget &window);
