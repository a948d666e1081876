#include "form1.h"
#include "menubar.h"
#include "startguard.h"

#include <QApplication>
#include <malloc.h>

int main(int argc, char *argv[])
{
    // One heap for all threads: Qt's X event reader and its D-Bus thread
    // would each get a malloc arena of their own.
    mallopt(M_ARENA_MAX, 1);
    // Until the window shows, a start that cannot succeed ends in one line
    // on standard error and exit status 1.
    StartGuard startGuard;
    QApplication app(argc, argv);
    MenuBar::installStyle();
    QApplication::setApplicationName(QStringLiteral(CORVENNA_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(CORVENNA_VERSION_SHOWN));
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVENNA_APP_ID));

    auto *form = new Form1;
    startGuard.checkWindow(form->screen(), form->font(), form->size());
    startGuard.dismiss();
    form->show();
    return app.exec();
}
