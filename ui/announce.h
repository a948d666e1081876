#pragma once

#include <QWidget>

class QAbstractButton;
class QLineEdit;

// What a screen reader should say at once, while the keyboard focus stays
// where it is: a new result in a box the user is not in, or the new caption
// of the button that was just pressed. Screen readers speak an object of the
// role notification as soon as it becomes showing, wherever the focus is,
// and inside a status bar they speak only its name, not the role. The
// announcer is that status bar, a transparent pixel that holds the one
// notification; each announcement names it anew and shows it again.
class Announcer : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);

    void announce(const QString &text);
    // The field as it is read: its accessible name, then its text.
    void announceField(const QLineEdit &field);
    void announceCaption(const QAbstractButton &button);

    // The notification itself, for tests that follow it.
    QWidget *notification() const { return note; }

private:
    QWidget *note = nullptr;
};
