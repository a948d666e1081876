/*
 * Turns observations of a start, passed in as plain values, into a sentence that tells the user
 * the cause and a remedy. The checks return at the first cause they find, so their order decides
 * which of several faults is reported. platformRefusal differs from the other refusals: it is for
 * a start that has already failed, so it ends in a general sentence instead of an empty string.
 * The environment, font and screen checks share one pair of scale bounds, and the descriptor
 * checks all come down to the word search in outOfDescriptors. Nothing is kept between calls
 * except constant patterns and texts.
 */
#include "diagnosis.h"

#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace Diagnosis
{
namespace
{

// The scale factors Qt draws this window at without losing it: below a
// quarter the text is unreadable, above eight the window outgrows any screen.
constexpr double LowestScale = 0.25;
constexpr double HighestScale = 8.0;
// Dots per inch at scale 1, so the scale bounds become 24 and 768 dpi. The messages spell out 24,
// 768, 0.25, 8 and 15 as text: whoever changes a constant must change them too.
constexpr int DesignDpi = 96;
// On fewer bits Qt's X11 backing store finds no image format to paint into,
// and the window crashes on its first paint.
constexpr int LeastColourDepth = 15;
// A window more screens than this wide or high cannot be used, only paid for.
constexpr int ScreensWide = 4;

// Qt takes a number it can read at its word and ignores one it cannot, so
// only numbers are judged here.
QString scaleFactorRefusal(const char *variable, const QByteArray &text)
{
    bool ok = false;
    const double factor = text.trimmed().toDouble(&ok);
    // Both bounds are allowed: "8" passes and "8.5" is refused. An unset variable arrives as empty
    // text, fails to parse and so passes as well.
    if (!ok || (factor >= LowestScale && factor <= HighestScale))
        return {};
    // The two-argument arg() fills both places in one pass, so a percent sign in the user's value
    // is not taken for a place marker.
    return QStringLiteral("%1 asks for a scale factor of %2, but the window can only be drawn "
                          "at 0.25 to 8 times; unset it or choose a factor in that range")
        .arg(QLatin1String(variable), QString::fromLocal8Bit(text.trimmed()));
}

// Goes from the most specific cause to the least: no name, a malformed name, no local server, a
// reason the libraries wrote, and last a bare failure told apart by local or remote host.
QString x11Refusal(const PlatformStart &start, const QString &display)
{
    if (display.isEmpty())
        return QStringLiteral("no display to show the window on: DISPLAY is not set; run it in a "
                              "desktop session or set DISPLAY to a running X server");
    // The first group is greedy, so the last colon that fits divides host from number:
    // "localhost:10.0" gives host "localhost", number "10" and screen ".0", while ":0" gives an
    // empty host.
    static const QRegularExpression form(QStringLiteral("^(.*):(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch parts = form.match(display);
    const QString opening = QStringLiteral("cannot open the display '%1': ").arg(display);
    if (!parts.hasMatch())
        return opening + QStringLiteral("that is not a display name; set DISPLAY to one such "
                                        "as ':0'");
    const QString host = parts.captured(1);
    const bool local = host.isEmpty() || host == QLatin1String("unix");
    // An empty std::function throws when called, hence the test before the call. Only the display
    // number is passed on, without the screen suffix, and a remote host is not probed.
    if (local && start.localServerAnswers &&
        !start.localServerAnswers(parts.captured(2).toLatin1()))
        return opening + QStringLiteral("no X server answers there; start one or set DISPLAY to "
                                        "one that runs");
    // simplified() folds line breaks into single spaces, which keeps the answer on one line. In
    // the return below, arg() binds to the literal alone, so a "%1" within the display name stays
    // as it is.
    const QString reason = start.errors.simplified();
    if (!reason.isEmpty())
        return opening + QStringLiteral("the X server refused the connection (%1); check "
                                        "XAUTHORITY and the server's access list")
                             .arg(reason);
    if (local)
        return opening + QStringLiteral("the X server there closed the connection; check that it "
                                        "runs and accepts clients");
    return opening + QStringLiteral("the connection failed; check that the X server there runs "
                                    "and accepts clients from this machine");
}

// Qt says "QThread::start: Thread creation error (Resource temporarily
// unavailable)"; the words in brackets are the system's.
QString threadFailureReason(QString rest)
{
    rest = rest.trimmed();
    // For " (Resource temporarily unavailable)" the trim and this loop remove the opening bracket
    // and the chop below removes the closing one, leaving the bare words.
    while (rest.startsWith(QLatin1Char(':')) || rest.startsWith(QLatin1Char('(')))
        rest = rest.mid(1).trimmed();
    if (rest.endsWith(QLatin1Char(')')))
        rest.chop(1);
    return rest.isEmpty() ? QStringLiteral("no reason given") : rest;
}

bool mentionsShortage(const QString &text)
{
    // The view points into this array, so the array needs a name that outlives the call.
    const QByteArray bytes = text.toLocal8Bit();
    return outOfDescriptors(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

} // namespace

QString environmentRefusal(const Environment &environment)
{
    if (QString refusal = scaleFactorRefusal("QT_SCALE_FACTOR", environment.scaleFactor);
        !refusal.isEmpty())
        return refusal;
    // "2;1.5" or "HDMI-1=2;DP-1=1.5"
    for (const QByteArray &entry : environment.screenScaleFactors.split(';')) {
        // Without an equals sign lastIndexOf gives -1, and mid(0) below is then the whole entry:
        // "1.5" is judged as it stands, "DP-1=9" as "9".
        const qsizetype equals = entry.lastIndexOf('=');
        if (entry.isEmpty())
            continue;
        if (QString refusal = scaleFactorRefusal("QT_SCREEN_SCALE_FACTORS", entry.mid(equals + 1));
            !refusal.isEmpty())
            return refusal;
    }
    // Qt reads the font resolution as a whole number and 0 as unset.
    bool ok = false;
    // toInt fails on "96.5", which therefore passes without being judged; "800" is above 768 and
    // is refused, as is a negative number.
    const int dpi = environment.fontDpi.trimmed().toInt(&ok);
    if (ok && dpi != 0 && (dpi < DesignDpi * LowestScale || dpi > DesignDpi * HighestScale))
        return QStringLiteral("QT_FONT_DPI is %1, but fonts can only be drawn at 24 to 768 "
                              "dots per inch; unset it or choose a value in that range")
            .arg(dpi);
    return {};
}

bool waylandFirst(const Environment &environment)
{
    // A named platform decides alone, by how its text begins: "wayland-egl" counts, "xcb" does
    // not, whatever the session says.
    if (!environment.qpaPlatform.isEmpty())
        return environment.qpaPlatform.startsWith("wayland");
    // isNull, not isEmpty: WAYLAND_DISPLAY set to nothing still counts as named, and silentDisplay
    // then calls it "wayland-0".
    return environment.sessionType == "wayland" || !environment.waylandDisplay.isNull();
}

QByteArray platformPluginPath(const QByteArray &file)
{
    // encodeName gives the path in the file system's encoding, so the result can go to system
    // calls as bytes.
    return QFile::encodeName(QLibraryInfo::path(QLibraryInfo::PluginsPath)) + "/platforms/" + file;
}

QString silentDisplay(const Environment &environment, bool waylandGaveUp, unsigned seconds)
{
    const bool wayland = waylandFirst(environment) && !waylandGaveUp;
    const QByteArray name = !wayland                               ? environment.display
                            : environment.waylandDisplay.isEmpty() ? QByteArray("wayland-0")
                                                                   : environment.waylandDisplay;
    return QStringLiteral("the display '%1' did not answer within %2 seconds; check that its "
                          "server runs and is not stopped")
        .arg(QString::fromLocal8Bit(name))
        .arg(seconds);
}

QString tooManyOpenFiles()
{
    return QString::fromLatin1(TooManyOpenFiles.data(), qsizetype(TooManyOpenFiles.size()));
}

bool sessionBusExpected(const QByteArray &address, bool runtimeBusExists)
{
    // Null and empty differ here: an unset address falls back to the runtime socket, while one set
    // to nothing means no bus even if that socket exists.
    if (address.isNull())
        return runtimeBusExists;
    return !address.isEmpty() && address != "disabled:";
}

int filesNeeded(bool sessionBus)
{
    // One connection, three wake-ups and one spare make 5; the two bus sockets make 7.
    return sessionBus ? 7 : 5;
}

bool ranOutOfDescriptors(std::string_view seen, int descriptorsLeft)
{
    // A count of 0 is enough without any words; with descriptors left, the text has to name the
    // shortage.
    return descriptorsLeft == 0 || outOfDescriptors(seen);
}

bool outOfDescriptors(std::string_view seen)
{
    // strerror's words for EMFILE (and ENFILE, "... in system"), and GLib's
    // note before it aborts for want of an eventfd or a pipe.
    static constexpr std::array<std::string_view, 2> words = {"Too many open files",
                                                              "Creating pipes for GWakeup"};
    for (const std::string_view word : words)
        if (seen.find(word) != std::string_view::npos)
            return true;
    return false;
}

QString platformRefusal(const PlatformStart &start)
{
    static const QRegularExpression unknown(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    // The space is optional and the rest may be empty, so a message that names no display still
    // matches and x11Refusal answers that DISPLAY is not set.
    static const QRegularExpression noX11(QStringLiteral("could not connect to display ?(.*)$"));
    static const QRegularExpression notLoaded(
        QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\""));
    // Comes before the patterns because a shortage can make a later step fail with a message that
    // blames something else.
    if (mentionsShortage(start.errors) ||
        std::any_of(start.messages.begin(), start.messages.end(), mentionsShortage))
        return tooManyOpenFiles();
    QString unloaded;
    for (const QString &message : start.messages) {
        if (const auto match = unknown.match(message); match.hasMatch()) {
            const QString platform = match.captured(1);
            // A platform the user did not name is one Qt chose itself: its
            // plugin is missing, and no setting of the user's is at fault.
            if (start.environment.qpaPlatform.isEmpty())
                return QStringLiteral("Qt's display platform '%1' is missing; check that Qt's "
                                      "platform plugins are installed")
                    .arg(platform);
            return QStringLiteral("there is no display platform called '%1'; unset "
                                  "QT_QPA_PLATFORM or set it to xcb or wayland")
                .arg(platform);
        }
        if (const auto match = noX11.match(message); match.hasMatch())
            return x11Refusal(start, match.captured(1).trimmed());
        if (message.contains(QLatin1String("Failed to create wl_display"))) {
            const QByteArray &name = start.environment.waylandDisplay;
            return QStringLiteral("cannot reach the Wayland compositor '%1': none answers "
                                  "there; start one, or set QT_QPA_PLATFORM=xcb to use X11")
                .arg(name.isEmpty() ? QStringLiteral("wayland-0") : QString::fromLocal8Bit(name));
        }
        // Only remembered, not returned: a later message may name a closer cause, such as a
        // display that refused the connection. If several plugins failed to load, the last one is
        // reported.
        if (const auto match = notLoaded.match(message); match.hasMatch())
            unloaded = match.captured(1);
    }
    if (!unloaded.isEmpty()) {
        // The loader is asked once, after the loop, and only for a plugin that failed. Its answer
        // is searched for a shortage too, since that text was not among the messages checked
        // above.
        const QString error = start.pluginLoadError ? start.pluginLoadError(unloaded) : QString();
        if (mentionsShortage(error))
            return tooManyOpenFiles();
        return QStringLiteral("the display platform '%1' cannot be loaded%2; check that Qt's "
                              "platform plugins and the libraries they need are intact, or "
                              "choose another with QT_QPA_PLATFORM")
            .arg(unloaded, error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(error));
    }
    return QStringLiteral("the display platform cannot start; set QT_DEBUG_PLUGINS=1 to see "
                          "why");
}

// Both texts are matched at the start of the message, so one that merely quotes them further on
// does not end the start.
QString messageRefusal(const QString &message)
{
    // Qt goes on after a failed thread start and then waits for the thread
    // for ever.
    static const QString noThread = QStringLiteral("QThread::start: Thread creation error");
    if (message.startsWith(noThread))
        return QStringLiteral("cannot start a thread (%1); raise the limit on processes "
                              "(ulimit -u) or on memory (ulimit -v)")
            .arg(threadFailureReason(message.mid(noThread.size())));
    // Without a paint engine the first paint crashes: a backing store that
    // could not be allocated.
    if (message.startsWith(QLatin1String("QPainter::begin: Paint device returned engine == 0")))
        return QStringLiteral("cannot draw the window: there is no memory for its picture; "
                              "raise the limit on memory (ulimit -v)");
    return {};
}

QString windowRefusal(const Screen &screen, const Window &window)
{
    // Has to come first, since the other screen values describe a screen only if there is one.
    if (!screen.exists)
        return QStringLiteral("the display has no screen to show the window on");
    if (screen.depth < LeastColourDepth)
        return QStringLiteral("the screen '%1' shows only %2 bits of colour, and the window needs "
                              "at least 15; use a display of 16 or 24 bits")
            .arg(screen.name)
            .arg(screen.depth);
    const double ratio = screen.devicePixelRatio;
    // Written as a negated range so that a ratio that is not a number is refused too; comparing it
    // with each bound for being outside would let it through.
    if (!(ratio >= LowestScale && ratio <= HighestScale))
        return QStringLiteral("the screen '%1' would scale the window %2 times, but it can only "
                              "be drawn at 0.25 to 8 times; check QT_SCALE_FACTOR, "
                              "QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI and the desktop's Xft.dpi")
            .arg(screen.name, QString::number(ratio, 'g', 3));
    if (!window.usableFont)
        return QStringLiteral("no usable font: fontconfig finds none with letters and digits; "
                              "install one (such as fonts-dejavu-core) or check FONTCONFIG_FILE");
    // Exactly four screens still passes: on a screen 1920 wide, a window of 7680 is accepted and
    // one of 7681 refused. Either direction alone is enough to refuse.
    if (window.width > screen.width * ScreensWide || window.height > screen.height * ScreensWide)
        return QStringLiteral("the window would be %1x%2 on a screen of %3x%4; lower the "
                              "desktop's font size or scale factor")
            .arg(window.width)
            .arg(window.height)
            .arg(screen.width)
            .arg(screen.height);
    return {};
}

} // namespace Diagnosis
