#include "messagebox.h"

#include <QMessageBox>

static MessageSink messageSink = nullptr;

void setMessageSink(MessageSink sink)
{
    messageSink = sink;
}

void showMessage(QWidget *parent, const QString &prompt)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Corvenna!"), prompt, QMessageBox::Ok,
                    parent);
    box.setWindowModality(Qt::ApplicationModal);
    if (messageSink) {
        messageSink(box);
        return;
    }
    box.exec();
}
