"""Every name a whole-program test uses from the modules of this package,
in one namespace: `from corvenna_testing import xsession`, then
xsession.XSession, xsession.window_property, xsession.parse_ppm..."""

from .checks import TestFailure, need, run_test, wait_for
from .desktops import (WAYLAND_COMPOSITORS, WINDOW_MANAGERS, compositor_argv,
                       private_desktop_env, start_window_manager)
from .memory import peak_mb
from .pictures import capture_window, grab_ppm, parse_ppm, save_png
from .session import XSession, wait_exit
from .windows import (atom_names, frame_window, iconic, minimise, outer_rect,
                      send_root_message, stacking, window_property, wm_states)
from .xinput import set_clipboard

__all__ = [
    "TestFailure", "need", "run_test", "wait_for",
    "WAYLAND_COMPOSITORS", "WINDOW_MANAGERS", "compositor_argv",
    "private_desktop_env", "start_window_manager",
    "peak_mb",
    "capture_window", "grab_ppm", "parse_ppm", "save_png",
    "XSession", "wait_exit",
    "atom_names", "frame_window", "iconic", "minimise", "outer_rect",
    "send_root_message", "stacking", "window_property", "wm_states",
    "set_clipboard",
]
