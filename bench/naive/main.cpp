// The naive program: the same main window as Corvenna's, written the way
// someone new to Qt would write it from the tutorials, with none of our
// start-up work. The banner and the icons come from PNG resources, the title
// has its own font, the menu bar opens the information texts in a second
// window, and a bad entry gives a QMessageBox. It is what our start-up and
// click figures are measured against.

#include "info/info.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace
{

// The view's length is passed along, so the text needs no terminating zero. QString copies the
// characters and does not depend on the view afterwards.
QString fromUtf16(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// Deletes itself on close, so callers create it with new and keep no pointer. It has no parent,
// which makes it a separate top-level window.
class InfoWindow : public QWidget
{
public:
    explicit InfoWindow(int code)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        const InfoEntry entry = InfoFor(std::int16_t(code));
        setWindowTitle(fromUtf16(entry.Caption));
        setWindowIcon(QIcon(":/naive/bulb.png"));
        resize(314, 213);
        auto *text = new QPlainTextEdit(this);
        // Carriage returns are dropped so that each line break reaches the editor as a single
        // newline.
        text->setPlainText(fromUtf16(entry.Text).replace("\r\n", "\n"));
        text->setGeometry(0, 0, 313, 177);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *ok = new QPushButton("OK!", this);
        ok->setGeometry(112, 184, 89, 25);
        connect(ok, &QPushButton::clicked, this, &QWidget::close);
        // Must follow resize, since rect() supplies the window's half size. On a 1920x1080
        // available area at the origin, (959, 539) minus (156, 106) puts the corner at (803, 433).
        move(screen()->availableGeometry().center() - rect().center());
    }
};

class MainWindow : public QMainWindow
{
public:
    MainWindow()
    {
        setWindowTitle("Corvenna");
        setWindowIcon(QIcon(":/naive/pizza.png"));

        // Each trigger creates a fresh window, so the same text can be open more than once.
        menuBar()->addAction("&Dislcaimer!", this, [] { (new InfoWindow(0))->show(); });
        menuBar()->addAction("&BMI Math", this, [] { (new InfoWindow(1))->show(); });
        menuBar()->addAction("&About!", this, [] { (new InfoWindow(2))->show(); });

        auto *central = new QWidget(this);
        setCentralWidget(central);
        // A plain child widget does not fill its own background by default, so without this the
        // Window colour set below would not show.
        central->setAutoFillBackground(true);
        QPalette colours = central->palette();
        colours.setColor(QPalette::Window, colours.color(QPalette::Highlight).darker(120));
        // Child widgets inherit this palette, which is how the labels get white text without being
        // styled one by one.
        colours.setColor(QPalette::WindowText, Qt::white);
        central->setPalette(colours);

        auto *title = new QLabel("Corvenna", central);
        QFont font = title->font();
        font.setPointSizeF(13.5);
        title->setFont(font);
        title->setGeometry(8, 0, 232, 24);

        shift = new QPushButton("Shift to metric scale", central);
        shift->setGeometry(48, 32, 145, 25);
        auto *height = new QLabel("Height", central);
        height->setGeometry(8, 64, 41, 17);
        h1 = new QLineEdit("0", central);
        h1->setGeometry(48, 64, 57, 19);
        heightUnit = new QLabel("feet", central);
        // Wide enough for "Centimeters", so it reaches under h2 at x 144. That works because h2 is
        // hidden whenever the longer text is shown.
        heightUnit->setGeometry(112, 64, 80, 13);
        h2 = new QLineEdit("0", central);
        h2->setGeometry(144, 64, 49, 19);
        inches = new QLabel("inches", central);
        inches->setGeometry(200, 64, 40, 13);
        auto *weight = new QLabel("Weight", central);
        weight->setGeometry(8, 88, 41, 17);
        w1 = new QLineEdit("0", central);
        w1->setGeometry(48, 88, 57, 19);
        weightUnit = new QLabel("lbs", central);
        weightUnit->setGeometry(112, 88, 30, 13);
        w2 = new QLineEdit("0", central);
        w2->setGeometry(144, 88, 49, 19);
        ounces = new QLabel("oz", central);
        ounces->setGeometry(200, 88, 30, 13);
        auto *bmi = new QLabel("BMI:", central);
        bmi->setGeometry(8, 120, 25, 17);
        // Starts with a placeholder word, and calculate only writes here, never reads it.
        result = new QLineEdit("Result:", central);
        result->setGeometry(48, 120, 57, 19);
        auto *calculate = new QPushButton("Calculate!", central);
        calculate->setGeometry(120, 120, 73, 25);

        auto *line = new QFrame(central);
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(0, 159, 248, 2);

        auto *banner = new QLabel(central);
        banner->setPixmap(QPixmap(":/naive/banner.png"));
        banner->setAlignment(Qt::AlignCenter);
        banner->setGeometry(4, 168, 240, 54);

        connect(shift, &QPushButton::clicked, this, &MainWindow::switchScale);
        connect(calculate, &QPushButton::clicked, this, &MainWindow::calculate);

        // The central widget starts below the menu bar, so the bar's height is added to the 224
        // pixels the controls need; the banner ends at 222.
        setFixedSize(249, 224 + menuBar()->sizeHint().height());
        move(screen()->availableGeometry().center() - rect().center());
        h1->setFocus();
    }

private:
    // Changes labels and visibility only. Numbers already typed are not converted, and the old
    // result stays until the next calculation.
    void switchScale()
    {
        metric = !metric;
        shift->setText(metric ? "Shift to US Std. scale" : "Shift to metric scale");
        heightUnit->setText(metric ? "Centimeters" : "feet");
        weightUnit->setText(metric ? "kg" : "lbs");
        // The casts give the list one element type, since it mixes line edits and labels.
        for (QWidget *w : {static_cast<QWidget *>(h2), static_cast<QWidget *>(w2),
                           static_cast<QWidget *>(inches), static_cast<QWidget *>(ounces)})
            w->setVisible(!metric);
        // Paints at once instead of waiting for the event loop.
        repaint();
    }

    void calculate()
    {
        bool ok1 = false;
        bool ok2 = false;
        bool ok3 = false;
        // Starts true because metric mode never parses w2; ok2 may start false because its test is
        // skipped in that mode.
        bool ok4 = true;
        const double a = h1->text().toDouble(&ok1);
        const double b = metric ? 0.0 : h2->text().toDouble(&ok2);
        const double c = w1->text().toDouble(&ok3);
        const double d = metric ? 0.0 : w2->text().toDouble(&ok4);
        if (!ok1 || (!metric && !ok2) || !ok3 || !ok4) {
            QMessageBox::information(this, "Corvenna!", "You didnt enter a numerical value");
            return;
        }
        double index = 0;
        if (metric) {
            index = c / ((a / 100) * (a / 100));
        } else {
            // Feet become inches before conversion: 5 feet 10 gives 70 inches, or 1.778 m. With
            // 160 lbs, 72.576 kg over 1.778 squared shows as 22.96.
            const double metres = (b + a * 12) * 2.54 / 100;
            index = (c + d / 16) * 0.4536 / (metres * metres);
        }
        result->setText(QString::number(index, 'f', 2));
        result->repaint();
    }

    // Must agree with the unit labels and button text set in the constructor, which start in US
    // units.
    bool metric = false;
    QPushButton *shift;
    QLineEdit *h1, *h2, *w1, *w2, *result;
    QLabel *heightUnit, *weightUnit, *inches, *ounces;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Declared after app, so it is destroyed first, as widgets need a live QApplication. By
    // default exec returns once the last window closes, so an open information window keeps the
    // program running.
    MainWindow window;
    window.show();
    return app.exec();
}
