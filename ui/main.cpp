#include "form1.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(CORVENNA_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(CORVENNA_VERSION_SHOWN));
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVENNA_APP_ID));

    auto *form = new Form1;
    form->show();
    return app.exec();
}
