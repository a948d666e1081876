#pragma once

#include "form2.h"
#include "messagebox.h"
#include "qtext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QTest>

// What a message box held when the program showed it.
struct ShownMessage {
    QString title;
    QString prompt;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons standardButtons;
    qsizetype buttonCount = 0;
    Qt::WindowModality modality = Qt::NonModal;
};

inline QList<ShownMessage> shownMessages;

// Stands in for the modal loop: the box is read and dropped, as if OK was
// pressed at once.
inline void RecordMessage(QMessageBox &box)
{
    shownMessages.append({box.windowTitle(), box.text(), box.icon(), box.standardButtons(),
                          box.buttons().size(), box.windowModality()});
}

// The information windows on the screen.
inline QList<Form2 *> InfoWindows()
{
    QList<Form2 *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *info = qobject_cast<Form2 *>(widget); info && info->isVisible())
            windows << info;
    return windows;
}

template <class Widget> Widget *Find(const QObject *root, const char *name)
{
    auto *found = root->findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

// Replace the field's text by typing, as a user would.
inline void TypeInto(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}
