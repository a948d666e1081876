"""A private X server for whole-program tests, and the few things a user
does to a program in it: find its windows, type, click, close, read the
clipboard and take a screenshot.

Run with Debian's /usr/bin/python3 (python3-xlib, and python3-pyatspi for
the accessibility tests, import only there).
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, display, protocol


class TestFailure(AssertionError):
    pass


def need(tool):
    path = shutil.which(tool)
    if path is None:
        raise TestFailure(f"{tool} is not installed (tools/test installs it)")
    return path


def wait_for(what, probe, timeout=20.0, interval=0.05):
    """Poll probe() until it returns something true; fail with `what`."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure(f"timed out waiting for {what}")
        time.sleep(interval)


class XSession:
    """Xvfb on a free display, optionally with a session bus and the
    accessibility bus, torn down with everything started in it."""

    def __init__(self, width=1280, height=1024, accessibility=False, depth=24,
                 auth=False):
        self.size = (width, height)
        self.depth = depth
        self.auth = auth
        self.accessibility = accessibility
        self.processes = []
        self.env = dict(os.environ)
        self.tmp = tempfile.mkdtemp(prefix="corvenna-x-")

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        access = []
        if self.auth:
            # A server that lets in only clients with its cookie; the
            # cookie is stored for the display once its number is known.
            self.cookie = os.urandom(16).hex()
            self.authority = os.path.join(self.tmp, "Xauthority")
            self.server_auth = os.path.join(self.tmp, "server-auth")
            subprocess.run([need("xauth"), "-q", "-f", self.server_auth, "add",
                            ":0", "MIT-MAGIC-COOKIE-1", self.cookie],
                           check=True, stderr=subprocess.DEVNULL)
            access = ["-auth", self.server_auth]
        xvfb = subprocess.Popen(
            [need("Xvfb"), "-displayfd", str(write_fd), "-nolisten", "tcp",
             *access, "-screen", "0",
             f"{self.size[0]}x{self.size[1]}x{self.depth}"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.processes.append(xvfb)
        with os.fdopen(read_fd) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise TestFailure("Xvfb did not start")
        self.env.update({
            "DISPLAY": f":{number}",
            "QT_QPA_PLATFORM": "xcb",
            "XDG_RUNTIME_DIR": self.tmp,
        })
        if self.auth:
            subprocess.run([need("xauth"), "-q", "-f", self.authority, "add",
                            self.env["DISPLAY"], "MIT-MAGIC-COOKIE-1",
                            self.cookie], check=True,
                           stderr=subprocess.DEVNULL)
            self.env["XAUTHORITY"] = self.authority
            # This process's own connection needs the cookie too.
            os.environ["XAUTHORITY"] = self.authority
        for variable in ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR",
                         "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP"):
            self.env.pop(variable, None)
        self.xdisplay = display.Display(self.env["DISPLAY"])
        if self.accessibility:
            self._start_buses()
        return self

    def start_session_bus(self):
        """A private session bus for the programs of this session, once;
        the session ends it with the rest."""
        if getattr(self, "bus_pid", None) is not None:
            return
        bus = subprocess.run(
            [need("dbus-daemon"), "--session", "--fork", "--print-address=1",
             "--print-pid=1"], capture_output=True, text=True, check=True,
            env=self.env)
        address, pid = bus.stdout.split()[:2]
        self.bus_pid = int(pid)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_buses(self):
        self.start_session_bus()
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env["NO_AT_BRIDGE"] = "0"
        launcher = "/usr/libexec/at-spi-bus-launcher"
        if not os.path.exists(launcher):
            raise TestFailure("at-spi2-core is not installed")
        self.processes.append(subprocess.Popen(
            [launcher, "--launch-immediately"], env=self.env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # This process talks to the same buses as the program.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = \
            self.env["DBUS_SESSION_BUS_ADDRESS"]
        os.environ["DISPLAY"] = self.env["DISPLAY"]
        time.sleep(0.5)

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        if getattr(self, "bus_pid", None):
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, argv, env=None, **popen):
        """Start a program on this display."""
        merged = dict(self.env)
        merged.update(env or {})
        process = subprocess.Popen(argv, env=merged, **popen)
        self.processes.append(process)
        return process

    def run(self, *argv, check=True):
        return subprocess.run(argv, env=self.env, capture_output=True,
                              text=True, check=check).stdout

    def xdotool(self, *args):
        return self.run(need("xdotool"), *map(str, args))

    def windows(self, title):
        """Ids of the mapped windows whose title matches the regex."""
        out = subprocess.run(
            [need("xdotool"), "search", "--onlyvisible", "--name", title],
            env=self.env, capture_output=True, text=True).stdout
        return [int(line) for line in out.split()]

    def window(self, title, timeout=20.0):
        return wait_for(f"a window titled {title!r}",
                        lambda: self.windows(title), timeout)[0]

    def gone(self, title, timeout=20.0):
        wait_for(f"the window {title!r} to close",
                 lambda: not self.windows(title), timeout)

    def xprop(self, window):
        return self.run(need("xprop"), "-id", str(window))

    def geometry(self, window):
        """(x, y, width, height) of a window, from xdotool."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        fields = dict(line.split("=", 1) for line in out.split())
        return tuple(int(fields[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def focus(self, window):
        # There is no window manager: give the window the input focus
        # directly, as a window manager would on a click.
        self.xdotool("windowfocus", "--sync", window)

    def click_at(self, window, x, y):
        self.xdotool("mousemove", "--window", window, x, y)
        self.xdotool("click", 1)

    def type(self, text):
        self.xdotool("type", "--delay", 5, text)

    def key(self, *keys):
        self.xdotool("key", "--delay", 20, *keys)

    def clipboard(self):
        return subprocess.run([need("xclip"), "-o", "-selection", "clipboard"],
                              env=self.env, capture_output=True,
                              text=True).stdout

    def close(self, window):
        """Ask a window to close, as its close box does (WM_DELETE_WINDOW)."""
        d = self.xdisplay
        target = d.create_resource_object("window", window)
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=target, client_type=protocols,
            data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        target.send_event(event, event_mask=X.NoEventMask)
        d.flush()

    def screenshot(self, path):
        self.run(need("import"), "-window", "root", path)
        return path


def wait_exit(process, what, timeout=30.0):
    """The exit status of a program expected to end by itself."""
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise TestFailure(f"the program is still running {timeout:.0f} s "
                          f"after {what}") from None


def peak_mb(process):
    """The program's peak resident memory so far (the kernel's VmHWM), in MB."""
    with open(f"/proc/{process.pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    raise TestFailure("no VmHWM for the program")


def set_clipboard(session, text):
    """Put text on the clipboard from outside the program, so that a later
    read shows whether the program replaced it."""
    subprocess.run([need("xclip"), "-i", "-selection", "clipboard"],
                   input=text, text=True, env=session.env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("the clipboard to take a text",
             lambda: session.clipboard() == text, timeout=5.0)


def parse_ppm(ppm):
    """(width, height, pixels) of a binary PPM picture with 8-bit channels,
    the pixels as one bytes object of RGB triples, row by row."""
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise TestFailure(f"unexpected picture header {fields}")
    return int(fields[1]), int(fields[2]), ppm[at + 1:]


def capture_window(session, window, path):
    """A picture of one window as the X server holds it."""
    session.run(need("import"), "-window", str(window), path)
    return path


def run_test(main):
    """Run a test script's main(): a failure prints one clear line and
    exits with status 1."""
    try:
        main()
    except TestFailure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("PASS")


def window_property(session, window, name):
    """The value of a window property by name, or None when it is not set:
    a str for text, a tuple of numbers or atoms otherwise."""
    d = session.xdisplay
    target = d.create_resource_object("window", window)
    value = target.get_full_property(d.intern_atom(name), X.AnyPropertyType)
    if value is None:
        return None
    if isinstance(value.value, (bytes, str)):
        text = value.value
        return text.decode() if isinstance(text, bytes) else text
    return tuple(value.value)


def atom_names(session, atoms):
    return [session.xdisplay.get_atom_name(atom) for atom in atoms or ()]


# Window managers the desktop tests run the program under, as each is
# started in a private X server: own D-Bus session bus, own HOME and XDG
# folders, so no settings of the machine or another run leak in.
WINDOW_MANAGERS = {
    "xfwm4": ["xfwm4", "--compositor=off"],
    "openbox": ["openbox", "--sm-disable"],
    "mutter": ["mutter", "--x11", "--replace"],
    "kwin": ["kwin_x11", "--replace"],
}


def private_desktop_env(session):
    """A session bus and empty HOME/XDG folders for programs that keep
    settings or talk D-Bus (window managers, compositors); returns the pid
    of the bus, which the session ends with the rest."""
    home = os.path.join(session.tmp, "home")
    for sub in ("", "config", "data", "cache"):
        os.makedirs(os.path.join(home, sub), exist_ok=True)
    session.env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_CACHE_HOME": os.path.join(home, "cache"),
    })
    session.start_session_bus()


def start_window_manager(session, name, log_path=None, timeout=30.0):
    """Start a window manager by its name in WINDOW_MANAGERS and wait until
    it has taken the screen (_NET_SUPPORTING_WM_CHECK on the root)."""
    private_desktop_env(session)
    argv = WINDOW_MANAGERS[name]
    need(argv[0])
    log = open(log_path or os.devnull, "w")
    process = session.start(argv, stdout=log, stderr=log)
    root = session.xdisplay.screen().root

    def ready():
        if process.poll() is not None:
            raise TestFailure(f"{name} ended at start with status "
                              f"{process.returncode}")
        check = window_property(session, root, "_NET_SUPPORTING_WM_CHECK")
        return bool(check) and bool(window_property(
            session, root, "_NET_SUPPORTED"))

    wait_for(f"{name} to manage the screen", ready, timeout)
    return process


def frame_window(session, window):
    """The child of the root that holds the window: the window manager's
    frame, or the window itself without one."""
    d = session.xdisplay
    root = d.screen().root.id
    current = d.create_resource_object("window", window)
    while True:
        tree = current.query_tree()
        if tree.parent.id == root or tree.parent.id == 0:
            return current.id
        current = tree.parent


def outer_rect(session, window):
    """(x, y, width, height) on the screen of the window with what the
    window manager adds around it (_NET_FRAME_EXTENTS), or of the client
    alone where nothing is added."""
    d = session.xdisplay
    target = d.create_resource_object("window", window)
    geometry = target.get_geometry()
    origin = d.screen().root.translate_coords(target, 0, 0)
    left, right, top, bottom = window_property(
        session, window, "_NET_FRAME_EXTENTS") or (0, 0, 0, 0)
    return (origin.x - left, origin.y - top,
            geometry.width + left + right, geometry.height + top + bottom)


def stacking(session):
    """The root's children from bottom to top, as the X server stacks them."""
    return [child.id for child in
            session.xdisplay.screen().root.query_tree().children]


def wm_states(session, window):
    return atom_names(session, window_property(session, window,
                                               "_NET_WM_STATE"))


def iconic(session, window):
    """Whether the window is minimised: WM_STATE IconicState."""
    state = window_property(session, window, "WM_STATE")
    return bool(state) and state[0] == 3


def send_root_message(session, window, name, data):
    """A client message about the window to the root, as pagers and task
    bars send them (EWMH, ICCCM)."""
    d = session.xdisplay
    root = d.screen().root
    event = protocol.event.ClientMessage(
        window=d.create_resource_object("window", window),
        client_type=d.intern_atom(name),
        data=(32, (list(data) + [0] * 5)[:5]))
    root.send_event(event, event_mask=X.SubstructureRedirectMask |
                    X.SubstructureNotifyMask)
    d.flush()


def minimise(session, window):
    """Minimise as a task bar does: WM_CHANGE_STATE to IconicState."""
    send_root_message(session, window, "WM_CHANGE_STATE", [3])
