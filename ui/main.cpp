/*
 * Starts the program: Launch is built before the QApplication and so outlives it, and shows the
 * form before the event loop runs.
 */
#include "form1.h"
#include "launch/launch.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    Launch launch;
    QApplication app(argc, argv);
    launch.applicationExists(app);
    QApplication::setApplicationName(QStringLiteral(CORVENNA_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(CORVENNA_VERSION_SHOWN));
    QGuiApplication::setDesktopFileName(QStringLiteral(CORVENNA_APP_ID));

    auto *form = new Form1;
    launch.show(*form);
    return app.exec();
}
