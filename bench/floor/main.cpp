// The floor for Corvenna's start-up figures: the same widgets at the same
// geometry, built the plainest way Qt Widgets allows, with no logic behind
// them. Whatever Corvenna costs beyond this program is ours to explain.

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

namespace
{

// The design gives geometry in twips, 15 to a pixel.
QRect fromTwips(int left, int top, int width, int height)
{
    return {left / 15, top / 15, width / 15, height / 15};
}

template <typename W> W *place(QWidget *parent, const QString &text, QRect geometry)
{
    auto *w = new W(text, parent);
    w->setGeometry(geometry);
    return w;
}

void centre(QWidget *window)
{
    const QRect screen = window->screen()->availableGeometry();
    window->move(screen.center() - window->rect().center());
}

QString fillerText()
{
    QStringList lines;
    for (int i = 0; i < 6; ++i) {
        lines << QStringLiteral("A line of text long enough to wrap at the width of the box, "
                                "so that the text box lays out several lines at once.")
              << QString();
    }
    return lines.join(QStringLiteral("\r\n"));
}

void showInfoWindow()
{
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("DISCLAIMER!"));
    window->resize(314, 213);
    auto *text = new QPlainTextEdit(fillerText(), window);
    text->setGeometry(fromTwips(0, 0, 4695, 2655));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *ok = place<QPushButton>(window, QStringLiteral("OK!"), fromTwips(1680, 2760, 1335, 375));
    QObject::connect(ok, &QPushButton::clicked, window, &QWidget::close);
    centre(window);
    window->show();
    text->setFocus();
}

QPixmap banner()
{
    QPixmap pixmap(240, 54);
    pixmap.fill(Qt::black);
    return pixmap;
}

void buildMainWindow(QWidget *window)
{
    window->setWindowTitle(QStringLiteral("Corvenna"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *menu = new QMenuBar(window);
    QObject::connect(menu->addAction(QStringLiteral("&Dislcaimer!")), &QAction::triggered,
                     &showInfoWindow);
    menu->addAction(QStringLiteral("&BMI Math"));
    menu->addAction(QStringLiteral("&About!"));
    layout->setMenuBar(menu);

    auto *client = new QWidget(window);
    client->setFixedSize(249, 224);
    layout->addWidget(client);

    auto *title = place<QLabel>(client, QStringLiteral("Corvenna"), fromTwips(120, 0, 3480, 360));
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    titleFont.setPointSizeF(13.5);
    title->setFont(titleFont);
    place<QPushButton>(client, QStringLiteral("Shift to metric scale"),
                       fromTwips(720, 480, 2175, 375));
    place<QLabel>(client, QStringLiteral("Height"), fromTwips(120, 960, 615, 255));
    auto *first = place<QLineEdit>(client, QStringLiteral("0"), fromTwips(720, 960, 855, 285));
    place<QLabel>(client, QStringLiteral("feet"), fromTwips(1680, 960, 270, 195));
    place<QLineEdit>(client, QStringLiteral("0"), fromTwips(2160, 960, 735, 285));
    place<QLabel>(client, QStringLiteral("inches"), fromTwips(3000, 960, 465, 195));
    place<QLabel>(client, QStringLiteral("Weight"), fromTwips(120, 1320, 615, 255));
    place<QLineEdit>(client, QStringLiteral("0"), fromTwips(720, 1320, 855, 285));
    place<QLabel>(client, QStringLiteral("lbs"), fromTwips(1680, 1320, 195, 195));
    place<QLineEdit>(client, QStringLiteral("0"), fromTwips(2160, 1320, 735, 285));
    place<QLabel>(client, QStringLiteral("oz"), fromTwips(3000, 1320, 165, 195));
    place<QLabel>(client, QStringLiteral("BMI:"), fromTwips(120, 1800, 375, 255));
    place<QLineEdit>(client, QStringLiteral("Result:"), fromTwips(720, 1800, 855, 285));
    place<QPushButton>(client, QStringLiteral("Calculate!"), fromTwips(1800, 1800, 1095, 375));

    auto *line = new QFrame(client);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(0, 2400 / 15 - 1, 3720 / 15, 2);

    auto *picture = new QLabel(client);
    picture->setGeometry(fromTwips(60, 2520, 3600, 810));
    picture->setPixmap(banner());

    layout->setSizeConstraint(QLayout::SetFixedSize);
    first->setFocus();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    buildMainWindow(&window);
    window.adjustSize();
    centre(&window);
    window.show();
    return app.exec();
}
