#pragma once

#include <thread>

// Start-up work taken off the main thread's path to the first window.
// Construct a WarmUp before the QApplication; call ready() once the
// QApplication is built, before the first window:
// - a helper thread reads fontconfig's configuration and caches, which the
//   first font use needs, while the QApplication is being built;
// - another connects to the session bus, which the first accessibility
//   event waits for, while the main window is being built;
// - the menu bar's overflow button gets a picture drawn in code, so making
//   the menu bar reads no picture file (see warmup.cpp);
// - all threads share one malloc arena.
class WarmUp
{
public:
    WarmUp();
    ~WarmUp();
    WarmUp(const WarmUp &) = delete;
    WarmUp &operator=(const WarmUp &) = delete;

    void ready();

private:
    std::thread fonts;
    std::thread bus;
};
