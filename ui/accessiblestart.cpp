#include "accessiblestart.h"

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace
{

// As Qt tells it when a window becomes active: the window, then the focus.
void retellFocus()
{
    QWidget *focus = QApplication::focusWidget();
    // A window not yet active is told by Qt itself when it becomes active.
    if (!focus || !focus->isActiveWindow())
        return;
    QAccessible::State activated;
    activated.active = true;
    QAccessibleStateChangeEvent windowActive(focus->window(), activated);
    QAccessible::updateAccessibility(&windowActive);
    QAccessibleEvent focused(focus, QAccessible::Focus);
    QAccessible::updateAccessibility(&focused);
}

class AccessibilityStart : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool active) override
    {
        // Qt says it is active before its bridge is ready to send: the focus
        // is told from the event loop, once the bridge has been set up.
        if (active)
            QTimer::singleShot(0, qApp, &retellFocus);
    }
};

} // namespace

void retellFocusWhenAccessibilityStarts()
{
    // Qt keeps the observer to the end of the program.
    static AccessibilityStart observer;
    static const bool installed = [] {
        QAccessible::installActivationObserver(&observer);
        return true;
    }();
    Q_UNUSED(installed);
}
