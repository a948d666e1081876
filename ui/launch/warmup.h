#pragma once

#include <QByteArray>
#include <thread>

// Start-up work taken off the main thread's path to the first window, where
// the process has room for it:
// - a helper thread loads the platform plugin and the libraries it needs,
//   while the main thread sets up the application before it asks for them;
// - a helper thread reads fontconfig's configuration and caches, which the
//   first font use needs, while the QApplication is being built;
// - another connects to the session bus, which the first accessibility
//   event waits for, while the main window is being built;
// - all threads share one malloc arena.
// Where open files, tasks or address space are scarce there are no helpers:
// the work is then done where Qt needs it, and a helper never takes what Qt
// itself needs to start.
class WarmUp
{
public:
    // Before the QApplication; platformPlugin is the plugin's path, or
    // empty where it is not known.
    WarmUp(bool withHelpers, const QByteArray &platformPlugin);
    ~WarmUp();
    WarmUp(const WarmUp &) = delete;
    WarmUp &operator=(const WarmUp &) = delete;

    // Once the QApplication exists: fontconfig is ready, the bus is next.
    void applicationExists();
    // Before the QApplication is destroyed.
    void join();

private:
    bool helpers;
    std::thread platform;
    std::thread fonts;
    std::thread bus;
};
