#include "windowroles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

// Both are a program's own windows (a frame to a screen reader). The main
// window is no dialog even where its frame looks like one: a screen reader
// announces a dialog as waiting for an answer, and counts it as an unfocused
// dialog whenever another window of the program has the focus.
static QAccessibleInterface *windowRole(const QString &className, QObject *object)
{
    if (className != QLatin1String("Form1") && className != QLatin1String("Form2"))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
}

void installWindowRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(&windowRole);
        return true;
    }();
    Q_UNUSED(installed);
}
