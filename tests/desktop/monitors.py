"""The installed program on two monitors side by side, as RandR 1.5 shows
them in one X server: a 1280 x 1024 monitor at the left and a 1920 x 1200
one at the right. With the pointer on each monitor in turn, the main window
opens centred on that monitor, frame included; the information window
opens centred on the main window's monitor, even with the pointer moved to
the other one. Without a window manager, or under one (--wm)."""

import argparse
import os

from corvenna_testing import form1, xsession
from corvenna_testing.xsession import wait_for

SCREEN = (3200, 1200)
# name: (x, y, width, height), with the millimetres xrandr wants.
MONITORS = {
    "left": ((0, 0, 1280, 1024), (339, 271)),
    "right": ((1280, 0, 1920, 1200), (508, 318)),
}
OTHER = {"left": "right", "right": "left"}
INFO_TITLE = "^DISCLAIMER!$"
CENTRE_TOLERANCE = 2
SETTLE_TIMEOUT = 10.0


def set_monitors(session):
    """Xvfb forgets its monitors when its last client leaves: this
    script's own connection holds it open meanwhile."""
    session.xdisplay  # opens the script's own connection
    for name, ((x, y, w, h), (mm_w, mm_h)) in MONITORS.items():
        session.run(xsession.need("xrandr"), "--setmonitor", name,
                    f"{w}/{mm_w}x{h}/{mm_h}+{x}+{y}", "none")
    listed = session.run(xsession.need("xrandr"), "--listmonitors")
    for name in MONITORS:
        if f" {name} " not in listed + " ":
            raise xsession.TestFailure(f"xrandr did not make the monitor "
                                       f"{name}: {listed}")


def point_at(session, monitor):
    x, y, w, h = MONITORS[monitor][0]
    session.xdotool("mousemove", x + w // 2, y + h // 2)


def settled_rect(session, window, managed):
    """The window's outer rectangle once it is framed (under a window
    manager) and has stopped moving."""
    last = [None]

    def steady():
        if managed and xsession.window_property(
                session, window, "_NET_FRAME_EXTENTS") is None:
            return None
        rect = xsession.outer_rect(session, window)
        same = rect == last[0]
        last[0] = rect
        return rect if same else None
    return wait_for("the window to be placed and still", steady,
                    SETTLE_TIMEOUT, interval=0.25)


def monitor_of(rect):
    """The monitor that holds the rectangle's centre."""
    cx, cy = rect[0] + rect[2] / 2, rect[1] + rect[3] / 2
    for name, ((x, y, w, h), _) in MONITORS.items():
        if x <= cx < x + w and y <= cy < y + h:
            return name
    return None


def check_centred(failures, what, rect, monitor):
    x, y, w, h = MONITORS[monitor][0]
    dx = rect[0] + rect[2] / 2 - (x + w / 2)
    dy = rect[1] + rect[3] / 2 - (y + h / 2)
    xsession.check(failures, f"{what}: centred on the {monitor} monitor within "
                   f"{CENTRE_TOLERANCE} px (frame {rect[2]}x{rect[3]} at "
                   f"{rect[0]},{rect[1]}, on the {monitor_of(rect)} monitor, "
                   f"off by {dx:+.1f},{dy:+.1f})",
                   abs(dx) <= CENTRE_TOLERANCE and abs(dy) <= CENTRE_TOLERANCE,
                   True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--wm", default="none",
                        choices=["none", *sorted(xsession.WINDOW_MANAGERS)])
    parser.add_argument("--out", default=".")
    args = parser.parse_args()
    managed = args.wm != "none"
    failures = []
    with xsession.XSession(*SCREEN) as session:
        set_monitors(session)
        if managed:
            os.makedirs(args.out, exist_ok=True)
            xsession.start_window_manager(
                session, args.wm,
                os.path.join(args.out, f"monitors-{args.wm}.log"))
        for monitor in ("left", "right"):
            label = f"{args.wm}, pointer {monitor}"
            point_at(session, monitor)
            main_window = form1.start(session, args.program)
            rect = settled_rect(session, main_window.id, managed)
            print(f"{label}: main window at {rect}")
            check_centred(failures, f"{label}: main window", rect, monitor)

            # The pointer on the other monitor: the information window
            # still follows the window it is asked from.
            point_at(session, OTHER[monitor])
            if not managed:
                session.focus(main_window.id)
            session.key("alt+d")
            info = session.window(INFO_TITLE, form1.STEP_TIMEOUT)
            rect = settled_rect(session, info, managed)
            print(f"{label} then {OTHER[monitor]}: information window at "
                  f"{rect}")
            check_centred(failures, f"{label}: information window", rect,
                          monitor)
            session.close(info)
            session.gone(INFO_TITLE, form1.STEP_TIMEOUT)
            main_window.close_and_check_exit(failures,
                                             f"{label}: exit status")
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
