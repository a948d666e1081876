#pragma once

class QWidget;

// The design's fixed frame where the compositor sizes the windows (Wayland).
// In its normal state the window's minimum and maximum sizes agree, so that
// compositors see a window of fixed size: sway floats it, GNOME and KDE offer
// no maximise and no edge resizes it. Qt 6.4 holds a window to its maximum
// size even when the compositor configures it maximised or full screen, and
// a compositor ends the program when a maximised window answers with another
// size than the one it gave. So the maximum is lifted as soon as such a state
// is asked for (Qt's own title bar asks before the compositor answers) or
// given, and comes back once the compositor has made the window normal again.
// Call once the window's layout has set its minimum size, before it is shown.
void keepFixedFrame(QWidget &window);
