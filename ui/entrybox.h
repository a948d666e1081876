#pragma once

#include <QLineEdit>

// A single-line text box that cuts what does not fit itself. QLineEdit
// cuts a paste longer than its maximum length one kept character at a time,
// at a cost that grows with the square of what it keeps (a tenth of a
// second at 50,000 characters); a text that fits goes in at once. So every
// way text comes in whole (a paste from the keyboard, the context menu or
// the middle button, a drop) is cut to the room left here, and the box
// reports the cut as QLineEdit does when it refuses typing: inputRejected().
class EntryBox : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Replaces the selection with as much of the text as fits.
    void insertFitting(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void pasteFitting();
};
