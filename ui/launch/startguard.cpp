#include "startguard.h"

#include "diagnosis.h"
#include "x11probe.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScreen>
#include <QSize>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#if CORVENNA_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace
{

// A display that accepts the connection and then says nothing (a stopped
// server, a hung one) would hold QApplication for ever. Loading the platform
// and connecting take about a second even under valgrind; the alarm is
// cancelled as soon as QApplication has its platform, before any font is
// looked up (a first fontconfig cache can take long, and is no fault).
constexpr unsigned PlatformAnswerSeconds = 10;

// The signals a start may die of; their notes are let out first.
constexpr std::array FatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP};

// What the start has installed, and what was there before; only the start
// touches it, the signal handlers only read it.
struct Start {
    Diagnosis::Environment environment;
    int errorOutput = STDERR_FILENO; // standard error as the program found it
    bool holding = false;            // fd 2 is a file in memory meanwhile
    std::mutex lock;
    bool starting = false;
    QStringList seen;        // Qt's messages, as it said them
    QByteArray heldMessages; // the same, formatted, as they went into `held`
    QtMessageHandler qtHandler = nullptr;
    std::terminate_handler terminate = nullptr;
    struct sigaction pipe = {};
    std::array<struct sigaction, FatalSignals.size()> fatal = {};
    std::atomic<bool> waylandGaveUp = false;
    char silentLines[2][512] = {}; // the watchdog's line, Wayland tried or not
} start;

void writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        text.remove_prefix(std::size_t(written));
    }
}

[[noreturn]] void refuseLine(std::string_view line)
{
    writeAll(start.errorOutput, line);
    ::_exit(1);
}

// Descriptors the process may still open; only counted under a low limit,
// where the start may run short: a desktop's usual 1024 would cost as many
// system calls at every start.
int freeDescriptors()
{
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur > 256)
        return 256;
    int free = 0;
    for (int fd = 0; fd < int(files.rlim_cur); ++fd)
        free += ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
    return free;
}

QByteArray heldBytes()
{
    QByteArray text;
    if (!start.holding)
        return text;
    char buffer[4096];
    for (ssize_t got; (got = ::pread(STDERR_FILENO, buffer, sizeof buffer, text.size())) > 0;)
        text.append(buffer, got);
    return text;
}

// Whatever the cause looked like, a start that ran out of descriptors says
// so: the step that ran out first is chance.
[[noreturn]] void refuse(const QString &reason)
{
    const QByteArray held = heldBytes();
    const bool shortage = Diagnosis::ranOutOfDescriptors(
        {held.constData(), std::size_t(held.size())}, freeDescriptors());
    const QByteArray line =
        "corvenna: " + (shortage ? Diagnosis::tooManyOpenFiles() : reason).toLocal8Bit() + '\n';
    refuseLine({line.constData(), std::size_t(line.size())});
}

QByteArray variable(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
}

Diagnosis::Environment readEnvironment()
{
    return {variable("QT_QPA_PLATFORM"), variable("DISPLAY"),
            variable("WAYLAND_DISPLAY"), variable("XDG_SESSION_TYPE"),
            variable("QT_SCALE_FACTOR"), variable("QT_SCREEN_SCALE_FACTORS"),
            variable("QT_FONT_DPI"),     variable("DBUS_SESSION_BUS_ADDRESS")};
}

bool runtimeBusExists()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && ::access((runtime + "/bus").constData(), F_OK) == 0;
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

// Qt does not say why a plugin it found did not load; the dynamic loader
// does. Only the usual file name of a platform plugin is tried.
QString pluginLoadError(const QString &platform)
{
    const QByteArray file =
        Diagnosis::platformPluginPath("libq" + QFile::encodeName(platform) + ".so");
    if (void *plugin = ::dlopen(file.constData(), RTLD_NOW | RTLD_LOCAL)) {
        ::dlclose(plugin);
        return {};
    }
    const char *error = ::dlerror();
    return error ? QString::fromLocal8Bit(error) : QString();
}

// What libraries wrote to standard error during the start, without Qt's
// messages held in the same place; libxcb writes an X server's reason for
// refusing a client there.
QString libraryErrors()
{
    QByteArray text = heldBytes();
    for (const QByteArray &line : start.heldMessages.split('\n'))
        if (!line.isEmpty())
            text.replace(line + '\n', QByteArray());
    return QString::fromLocal8Bit(text);
}

void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    std::unique_lock lock(start.lock);
    if (!start.starting) {
        lock.unlock();
        start.qtHandler(type, context, message);
        return;
    }
    if (const QString refusal = Diagnosis::messageRefusal(message); !refusal.isEmpty()) {
        lock.unlock();
        refuse(refusal);
    }
    if (message.contains(QLatin1String("Failed to create wl_display")))
        start.waylandGaveUp = true;
    start.seen.append(message);
    if (type == QtFatalMsg) {
        const Diagnosis::PlatformStart failed{start.seen, libraryErrors(), start.environment,
                                              &localX11ServerAnswers, &pluginLoadError};
        lock.unlock();
        refuse(Diagnosis::platformRefusal(failed));
    }
    const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
    start.heldMessages += line;
    if (start.holding)
        writeAll(STDERR_FILENO, {line.constData(), std::size_t(line.size())});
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
    start.terminate();
}

// Standard error back where it was, with what was held on it; safe in a
// signal handler.
void releaseHeldErrors()
{
    if (!start.holding)
        return;
    start.holding = false;
    char buffer[4096];
    off_t done = 0;
    for (ssize_t got; (got = ::pread(STDERR_FILENO, buffer, sizeof buffer, done)) > 0; done += got)
        writeAll(start.errorOutput, {buffer, std::size_t(got)});
    ::dup2(start.errorOutput, STDERR_FILENO);
    ::close(start.errorOutput);
    start.errorOutput = STDERR_FILENO;
}

// A start that dies lets out what it wrote first, and its handler before
// ours (the default, or a sanitizer's) then has its say. GLib's abort for
// want of a descriptor is no crash but a limit, and is said as one.
void onFatalSignal(int signal)
{
    if (start.holding) {
        char buffer[8192];
        const ssize_t got = ::pread(STDERR_FILENO, buffer, sizeof buffer, 0);
        if (got > 0 && Diagnosis::outOfDescriptors({buffer, std::size_t(got)})) {
            writeAll(start.errorOutput, "corvenna: ");
            writeAll(start.errorOutput, Diagnosis::TooManyOpenFiles);
            writeAll(start.errorOutput, "\n");
            ::_exit(1);
        }
    }
    releaseHeldErrors();
    writeAll(STDERR_FILENO, "corvenna: stopped during the start by signal ");
    const char *name = ::sigabbrev_np(signal);
    writeAll(STDERR_FILENO, name ? name : "?");
    writeAll(STDERR_FILENO, "\n");
    for (std::size_t i = 0; i < FatalSignals.size(); ++i)
        if (FatalSignals[i] == signal)
            ::sigaction(signal, &start.fatal[i], nullptr);
    ::raise(signal);
}

#if defined(__SANITIZE_ADDRESS__)
void onSanitizerDeath()
{
    releaseHeldErrors();
}
#endif

// Standard error goes into a file in memory, and the original is kept on a
// descriptor of its own: one more open file than the program needs.
void holdErrors()
{
    const int memory = ::memfd_create("corvenna-start-errors", MFD_CLOEXEC);
    const int saved = memory >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
    const bool holding = saved >= 0 && ::dup2(memory, STDERR_FILENO) >= 0;
    if (memory >= 0)
        ::close(memory);
    if (!holding) {
        if (saved >= 0)
            ::close(saved);
        return;
    }
    start.errorOutput = saved;
    start.holding = true;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(&onSanitizerDeath);
#endif
}

void letOutOnFatalSignals()
{
    struct sigaction fatal = {};
    fatal.sa_handler = &onFatalSignal;
    sigemptyset(&fatal.sa_mask);
    for (std::size_t i = 0; i < FatalSignals.size(); ++i)
        ::sigaction(FatalSignals[i], &fatal, &start.fatal[i]);
}

void onSilentDisplay(int)
{
    const char *line = start.silentLines[start.waylandGaveUp ? 1 : 0];
    refuseLine({line, std::strlen(line)});
}

void platformAnswered()
{
    ::alarm(0);
    ::signal(SIGALRM, SIG_DFL);
}

void watchPlatformStart()
{
    for (const bool gaveUp : {false, true}) {
        const QByteArray line =
            "corvenna: " +
            Diagnosis::silentDisplay(start.environment, gaveUp, PlatformAnswerSeconds)
                .toLocal8Bit()
                .left(sizeof start.silentLines[0] - 13) +
            '\n';
        std::copy(line.begin(), line.end(), start.silentLines[gaveUp]);
    }
    ::signal(SIGALRM, &onSilentDisplay);
    qAddPreRoutine(&platformAnswered);
    ::alarm(PlatformAnswerSeconds);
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

// Everything the start installed back as it was, and the held output out.
void endStart()
{
    QByteArray messages;
    {
        const std::lock_guard lock(start.lock);
        start.starting = false;
        start.seen.clear();
        messages.swap(start.heldMessages);
    }
    qInstallMessageHandler(start.qtHandler);
    for (std::size_t i = 0; i < FatalSignals.size(); ++i)
        ::sigaction(FatalSignals[i], &start.fatal[i], nullptr);
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(nullptr);
#endif
    if (start.holding)
        releaseHeldErrors();
    else
        writeAll(STDERR_FILENO, {messages.constData(), std::size_t(messages.size())});
    ::sigaction(SIGPIPE, &start.pipe, nullptr);
    std::set_terminate(start.terminate);
}

} // namespace

StartGuard::StartGuard()
{
    reopenStandardDescriptors();
    start.environment = readEnvironment();
    if (const QString refusal = Diagnosis::environmentRefusal(start.environment);
        !refusal.isEmpty())
        refuse(refusal);
    const int files = freeDescriptors();
    const int needed = Diagnosis::filesNeeded(
        Diagnosis::sessionBusExpected(start.environment.sessionBus, runtimeBusExists()));
    if (files < needed)
        refuse(Diagnosis::tooManyOpenFiles());
    // An X server that closes the connection at once would otherwise end the
    // program by SIGPIPE on libxcb's first write, before it can say so; the
    // write fails with EPIPE instead, and the refusal names the cause.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &start.pipe);
    start.terminate = std::set_terminate(&onTerminate);
    start.starting = true;
    // Holding standard error takes a descriptor of its own; where there is
    // none to spare, what libraries say goes out as they say it.
    if (files > needed)
        holdErrors();
    letOutOnFatalSignals();
    start.qtHandler = qInstallMessageHandler(&onQtMessage);
#if CORVENNA_HAVE_FONTCONFIG
    // fontconfig keeps a file open for each level of its includes, and where
    // it runs out it goes on silently with part of its configuration: at the
    // least limit a window of another font. Read now, before Qt's threads
    // hold descriptors of their own, it has them all; Qt then finds it read.
    // Before the watchdog: a first font cache may take long, and is no fault.
    FcInit();
#endif
    watchPlatformStart();
}

StartGuard::~StartGuard()
{
    dismiss();
}

void StartGuard::checkWindow(const QScreen *screen, const QFont &font, const QSize &size)
{
    Diagnosis::Screen shown{false, QString(), 0, 0, 0, 0};
    if (screen) {
        shown.exists = true;
        shown.name = screen->name();
        shown.depth = screen->depth();
        shown.devicePixelRatio = screen->devicePixelRatio();
        shown.width = screen->geometry().width();
        shown.height = screen->geometry().height();
    }
    const Diagnosis::Window built{screen && hasUsableFont(font), size.width(), size.height()};
    if (const QString refusal = Diagnosis::windowRefusal(shown, built); !refusal.isEmpty())
        refuse(refusal);
}

void StartGuard::dismiss()
{
    if (!guarding)
        return;
    guarding = false;
    endStart();
}
