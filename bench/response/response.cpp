// Times Corvenna's two buttons inside the process: from a synthesized click
// to the repaint the handler does before it returns. A paint counter on the
// repainted widget checks that the paint really happens inside the click and
// is not left to the next idle moment. On xcb a round trip to the X server
// after the click also gives the time until the server has the new pixels.

#include "ui/form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include <xcb/xcb.h>

namespace
{

constexpr int clicks = 500;
constexpr int warmUpClicks = 20;

class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *watched) : QObject(watched)
    {
        watched->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

struct Timings {
    std::vector<double> clickMs;
    std::vector<double> serverMs; // click plus a round trip to the X server
    int paintedInClick = 0;
};

// offscreen offers the X11 interface too, for its GLX support, with no
// connection or one that does not hold our windows.
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

void roundTrip(xcb_connection_t *conn)
{
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

template <typename T> T *control(QWidget &form, const char *name)
{
    auto *found = form.findChild<T *>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "response: Form1 has no %s\n", name);
        std::exit(2);
    }
    return found;
}

// prepare runs before each click, outside the timing; pending paints are
// delivered then too, so the counter sees only what the click paints.
Timings timeClicks(QAbstractButton *button, QWidget *painted,
                   const std::function<void(int)> &prepare)
{
    PaintCounter counter(painted);
    xcb_connection_t *conn = x11Connection();
    Timings t;
    QElapsedTimer timer;
    for (int i = -warmUpClicks; i < clicks; ++i) {
        prepare(i);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (conn)
            roundTrip(conn);
        const int before = counter.count;
        timer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        const qint64 clickNs = timer.nsecsElapsed();
        const bool paintedNow = counter.count > before;
        if (conn)
            roundTrip(conn);
        const qint64 serverNs = timer.nsecsElapsed();
        if (i < 0)
            continue;
        t.clickMs.push_back(static_cast<double>(clickNs) / 1e6);
        t.serverMs.push_back(static_cast<double>(serverNs) / 1e6);
        t.paintedInClick += paintedNow ? 1 : 0;
    }
    return t;
}

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

bool report(const char *what, const Timings &t, bool withServer)
{
    std::printf("  %-36s median %6.3f ms  p90 %6.3f ms  painted inside the click %d/%zu\n", what,
                percentile(t.clickMs, 0.5), percentile(t.clickMs, 0.9), t.paintedInClick,
                t.clickMs.size());
    if (withServer)
        std::printf("  %-36s median %6.3f ms  p90 %6.3f ms\n", "  ... and the X server done",
                    percentile(t.serverMs, 0.5), percentile(t.serverMs, 0.9));
    return t.paintedInClick == static_cast<int>(t.clickMs.size());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Form1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "response: Form1 was never exposed\n");
        return 2;
    }
    QTest::qWait(200);

    auto *calc = control<QAbstractButton>(form, "calcCmd");
    auto *shift = control<QAbstractButton>(form, "unitshiftCmd");
    auto *result = control<QWidget>(form, "txtResult");
    auto *feet = control<QLineEdit>(form, "txtH1");
    auto *pounds = control<QLineEdit>(form, "txtW1");
    auto *heightUnit = control<QWidget>(form, "lblA");

    feet->setText(QStringLiteral("5"));
    // A new weight before each click, so every click writes a new result.
    const Timings calcTimes = timeClicks(calc, result, [pounds](int i) {
        pounds->setText(i % 2 ? QStringLiteral("160") : QStringLiteral("161"));
    });
    const Timings shiftTimes = timeClicks(shift, heightUnit, [](int) {});

    const bool onX11 = x11Connection() != nullptr;
    std::printf("  platform %s, %d clicks each, medians and 90th percentiles\n",
                qPrintable(QGuiApplication::platformName()), clicks);
    const bool calcPainted = report("\"Calculate!\" click to result painted", calcTimes, onX11);
    const bool shiftPainted = report("scale click to window repainted", shiftTimes, onX11);
    return calcPainted && shiftPainted ? 0 : 1;
}
