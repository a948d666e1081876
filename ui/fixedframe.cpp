#include "fixedframe.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace
{

bool sizedByCompositor(Qt::WindowStates states)
{
    return states & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

class FixedFrame : public QObject
{
public:
    explicit FixedFrame(QWidget &fixed) : QObject(&fixed), window(fixed) {}

    void fix() { window.setMaximumSize(window.minimumSize()); }
    void lift() { window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); }

    // The widget hears of a state once the compositor's configure, size
    // included, has been applied: only then is the normal size safe to keep.
    // A full screen the compositor gave on its own found the window at its
    // fixed size, and Qt dropped its title bar around an unchanged client
    // without painting it anew. The window takes the whole output, which
    // the protocol allows of a full-screen window and no more.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::WindowStateChange)
            return false;
        const Qt::WindowStates states = window.windowHandle()->windowStates();
        if (!sizedByCompositor(states))
            fix();
        else if (states & Qt::WindowFullScreen && window.size() == window.minimumSize() &&
                 window.screen())
            window.windowHandle()->resize(window.screen()->geometry().size());
        return false;
    }

private:
    QWidget &window;
};

} // namespace

void keepFixedFrame(QWidget &window)
{
    auto *frame = new FixedFrame(window);
    window.installEventFilter(frame);
    window.winId();
    // The window hears of a state it asks for at once, before the
    // compositor's answer, and of a state the compositor gives with it.
    QObject::connect(window.windowHandle(), &QWindow::windowStateChanged, frame,
                     [frame](Qt::WindowState state) {
                         if (sizedByCompositor(state))
                             frame->lift();
                     });
    frame->fix();
}
