#pragma once

#include <QMargins>
#include <functional>
#include <optional>

class QWidget;

// What the program asks of an X11 window manager that Qt has no words for.
// Only x11.cpp talks to xcb, and it is built only where Qt has xcb; only
// windowsystem.cpp calls it. On other platforms, and on X11 builds running
// elsewhere, these do nothing.
namespace x11
{

#if CORVENNA_HAVE_XCB

// A top-level window without a task-bar button: set before it is first
// mapped, asked for again once mapped where the window manager dropped it,
// and given up while the window is minimised, so that where a window manager
// minimises it anyway the task bar still leads back to it. Call before the
// window is first shown.
void keepOffTaskBar(QWidget &window);

// Asks the window manager (_NET_REQUEST_FRAME_EXTENTS) what it will add
// around the window, not yet mapped, and goes on: the answer comes as a
// property of the window whenever the window manager gets to it.
void askFrameExtents(QWidget &window);

// What the window manager has said so far that it adds around the window;
// nothing without a window manager or before it has answered. One read, no
// wait.
std::optional<QMargins> frameExtents(QWidget &window);

// Calls `reframed` with what the window manager adds around the window
// whenever it says that is other than `used`, the margins the window was
// placed by, until it has taken the window; never without a window manager.
void followFrame(QWidget &window, const QMargins &used,
                 std::function<void(const QMargins &)> reframed);

#else

inline void keepOffTaskBar(QWidget &) {}
inline void askFrameExtents(QWidget &) {}
inline std::optional<QMargins> frameExtents(QWidget &)
{
    return std::nullopt;
}
inline void followFrame(QWidget &, const QMargins &, std::function<void(const QMargins &)>) {}

#endif

} // namespace x11
