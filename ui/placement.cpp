#include "placement.h"

#include "x11.h"

#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

void centreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    // Before the window is mapped Qt knows only the client: the window
    // manager is asked what it will add, so the frame, not the client, is
    // what lands in the middle.
    const QRect client = window.geometry();
    const QRect outer = window.frameGeometry();
    const QMargins margins =
        window.isVisible()
            ? QMargins(client.left() - outer.left(), client.top() - outer.top(),
                       outer.right() - client.right(), outer.bottom() - client.bottom())
            : frameExtentsBeforeMap(window).value_or(QMargins());
    QRect frame = client.marginsAdded(margins);
    frame.moveCenter(screen->availableGeometry().center());
    // The client's own position: the window manager frames the client where
    // it stands. QWidget::move() would name the frame's corner, which Qt
    // cannot know before the window is mapped.
    window.winId();
    window.windowHandle()->setPosition(frame.topLeft() + QPoint(margins.left(), margins.top()));
}
