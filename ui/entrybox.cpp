/*
 * Sends pastes and oversized drops through insertFitting(), which measures the room left and
 * inserts in one go. Keyboard and menu pastes meet in pasteFitting(), while the middle button
 * reads the selection clipboard instead. Other keys and mouse releases, and drops that fit, go on
 * to QLineEdit.
 */
#include "entrybox.h"

#include "textcut.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

void EntryBox::insertFitting(const QString &text)
{
    // Selected text counts as room because insert() replaces it: with a limit of 10, 8 characters
    // held and 3 selected, 5 fit.
    const qsizetype room = maxLength() - (this->text().size() - qsizetype(selectedText().size()));
    if (text.size() <= room) {
        insert(text);
        return;
    }
    insert(cutToFit(text, room));
    emit inputRejected();
}

void EntryBox::pasteFitting()
{
    // insert() would change even a read-only box.
    if (isReadOnly())
        return;
    insertFitting(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
}

void EntryBox::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Paste) {
        pasteFitting();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EntryBox::mouseReleaseEvent(QMouseEvent *event)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
        // insertFitting() would otherwise replace the selection.
        deselect();
        insertFitting(clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void EntryBox::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu is a child of the box and can die with it during exec(); the pointer is then null
    // and the delete does nothing.
    QPointer<QMenu> menu = createStandardContextMenu();
    if (!menu)
        return;
    // Qt names the menu's actions only from 6.5 on; before, the paste
    // action is the one whose text ends in the paste shortcut, as Qt writes
    // it there.
    const QString shortcut =
        QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *action : menu->actions()) {
        if (action->objectName() != QLatin1String("edit-paste") &&
            !action->text().endsWith(shortcut))
            continue;
        // Left connected, QLineEdit's own paste would run as well.
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, &EntryBox::pasteFitting);
    }
    menu->exec(event->globalPos());
    delete menu;
}

void EntryBox::dropEvent(QDropEvent *event)
{
    const QMimeData *dropped = event->mimeData();
    // A selection gives no extra room here, since the drop does not replace it.
    if (isReadOnly() || !dropped || !dropped->hasText() ||
        dropped->text().size() <= maxLength() - text().size()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // Dropped at the place under the pointer, as QLineEdit does.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    insertFitting(dropped->text());
    event->acceptProposedAction();
}
