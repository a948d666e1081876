#pragma once

class QWidget;

// What the program's windows need of the desktop beyond what Qt says alike on
// every platform. The windows say what they need; this is the one place that
// knows how X11 (through x11.h) and Wayland answer it. Wayland leaves a
// window's place and focus to the compositor, and has no word for a task bar.

// Centres the window on the available area of a monitor when it is first
// shown, with the frame that a window manager adds around it; without one,
// the window itself. The monitor is the one of the program's window it is
// opened from (the active one), or for the first window the one under the
// pointer, where the user works. Call early in the window's construction: the
// window manager is asked for its frame at once and answers while the window
// is being built, so the frame lands in the middle when it first appears.
void centreWhenShown(QWidget &window);

// A top-level window without a task-bar button. Call before the window is
// first shown.
void keepOffTaskBar(QWidget &window);

// Shows the window, restored if it was minimised (maximised or not, as it was
// before), in front of the program's others and with the keyboard.
void showInFront(QWidget &window);
