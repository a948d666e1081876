// Opens and closes the information window many times and checks that every
// window and control goes with it and that the process does not grow.
//
// CTest runs a short soak; the long one is the same binary:
//   CORVENNA_SOAK_CYCLES=10000 build/default/ui/tests/soak_form2

#include "form1.h"
#include "form2.h"
#include "harness.h"
#include "info/module1.h"

#include <QPushButton>
#include <QtTest>
#include <cstdint>
#include <fstream>
#include <string>

namespace
{

// Resident and peak resident memory of this process, in kB.
struct Memory {
    long rss = 0;
    long peak = 0;
};

Memory ReadMemory()
{
    Memory memory;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:")
            status >> memory.rss;
        else if (key == "VmHWM:")
            status >> memory.peak;
    }
    return memory;
}

int CyclesFromEnvironment()
{
    bool ok = false;
    const int cycles = qEnvironmentVariableIntValue("CORVENNA_SOAK_CYCLES", &ok);
    return ok && cycles > 0 ? cycles : 1000;
}

int CountWidgets()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        count += 1 + static_cast<int>(window->findChildren<QObject *>().size());
    return count;
}

Form2 *OpenWindow()
{
    return infoWindows().value(0, nullptr);
}

// One request from the menu and one close, by OK! or by the close box in
// turn, with each of the three texts.
void Cycle(int i)
{
    const auto code = static_cast<std::int16_t>(i % 3);
    Module1::ShowInfo(code);
    // The event loop runs between a user's clicks: the window system's
    // events for the new window are handled, not left to pile up.
    QCoreApplication::processEvents();
    Form2 *info = OpenWindow();
    QVERIFY(info);
    if (i % 2 == 0)
        QTest::mouseClick(findControl<QPushButton>(info, "Command1"), Qt::LeftButton);
    else
        info->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QtMessageHandler testLogger = nullptr;

// The offscreen platform answers every raise of the window with a warning;
// ten thousand of them would bury the figures.
void DropRaiseWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != QLatin1String("This plugin does not support raise()"))
        testLogger(type, context, message);
}

} // namespace

class SoakForm2 : public QObject
{
    Q_OBJECT

private slots:
    void openAndCloseReleasesEverything();
};

void SoakForm2::openAndCloseReleasesEverything()
{
    testLogger = qInstallMessageHandler(&DropRaiseWarnings);
    auto *main = new Form1;
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));

    // Warm up: fonts, styles and allocator pools settle in the first rounds.
    for (int i = 0; i < 200; ++i)
        Cycle(i);
    const int widgetsBefore = CountWidgets();
    const Memory before = ReadMemory();

    const int cycles = CyclesFromEnvironment();
    for (int i = 0; i < cycles; ++i) {
        Cycle(i);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("cycle %1 failed").arg(i)));
    }
    const Memory after = ReadMemory();

    qInfo("%d cycles: resident %ld kB -> %ld kB, peak %ld kB -> %ld kB", cycles, before.rss,
          after.rss, before.peak, after.peak);
    QCOMPARE(OpenWindow(), nullptr);
    QCOMPARE(CountWidgets(), widgetsBefore);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in quarantine: resident size says
    // nothing there, and LeakSanitizer checks what was not freed.
#else
    // A window and its controls take well over 100 kB; a leak of one per
    // cycle would pass this bound within a few dozen cycles.
    QVERIFY2(
        after.rss - before.rss < 2048,
        qPrintable(QStringLiteral("resident memory grew by %1 kB").arg(after.rss - before.rss)));
#endif
    delete main;
    qInstallMessageHandler(testLogger);
}

QTEST_MAIN(SoakForm2)
#include "soak_form2.moc"
