#pragma once

// What the widget tests, the soak and the monkey share: reading the message
// box the program shows, finding its windows and controls, and typing as a
// user does. Text between the pure code and Qt goes through qtext.h.

#include "form2.h"
#include "info/info.h"
#include "messagebox.h"
#include "qtext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPalette>
#include <QStringList>
#include <QTest>
#include <cstdint>

// What a message box held when the program showed it.
struct ShownMessage {
    QString title;
    QString prompt;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons standardButtons;
    qsizetype buttonCount = 0;
    Qt::WindowModality modality = Qt::NonModal;
};

inline ShownMessage readMessage(const QMessageBox &box)
{
    return {box.windowTitle(),     box.text(),           box.icon(),
            box.standardButtons(), box.buttons().size(), box.windowModality()};
}

// How a box differs from the program's one kind of message box: titled
// "Corvenna!", an information icon, one OK button, application-modal.
// Empty when it does not.
inline QStringList messageBoxFaults(const ShownMessage &shown)
{
    QStringList faults;
    if (shown.title != QLatin1String("Corvenna!"))
        faults << QStringLiteral("titled \"%1\"").arg(shown.title);
    if (shown.icon != QMessageBox::Information)
        faults << QStringLiteral("icon %1, not Information").arg(shown.icon);
    if (shown.standardButtons != QMessageBox::Ok || shown.buttonCount != 1)
        faults << QStringLiteral("%1 buttons, not OK alone").arg(shown.buttonCount);
    if (shown.modality != Qt::ApplicationModal)
        faults << QStringLiteral("modality %1, not application-modal").arg(shown.modality);
    return faults;
}

inline QList<ShownMessage> shownMessages;

// Stands in for the modal loop: the box is read and dropped, as if OK was
// pressed at once.
inline void recordMessage(QMessageBox &box)
{
    shownMessages.append(readMessage(box));
}

// The message box that holds the application in its modal loop, if any.
inline QMessageBox *openMessageBox()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

// Every information window that exists, shown or hidden.
inline QList<Form2 *> allInfoWindows()
{
    QList<Form2 *> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *info = qobject_cast<Form2 *>(widget))
            windows << info;
    return windows;
}

// The information windows on the screen.
inline QList<Form2 *> infoWindows()
{
    QList<Form2 *> windows = allInfoWindows();
    windows.removeIf([](const Form2 *info) { return !info->isVisible(); });
    return windows;
}

// The catalogue's text as the information window's text box must hold it:
// each CR LF one LF, worked out here rather than by the window's own helper.
inline QString infoTextShown(std::int16_t code)
{
    return toQString(InfoFor(code).Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The geometry the tests check is worked out for DejaVu Sans (Debian's
// fonts-dejavu-core) at a given pixel size: windows opened after this use it.
inline void pinFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    QApplication::setFont(font);
}

template <class Widget> Widget *findControl(const QObject *root, const char *name)
{
    auto *found = root->findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

// Types at the cursor. keyClicks takes plain ASCII only (it asserts on
// anything else); other characters go as key events that carry their text,
// as an input method sends them, a surrogate pair as one.
inline void typeKeys(QWidget *widget, const QString &text)
{
    const auto plainAscii = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; };
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype j = i;
        while (j < text.size() && plainAscii(text.at(j)))
            ++j;
        if (j > i) {
            QTest::keyClicks(widget, text.mid(i, j - i));
            i = j;
            continue;
        }
        const qsizetype n =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n;
    }
}

// Replace the field's text by typing, as a user would.
inline void typeInto(QLineEdit *field, const QString &text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    typeKeys(field, text);
}

// A dark scheme of the kind desktops ship, with the accent's text in the
// given colour: light and dark accents both occur.
inline QPalette darkPalette(const QColor &highlightedText)
{
    QPalette dark = QApplication::palette();
    const QColor window(53, 53, 53);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::AlternateBase, window);
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, window);
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Light, QColor(90, 90, 90));
    dark.setColor(QPalette::Midlight, QColor(70, 70, 70));
    dark.setColor(QPalette::Mid, QColor(80, 80, 80));
    dark.setColor(QPalette::Dark, QColor(30, 30, 30));
    dark.setColor(QPalette::Shadow, Qt::black);
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, highlightedText);
    return dark;
}
