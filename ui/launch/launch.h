#pragma once

#include "warmup.h"

#include <optional>

class QApplication;
class QWidget;

// The program's start, in the order main() goes through it:
// 1. before the application exists (the constructor): standard descriptors
//    reopened, settings and limits the window cannot start under refused,
//    and what serves the start alone installed: SIGPIPE ignored, a
//    terminate handler for a memory limit, standard error and Qt's messages
//    held back, fatal signals that let the held output out first, a watchdog
//    on the display, the warm-up's helpers;
// 2. once the application exists: the watchdog is off (Qt has its
//    platform), the warm-up goes on to the session bus, and the menu bar's
//    style is installed while no widget exists (menubar.h says why);
// 3. before the first window shows: a window the screen cannot show is
//    refused;
// 4. running: everything the start installed is as it was before, the held
//    output is out, and the helpers are joined before the application ends.
// A start the program cannot survive ends in one line on standard error, an
// exit status of 1 and nothing else: no abort, no core, no advice from Qt.
// Why it failed is decided in diagnosis.h.
class Launch
{
public:
    Launch();
    ~Launch();
    Launch(const Launch &) = delete;
    Launch &operator=(const Launch &) = delete;

    void applicationExists(QApplication &application);
    void show(QWidget &window);

private:
    std::optional<WarmUp> warmUp;
};
