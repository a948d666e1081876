#include "placement.h"

#include "x11.h"

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// Where the client goes so that its frame, with these margins, is centred.
static QPoint centredClient(const QWidget &window, const QMargins &margins)
{
    QRect frame = window.geometry().marginsAdded(margins);
    frame.moveCenter(window.screen()->availableGeometry().center());
    return frame.topLeft() + QPoint(margins.left(), margins.top());
}

static void placeClient(QWidget &window, const QPoint &client)
{
    // The client's own position: the window manager frames the client where
    // it stands. QWidget::move() would name the frame's corner, which Qt
    // cannot know before the window is mapped.
    window.winId();
    window.windowHandle()->setPosition(client);
}

void centreOnScreen(QWidget &window)
{
    if (!window.screen())
        return;
    if (window.isVisible()) {
        const QRect client = window.geometry();
        const QRect outer = window.frameGeometry();
        placeClient(window, centredClient(window, QMargins(client.left() - outer.left(),
                                                           client.top() - outer.top(),
                                                           outer.right() - client.right(),
                                                           outer.bottom() - client.bottom())));
        return;
    }
    // Before the window is mapped Qt knows only the client: the window
    // manager is asked what it will add, so the frame, not the client, is
    // what lands in the middle.
    if (const std::optional<QMargins> margins = frameExtentsBeforeMap(window)) {
        placeClient(window, centredClient(window, *margins));
        return;
    }
    // A window manager that does not answer at once frames the client where
    // it is centred, and the window moves half a title bar up once the frame
    // is known.
    placeClient(window, centredClient(window, QMargins()));
    const QPointer<QWidget> guarded(&window);
    whenFramed(window, [guarded](const QMargins &margins) {
        if (guarded && guarded->screen())
            placeClient(*guarded, centredClient(*guarded, margins));
    });
}
