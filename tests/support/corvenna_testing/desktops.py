"""The window managers and the Wayland compositors the tests run the
program under: each X11 window manager and weston in a private X server
with its own D-Bus session bus, HOME and XDG folders, and sway on its
headless backend with a runtime folder of its own, so no settings of the
machine or of another run leak in."""

import os
import re
import shutil
import subprocess
import tempfile

from . import xserver
from .checks import TestFailure, need, wait_for
from .windows import window_property

WINDOW_MANAGERS = {
    "xfwm4": ["xfwm4", "--compositor=off"],
    "openbox": ["openbox", "--sm-disable"],
    "mutter": ["mutter", "--x11", "--replace"],
    "kwin": ["kwin_x11", "--replace"],
}

# Nested in the session's X server as one window; software rendering, so
# no GPU is needed.
WAYLAND_COMPOSITORS = {
    "weston": ["weston", "--backend=x11-backend.so", "--use-pixman"],
}


# The fontconfig configuration a test run brings for itself, passed on to
# programs started with an environment of their own.
FONT_VARIABLES = ("FONTCONFIG_FILE", "FONTCONFIG_PATH")


def font_env():
    """The test run's own fontconfig variables, those that are set."""
    return {name: os.environ[name] for name in FONT_VARIABLES
            if name in os.environ}


def private_desktop_env(session):
    """A session bus and empty HOME/XDG folders for programs that keep
    settings or talk D-Bus (window managers, compositors); the session
    ends the bus with the rest."""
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


def compositor_argv(name, *options):
    """The command line of a compositor in WAYLAND_COMPOSITORS."""
    argv = WAYLAND_COMPOSITORS[name]
    return [need(argv[0]), *argv[1:], *options]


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


# weston's desktop in one colour, which a test tells from any window.
WESTON_BACKGROUND = (0x20, 0x30, 0x40)

# No screen lock or fade while a test waits, no on-screen keyboard over the
# windows when a field has the focus, no panel and no animation; the shell's
# keys on Super (Super+Tab switches windows, Super+Shift+F fullscreen).
WESTON_CONFIG = (
    "[core]\nidle-time=0\n"
    "[input-method]\npath=/bin/true\n"
    "[shell]\nbinding-modifier=super\nanimation=none\n"
    "startup-animation=none\npanel-position=none\n"
    "background-image=\nbackground-type=tile\n"
    "background-color=0xff%02x%02x%02x\n" % WESTON_BACKGROUND)


class Weston:
    """weston nested in the session's X server: its process, its Wayland
    socket (in the session's XDG_RUNTIME_DIR), and its X window, which has
    the X focus so that keys reach it."""

    def __init__(self, process, socket, window):
        self.process = process
        self.socket = socket
        self.window = window


def start_weston(session, socket="corvenna-wayland", size=(1024, 768),
                 log_path=None, timeout=30.0):
    """weston in the session, in a private desktop, once its Wayland socket
    is up and its window is on the X server."""
    private_desktop_env(session)
    ini = os.path.join(session.tmp, "weston.ini")
    with open(ini, "w") as config:
        config.write(WESTON_CONFIG)
    log = open(log_path or os.path.join(session.tmp, "weston.log"), "w")
    process = session.start(
        compositor_argv("weston", f"--socket={socket}", f"--width={size[0]}",
                        f"--height={size[1]}", f"--config={ini}"),
        stdout=log, stderr=subprocess.STDOUT)

    def ready():
        if process.poll() is not None:
            raise TestFailure(f"weston ended at start with status "
                              f"{process.returncode}")
        if not os.path.exists(os.path.join(session.env["XDG_RUNTIME_DIR"],
                                           socket)):
            return None
        root = session.xdisplay.screen().root
        # weston names its window only in _NET_WM_NAME; its class is plain.
        for child in root.query_tree().children:
            if (child.get_wm_class() or ("", ""))[1] == "Weston Compositor":
                return child.id
        return None

    window = wait_for("weston's window and socket", ready, timeout)
    session.focus(window)
    return Weston(process, socket, window)


# sway refuses to run as root; there it runs as nobody.
NOBODY = 65534


class Sway:
    """sway on its headless backend, with a runtime folder of its own, for a
    with-block; env is what a program needs to reach it."""

    def __enter__(self):
        self.tmp = tempfile.mkdtemp(prefix="corvenna-sway-")
        self.runtime = os.path.join(self.tmp, "run")
        os.mkdir(self.runtime, 0o700)
        as_user = []
        if os.geteuid() == 0:
            for path in (self.tmp, self.runtime):
                os.chown(path, NOBODY, NOBODY)
            as_user = [need("setpriv"), f"--reuid={NOBODY}",
                       f"--regid={NOBODY}", "--clear-groups"]
        self.env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                    "HOME": self.tmp, "XDG_RUNTIME_DIR": self.runtime,
                    **font_env()}
        self.log = open(os.path.join(self.tmp, "sway.log"), "w")
        self.process = subprocess.Popen(
            [*as_user, need("sway"), "--config", os.devnull],
            env=dict(self.env, WLR_BACKENDS="headless",
                     WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman"),
            stdout=self.log, stderr=self.log)
        try:
            self.env["WAYLAND_DISPLAY"] = wait_for(
                "sway's Wayland socket", self._socket, 10.0)[0]
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _socket(self):
        if self.process.poll() is not None:
            raise TestFailure(f"sway ended at start with status "
                              f"{self.process.returncode}")
        return [n for n in os.listdir(self.runtime)
                if re.fullmatch(r"wayland-\d+", n)]

    def __exit__(self, *exc):
        xserver.stop([self.process])
        self.log.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
