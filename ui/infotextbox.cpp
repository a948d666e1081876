#include "infotextbox.h"

#include "textcut.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

InfoTextBox::InfoTextBox(int maximum, QWidget *parent) : QPlainTextEdit(parent), limit(maximum) {}

// Every paste (keyboard, context menu, middle button) and every drop comes
// in through here.
void InfoTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QTextCursor cursor = textCursor();
    // characterCount() counts the separator after the last paragraph too.
    const qsizetype kept = qsizetype(document()->characterCount()) - 1 -
                           (cursor.selectionEnd() - cursor.selectionStart());
    const qsizetype room = std::max<qsizetype>(limit - kept, 0);
    const QString text = source->text();
    if (text.size() <= room) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    insertPlainText(cutToFit(text, room));
    emit inputRejected();
}
