#pragma once

class QFont;
class QScreen;
class QSize;

// Guards the program's start, from before the QApplication exists until the
// first window is about to show. A start the program cannot survive ends in
// one line on standard error and exit status 1: no abort, no core, no
// advice from Qt. Why it failed is decided in diagnosis.h.
//
// While it guards:
// - standard input, output and error, if closed, are open on /dev/null;
// - settings and limits no window can start under are refused at once;
// - SIGPIPE is ignored (a closing X server is named, not died of), and a
//   memory limit hit in an allocation is said, not dumped;
// - standard error and Qt's messages are held back; a fatal signal lets
//   them out, with a line that names it, before it takes the process;
// - a watchdog refuses a display that accepts the connection and then does
//   not answer; it is off as soon as Qt has its platform.
// dismiss() puts everything back as it was and lets out what was held;
// nothing of it stays armed while the program runs.
class StartGuard
{
public:
    // Before the QApplication.
    StartGuard();
    // Dismisses the guard if that was not done.
    ~StartGuard();
    StartGuard(const StartGuard &) = delete;
    StartGuard &operator=(const StartGuard &) = delete;

    // Refuses a window that its screen cannot show: no screen, too few
    // colours, a scale it cannot be drawn at, no usable font, a size
    // beyond the screen's reach.
    void checkWindow(const QScreen *screen, const QFont &font, const QSize &size);
    // The start is over.
    void dismiss();

private:
    bool guarding = true;
};
