/*
 * Speaks a text through a hidden child widget that is renamed and shown for each announcement. The
 * field and caption forms build a string and hand it to announce(), while an accessibility factory
 * supplies the roles that let a show be heard.
 */
#include "announce.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace
{

// Only its class name gives the notification its role.
class Notification : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

QAccessibleInterface *announcementRole(const QString &className, QObject *object)
{
    if (className == QLatin1String("Announcer"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StatusBar);
    if (className == QLatin1String("Notification"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    // Null leaves other classes to Qt's remaining factories.
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *parent) : QWidget(parent)
{
    // The static installs the factory once, however many announcers are built.
    static const bool installed = [] {
        QAccessible::installFactory(&announcementRole);
        return true;
    }();
    Q_UNUSED(installed);

    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);
    note = new Notification(this);
    note->setObjectName(QStringLiteral("announcement"));
    note->setAttribute(Qt::WA_TransparentForMouseEvents);
    note->setGeometry(0, 0, 1, 1);
    // Hidden explicitly, it does not appear along with its parent.
    note->hide();
}

void Announcer::announce(const QString &text)
{
    // Named before it is shown, so the show carries the new text.
    note->setAccessibleName(text);
    // Showing is the event that is spoken: hide first, so the same text
    // twice in a row is heard twice.
    note->hide();
    note->show();
}

void Announcer::announceField(const QLineEdit &field)
{
    announce(field.accessibleName() + QLatin1Char(' ') + field.text());
}

void Announcer::announceCaption(const QAbstractButton &button)
{
    announce(button.text());
}

#include "announce.moc"
