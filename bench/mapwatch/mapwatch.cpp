// mapwatch: starts a program on the current X display and reports, on one
// line of stdout, how long its main window took to map, its peak resident
// memory once idle, and optionally how long Alt+D took to map a second
// window. Timings come from the X events themselves (SubstructureNotify on
// the root window), not from polling.
//
//   mapwatch [--settle MS] [--timeout MS] [--title T] [--info [--info-title T]]
//            [--any-pid] -- PROGRAM [ARGS...]
//
// --any-pid accepts windows of any process, for a program started through a
// wrapper such as strace (the memory figures are then the wrapper's).
//
// Output: map_us=N hwm_kb=N rss_kb=N [info_us=N info_hwm_kb=N]

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace
{

constexpr std::uint32_t keysymAltL = 0xffe9;
constexpr std::uint32_t keysymLowerD = 0x0064;

struct Options {
    int settleMs = 500;
    int timeoutMs = 15000;
    bool info = false;
    bool anyPid = false;
    std::string title = "Corvenna";
    std::string infoTitle = "DISCLAIMER!";
    char **program = nullptr;
};

struct Atoms {
    xcb_atom_t netWmName = XCB_NONE;
    xcb_atom_t utf8String = XCB_NONE;
    xcb_atom_t netWmPid = XCB_NONE;
    xcb_atom_t wmProtocols = XCB_NONE;
    xcb_atom_t wmDeleteWindow = XCB_NONE;
};

struct Child {
    pid_t pid = -1;
    bool anyPid = false;
    int pidfd = -1;
    std::int64_t execUs = 0;
};

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "mapwatch: %s\n", why.c_str());
    std::exit(2);
}

std::int64_t nowUs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1000000 + ts.tv_nsec / 1000;
}

int parseMs(const char *text)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 600000)
        fail(std::string("not a number of milliseconds: ") + text);
    return static_cast<int>(value);
}

Options parseOptions(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--") {
            if (i + 1 >= argc)
                break;
            o.program = argv + i + 1;
            return o;
        }
        if (arg == "--info") {
            o.info = true;
        } else if (arg == "--any-pid") {
            o.anyPid = true;
        } else if (arg == "--settle" && hasValue) {
            o.settleMs = parseMs(argv[++i]);
        } else if (arg == "--timeout" && hasValue) {
            o.timeoutMs = parseMs(argv[++i]);
        } else if (arg == "--title" && hasValue) {
            o.title = argv[++i];
        } else if (arg == "--info-title" && hasValue) {
            o.infoTitle = argv[++i];
        } else {
            fail("usage: mapwatch [--settle MS] [--timeout MS] [--title T] [--info "
                 "[--info-title T]] [--any-pid] -- PROGRAM [ARGS...]");
        }
    }
    fail("no program given after --");
}

xcb_atom_t internAtom(xcb_connection_t *conn, std::string_view name)
{
    const auto cookie =
        xcb_intern_atom(conn, 0, static_cast<std::uint16_t>(name.size()), name.data());
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(conn, cookie, nullptr);
    if (!reply)
        fail("cannot intern atom " + std::string(name));
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

Atoms internAtoms(xcb_connection_t *conn)
{
    return {internAtom(conn, "_NET_WM_NAME"), internAtom(conn, "UTF8_STRING"),
            internAtom(conn, "_NET_WM_PID"), internAtom(conn, "WM_PROTOCOLS"),
            internAtom(conn, "WM_DELETE_WINDOW")};
}

std::optional<std::string> stringProperty(xcb_connection_t *conn, xcb_window_t win,
                                          xcb_atom_t property, xcb_atom_t type)
{
    const auto cookie = xcb_get_property(conn, 0, win, property, type, 0, 1024);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(conn, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<std::string> text;
    if (reply->type != XCB_NONE && reply->format == 8) {
        const auto *data = static_cast<const char *>(xcb_get_property_value(reply));
        text = std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return text;
}

std::string windowTitle(xcb_connection_t *conn, xcb_window_t win, const Atoms &atoms)
{
    if (auto name = stringProperty(conn, win, atoms.netWmName, atoms.utf8String))
        return *name;
    return stringProperty(conn, win, XCB_ATOM_WM_NAME, XCB_ATOM_STRING).value_or("");
}

std::uint32_t windowPid(xcb_connection_t *conn, xcb_window_t win, const Atoms &atoms)
{
    const auto cookie = xcb_get_property(conn, 0, win, atoms.netWmPid, XCB_ATOM_CARDINAL, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(conn, cookie, nullptr);
    if (!reply)
        return 0;
    std::uint32_t pid = 0;
    if (reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        std::memcpy(&pid, xcb_get_property_value(reply), sizeof pid);
    std::free(reply);
    return pid;
}

bool isOurs(xcb_connection_t *conn, xcb_window_t win, const Atoms &atoms, const Child &child,
            const std::string &title)
{
    if (windowTitle(conn, win, atoms) != title)
        return false;
    const std::uint32_t pid = windowPid(conn, win, atoms);
    return child.anyPid || pid == 0 || pid == static_cast<std::uint32_t>(child.pid);
}

// Without a window manager the mapped window is the client itself; under a
// reparenting one it is a frame whose child is the client.
xcb_window_t clientTitled(xcb_connection_t *conn, xcb_window_t win, const Atoms &atoms,
                          const Child &child, const std::string &title)
{
    if (isOurs(conn, win, atoms, child, title))
        return win;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(conn, xcb_query_tree(conn, win), nullptr);
    if (!tree)
        return XCB_NONE;
    xcb_window_t found = XCB_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_NONE; ++i) {
        if (isOurs(conn, children[i], atoms, child, title))
            found = children[i];
    }
    std::free(tree);
    return found;
}

Child spawn(char **program)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        fail("pipe2 failed");
    const pid_t pid = fork();
    if (pid < 0)
        fail("fork failed");
    if (pid == 0) {
        close(fds[0]);
        const std::int64_t t = nowUs();
        if (write(fds[1], &t, sizeof t) != static_cast<ssize_t>(sizeof t))
            _exit(127);
        execvp(program[0], program);
        const int err = errno;
        if (write(fds[1], &err, sizeof err) < 0)
            _exit(127);
        _exit(127);
    }
    close(fds[1]);
    Child child;
    child.pid = pid;
    if (read(fds[0], &child.execUs, sizeof child.execUs) !=
        static_cast<ssize_t>(sizeof child.execUs))
        fail("the child died before exec");
    // The pipe closes on a successful exec; anything more is exec's errno.
    int err = 0;
    if (read(fds[0], &err, sizeof err) == static_cast<ssize_t>(sizeof err))
        fail(std::string("cannot run ") + program[0] + ": " + std::strerror(err));
    close(fds[0]);
    // The system call itself: some point releases of glibc 2.36 declare
    // pidfd_open without C linkage, which a C++ program cannot link to.
    child.pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    return child;
}

// Waits for the MapNotify of a window of ours with this title; returns the
// window and the time the event was read, or fails on timeout or exit.
std::pair<xcb_window_t, std::int64_t> waitForMap(xcb_connection_t *conn, const Atoms &atoms,
                                                 const Child &child, const std::string &title,
                                                 int timeoutMs)
{
    const std::int64_t deadline = nowUs() + std::int64_t{timeoutMs} * 1000;
    pollfd fds[2] = {{xcb_get_file_descriptor(conn), POLLIN, 0}, {child.pidfd, POLLIN, 0}};
    const nfds_t count = child.pidfd >= 0 ? 2 : 1;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(conn)) {
            const std::int64_t seen = nowUs();
            xcb_window_t mapped = XCB_NONE;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                mapped = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
            std::free(event);
            if (mapped != XCB_NONE) {
                const xcb_window_t client = clientTitled(conn, mapped, atoms, child, title);
                if (client != XCB_NONE)
                    return {client, seen};
            }
        }
        if (xcb_connection_has_error(conn))
            fail("lost the X connection");
        const std::int64_t left = deadline - nowUs();
        if (left <= 0)
            fail("no window titled \"" + title + "\" mapped in time");
        if (poll(fds, count, static_cast<int>(left / 1000 + 1)) < 0 && errno != EINTR)
            fail("poll failed");
        if (count == 2 && (fds[1].revents & POLLIN))
            fail("the program exited before mapping \"" + title + "\"");
    }
}

// Lets the program finish what it does after mapping (first paint, font and
// style work) before its memory is read; events are drained meanwhile.
void settle(xcb_connection_t *conn, int ms)
{
    const std::int64_t deadline = nowUs() + std::int64_t{ms} * 1000;
    pollfd fd = {xcb_get_file_descriptor(conn), POLLIN, 0};
    for (std::int64_t left = deadline - nowUs(); left > 0; left = deadline - nowUs()) {
        poll(&fd, 1, static_cast<int>(left / 1000 + 1));
        while (xcb_generic_event_t *event = xcb_poll_for_event(conn))
            std::free(event);
    }
}

long statusKb(pid_t pid, std::string_view key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key))
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    fail("no " + std::string(key) + " in /proc/" + std::to_string(pid) + "/status");
}

void roundTrip(xcb_connection_t *conn)
{
    std::free(xcb_get_input_focus_reply(conn, xcb_get_input_focus(conn), nullptr));
}

xcb_keycode_t keycodeFor(xcb_connection_t *conn, std::uint32_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(conn);
    const int first = setup->min_keycode;
    const int count = setup->max_keycode - first + 1;
    xcb_get_keyboard_mapping_reply_t *map = xcb_get_keyboard_mapping_reply(
        conn, xcb_get_keyboard_mapping(conn, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr);
    if (!map)
        fail("cannot read the keyboard mapping");
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map);
    const int perCode = map->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    for (int code = 0; code < count && found == 0; ++code) {
        for (int col = 0; col < perCode; ++col) {
            if (syms[code * perCode + col] == keysym)
                found = static_cast<xcb_keycode_t>(first + code);
        }
    }
    std::free(map);
    if (found == 0)
        fail("the keyboard has no key for keysym " + std::to_string(keysym));
    return found;
}

void fakeKey(xcb_connection_t *conn, xcb_keycode_t key, bool press)
{
    xcb_test_fake_input(conn, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, key, XCB_CURRENT_TIME,
                        XCB_NONE, 0, 0, 0);
}

// What a window manager would do when the user clicks the window: give it
// the keyboard focus, which makes Qt activate it so its shortcuts work.
void focus(xcb_connection_t *conn, xcb_window_t win, int settleMs)
{
    xcb_set_input_focus(conn, XCB_INPUT_FOCUS_POINTER_ROOT, win, XCB_CURRENT_TIME);
    roundTrip(conn);
    settle(conn, settleMs);
}

std::int64_t pressAltD(xcb_connection_t *conn)
{
    const xcb_keycode_t alt = keycodeFor(conn, keysymAltL);
    const xcb_keycode_t d = keycodeFor(conn, keysymLowerD);
    const std::int64_t start = nowUs();
    fakeKey(conn, alt, true);
    fakeKey(conn, d, true);
    fakeKey(conn, d, false);
    fakeKey(conn, alt, false);
    xcb_flush(conn);
    return start;
}

void askToClose(xcb_connection_t *conn, xcb_window_t win, const Atoms &atoms)
{
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = win;
    message.type = atoms.wmProtocols;
    message.data.data32[0] = atoms.wmDeleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(conn, 0, win, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(conn);
}

bool exitedWithin(const Child &child, int ms)
{
    if (child.pidfd < 0)
        return waitpid(child.pid, nullptr, WNOHANG) == child.pid;
    pollfd fd = {child.pidfd, POLLIN, 0};
    return poll(&fd, 1, ms) > 0;
}

int reap(const Child &child, int ms)
{
    if (!exitedWithin(child, ms)) {
        std::fprintf(stderr, "mapwatch: the program did not close; terminating it\n");
        kill(child.pid, SIGTERM);
        if (!exitedWithin(child, 2000))
            kill(child.pid, SIGKILL);
    }
    int status = 0;
    waitpid(child.pid, &status, 0);
    if (child.pidfd >= 0)
        close(child.pidfd);
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parseOptions(argc, argv);
    xcb_connection_t *conn = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(conn))
        fail("cannot open the X display");
    fcntl(xcb_get_file_descriptor(conn), F_SETFD, FD_CLOEXEC);
    const Atoms atoms = internAtoms(conn);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn, root, XCB_CW_EVENT_MASK, &mask);
    roundTrip(conn);

    Child child = spawn(options.program);
    child.anyPid = options.anyPid;
    const auto [mainWindow, mappedUs] =
        waitForMap(conn, atoms, child, options.title, options.timeoutMs);
    settle(conn, options.settleMs);
    std::printf("map_us=%lld hwm_kb=%ld rss_kb=%ld",
                static_cast<long long>(mappedUs - child.execUs), statusKb(child.pid, "VmHWM:"),
                statusKb(child.pid, "VmRSS:"));

    std::vector<xcb_window_t> windows = {mainWindow};
    if (options.info) {
        focus(conn, mainWindow, 100);
        const std::int64_t pressed = pressAltD(conn);
        const auto [infoWindow, infoUs] =
            waitForMap(conn, atoms, child, options.infoTitle, options.timeoutMs);
        settle(conn, options.settleMs);
        std::printf(" info_us=%lld info_hwm_kb=%ld", static_cast<long long>(infoUs - pressed),
                    statusKb(child.pid, "VmHWM:"));
        windows.insert(windows.begin(), infoWindow);
    }
    std::printf("\n");
    std::fflush(stdout);

    for (const xcb_window_t win : windows)
        askToClose(conn, win, atoms);
    const int status = reap(child, 5000);
    xcb_disconnect(conn);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "mapwatch: the program did not exit cleanly (status %d)\n", status);
        return 1;
    }
    return 0;
}
