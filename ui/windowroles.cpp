#include "windowroles.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

static QAccessibleInterface *windowRole(const QString &className, QObject *object)
{
    const bool mainWindow = className == QLatin1String("Form1");
    if (!mainWindow && className != QLatin1String("Form2"))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object),
                                 mainWindow ? QAccessible::Dialog : QAccessible::Window);
}

void installWindowRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(&windowRole);
        return true;
    }();
    Q_UNUSED(installed);
}
