// The floor for Corvenna's start-up figures: the same widgets at the same
// geometry, built the plainest way Qt Widgets allows, with no logic behind
// them. Whatever Corvenna costs beyond this program is ours to explain.

#include "design.h"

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

// Integer division drops the remainder, so fromTwips() cuts position and size separately, and a
// right edge can land a pixel short of the converted sum.
int pixels(int twips)
{
    return twips / design::twipsPerPixel;
}

QRect fromTwips(design::Twips box)
{
    return {pixels(box.left), pixels(box.top), pixels(box.width), pixels(box.height)};
}

// W needs a constructor taking text and parent. The parent owns and deletes the widget, so most
// callers ignore the returned pointer; the geometry is relative to the parent.
template <typename W> W *place(QWidget *parent, const QString &text, QRect geometry)
{
    auto *w = new W(text, parent);
    w->setGeometry(geometry);
    return w;
}

// The window must have its final size before this call, because half of that size is subtracted
// from the middle of the screen. The available geometry leaves out areas such as panels.
void centre(QWidget *window)
{
    const QRect screen = window->screen()->availableGeometry();
    window->move(screen.center() - window->rect().center());
}

QString fillerText()
{
    QStringList lines;
    // Each round adds the sentence and an empty string, so the 12 joined pieces show as paragraphs
    // with a blank line between them.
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
    // The window has no parent to delete it, so closing it must. The OK button only calls close(),
    // and the text box and button go with the window. Each trigger of the menu entry builds a new
    // one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("DISCLAIMER!"));
    window->resize(pixels(design::Form2::client.width), pixels(design::Form2::client.height));
    auto *text = new QPlainTextEdit(fillerText(), window);
    text->setGeometry(fromTwips(design::Form2::Text1));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *ok =
        place<QPushButton>(window, QStringLiteral("OK!"), fromTwips(design::Form2::Command1));
    QObject::connect(ok, &QPushButton::clicked, window, &QWidget::close);
    centre(window);
    window->show();
    text->setFocus();
}

QPixmap banner()
{
    QPixmap pixmap(240, 54);
    // A new pixmap's contents are undefined until it is filled.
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
    // As the layout's menu bar it sits above the layout's contents, so the positions inside client
    // still count from client's own top left corner.
    layout->setMenuBar(menu);

    auto *client = new QWidget(window);
    // The controls are placed by hand and give client no size hint, so the fixed size is what the
    // layout has to go by.
    client->setFixedSize(pixels(design::Form1::client.width), pixels(design::Form1::client.height));
    layout->addWidget(client);

    auto *title =
        place<QLabel>(client, QStringLiteral("Corvenna"), fromTwips(design::Form1::Label1));
    QFont titleFont(QStringLiteral("MS Sans Serif"));
    // The size is fractional, which setPointSize() with its int could not hold.
    titleFont.setPointSizeF(13.5);
    title->setFont(titleFont);
    place<QPushButton>(client, QStringLiteral("Shift to metric scale"),
                       fromTwips(design::Form1::unitshiftCmd));
    place<QLabel>(client, QStringLiteral("Height"), fromTwips(design::Form1::Label2));
    auto *first = place<QLineEdit>(client, QStringLiteral("0"), fromTwips(design::Form1::txtH1));
    place<QLabel>(client, QStringLiteral("feet"), fromTwips(design::Form1::lblA));
    place<QLineEdit>(client, QStringLiteral("0"), fromTwips(design::Form1::txtH2));
    place<QLabel>(client, QStringLiteral("inches"), fromTwips(design::Form1::lblB));
    place<QLabel>(client, QStringLiteral("Weight"), fromTwips(design::Form1::Label5));
    place<QLineEdit>(client, QStringLiteral("0"), fromTwips(design::Form1::txtW1));
    place<QLabel>(client, QStringLiteral("lbs"), fromTwips(design::Form1::lblC));
    place<QLineEdit>(client, QStringLiteral("0"), fromTwips(design::Form1::txtW2));
    place<QLabel>(client, QStringLiteral("oz"), fromTwips(design::Form1::lblD));
    place<QLabel>(client, QStringLiteral("BMI:"), fromTwips(design::Form1::Label3));
    place<QLineEdit>(client, QStringLiteral("Result:"), fromTwips(design::Form1::txtResult));
    place<QPushButton>(client, QStringLiteral("Calculate!"), fromTwips(design::Form1::calcCmd));

    auto *line = new QFrame(client);
    line->setFrameShape(QFrame::HLine);
    // The frame is two pixels high and starts one above the converted position, so it covers the
    // rows top - 1 and top.
    line->setGeometry(0, pixels(design::Form1::Line1.top) - 1, pixels(design::Form1::Line1.width),
                      2);

    auto *picture = new QLabel(client);
    picture->setGeometry(fromTwips(design::Form1::Image1));
    picture->setPixmap(banner());

    // This holds the window at its layout's size hint, the client area plus the menu bar, so the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    first->setFocus();
}

} // namespace

int main(int argc, char *argv[])
{
    // The application object must exist before any widget and outlive it; window is declared later
    // and so destroyed first.
    QApplication app(argc, argv);
    QWidget window;
    buildMainWindow(&window);
    // Runs the layout's sizing before centre(), which would otherwise work from the window's
    // default size.
    window.adjustSize();
    centre(&window);
    window.show();
    return app.exec();
}
