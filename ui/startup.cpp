#include "startup.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <string_view>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{

// The scale factors Qt draws this window at without losing it: below a
// quarter the text is unreadable, above eight the window outgrows any screen.
constexpr double LowestScale = 0.25;
constexpr double HighestScale = 8.0;
constexpr int DesignDpi = 96;
// On fewer bits Qt's X11 backing store finds no image format to paint into,
// and the window crashes on its first paint.
constexpr int LeastColourDepth = 15;
// A window more screens than this wide or high cannot be used, only paid for.
constexpr int ScreensWide = 4;

// Standard error as the program found it: refusals go there even while fd 2
// collects what libraries write straight to it during the start.
int errorOutput = STDERR_FILENO;
int collectedErrors = -1;

std::mutex heldLock;
bool starting = false;
QStringList heldMessages; // formatted, printed once the start has succeeded
QStringList seenMessages; // as Qt said them, read when the start fails
QtMessageHandler qtHandler = nullptr;
std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void refuseLine(std::string_view line)
{
    while (!line.empty()) {
        const ssize_t written = ::write(errorOutput, line.data(), line.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        line.remove_prefix(std::size_t(written));
    }
    ::_exit(1);
}

[[noreturn]] void refuse(const QString &reason)
{
    const QByteArray line = "corvenna: " + reason.toLocal8Bit() + '\n';
    refuseLine(std::string_view(line.constData(), std::size_t(line.size())));
}

void reopenStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() takes the lowest free number, which is this one.
        const int opened = ::open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

// Qt takes a number it can read at its word and ignores one it cannot, so
// only numbers are judged here.
void checkScaleFactor(const char *variable, const QByteArray &text)
{
    bool ok = false;
    const double factor = text.trimmed().toDouble(&ok);
    if (!ok || (factor >= LowestScale && factor <= HighestScale))
        return;
    refuse(QStringLiteral("%1 asks for a scale factor of %2, but the window can only be drawn "
                          "at 0.25 to 8 times; unset it or choose a factor in that range")
               .arg(QLatin1String(variable), QString::fromLocal8Bit(text.trimmed())));
}

void checkEnvironment()
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        checkScaleFactor("QT_SCALE_FACTOR", qgetenv("QT_SCALE_FACTOR"));
    // "2;1.5" or "HDMI-1=2;DP-1=1.5"
    const QByteArray perScreen = qgetenv("QT_SCREEN_SCALE_FACTORS");
    for (const QByteArray &entry : perScreen.split(';')) {
        const qsizetype equals = entry.lastIndexOf('=');
        if (!entry.isEmpty())
            checkScaleFactor("QT_SCREEN_SCALE_FACTORS", entry.mid(equals + 1));
    }
    // Qt reads the font resolution as a whole number and 0 as unset.
    bool ok = false;
    const int dpi = qEnvironmentVariableIntValue("QT_FONT_DPI", &ok);
    if (ok && dpi != 0 && (dpi < DesignDpi * LowestScale || dpi > DesignDpi * HighestScale))
        refuse(QStringLiteral("QT_FONT_DPI is %1, but fonts can only be drawn at 24 to 768 "
                              "dots per inch; unset it or choose a value in that range")
                   .arg(dpi));
}

// Whether anything accepts a connection on a local X server's socket:
// Linux's abstract name first, as libxcb tries it, then the file.
bool localServerAnswers(const QByteArray &number)
{
    const QByteArray path = "/tmp/.X11-unix/X" + number;
    for (const bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        if (std::size_t(path.size()) + offset >= sizeof address.sun_path)
            return false;
        std::copy(path.begin(), path.end(), address.sun_path + offset);
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset +
                                      std::size_t(path.size()) + (abstract ? 0 : 1));
        const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return false;
        const bool connected =
            ::connect(s, reinterpret_cast<const sockaddr *>(&address), length) == 0;
        ::close(s);
        if (connected)
            return true;
    }
    return false;
}

// What libraries wrote straight to standard error during the start; libxcb
// writes an X server's reason for refusing a client there.
QByteArray collectedErrorBytes()
{
    QByteArray text;
    if (collectedErrors < 0)
        return text;
    char buffer[4096];
    ::lseek(collectedErrors, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(collectedErrors, buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    return text;
}

QString collectedErrorText()
{
    return QString::fromLocal8Bit(collectedErrorBytes()).simplified();
}

QString x11Failure(const QString &display)
{
    if (display.isEmpty())
        return QStringLiteral("no display to show the window on: DISPLAY is not set; run it in a "
                              "desktop session or set DISPLAY to a running X server");
    static const QRegularExpression form(QStringLiteral("^(.*):(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch parts = form.match(display);
    const QString opening = QStringLiteral("cannot open the display '%1': ").arg(display);
    if (!parts.hasMatch())
        return opening + QStringLiteral("that is not a display name; set DISPLAY to one such "
                                        "as ':0'");
    const QString host = parts.captured(1);
    const bool local = host.isEmpty() || host == QLatin1String("unix");
    if (local && !localServerAnswers(parts.captured(2).toLatin1()))
        return opening + QStringLiteral("no X server answers there; start one or set DISPLAY to "
                                        "one that runs");
    const QString reason = collectedErrorText();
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

// Qt does not say why a plugin it found did not load; the dynamic loader
// does. Only the usual file name of a platform plugin is tried.
QString pluginLoadError(const QString &platform)
{
    const QString file = QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms/libq%1.so").arg(platform);
    if (void *plugin = ::dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL)) {
        ::dlclose(plugin);
        return {};
    }
    const char *error = ::dlerror();
    return error ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(error)) : QString();
}

// Qt's start fails with one fatal message whatever the cause; the cause is in
// the warnings before it.
QString platformFailure(const QStringList &seen)
{
    static const QRegularExpression unknown(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    static const QRegularExpression noX11(QStringLiteral("could not connect to display ?(.*)$"));
    static const QRegularExpression notLoaded(
        QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\""));
    QString unloaded;
    for (const QString &message : seen) {
        if (const auto match = unknown.match(message); match.hasMatch())
            return QStringLiteral("there is no display platform called '%1'; unset "
                                  "QT_QPA_PLATFORM or set it to xcb or wayland")
                .arg(match.captured(1));
        if (const auto match = noX11.match(message); match.hasMatch())
            return x11Failure(match.captured(1).trimmed());
        if (message.contains(QLatin1String("Failed to create wl_display"))) {
            const QString name = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                     ? QStringLiteral("wayland-0")
                                     : qEnvironmentVariable("WAYLAND_DISPLAY");
            return QStringLiteral("cannot reach the Wayland compositor '%1': none answers "
                                  "there; start one, or set QT_QPA_PLATFORM=xcb to use X11")
                .arg(name);
        }
        if (const auto match = notLoaded.match(message); match.hasMatch())
            unloaded = match.captured(1);
    }
    if (!unloaded.isEmpty())
        return QStringLiteral("the display platform '%1' cannot be loaded%2; check that Qt's "
                              "platform plugins and the libraries they need are intact, or "
                              "choose another with QT_QPA_PLATFORM")
            .arg(unloaded, pluginLoadError(unloaded));
    return QStringLiteral("the display platform cannot start; set QT_DEBUG_PLUGINS=1 to see "
                          "why");
}

// Qt says "QThread::start: Thread creation error (Resource temporarily
// unavailable)"; the words in brackets are the system's.
QString threadFailureReason(QString rest)
{
    rest = rest.trimmed();
    while (rest.startsWith(QLatin1Char(':')) || rest.startsWith(QLatin1Char('(')))
        rest = rest.mid(1).trimmed();
    if (rest.endsWith(QLatin1Char(')')))
        rest.chop(1);
    return rest.isEmpty() ? QStringLiteral("no reason given") : rest;
}

void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt goes on after a failed thread start and then waits for the thread
    // for ever.
    static const QString noThread = QStringLiteral("QThread::start: Thread creation error");
    if (message.startsWith(noThread))
        refuse(QStringLiteral("cannot start a thread (%1); raise the limit on processes "
                              "(ulimit -u) or on memory (ulimit -v)")
                   .arg(threadFailureReason(message.mid(noThread.size()))));
    // Without a paint engine the next paint crashes: a backing store that
    // could not be allocated.
    if (message.startsWith(QLatin1String("QPainter::begin: Paint device returned engine == 0")))
        refuse(QStringLiteral("cannot draw the window: there is no memory for its picture; raise "
                              "the limit on memory (ulimit -v)"));
    std::unique_lock lock(heldLock);
    if (starting) {
        seenMessages.append(message);
        if (type == QtFatalMsg) {
            const QStringList seen = seenMessages;
            lock.unlock();
            refuse(platformFailure(seen));
        }
        heldMessages.append(qFormatLogMessage(type, context, message));
        return;
    }
    lock.unlock();
    qtHandler(type, context, message);
}

// A memory limit can stop the program in any allocation; say so instead of
// dumping a core. The line is a literal: there may be no memory to build one.
void onTerminate()
{
    if (const std::exception_ptr failure = std::current_exception()) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::bad_alloc &) {
            refuseLine("corvenna: out of memory; raise the limit on memory (ulimit -v) or free "
                       "some\n");
        } catch (...) {
        }
    }
    previousTerminate();
}

void startCollectingErrors()
{
    collectedErrors = ::memfd_create("corvenna-start-errors", MFD_CLOEXEC);
    const int saved = collectedErrors >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
    if (saved < 0 || ::dup2(collectedErrors, STDERR_FILENO) < 0) {
        if (saved >= 0)
            ::close(saved);
        if (collectedErrors >= 0)
            ::close(collectedErrors);
        collectedErrors = -1;
        return;
    }
    errorOutput = saved;
}

void stopCollectingErrors()
{
    if (collectedErrors < 0)
        return;
    const QByteArray text = collectedErrorBytes();
    ::dup2(errorOutput, STDERR_FILENO);
    ::close(errorOutput);
    ::close(collectedErrors);
    errorOutput = STDERR_FILENO;
    collectedErrors = -1;
    if (!text.isEmpty()) {
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, text.constData(), std::size_t(text.size()));
    }
}

// With no font at all Qt still draws, in empty boxes: the window's font then
// resolves to no family, and has no glyph for a digit or a letter. Both are
// asked, so that a font that lacks one of them is no reason to refuse.
bool hasUsableFont(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const bool glyphs = metrics.inFont(QLatin1Char('0')) && metrics.inFont(QLatin1Char('a'));
    return glyphs || !QFontInfo(font).family().isEmpty();
}

// A display whose server accepts the connection and then says nothing (a
// stopped server, a hung one) would hold QApplication for ever. Loading the
// platform and connecting take about a second even under valgrind; the alarm
// is cancelled as soon as QApplication has its platform, before any font is
// looked up (a first fontconfig cache can take long, and is no fault).
constexpr unsigned PlatformAnswerSeconds = 10;
char silentDisplayLine[512];

void onSilentDisplay(int)
{
    refuseLine(silentDisplayLine);
}

void platformAnswered()
{
    ::alarm(0);
    ::signal(SIGALRM, SIG_DFL);
}

void watchPlatformStart()
{
    const bool wayland = qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(u"wayland");
    const QString name = wayland
                             ? qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"))
                             : qEnvironmentVariable("DISPLAY");
    const QByteArray line =
        QStringLiteral("corvenna: the display '%1' did not answer within %2 seconds; check that "
                       "its server runs and is not stopped\n")
            .arg(name)
            .arg(PlatformAnswerSeconds)
            .toLocal8Bit()
            .left(qsizetype(sizeof silentDisplayLine) - 1);
    std::copy(line.begin(), line.end(), silentDisplayLine);
    silentDisplayLine[line.size()] = '\0';
    ::signal(SIGALRM, &onSilentDisplay);
    qAddPreRoutine(&platformAnswered);
    ::alarm(PlatformAnswerSeconds);
}

} // namespace

void prepareStart()
{
    reopenStandardDescriptors();
    // An X server that closes the connection at once would otherwise end the
    // program by SIGPIPE on libxcb's first write, before it can say so; the
    // write fails with EPIPE instead, and the refusal below names the cause.
    ::signal(SIGPIPE, SIG_IGN);
    checkEnvironment();
    previousTerminate = std::set_terminate(&onTerminate);
    starting = true;
    startCollectingErrors();
    qtHandler = qInstallMessageHandler(&onQtMessage);
    watchPlatformStart();
}

void finishStart(const QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        refuse(QStringLiteral("the display has no screen to show the window on"));
    if (screen->depth() < LeastColourDepth)
        refuse(QStringLiteral("the screen '%1' shows only %2 bits of colour, and the window needs "
                              "at least 15; use a display of 16 or 24 bits")
                   .arg(screen->name())
                   .arg(screen->depth()));
    const double ratio = screen->devicePixelRatio();
    if (!(ratio >= LowestScale && ratio <= HighestScale))
        refuse(QStringLiteral("the screen '%1' would scale the window %2 times, but it can only "
                              "be drawn at 0.25 to 8 times; check QT_SCALE_FACTOR, "
                              "QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI and the desktop's Xft.dpi")
                   .arg(screen->name(), QString::number(ratio, 'g', 3)));
    if (!hasUsableFont(window.font()))
        refuse(QStringLiteral("no usable font: fontconfig finds none with letters and digits; "
                              "install one (such as fonts-dejavu-core) or check FONTCONFIG_FILE"));
    const QSize size = window.size();
    const QSize room = screen->geometry().size() * ScreensWide;
    if (size.width() > room.width() || size.height() > room.height())
        refuse(QStringLiteral("the window would be %1x%2 on a screen of %3x%4; lower the "
                              "desktop's font size or scale factor")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(screen->geometry().width())
                   .arg(screen->geometry().height()));

    QStringList held;
    {
        const std::lock_guard lock(heldLock);
        starting = false;
        held.swap(heldMessages);
        seenMessages.clear();
    }
    stopCollectingErrors();
    for (const QString &message : held) {
        const QByteArray line = message.toLocal8Bit() + '\n';
        [[maybe_unused]] const ssize_t written =
            ::write(STDERR_FILENO, line.constData(), std::size_t(line.size()));
    }
}
