#include "form1.h"
#include "startup.h"
#include "warmup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    prepareStart();
    WarmUp warmUp;
    QApplication app(argc, argv);
    warmUp.ready();
    QApplication::setApplicationName(QStringLiteral(CORVENNA_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(CORVENNA_VERSION_SHOWN));
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVENNA_APP_ID));

    auto *form = new Form1;
    finishStart(*form);
    form->show();
    return app.exec();
}
