#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>

// Why a start failed, decided from what was seen: the environment, the
// limits, Qt's messages and what libraries wrote to standard error. Nothing
// here touches the process; the start guard (startguard.h) gathers what was
// seen and acts on the answer. Every answer is the one line the program ends
// with, without the "corvenna: " in front, or empty where nothing is wrong.
namespace Diagnosis
{

// The environment variables that decide how Qt starts, as the process had
// them; a null value is an unset variable.
struct Environment {
    QByteArray qpaPlatform;        // QT_QPA_PLATFORM
    QByteArray display;            // DISPLAY
    QByteArray waylandDisplay;     // WAYLAND_DISPLAY
    QByteArray sessionType;        // XDG_SESSION_TYPE
    QByteArray scaleFactor;        // QT_SCALE_FACTOR
    QByteArray screenScaleFactors; // QT_SCREEN_SCALE_FACTORS
    QByteArray fontDpi;            // QT_FONT_DPI
    QByteArray sessionBus;         // DBUS_SESSION_BUS_ADDRESS
};

// The scale settings that cannot be drawn at.
QString environmentRefusal(const Environment &environment);

// Whether Qt tries Wayland first: as Qt 6.4 on Linux chooses, a platform
// named in QT_QPA_PLATFORM, else Wayland where the session says so or a
// Wayland display is named, then X11.
bool waylandFirst(const Environment &environment);

// Where Qt keeps a platform plugin's file: its plugins folder, as
// QLibraryInfo has it, then "platforms".
QByteArray platformPluginPath(const QByteArray &file);

// What the watchdog says when the display did not answer in time; once Qt
// has given up on Wayland it waits for the X display.
QString silentDisplay(const Environment &environment, bool waylandGaveUp, unsigned seconds);

// Whether the start will connect to a session bus, as Qt's accessibility
// does at every start: the bus DBUS_SESSION_BUS_ADDRESS names, unless it is
// "disabled:", or, where it is unset, the socket "bus" in XDG_RUNTIME_DIR,
// where libdbus looks next.
bool sessionBusExpected(const QByteArray &address, bool runtimeBusExists);

// Descriptors that must be free at the start besides standard input, output
// and error. Measured under prlimit: the X connection and three threads'
// wake-ups (Qt's main thread, its X event reader, its D-Bus thread) stay
// open for the program's life, and one more is needed whenever a file is
// read or a picture shared with the X server (a font, a plugin, a cursor,
// the window's shared memory: without it the X connection breaks at the
// first large paint). With a session bus, its socket and the accessibility
// bus's, which Qt connects to whenever a screen reader is on, stay open
// too.
int filesNeeded(bool sessionBus);

constexpr std::string_view TooManyOpenFiles =
    "too many open files to start; raise the limit on open files (ulimit -n)";
QString tooManyOpenFiles();

// Whether what was seen names a descriptor shortage: errno's words for
// EMFILE or ENFILE in a message, or GLib's wake-up that could not be made.
bool outOfDescriptors(std::string_view seen);
// Whether a start that failed failed for want of descriptors: what was seen
// says so, or none was left when it failed, whatever the failing step
// concluded (fontconfig that cannot open a font finds "no usable font").
bool ranOutOfDescriptors(std::string_view seen, int descriptorsLeft);

// What the platform's start left behind when it failed.
struct PlatformStart {
    QStringList messages; // Qt's messages, as it said them
    QString errors;       // what libraries wrote to standard error
    Environment environment;
    // Asked only when needed: whether a local X server answers on a
    // display number, and what the loader says of a platform plugin.
    std::function<bool(const QByteArray &number)> localServerAnswers;
    std::function<QString(const QString &platform)> pluginLoadError;
};

// The platform's fatal message ended the start: the cause is in the
// warnings before it.
QString platformRefusal(const PlatformStart &start);

// A Qt message that ends the start whenever it comes during the start, or
// empty.
QString messageRefusal(const QString &message);

// What the first window's screen offers it.
struct Screen {
    bool exists = true;
    QString name;
    int depth = 24;
    double devicePixelRatio = 1;
    int width = 0, height = 0;
};

struct Window {
    bool usableFont = true;
    int width = 0, height = 0;
};

QString windowRefusal(const Screen &screen, const Window &window);

} // namespace Diagnosis
