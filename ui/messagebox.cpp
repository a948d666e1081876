/*
 * Builds the prompt as a local box and either runs its modal loop or hands it to the sink, which
 * may use it only during the call.
 */
#include "messagebox.h"

#include "focushandover.h"

#include <QMessageBox>

namespace
{

// The box hands the keyboard back to its window before it is hidden.
class MessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    void setVisible(bool visible) override
    {
        // Hiding a box that is not showing must leave the focus alone.
        if (!visible && isVisible())
            handFocusOn(*this);
        QMessageBox::setVisible(visible);
    }
};

} // namespace

static MessageSink messageSink = nullptr;

void setMessageSink(MessageSink sink)
{
    messageSink = sink;
}

void showMessage(QWidget *parent, const QString &prompt)
{
    MessageBox box(QMessageBox::Information, QStringLiteral("Corvenna!"), prompt, QMessageBox::Ok,
                   parent);
    box.setWindowModality(Qt::ApplicationModal);
    if (messageSink) {
        messageSink(box);
        return;
    }
    box.exec();
}
