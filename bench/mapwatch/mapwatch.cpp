// mapwatch: starts a program on the current X display and reports, on one
// line of stdout, how long its main window took to map, its peak resident
// memory once idle, and optionally how long Alt+D took to map a second
// window. Timings come from the X events themselves (SubstructureNotify on
// the root window, DAMAGE on the program's windows), not from polling.
//
//   mapwatch [--settle MS] [--timeout MS] [--title T] [--clicks N]
//            [--info [--info-title T]] [--any-pid] [--maps FILE] -- PROGRAM [ARGS...]
//
// The time to painted ends at the last change of the main window's pixels
// before it has stayed unchanged for 150 ms.
//
// --clicks N clicks "Calculate!" N times and the scale button N times (made
// even, so the window ends in the scale it started in) with XTest, at the
// place the design gives them in the mapped window, and times each click to
// the moment the X server's pixels of the result box (of the first unit
// label for the scale button) differ from before the click. Before each
// "Calculate!" the weight field gets a "1" typed or erased, so every click
// writes a new result; the height is set to 6 feet once.
//
// --maps FILE writes the files the program has mapped once it is idle, one
// path a line (from /proc/PID/maps), for a later start from a cold page
// cache.
//
// --any-pid accepts windows of any process, for a program started through a
// wrapper such as strace (the memory figures are then the wrapper's).
//
// Output: map_us=N paint_us=N hwm_kb=N rss_kb=N [click_us=N switch_us=N]
//         [info_us=N info_hwm_kb=N]   (click and switch: medians of the run)

#include "design.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace
{

constexpr std::uint32_t keysymAltL = 0xffe9;
constexpr std::uint32_t keysymLowerD = 0x0064;
constexpr std::uint32_t keysymEnd = 0xff57;
constexpr std::uint32_t keysymBackSpace = 0xff08;
constexpr std::uint32_t keysymOne = 0x0031;
constexpr std::uint32_t keysymSix = 0x0036;
constexpr int paintQuietMs = 150;

struct Options {
    int settleMs = 500;
    int timeoutMs = 15000;
    int clicks = 0;
    bool info = false;
    bool anyPid = false;
    std::string title = "Corvenna";
    std::string infoTitle = "DISCLAIMER!";
    std::string mapsPath;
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

// The program under test, so that a failure does not leave it running.
pid_t runningChild = -1;

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "mapwatch: %s\n", why.c_str());
    if (runningChild > 0) {
        kill(runningChild, SIGKILL);
        waitpid(runningChild, nullptr, 0);
    }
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
        } else if (arg == "--clicks" && hasValue) {
            o.clicks = parseMs(argv[++i]);
        } else if (arg == "--timeout" && hasValue) {
            o.timeoutMs = parseMs(argv[++i]);
        } else if (arg == "--title" && hasValue) {
            o.title = argv[++i];
        } else if (arg == "--info-title" && hasValue) {
            o.infoTitle = argv[++i];
        } else if (arg == "--maps" && hasValue) {
            o.mapsPath = argv[++i];
        } else {
            fail("usage: mapwatch [--settle MS] [--timeout MS] [--title T] [--clicks N] "
                 "[--info [--info-title T]] [--any-pid] [--maps FILE] -- PROGRAM [ARGS...]");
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
// reparenting one it is a frame holding the client, directly (xfwm4,
// openbox, mutter) or inside a wrapper window of its own (KWin).
xcb_window_t clientTitled(xcb_connection_t *conn, xcb_window_t win, const Atoms &atoms,
                          const Child &child, const std::string &title, int depth = 2)
{
    if (isOurs(conn, win, atoms, child, title))
        return win;
    if (depth == 0)
        return XCB_NONE;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(conn, xcb_query_tree(conn, win), nullptr);
    if (!tree)
        return XCB_NONE;
    xcb_window_t found = XCB_NONE;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && found == XCB_NONE; ++i)
        found = clientTitled(conn, children[i], atoms, child, title, depth - 1);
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
    runningChild = pid;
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

// Which windows' pixels changed and when, from the DAMAGE extension: one
// damage object for each top-level window, made when the window is created
// (before it can draw) and re-armed after each report.
struct Damage {
    std::uint8_t firstEvent = 0;
    std::map<xcb_window_t, std::int64_t> changedUs;
};

Damage damage;

void startDamage(xcb_connection_t *conn)
{
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(conn, &xcb_damage_id);
    if (!ext || !ext->present)
        fail("the X server has no DAMAGE extension");
    std::free(xcb_damage_query_version_reply(
        conn, xcb_damage_query_version(conn, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    damage.firstEvent = ext->first_event;
}

// Handles window creation and damage reports; returns the window that a
// MapNotify names, or none.
xcb_window_t handleEvent(xcb_connection_t *conn, const xcb_generic_event_t *event,
                         std::int64_t seen)
{
    const int type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
        const auto *created = reinterpret_cast<const xcb_create_notify_event_t *>(event);
        xcb_damage_create(conn, xcb_generate_id(conn), created->window,
                          XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
        xcb_flush(conn);
    } else if (type == damage.firstEvent + XCB_DAMAGE_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_damage_notify_event_t *>(event);
        damage.changedUs[notify->drawable] = seen;
        xcb_damage_subtract(conn, notify->damage, XCB_NONE, XCB_NONE);
        xcb_flush(conn);
    } else if (type == XCB_MAP_NOTIFY) {
        return reinterpret_cast<const xcb_map_notify_event_t *>(event)->window;
    }
    return XCB_NONE;
}

// Waits up to ms for events and handles all that came.
void pump(xcb_connection_t *conn, int ms)
{
    pollfd fd = {xcb_get_file_descriptor(conn), POLLIN, 0};
    poll(&fd, 1, ms);
    while (xcb_generic_event_t *event = xcb_poll_for_event(conn)) {
        handleEvent(conn, event, nowUs());
        std::free(event);
    }
    if (xcb_connection_has_error(conn))
        fail("lost the X connection");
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
            const xcb_window_t mapped = handleEvent(conn, event, seen);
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
    for (std::int64_t left = deadline - nowUs(); left > 0; left = deadline - nowUs())
        pump(conn, static_cast<int>(left / 1000 + 1));
}

// The time of the window's last change of pixels before it stayed unchanged
// for paintQuietMs.
std::int64_t waitForPaint(xcb_connection_t *conn, xcb_window_t win, int timeoutMs)
{
    const std::int64_t deadline = nowUs() + std::int64_t{timeoutMs} * 1000;
    for (;;) {
        const std::int64_t now = nowUs();
        const auto changed = damage.changedUs.find(win);
        if (changed != damage.changedUs.end() && now - changed->second >= paintQuietMs * 1000)
            return changed->second;
        if (now > deadline)
            fail("the main window never stopped changing");
        pump(conn, 10);
    }
}

// The files in /proc/PID/maps, each once: the program, its libraries, and
// the fonts and caches it has mapped.
void writeMappedFiles(pid_t pid, const std::string &path)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::vector<std::string> files;
    std::string line;
    while (std::getline(maps, line)) {
        const std::size_t slash = line.find(" /");
        if (slash == std::string::npos || line.ends_with(" (deleted)"))
            continue;
        std::string file = line.substr(slash + 1);
        if (std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(std::move(file));
    }
    std::ofstream out(path);
    for (const std::string &file : files)
        out << file << '\n';
    if (!out)
        fail("cannot write " + path);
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

void sendKey(xcb_connection_t *conn, std::uint32_t keysym)
{
    const xcb_keycode_t key = keycodeFor(conn, keysym);
    fakeKey(conn, key, true);
    fakeKey(conn, key, false);
    xcb_flush(conn);
}

// The design's twips in the mapped window: the window is the menu bar over
// the design's client area, which a program may have scaled as a whole
// (Corvenna does, by its font).
struct DesignMap {
    double factor = 1.0;
    int clientTop = 0;
    int rootX = 0;
    int rootY = 0;

    int px(int twips) const
    {
        return static_cast<int>(std::lround(twips * factor / design::twipsPerPixel));
    }
};

struct Box {
    std::int16_t x, y;
    std::uint16_t width, height;
};

DesignMap designMapOf(xcb_connection_t *conn, xcb_window_t win, xcb_window_t root)
{
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(conn, xcb_get_geometry(conn, win), nullptr);
    xcb_translate_coordinates_reply_t *origin = xcb_translate_coordinates_reply(
        conn, xcb_translate_coordinates(conn, win, root, 0, 0), nullptr);
    if (!geometry || !origin)
        fail("cannot read the main window's geometry");
    DesignMap map;
    map.factor = geometry->width * double{design::twipsPerPixel} / design::Form1::client.width;
    map.clientTop = geometry->height - map.px(design::Form1::client.height);
    map.rootX = origin->dst_x;
    map.rootY = origin->dst_y;
    std::free(geometry);
    std::free(origin);
    return map;
}

// A control's box in window coordinates, shrunk by inset pixels on each side
// to keep clear of its frame and of a focus rectangle.
Box boxOf(const DesignMap &map, design::Twips box, int inset)
{
    const int x = map.px(box.left) + inset;
    const int y = map.clientTop + map.px(box.top) + inset;
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
            static_cast<std::uint16_t>(map.px(box.left + box.width) - map.px(box.left) - 2 * inset),
            static_cast<std::uint16_t>(map.px(box.top + box.height) - map.px(box.top) - 2 * inset)};
}

void pointAt(xcb_connection_t *conn, const DesignMap &map, const Box &box)
{
    const auto x = static_cast<std::int16_t>(map.rootX + box.x + box.width / 2);
    const auto y = static_cast<std::int16_t>(map.rootY + box.y + box.height / 2);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(conn)).data->root;
    xcb_test_fake_input(conn, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, x, y, 0);
    xcb_flush(conn);
}

void pressAndRelease(xcb_connection_t *conn)
{
    xcb_test_fake_input(conn, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(conn, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(conn);
}

void click(xcb_connection_t *conn, const DesignMap &map, const Box &box)
{
    pointAt(conn, map, box);
    pressAndRelease(conn);
}

std::vector<std::uint8_t> pixels(xcb_connection_t *conn, xcb_window_t win, const Box &box)
{
    xcb_get_image_reply_t *image =
        xcb_get_image_reply(conn,
                            xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, win, box.x, box.y,
                                          box.width, box.height, ~0u),
                            nullptr);
    if (!image)
        fail("cannot read the window's pixels");
    const std::uint8_t *data = xcb_get_image_data(image);
    std::vector<std::uint8_t> bytes(data, data + xcb_get_image_data_length(image));
    std::free(image);
    return bytes;
}

// Clicks the button and returns the microseconds from the press until the
// X server's pixels in the box differ from before: the damage report that
// first shows them changed, read back with GetImage to tell it from the
// button's own. The pointer rests on the button first, as a hand's does, so
// the button's hover look is drawn before the timing starts.
std::int64_t timeClick(xcb_connection_t *conn, xcb_window_t win, const DesignMap &map,
                       const Box &button, const Box &watched, int timeoutMs)
{
    pointAt(conn, map, button);
    pump(conn, 30);
    const std::vector<std::uint8_t> before = pixels(conn, win, watched);
    const std::int64_t start = nowUs();
    pressAndRelease(conn);
    const std::int64_t deadline = start + std::int64_t{timeoutMs} * 1000;
    std::int64_t checked = start;
    for (;;) {
        const auto changed = damage.changedUs.find(win);
        if (changed != damage.changedUs.end() && changed->second >= checked) {
            const std::int64_t seen = changed->second;
            checked = nowUs() + 1;
            if (pixels(conn, win, watched) != before)
                return seen - start;
        }
        if (nowUs() > deadline)
            fail("a click changed nothing in time");
        pump(conn, 5);
    }
}

std::int64_t median(std::vector<std::int64_t> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The pauses let each step's handling finish before the next input.
std::pair<std::int64_t, std::int64_t> timeClicks(xcb_connection_t *conn, xcb_window_t win,
                                                 xcb_window_t root, int clicks, int timeoutMs)
{
    const DesignMap map = designMapOf(conn, win, root);
    const Box height = boxOf(map, design::Form1::txtH1, 3);
    const Box weight = boxOf(map, design::Form1::txtW1, 3);
    const Box result = boxOf(map, design::Form1::txtResult, 3);
    const Box calculate = boxOf(map, design::Form1::calcCmd, 3);
    const Box scaleButton = boxOf(map, design::Form1::unitshiftCmd, 3);
    const Box heightUnit = boxOf(map, design::Form1::lblA, 0);

    focus(conn, win, 50);
    click(conn, map, height);
    pump(conn, 30);
    sendKey(conn, keysymEnd);
    sendKey(conn, keysymSix);
    pump(conn, 30);

    std::vector<std::int64_t> calcUs;
    for (int i = 0; i < clicks; ++i) {
        click(conn, map, weight);
        pump(conn, 20);
        sendKey(conn, keysymEnd);
        sendKey(conn, i % 2 == 0 ? keysymOne : keysymBackSpace);
        pump(conn, 30);
        calcUs.push_back(timeClick(conn, win, map, calculate, result, timeoutMs));
        pump(conn, 20);
    }
    std::vector<std::int64_t> switchUs;
    for (int i = 0; i < clicks + clicks % 2; ++i) {
        switchUs.push_back(timeClick(conn, win, map, scaleButton, heightUnit, timeoutMs));
        pump(conn, 30);
    }
    return {median(calcUs), median(switchUs)};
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
    runningChild = -1;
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
    startDamage(conn);
    roundTrip(conn);

    Child child = spawn(options.program);
    child.anyPid = options.anyPid;
    const auto [mainWindow, mappedUs] =
        waitForMap(conn, atoms, child, options.title, options.timeoutMs);
    const std::int64_t paintedUs = waitForPaint(conn, mainWindow, options.timeoutMs);
    settle(conn, options.settleMs);
    if (!options.mapsPath.empty())
        writeMappedFiles(child.pid, options.mapsPath);
    std::printf("map_us=%lld paint_us=%lld hwm_kb=%ld rss_kb=%ld",
                static_cast<long long>(mappedUs - child.execUs),
                static_cast<long long>(paintedUs - child.execUs), statusKb(child.pid, "VmHWM:"),
                statusKb(child.pid, "VmRSS:"));
    if (options.clicks > 0) {
        const auto [calcUs, switchUs] =
            timeClicks(conn, mainWindow, root, options.clicks, options.timeoutMs);
        std::printf(" click_us=%lld switch_us=%lld", static_cast<long long>(calcUs),
                    static_cast<long long>(switchUs));
    }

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
