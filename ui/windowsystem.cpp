#include "windowsystem.h"

#include "x11.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>
#include <QWindow>

namespace
{

// Asked of Qt once, after the application exists.
bool onWayland()
{
    static const bool wayland =
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return wayland;
}

// Where a client of that size goes so that its frame, with these margins, is
// centred on the screen.
QRect centredClient(const QSize &size, const QScreen &screen, const QMargins &margins)
{
    QRect frame = QRect(QPoint(), size).marginsAdded(margins);
    frame.moveCenter(screen.availableGeometry().center());
    return QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), size);
}

// Another shown window of the program, the active one first: the window the
// user asked from.
const QWidget *shownBeside(const QWidget &window)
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

// Each monitor of a desktop is a screen of its own to Qt.
QScreen *screenToOpenOn(const QWidget &window)
{
    if (const QWidget *beside = shownBeside(window); beside && beside->screen())
        return beside->screen();
    if (QScreen *pointed = QGuiApplication::screenAt(QCursor::pos()))
        return pointed;
    return window.screen();
}

void placeClient(QWidget &window, const QRect &client)
{
    // The client's own place: the window manager frames the client where it
    // stands. QWidget::move() would name the frame's corner, which Qt cannot
    // know before the window is mapped. The size goes with it: until the
    // window is shown, Qt gives the native window the widget's size only
    // when it maps it.
    window.windowHandle()->setGeometry(client);
}

void centre(QWidget &window)
{
    QScreen *screen = screenToOpenOn(window);
    if (!screen)
        return;
    window.windowHandle()->setScreen(screen);
    // By what the window manager said while the window was being built. One
    // that has not answered yet frames the client where it is centred, and
    // one that frames the window otherwise than it said has the window moved
    // to the centre once it does. Without a window manager the client is the
    // frame.
    const QMargins margins = x11::frameExtents(window).value_or(QMargins());
    // The size as shown is the size the frame is centred for, then and once
    // the window manager has framed the window: while Qt takes in the
    // reparenting, the widget's and the native window's geometry can each
    // still be an earlier one for a moment (Qt's first 640 x 480).
    const QSize size = window.size();
    placeClient(window, centredClient(size, *screen, margins));
    const QPointer<QWidget> guarded(&window);
    const QPointer<QScreen> chosen(screen);
    x11::followFrame(window, margins, [guarded, chosen, size](const QMargins &framed) {
        if (guarded && chosen)
            placeClient(*guarded, centredClient(size, *chosen, framed));
    });
}

// The window is centred as it is first shown, just before Qt maps it: its
// size is then final, and the program's window it opens beside is active.
class CentreWhenShown : public QObject
{
public:
    explicit CentreWhenShown(QWidget &shown) : QObject(&shown), window(shown) {}

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            window.removeEventFilter(this);
            deleteLater();
            centre(window);
        }
        return false;
    }

private:
    QWidget &window;
};

} // namespace

void centreWhenShown(QWidget &window)
{
    // A Wayland compositor places the windows itself.
    if (onWayland())
        return;
    window.winId();
    x11::askFrameExtents(window);
    window.installEventFilter(new CentreWhenShown(window));
}

void keepOffTaskBar(QWidget &window)
{
    x11::keepOffTaskBar(window);
}

void showInFront(QWidget &window)
{
    const bool shown = !window.isHidden();
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    // A Wayland compositor focuses a window when it is mapped, but Qt 6.4 has
    // no way to ask it for the focus afterwards: a window already shown is
    // mapped anew, keeping its contents and caret.
    if (shown && onWayland()) {
        window.hide();
        window.show();
    }
}
