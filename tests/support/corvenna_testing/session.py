"""XSession: a private X server with, on request, the session and
accessibility buses, and everything started in it, torn down together.

The test process's own environment is never changed: each program started
here gets the session's env explicitly. A test whose own process talks to
the buses (pyatspi does) takes client_env() into its environment itself.
"""

import contextlib
import os
import shutil
import subprocess
import tempfile

from Xlib import display

from . import buses, pictures, windows, xserver
from .checks import TestFailure
from .xinput import XInput

# Variables of the machine's desktop that would move a program elsewhere
# or change its looks; a session leaves them out.
DESKTOP_VARIABLES = ("WAYLAND_DISPLAY", "QT_SCALE_FACTOR",
                     "QT_QPA_PLATFORMTHEME", "XDG_CURRENT_DESKTOP",
                     "LC_ALL", "LC_NUMERIC")
# The machine's locale would decide how numbers read and are written; a
# test that means another one sets it.
SESSION_LOCALE = {"LANG": "C.UTF-8"}


class XSession(XInput):
    """Xvfb on a free display, optionally with a session bus and the
    accessibility bus (accessibility=True), or a server that admits only
    clients with its cookie (auth=True)."""

    def __init__(self, width=1280, height=1024, accessibility=False, depth=24,
                 auth=False):
        self.size = (width, height)
        self.depth = depth
        self.auth = auth
        self.accessibility = accessibility
        self.processes = []
        self.env = dict(os.environ)
        self.tmp = tempfile.mkdtemp(prefix="corvenna-x-")
        self.bus = None
        # The accessibility bus launcher, in a session with accessibility.
        self.accessibility_bus = None
        self._xdisplay = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start(self):
        server_auth = None
        if self.auth:
            # The cookie is stored for display :0 for the server, and for
            # the real display once its number is known.
            cookie = os.urandom(16).hex()
            server_auth = os.path.join(self.tmp, "server-auth")
            xserver.add_cookie(server_auth, ":0", cookie)
        # A server that resets when its last client leaves closes the
        # connections being opened meanwhile: a bus launcher or xprop that
        # comes and goes would make the program's start fail at random.
        xvfb, name = xserver.start_xvfb(self.size, self.depth, server_auth,
                                        no_reset=True)
        self.processes.append(xvfb)
        self.env.update({"DISPLAY": name, "QT_QPA_PLATFORM": "xcb",
                         "XDG_RUNTIME_DIR": self.tmp})
        if self.auth:
            authority = os.path.join(self.tmp, "Xauthority")
            xserver.add_cookie(authority, name, cookie)
            self.env["XAUTHORITY"] = authority
        for variable in DESKTOP_VARIABLES:
            self.env.pop(variable, None)
        self.env.update(SESSION_LOCALE)
        if self.accessibility:
            self.start_session_bus()
            self.env.update(buses.ACCESSIBILITY_ON)
            self.accessibility_bus = buses.start_accessibility_bus(self.env)
            self.processes.append(self.accessibility_bus)

    @property
    def xdisplay(self):
        """The test's own Xlib connection to the server, opened on first
        use. Xlib takes a cookie only from this process's XAUTHORITY, so a
        server with a cookie has none."""
        if self._xdisplay is None:
            if self.auth:
                raise TestFailure("a session with a cookie has no Xlib "
                                  "connection of the test's own")
            self._xdisplay = display.Display(self.env["DISPLAY"])
        return self._xdisplay

    def start_session_bus(self):
        """A private session bus for the programs of this session, once;
        the session ends it with the rest."""
        if self.bus is not None:
            return
        process, self.bus = buses.start_session_bus(
            self.env, os.path.join(self.tmp, "bus"))
        self.processes.append(process)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus

    def client_env(self):
        """What a test's own process needs in its environment to reach this
        display and its buses."""
        return {name: self.env[name] for name in
                ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS") if name in self.env}

    def __exit__(self, *exc):
        if self._xdisplay is not None:
            self._xdisplay.close()
            self._xdisplay = None
        xserver.stop(self.processes)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, argv, env=None, **popen):
        """Start a program on this display, with changes to its env."""
        merged = dict(self.env)
        merged.update(env or {})
        process = subprocess.Popen(argv, env=merged, **popen)
        self.processes.append(process)
        return process

    def program(self, argv, env=None, **popen):
        """running() on this display, with changes to its env."""
        merged = dict(self.env)
        merged.update(env or {})
        return running(argv, env=merged, **popen)

    def run(self, *argv, check=True):
        return subprocess.run(argv, env=self.env, capture_output=True,
                              text=True, check=check).stdout

    def close(self, window):
        """Ask a window to close, as its close box does."""
        windows.ask_to_close(self, window)

    def screenshot(self, path):
        return pictures.capture_window(self, "root", path)


@contextlib.contextmanager
def running(argv, **popen):
    """A program that runs for a with-block and is stopped at its end, however
    the block ends (SIGTERM, then SIGKILL); one that has ended by itself is
    left as it is."""
    process = subprocess.Popen(argv, **popen)
    try:
        yield process
    finally:
        xserver.stop([process])


def wait_exit(process, what, timeout=30.0):
    """The exit status of a program expected to end by itself."""
    try:
        return process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        raise TestFailure(f"the program is still running {timeout:.0f} s "
                          f"after {what}") from None
