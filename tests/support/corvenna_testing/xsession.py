"""Every name a whole-program test uses from the modules of this package,
in one namespace: `from corvenna_testing import xsession`, then
xsession.XSession, xsession.check, xsession.window_property... The modules
of the package import from each other; the scripts reach these names only
through here (and the main window's driver through form1)."""

from .checks import (TestFailure, check, comes_true, conclude, each_row,
                     holds, need, require, run_test, wait_for)
from .desktops import (WAYLAND_COMPOSITORS, WESTON_BACKGROUND,
                       WINDOW_MANAGERS, Sway, compositor_argv, font_env,
                       private_desktop_env, start_weston,
                       start_window_manager)
from .memory import peak_mb
from .pictures import (bounding_box, capture_window, grab_ppm, parse_ppm,
                       pixel, save_png, window_pixels)
from .session import XSession, running, wait_exit
from .windows import (active_window, atom_names, frame_window, iconic,
                      minimise, outer_rect, send_root_message, stacking,
                      window_property, wm_states)
from .xinput import set_clipboard

__all__ = [
    "TestFailure", "check", "comes_true", "conclude", "each_row", "holds", "need",
    "require", "run_test", "wait_for",
    "WAYLAND_COMPOSITORS", "WESTON_BACKGROUND", "WINDOW_MANAGERS", "Sway",
    "compositor_argv", "font_env", "private_desktop_env", "start_weston",
    "start_window_manager",
    "peak_mb",
    "bounding_box", "capture_window", "grab_ppm", "parse_ppm", "pixel",
    "save_png", "window_pixels",
    "XSession", "running", "wait_exit",
    "active_window", "atom_names", "frame_window", "iconic", "minimise",
    "outer_rect",
    "send_root_message", "stacking", "window_property", "wm_states",
    "set_clipboard",
]
