#pragma once

#include <QMargins>
#include <functional>
#include <optional>

class QWidget;

// What the program asks of an X11 window manager that Qt has no words for.
// Only x11.cpp talks to xcb, and it is built only where Qt has xcb; on other
// platforms, and on X11 builds running elsewhere, these do nothing.

#if CORVENNA_HAVE_XCB

// A top-level window without a task-bar button: set before it is first
// mapped, asked for again once mapped where the window manager dropped it,
// and given up while the window is minimised, so that where a window manager
// minimises it anyway the task bar still leads back to it. Call before the
// window is first shown.
void keepOffTaskBar(QWidget &window);

// What the window manager will add around the window, not yet mapped, as it
// answers _NET_REQUEST_FRAME_EXTENTS; nothing without a window manager or
// when it does not answer at once.
std::optional<QMargins> frameExtentsBeforeMap(QWidget &window);

// Calls `framed` once, with what the window manager adds around the window,
// when it next says so; never without a window manager.
void whenFramed(QWidget &window, std::function<void(const QMargins &)> framed);

#else

inline void keepOffTaskBar(QWidget &) {}
inline std::optional<QMargins> frameExtentsBeforeMap(QWidget &)
{
    return std::nullopt;
}
inline void whenFramed(QWidget &, std::function<void(const QMargins &)>) {}

#endif
