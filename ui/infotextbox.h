#pragma once

#include <QPlainTextEdit>

// The information window's text box, which takes a paste or a drop only as
// far as its limit. Laying out ten million characters would stall the
// window for minutes; what does not fit is left out, and the box says so
// with inputRejected(), as a line edit does when it refuses typing.
class InfoTextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    InfoTextBox(int maximum, QWidget *parent);

signals:
    void inputRejected();

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    int limit;
};
