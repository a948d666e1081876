#include "form1.h"
#include "startguard.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Until the window shows, a start that cannot succeed ends in one line
    // on standard error and exit status 1 (startguard.h).
    StartGuard startGuard;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(CORVENNA_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(CORVENNA_VERSION_SHOWN));
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVENNA_APP_ID));

    auto *form = new Form1;
    startGuard.checkWindow(form->screen(), form->font(), form->size());
    startGuard.dismiss();
    form->show();
    return app.exec();
}
