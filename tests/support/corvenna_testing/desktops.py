"""The window managers and the Wayland compositor the desktop tests run
the program under, each in a private X server with its own D-Bus session
bus, HOME and XDG folders, so no settings of the machine or of another run
leak in."""

import os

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
