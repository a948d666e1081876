/*
 * Feeds made-up start conditions to the functions of Diagnosis and compares their verdicts, in the
 * main the complete sentence a user would read, with an empty string meaning that the start may go
 * on. Apart from one check for a plugin on disk, the tests are pairs of slots: the one ending in
 * _data fills a table, and its namesake runs once for each row. The conditions are plain values,
 * and the two questions put to the outside, whether a local X server answers and what the loader
 * says, are lambdas. So no display, font or descriptor limit has to be arranged, and the rows
 * share nothing but constants.
 */
#include "diagnosis.h"

#include <QFileInfo>
#include <QTest>

using namespace Diagnosis;

// The window table has columns of these two types, and Qt Test passes table values through Qt's
// meta-type system. The macro specializes a Qt template, so it has to stand outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(Diagnosis::Screen)
Q_DECLARE_METATYPE(Diagnosis::Window)

namespace
{

// The placeholder takes the reason the server gave, without the line break it ends in on standard
// error.
const QString RefusedBy = QStringLiteral("the X server refused the connection (%1); check "
                                         "XAUTHORITY and the server's access list");
// The common end of the refusals for QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS; the sentence for
// a screen's own scale is worded differently and does not use it.
const QString Scales = QStringLiteral("but the window can only be drawn at 0.25 to 8 times; "
                                      "unset it or choose a factor in that range");

// Only DISPLAY is set. The other members stay null byte arrays, which stand for variables that are
// not set; an empty but non-null array stands for one set to nothing, and some rows below depend
// on the difference.
Environment x11(const QByteArray &display = ":0")
{
    Environment environment;
    environment.display = display;
    return environment;
}

} // namespace

// Qt Test runs the private slots in the order declared and finds a table by name:
// environment_data() belongs to environment(). Rename the two together, or the test runs without
// its rows.
class tst_Diagnosis : public QObject
{
    Q_OBJECT
private slots:
    void environment_data();
    void environment();
    void platformChosen_data();
    void platformChosen();
    void platformPluginInstalled();
    void platform_data();
    void platform();
    void message_data();
    void message();
    void descriptors_data();
    void descriptors();
    void sessionBus_data();
    void sessionBus();
    void window_data();
    void window();
};

// A row sets at most one of the three variables, so a refusal can only come from the one it names.
void tst_Diagnosis::environment_data()
{
    // Names and types here have to match the QFETCH lines of environment() exactly, and each row
    // gives its values in this order; a mismatch shows only when the test runs.
    QTest::addColumn<QByteArray>("scale");
    QTest::addColumn<QByteArray>("screens");
    QTest::addColumn<QByteArray>("dpi");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << QString();
    QTest::newRow("scale 2") << QByteArray("2") << QByteArray() << QByteArray() << QString();
    QTest::newRow("scale 0.25, the least")
        << QByteArray("0.25") << QByteArray() << QByteArray() << QString();
    // Zero is a number outside the range and is refused, whereas text that is no number, as in the
    // row with "big", is passed over.
    QTest::newRow("scale 0") << QByteArray("0") << QByteArray() << QByteArray()
                             << "QT_SCALE_FACTOR asks for a scale factor of 0, " + Scales;
    // The blanks around the value do not stop it from being read as 8.5, just over the limit of 8,
    // and they do not reach the sentence.
    QTest::newRow("scale 8.5 with blanks")
        << QByteArray(" 8.5 ") << QByteArray() << QByteArray()
        << "QT_SCALE_FACTOR asks for a scale factor of 8.5, " + Scales;
    QTest::newRow("scale not a number, ignored as Qt does")
        << QByteArray("big") << QByteArray() << QByteArray() << QString();
    // Entries are separated by semicolons and may carry a screen's name. HDMI-1 at 2 is within
    // range, DP-1 at 20 is not, so one bad entry refuses the whole list; the sentence quotes the
    // factor and not the screen.
    QTest::newRow("screens, one named at 20")
        << QByteArray() << QByteArray("HDMI-1=2;DP-1=20") << QByteArray()
        << "QT_SCREEN_SCALE_FACTORS asks for a scale factor of 20, " + Scales;
    // The last semicolon leaves an empty entry behind it, which must not be taken for a factor of
    // 0.
    QTest::newRow("screens, plain list, fine")
        << QByteArray() << QByteArray("2;1.5;") << QByteArray() << QString();
    QTest::newRow("dpi 100000") << QByteArray() << QByteArray() << QByteArray("100000")
                                << QStringLiteral("QT_FONT_DPI is 100000, but fonts can only be "
                                                  "drawn at 24 to 768 dots per inch; unset it or "
                                                  "choose a value in that range");
    // Unlike a scale factor of 0, this passes although it lies below the least of 24.
    QTest::newRow("dpi 0 is unset") << QByteArray() << QByteArray() << QByteArray("0") << QString();
    QTest::newRow("dpi 24, the least")
        << QByteArray() << QByteArray() << QByteArray("24") << QString();
}

// The members that are not filled here stay null, so the verdict rests on the three fetched values
// alone.
void tst_Diagnosis::environment()
{
    QFETCH(QByteArray, scale);
    QFETCH(QByteArray, screens);
    QFETCH(QByteArray, dpi);
    QFETCH(QString, refusal);
    Environment environment;
    environment.scaleFactor = scale;
    environment.screenScaleFactors = screens;
    environment.fontDpi = dpi;
    // A null and an empty QString compare equal, so a row's QString() matches either form of "no
    // refusal".
    QCOMPARE(environmentRefusal(environment), refusal);
}

// platformChosen() adds DISPLAY=:5 to each row, so an X11 server is always there to be named and
// the rows differ only in what speaks for Wayland.
void tst_Diagnosis::platformChosen_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("session");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("waylandFirst");
    QTest::addColumn<QString>("silentName");
    QTest::newRow("X11 only") << QByteArray() << QByteArray() << QByteArray() << false
                              << QStringLiteral(":5");
    // The session type and WAYLAND_DISPLAY both point to Wayland here; the platform asked for by
    // name overrules them.
    QTest::newRow("QT_QPA_PLATFORM=xcb in a Wayland session")
        << QByteArray("xcb") << QByteArray("wayland") << QByteArray("wayland-1") << false
        << QStringLiteral(":5");
    // What the watchdog named before: QT_QPA_PLATFORM alone was read.
    QTest::newRow("Wayland session, no QT_QPA_PLATFORM")
        << QByteArray() << QByteArray("wayland") << QByteArray() << true
        << QStringLiteral("wayland-0");
    // A session type of x11 does not outweigh WAYLAND_DISPLAY: either sign is enough for Wayland
    // to be tried first.
    QTest::newRow("WAYLAND_DISPLAY in an X11 session")
        << QByteArray() << QByteArray("x11") << QByteArray("wayland-1") << true
        << QStringLiteral("wayland-1");
    // QByteArray("") is empty but not null: the variable counts as set and Wayland comes first,
    // under its default name. With QByteArray() this would be the X11 row at the top, with the
    // opposite result.
    QTest::newRow("WAYLAND_DISPLAY set empty")
        << QByteArray() << QByteArray() << QByteArray("") << true << QStringLiteral("wayland-0");
    // A variant of the platform with a suffix counts as Wayland too.
    QTest::newRow("QT_QPA_PLATFORM=wayland-egl")
        << QByteArray("wayland-egl") << QByteArray() << QByteArray() << true
        << QStringLiteral("wayland-0");
}

void tst_Diagnosis::platformChosen()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, session);
    QFETCH(QByteArray, wayland);
    QFETCH(bool, waylandFirst);
    QFETCH(QString, silentName);
    Environment environment = x11(":5");
    environment.qpaPlatform = platform;
    environment.sessionType = session;
    environment.waylandDisplay = wayland;
    // The qualifier is needed: QFETCH has declared a local bool of the same name, which hides the
    // function in spite of the using directive.
    QCOMPARE(Diagnosis::waylandFirst(environment), waylandFirst);
    // The seconds are written out to match the 10 passed below; only the display's name is left to
    // fill in.
    const QString line = QStringLiteral("the display '%1' did not answer within 10 seconds; "
                                        "check that its server runs and is not stopped");
    QCOMPARE(silentDisplay(environment, false, 10), line.arg(silentName));
    // Once Qt has given up on Wayland it falls back on X11 and waits there.
    QCOMPARE(silentDisplay(environment, true, 10), line.arg(QStringLiteral(":5")));
}

// The loader is asked why a plugin Qt found did not load by the usual file
// name in Qt's own folder: Qt 6.4's X11 plugin must be there.
void tst_Diagnosis::platformPluginInstalled()
{
    // An empty file name yields the plugin folder itself. A missing folder skips the test, but a
    // folder without the X11 plugin fails it below.
    if (!QFileInfo(QString::fromLocal8Bit(platformPluginPath(QByteArray()))).isDir())
        QSKIP("Qt's plugins are not where it says (a cross-built test run under emulation)");
    const QString path = QString::fromLocal8Bit(platformPluginPath("libqxcb.so"));
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
}

// The columns are what a failed start has gathered: Qt's messages in order, what other libraries
// wrote to standard error, QT_QPA_PLATFORM, and the answers of the two lambdas in platform().
void tst_Diagnosis::platform_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("errors");
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<bool>("serverAnswers");
    QTest::addColumn<QString>("loaderSays");
    QTest::addColumn<QString>("refusal");
    const QString noPlugin =
        QStringLiteral("qt.qpa.plugin: Could not find the Qt platform plugin \"%1\" in \"\"");
    // In the rows for an unset DISPLAY and for :47 this follows the message about the display. The
    // refusal has to name the display there; only where this stands without such a message is the
    // loader's reason wanted.
    const QString unloadable = QStringLiteral(
        "qt.qpa.plugin: Could not load the Qt platform plugin \"xcb\" in \"\" even though it "
        "was found.");
    // Ends the list in each row, as it is the fatal message that makes the start guard ask for a
    // refusal; alone it says nothing of the cause.
    const QString fatal = QStringLiteral("This application failed to start because no Qt "
                                         "platform plugin could be initialized.");
    const QString noDisplay = QStringLiteral("qt.qpa.xcb: could not connect to display %1");
    QTest::newRow("unknown platform named by the user")
        << QStringList{noPlugin.arg(u"nonsense"), fatal} << QString() << QByteArray("nonsense")
        << true << QString()
        << QStringLiteral("there is no display platform called 'nonsense'; unset "
                          "QT_QPA_PLATFORM or set it to xcb or wayland");
    // Said before for a plugin folder that could not be read, with
    // QT_QPA_PLATFORM unset.
    QTest::newRow("Qt's own platform missing, QT_QPA_PLATFORM unset")
        << QStringList{noPlugin.arg(u"xcb"), fatal} << QString() << QByteArray() << true
        << QString()
        << QStringLiteral("Qt's display platform 'xcb' is missing; check that Qt's platform "
                          "plugins are installed");
    // The environment in platform() still has DISPLAY=:0. The verdict comes from Qt's message,
    // whose display name is empty here.
    QTest::newRow("DISPLAY unset")
        << QStringList{noDisplay.arg(QString()), unloadable, fatal} << QString() << QByteArray()
        << true << QString()
        << QStringLiteral("no display to show the window on: DISPLAY is not set; run it in a "
                          "desktop session or set DISPLAY to a running X server");
    QTest::newRow("no server on a local display")
        << QStringList{noDisplay.arg(u":47"), unloadable, fatal} << QString() << QByteArray()
        << false << QString()
        << QStringLiteral("cannot open the display ':47': no X server answers there; start one "
                          "or set DISPLAY to one that runs");
    // Without a colon the name cannot be a display, and that is decided whatever the probe would
    // answer.
    QTest::newRow("a display name that is none")
        << QStringList{noDisplay.arg(u"nowhere"), fatal} << QString() << QByteArray() << true
        << QString()
        << QStringLiteral("cannot open the display 'nowhere': that is not a display name; set "
                          "DISPLAY to one such as ':0'");
    // The probe says a server answers, yet the reason the library wrote is preferred to the
    // general sentence of the next row.
    QTest::newRow("a wrong cookie")
        << QStringList{noDisplay.arg(u":3.0"), fatal}
        << QStringLiteral("Invalid MIT-MAGIC-COOKIE-1 key\n") << QByteArray() << true << QString()
        << "cannot open the display ':3.0': " + RefusedBy.arg(u"Invalid MIT-MAGIC-COOKIE-1 key");
    // With nothing on standard error the probe decides: a server that answers has closed the
    // connection, while one that does not, as at :47, is reported as not running.
    QTest::newRow("a local server that closes the connection")
        << QStringList{noDisplay.arg(u":3"), fatal} << QString() << QByteArray() << true
        << QString()
        << QStringLiteral("cannot open the display ':3': the X server there closed the "
                          "connection; check that it runs and accepts clients");
    // The false here must not turn into "no X server answers there": the probe is for local
    // servers and tells nothing about another host.
    QTest::newRow("a remote server that fails")
        << QStringList{noDisplay.arg(u"far:3"), fatal} << QString() << QByteArray() << false
        << QString()
        << QStringLiteral("cannot open the display 'far:3': the connection failed; check that "
                          "the X server there runs and accepts clients from this machine");
    // WAYLAND_DISPLAY is null in this environment, so the sentence falls back on the default name
    // wayland-0.
    QTest::newRow("Wayland without a compositor")
        << QStringList{QStringLiteral("Failed to create wl_display (No such file or directory)"),
                       fatal}
        << QString() << QByteArray("wayland") << true << QString()
        << QStringLiteral("cannot reach the Wayland compositor 'wayland-0': none answers there; "
                          "start one, or set QT_QPA_PLATFORM=xcb to use X11");
    QTest::newRow("a broken plugin library")
        << QStringList{unloadable, fatal} << QString() << QByteArray() << true
        << QStringLiteral("/lib/libQt6XcbQpa.so.6: file too short")
        << QStringLiteral("the display platform 'xcb' cannot be loaded (/lib/libQt6XcbQpa.so.6: "
                          "file too short); check that Qt's platform plugins and the libraries "
                          "they need are intact, or choose another with QT_QPA_PLATFORM");
    // Said before at 7 open files: the loader had run out of descriptors.
    QTest::newRow("a plugin that cannot load for want of descriptors")
        << QStringList{unloadable, fatal} << QString() << QByteArray() << true
        << QStringLiteral("libQt6XcbQpa.so.6: cannot open shared object file: Too many open "
                          "files")
        << tooManyOpenFiles();
    // Qt's messages are the same as in the row for the missing xcb platform. The line from
    // fontconfig alone changes the verdict, so a shortage is looked for before the plugin is
    // blamed.
    QTest::newRow("fontconfig without descriptors, then no platform")
        << QStringList{noPlugin.arg(u"xcb"), fatal}
        << QStringLiteral("Fontconfig error: Cannot load default config file: Too many open "
                          "files\n")
        << QByteArray() << true << QString() << tooManyOpenFiles();
    // The last resort, when neither the messages nor the libraries nor the loader gives a cause.
    QTest::newRow("nothing said but the fatal message")
        << QStringList{fatal} << QString() << QByteArray() << true << QString()
        << QStringLiteral("the display platform cannot start; set QT_DEBUG_PLUGINS=1 to see "
                          "why");
}

void tst_Diagnosis::platform()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, errors);
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(bool, serverAnswers);
    QFETCH(QString, loaderSays);
    QFETCH(QString, refusal);
    // The two null members are callbacks and are filled in below, before platformRefusal() may
    // call them.
    PlatformStart start{messages, errors, x11(), nullptr, nullptr};
    start.environment.qpaPlatform = qpaPlatform;
    QByteArray probed;
    // Besides giving the row's answer, this keeps the display number it was asked about. Capturing
    // by reference is sound because the call ends before these locals do.
    start.localServerAnswers = [&](const QByteArray &number) {
        probed = number;
        return serverAnswers;
    };
    // The platform's name is ignored, so these rows do not check which plugin the loader is asked
    // about.
    start.pluginLoadError = [&](const QString &) { return loaderSays; };
    QCOMPARE(platformRefusal(start), refusal);
    // From ":47" the probe must get the bare number. The value is fixed here, so another row that
    // expects this refusal has to use display 47 as well.
    if (refusal.contains(u"no X server answers"))
        QCOMPARE(probed, QByteArray("47"));
}

// The start guard puts Qt's messages to this function while the program starts, and a refusal ends
// the process. The rows with an empty result therefore matter as much as the others: they are
// messages a start has to outlive.
void tst_Diagnosis::message_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("refusal");
    // The text in brackets is the system's own reason and is carried over into the refusal.
    QTest::newRow("thread creation error")
        << QStringLiteral("QThread::start: Thread creation error (Resource temporarily "
                          "unavailable)")
        << QStringLiteral("cannot start a thread (Resource temporarily unavailable); raise the "
                          "limit on processes (ulimit -u) or on memory (ulimit -v)");
    QTest::newRow("thread creation error without a reason")
        << QStringLiteral("QThread::start: Thread creation error")
        << QStringLiteral("cannot start a thread (no reason given); raise the limit on "
                          "processes (ulimit -u) or on memory (ulimit -v)");
    // Recognized by the missing engine; the number of the device type has no part in the sentence.
    QTest::newRow("no paint engine")
        << QStringLiteral("QPainter::begin: Paint device returned engine == 0, type: 3")
        << QStringLiteral("cannot draw the window: there is no memory for its picture; raise "
                          "the limit on memory (ulimit -v)");
    // Qt goes on without an input method it could not open; the start
    // fails, if it does, at a later step, whose refusal names the shortage.
    QTest::newRow("a plugin not opened for want of descriptors")
        << QStringLiteral("qt.core.plugin.loader: /usr/lib/x86_64-linux-gnu/qt6/plugins/"
                          "platforminputcontexts/libcomposeplatforminputcontextplugin.so: cannot "
                          "open: Too many open files")
        << QString();
    QTest::newRow("a runtime directory warning")
        << QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to "
                          "'/tmp/runtime-root'")
        << QString();
}

void tst_Diagnosis::message()
{
    QFETCH(QString, message);
    QFETCH(QString, refusal);
    QCOMPARE(messageRefusal(message), refusal);
}

// Two signs are weighed: the text seen on standard error and the count of descriptors still free.
// Rows with 3 left test the text alone.
void tst_Diagnosis::descriptors_data()
{
    QTest::addColumn<QByteArray>("seen");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("shortage");
    // Said before at 8: GLib aborted the whole process with SIGTRAP.
    QTest::newRow("GLib's wake-up")
        << QByteArray("(process:1): GLib-ERROR **: 00:00:00.000: Creating pipes for GWakeup: "
                      "Too many open files\n")
        << 3 << true;
    QTest::newRow("EMFILE") << QByteArray("open: Too many open files") << 3 << true;
    // This text contains the one for EMFILE, so a search for the shorter phrase finds both.
    QTest::newRow("ENFILE") << QByteArray("Too many open files in system") << 3 << true;
    QTest::newRow("a refused X client")
        << QByteArray("Authorization required, but no authorization protocol specified") << 3
        << false;
    QTest::newRow("nothing") << QByteArray() << 3 << false;
    // Said before at 8 with a session bus: "no usable font", fontconfig
    // having found no descriptor to open a font with.
    QTest::newRow("nothing said, no descriptor left") << QByteArray() << 0 << true;
    // Marks the edge of the count: 0 free is a shortage even in silence, 1 free is not.
    QTest::newRow("nothing said, one left") << QByteArray() << 1 << false;
}

void tst_Diagnosis::descriptors()
{
    QFETCH(QByteArray, seen);
    QFETCH(int, left);
    QFETCH(bool, shortage);
    // The view does not own its bytes; it is valid as long as the fetched array, which lives to
    // the end of the function.
    const std::string_view text(seen.constData(), std::size_t(seen.size()));
    QCOMPARE(ranOutOfDescriptors(text, left), shortage);
    // outOfDescriptors() sees only the text, so the two must agree while descriptors are left. In
    // the row with none left and nothing said, only the count tells of the shortage, and the
    // comparison would fail.
    if (left > 0)
        QCOMPARE(outOfDescriptors(text), shortage);
}

// How many descriptors the start needs is measured by the whole-program
// test under prlimit; here only whether a bus is to be reckoned with.
void tst_Diagnosis::sessionBus_data()
{
    // The address is null where the variable is not set; the flag says whether a bus exists in the
    // runtime directory. The answer feeds the number of descriptors StartGuard insists on.
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<bool>("runtimeBus");
    QTest::addColumn<bool>("expected");
    QTest::newRow("no bus") << QByteArray() << false << false;
    QTest::newRow("a named bus") << QByteArray("unix:path=/run/user/1000/bus") << false << true;
    QTest::newRow("the runtime directory's bus") << QByteArray() << true << true;
    QTest::newRow("a named bus, the runtime one besides")
        << QByteArray("unix:path=/tmp/bus") << true << true;
    // The runtime directory has a bus in this row, but an address that switches the bus off takes
    // precedence over it.
    QTest::newRow("disabled") << QByteArray("disabled:") << true << false;
    // Differs from the row for the runtime directory's bus only in being set: an empty address
    // keeps the fallback from being used, a null one lets it through.
    QTest::newRow("set, but empty") << QByteArray("") << true << false;
}

void tst_Diagnosis::sessionBus()
{
    QFETCH(QByteArray, address);
    QFETCH(bool, runtimeBus);
    QFETCH(bool, expected);
    QCOMPARE(sessionBusExpected(address, runtimeBus), expected);
}

void tst_Diagnosis::window_data()
{
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<Window>("window");
    QTest::addColumn<QString>("refusal");
    // In order: whether there is a screen, its name, colour depth, scale, width and height. For a
    // Window it is whether the font is usable, then width and height.
    const Screen plain{true, QStringLiteral("screen"), 24, 1, 1280, 1024};
    const Window fits{true, 400, 300};
    QTest::newRow("fits") << plain << fits << QString();
    // A depth and scale of 0 would be out of range as well; the absence of the screen has to be
    // noticed first.
    QTest::newRow("no screen") << Screen{false, QString(), 0, 0, 0, 0} << fits
                               << QStringLiteral("the display has no screen to show the window "
                                                 "on");
    QTest::newRow("8 bits") << Screen{true, QStringLiteral("screen"), 8, 1, 1280, 1024} << fits
                            << QStringLiteral("the screen 'screen' shows only 8 bits of colour, "
                                              "and the window needs at least 15; use a display "
                                              "of 16 or 24 bits");
    QTest::newRow("15 bits, the least")
        << Screen{true, QStringLiteral("screen"), 15, 1, 1280, 1024} << fits << QString();
    // The sentence rounds to one decimal, so 52.08 appears as 52.1.
    QTest::newRow("scaled 52 times")
        << Screen{true, QStringLiteral("screen"), 24, 52.08, 1280, 1024} << fits
        << QStringLiteral("the screen 'screen' would scale the window 52.1 times, but it can "
                          "only be drawn at 0.25 to 8 times; check QT_SCALE_FACTOR, "
                          "QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI and the desktop's Xft.dpi");
    QTest::newRow("no font") << plain << Window{false, 400, 300}
                             << QStringLiteral("no usable font: fontconfig finds none with "
                                               "letters and digits; install one (such as "
                                               "fonts-dejavu-core) or check FONTCONFIG_FILE");
    // Both sides are exactly at the limit: 4 times 64 is 256 and 4 times 48 is 192.
    QTest::newRow("four screens high, the most")
        << Screen{true, QStringLiteral("screen"), 24, 1, 64, 48} << Window{true, 256, 192}
        << QString();
    // The width of 200 is within 256, but the height of 193 is one over 192; one side too long is
    // enough to refuse.
    QTest::newRow("more than four screens high")
        << Screen{true, QStringLiteral("screen"), 24, 1, 64, 48} << Window{true, 200, 193}
        << QStringLiteral("the window would be 200x193 on a screen of 64x48; lower the "
                          "desktop's font size or scale factor");
}

void tst_Diagnosis::window()
{
    QFETCH(Screen, screen);
    QFETCH(Window, window);
    QFETCH(QString, refusal);
    QCOMPARE(windowRefusal(screen, window), refusal);
}

// Creates a QCoreApplication and no GUI application, so the test runs where there is no display.
// The moc file below is included last because it needs the complete class, which is defined in
// this source and not in a header.
QTEST_GUILESS_MAIN(tst_Diagnosis)
#include "tst_diagnosis.moc"
