#include "placement.h"

#include "platform.h"
#include "x11.h"

#include <QApplication>
#include <QCursor>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

// Where the client goes so that its frame, with these margins, is centred on
// the screen.
static QPoint centredClient(const QWidget &window, const QScreen &screen, const QMargins &margins)
{
    QRect frame = window.geometry().marginsAdded(margins);
    frame.moveCenter(screen.availableGeometry().center());
    return frame.topLeft() + QPoint(margins.left(), margins.top());
}

// Another shown window of the program, the active one first: the window the
// user asked from.
static const QWidget *shownBeside(const QWidget &window)
{
    const QWidget *active = QApplication::activeWindow();
    if (active && active != &window)
        return active;
    for (const QWidget *other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() && other->isWindow() &&
            !other->windowFlags().testFlag(Qt::Popup))
            return other;
    return nullptr;
}

// Each monitor of a desktop is a screen of its own to Qt. A window opens on
// the monitor of the program's window it was asked from, and the program's
// first window on the monitor under the pointer, where the user works.
static QScreen *screenToOpenOn(const QWidget &window)
{
    if (const QWidget *beside = shownBeside(window); beside && beside->screen())
        return beside->screen();
    if (QScreen *pointed = QGuiApplication::screenAt(QCursor::pos()))
        return pointed;
    return window.screen();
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
    // A Wayland compositor places the windows itself.
    if (!window.screen() || onWayland())
        return;
    if (window.isVisible()) {
        const QRect client = window.geometry();
        const QRect outer = window.frameGeometry();
        placeClient(window,
                    centredClient(window, *window.screen(),
                                  QMargins(client.left() - outer.left(), client.top() - outer.top(),
                                           outer.right() - client.right(),
                                           outer.bottom() - client.bottom())));
        return;
    }
    QScreen *screen = screenToOpenOn(window);
    if (!screen)
        return;
    window.winId();
    window.windowHandle()->setScreen(screen);
    // Before the window is mapped Qt knows only the client: the window
    // manager is asked what it will add, so the frame, not the client, is
    // what lands in the middle.
    if (const std::optional<QMargins> margins = frameExtentsBeforeMap(window)) {
        placeClient(window, centredClient(window, *screen, *margins));
        return;
    }
    // A window manager that does not answer at once frames the client where
    // it is centred, and the window moves half a title bar up once the frame
    // is known.
    placeClient(window, centredClient(window, *screen, QMargins()));
    const QPointer<QWidget> guarded(&window);
    const QPointer<QScreen> chosen(screen);
    whenFramed(window, [guarded, chosen](const QMargins &margins) {
        if (guarded && chosen)
            placeClient(*guarded, centredClient(*guarded, *chosen, margins));
    });
}
