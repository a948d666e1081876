/*
 * Passes the keyboard on while the closing window still stands: an event filter sees the close
 * event, goingOn() picks a successor, and handFocusOn() activates it.
 */
#include "focushandover.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

static QWidget *goingOn(const QWidget &leaving)
{
    if (QWidget *parent = leaving.parentWidget())
        return parent->window();
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != &leaving && other->isVisible() && !other->isMinimized() &&
            !other->windowFlags().testFlag(Qt::Popup) &&
            !other->windowFlags().testFlag(Qt::ToolTip))
            return other;
    return nullptr;
}

void handFocusOn(QWidget &leaving)
{
    if (!leaving.isActiveWindow())
        return;
    // goingOn() returns a parent's window without checking it, so visibility is tested here.
    if (QWidget *next = goingOn(leaving); next && next->isVisible())
        next->activateWindow();
}

namespace
{

class CloseWatcher : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close && watched->isWidgetType())
            handFocusOn(*static_cast<QWidget *>(watched));
        // The event goes on to the window, which may still refuse to close.
        return false;
    }
};

} // namespace

void handFocusOnWhenClosed(QWidget &window)
{
    // As its child, the filter is destroyed with the window.
    window.installEventFilter(new CloseWatcher(&window));
}
