"""The installed program under a real window manager in a private X
server, as a user meets it: both windows centred with their frames, the
main window off the task bar and without minimise and maximise, the
keyboard back with the program whenever one of its windows closes, the
information window able to come to the front (by a click on it, and by a
menu request while it is open), and a minimised information window brought
back by a request."""

import argparse
import os

from Xlib import X

from corvenna_testing import form1, xsession
from corvenna_testing.xsession import TestFailure, wait_for

SCREEN = (1280, 1024)
INFO_TITLE = "^DISCLAIMER!$"
CENTRE_TOLERANCE = 2
SETTLE_TIMEOUT = 10.0

# What each window manager is known to do with the main window's Motif
# hints: xfwm4 and mutter take minimise away as asked, openbox and KWin
# offer it whatever a program asks.
HONOURS_NO_MINIMISE = {"xfwm4": True, "mutter": True, "openbox": False,
                       "kwin": False}


class Run:
    def __init__(self, session, wm, out):
        self.session = session
        self.wm = wm
        self.out = out
        self.failures = []
        self.shots = []

    def check(self, what, condition, detail):
        xsession.holds(self.failures, f"{self.wm}: {what}", condition, detail)

    def shot(self, name):
        """A picture of the screen once it has stopped changing: mutter
        fades windows in and out."""
        path = os.path.join(self.out, f"desktop-{self.wm}-{name}.png")
        last = [None]

        def still():
            picture = xsession.grab_ppm(self.session)
            same = picture == last[0]
            last[0] = picture
            return same
        # A caret may blink for ever: the last picture will do.
        xsession.comes_true("the screen to stop changing", still, 5.0,
                            interval=0.1)
        xsession.save_png(last[0], path)
        self.shots.append(path)

    def workarea(self):
        root = self.session.xdisplay.screen().root
        area = xsession.window_property(self.session, root, "_NET_WORKAREA")
        return tuple(area[:4]) if area else (0, 0) + SCREEN

    def wait_framed(self, window, what):
        """Wait until the window manager has framed the window and it has
        stopped moving; returns its outer rectangle."""
        last = [None]

        def settled():
            if xsession.window_property(self.session, window,
                                        "_NET_FRAME_EXTENTS") is None:
                return None
            rect = xsession.outer_rect(self.session, window)
            steady = rect == last[0]
            last[0] = rect
            return rect if steady else None

        return wait_for(f"{what} to be framed and still", settled,
                        SETTLE_TIMEOUT, interval=0.25)

    def centred(self, window, what):
        x, y, width, height = self.wait_framed(window, what)
        ax, ay, aw, ah = self.workarea()
        dx = (x + width / 2) - (ax + aw / 2)
        dy = (y + height / 2) - (ay + ah / 2)
        self.check(f"{what}: the frame is centred within "
                   f"{CENTRE_TOLERANCE} px",
                   abs(dx) <= CENTRE_TOLERANCE and abs(dy) <= CENTRE_TOLERANCE,
                   f"frame {width}x{height} at {x},{y}, off by {dx:+.1f},"
                   f"{dy:+.1f} in the work area {aw}x{ah}+{ax}+{ay}")

    def on_top(self, upper, lower):
        order = xsession.stacking(self.session)
        return (order.index(xsession.frame_window(self.session, upper)) >
                order.index(xsession.frame_window(self.session, lower)))

    def active(self):
        return xsession.active_window(self.session)

    def steady_focus(self):
        """The active window once it has stayed the same for half a second."""
        last = [object()]

        def same():
            now = self.active()
            steady = now == last[0]
            last[0] = now
            return (now,) if steady else None
        return wait_for("the focus to settle", same, SETTLE_TIMEOUT,
                        interval=0.5)[0]

    def expect_front(self, upper, lower, what):
        """upper comes to lie above lower and is the active window."""
        ok = xsession.comes_true(what, lambda: self.on_top(upper, lower) and
                                 self.active() == upper, SETTLE_TIMEOUT)
        self.check(what, ok, f"stacked above: {self.on_top(upper, lower)}, "
                   f"active window {self.active()}, expected {upper}")


def click_into(session, window, x, y):
    """A click at a place in the window; negative coordinates count from
    its right and bottom edges."""
    d = session.xdisplay
    geometry = d.create_resource_object("window", window).get_geometry()
    x = x if x >= 0 else geometry.width + x
    y = y if y >= 0 else geometry.height + y
    session.xdotool("mousemove", "--window", window, x, y)
    session.xdotool("click", 1)


def minimise_main(session, run, main_id):
    xsession.minimise(session, main_id)
    if not xsession.comes_true("the main window to be minimised",
                               lambda: xsession.iconic(session, main_id), 3.0):
        print(f"note {run.wm}: the main window stayed on the screen")
        return
    skip = "_NET_WM_STATE_SKIP_TASKBAR"
    on_task_bar = xsession.comes_true(
        "the minimised main window on the task bar",
        lambda: skip not in xsession.wm_states(session, main_id),
        SETTLE_TIMEOUT)
    run.check("main window: on the task bar while minimised", on_task_bar,
              f"_NET_WM_STATE {xsession.wm_states(session, main_id)}")
    run.shot("main-minimised")
    # Back as a task bar brings it: activation by a pager (source 2).
    xsession.send_root_message(session, main_id, "_NET_ACTIVE_WINDOW",
                               [2, 0, 0])
    back = xsession.comes_true(
        "the main window back and off the task bar",
        lambda: not xsession.iconic(session, main_id) and
        skip in xsession.wm_states(session, main_id), SETTLE_TIMEOUT)
    run.check("main window: restored from the task bar, off it again", back,
              f"WM_STATE {xsession.window_property(session, main_id, 'WM_STATE')}, "
              f"_NET_WM_STATE {xsession.wm_states(session, main_id)}")


def focus_name(session):
    return session.run(xsession.need("xdotool"), "getwindowfocus",
                       "getwindowname", check=False).strip()


def keys_open_info(session, run, after):
    """Alt+D, with no click, opens the information window: the keyboard
    is still with the program after `after`. A busy window manager may take
    a moment to hand the focus on, as a user's next key would too: the keys
    wait a bounded time for the main window to have it."""
    xsession.comes_true("the main window to have the keyboard",
                        lambda: focus_name(session) == "Corvenna",
                        SETTLE_TIMEOUT)
    focused = focus_name(session)
    session.key("alt+d")
    try:
        info = session.window(INFO_TITLE, 5.0)
    except TestFailure:
        info = None
    run.check(f"keyboard kept after {after}: Alt+D opens the information "
              "window", info, f"the focus was on {focused!r}")
    return info


def keyboard_kept(session, run, main_id):
    """The keyboard comes back to the program whenever one of its windows
    closes: the message box answered by Return, the information window
    closed by the window manager and by OK!."""
    session.key("ctrl+a")
    session.type("abc")
    session.key(*["Tab"] * 6, "space")  # from the feet to Calculate!
    box = session.window(form1.BOX_TITLE, form1.STEP_TIMEOUT)
    wait_for("the message box to take the keyboard",
             lambda: run.active() == box, SETTLE_TIMEOUT)
    session.key("Return")
    session.gone(form1.BOX_TITLE, form1.STEP_TIMEOUT)
    info = keys_open_info(session, run, "the message box")
    if not info:
        return
    wait_for("the information window to take the keyboard",
             lambda: run.active() == info, SETTLE_TIMEOUT)
    # As its close button or a window switcher's close does.
    xsession.send_root_message(session, info, "_NET_CLOSE_WINDOW", [0, 2])
    session.gone(INFO_TITLE, form1.STEP_TIMEOUT)
    info = keys_open_info(session, run, "the window manager closed the "
                          "information window")
    if not info:
        return
    wait_for("the information window to take the keyboard",
             lambda: run.active() == info, SETTLE_TIMEOUT)
    session.key("Tab", "space")  # from its text to OK!
    session.gone(INFO_TITLE, form1.STEP_TIMEOUT)
    wait_for("the main window to be active again",
             lambda: run.active() == main_id, SETTLE_TIMEOUT)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--wm", required=True,
                        choices=sorted(xsession.WINDOW_MANAGERS))
    parser.add_argument("--out", default=".")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with xsession.XSession(*SCREEN) as session:
        xsession.start_window_manager(
            session, args.wm,
            os.path.join(args.out, f"desktop-{args.wm}.log"))
        run = Run(session, args.wm, args.out)
        main_window = form1.start(session, args.program)
        main_id = main_window.id

        run.centred(main_id, "main window")
        states = xsession.wm_states(session, main_id)
        run.check("main window: off the task bar once mapped",
                  "_NET_WM_STATE_SKIP_TASKBAR" in states,
                  f"_NET_WM_STATE {states}")
        run.check("main window: not kept above other windows",
                  xsession.window_property(session, main_id,
                                           "WM_TRANSIENT_FOR") is None,
                  "WM_TRANSIENT_FOR "
                  f"{xsession.window_property(session, main_id, 'WM_TRANSIENT_FOR')}")
        actions = xsession.atom_names(session, xsession.window_property(
            session, main_id, "_NET_WM_ALLOWED_ACTIONS"))
        unwanted = {"_NET_WM_ACTION_MAXIMIZE_HORZ",
                    "_NET_WM_ACTION_MAXIMIZE_VERT", "_NET_WM_ACTION_RESIZE"}
        if HONOURS_NO_MINIMISE[args.wm]:
            unwanted.add("_NET_WM_ACTION_MINIMIZE")
        run.check("main window: fixed frame without maximise"
                  + (" or minimise" if HONOURS_NO_MINIMISE[args.wm] else ""),
                  not unwanted & set(actions),
                  f"_NET_WM_ALLOWED_ACTIONS {actions}")
        run.shot("main")

        # The state dropped after mapping, as mutter drops it for a dialog,
        # here at a pager's request: the program asks for it again.
        d = session.xdisplay
        target = d.create_resource_object("window", main_id)
        target.change_attributes(event_mask=X.PropertyChangeMask)
        d.sync()
        xsession.send_root_message(session, main_id, "_NET_WM_STATE", [
            0, d.intern_atom("_NET_WM_STATE_SKIP_TASKBAR"), 0, 2])
        changes = [0]

        def asked_again():
            while d.pending_events():
                event = d.next_event()
                if (event.type == X.PropertyNotify and
                        event.atom == d.intern_atom("_NET_WM_STATE")):
                    changes[0] += 1
            d.sync()
            return changes[0] >= 2 and "_NET_WM_STATE_SKIP_TASKBAR" in \
                xsession.wm_states(session, main_id)
        asked = xsession.comes_true(
            "the main window to be off the task bar again", asked_again,
            SETTLE_TIMEOUT)
        run.check("main window: off the task bar again once the state was "
                  "dropped", asked,
                  f"{changes[0]} changes of _NET_WM_STATE, now "
                  f"{xsession.wm_states(session, main_id)}")

        keyboard_kept(session, run, main_id)

        # A menu request opens the information window over the main one.
        session.key("alt+d")
        info = session.window(INFO_TITLE, form1.STEP_TIMEOUT)
        run.centred(info, "information window")
        run.expect_front(info, main_id,
                         "information window: opens in front and active")
        run.shot("info-opened")

        # Move the main window so that part of each window shows, as a
        # user drags it, then click into the main window's part that shows
        # (its bottom right corner, the banner): it comes up.
        session.xdotool("windowmove", main_id, 700, 450)
        wait_for("the main window to move",
                 lambda: xsession.outer_rect(session, main_id)[0] > 600,
                 SETTLE_TIMEOUT)
        click_into(session, main_id, -20, -20)
        run.expect_front(main_id, info, "main window: a click brings it up")
        run.shot("main-clicked")

        # A click on the part of the information window that shows.
        click_into(session, info, 40, 60)
        run.expect_front(info, main_id,
                         "information window: a click brings it to the front")
        run.shot("info-clicked")

        # A request from the main window's menu while the window is open.
        click_into(session, main_id, -20, -20)
        run.expect_front(main_id, info, "main window: a click brings it up")
        session.key("alt+b")
        run.expect_front(info, main_id, "information window: a request "
                         "while it is open brings it to the front")
        run.shot("info-requested")

        # Minimised, as from a task bar: the main window stays, and a
        # request brings the information window back.
        xsession.minimise(session, info)
        minimised = xsession.comes_true(
            "the information window to be minimised",
            lambda: xsession.iconic(session, info), SETTLE_TIMEOUT)
        run.check("information window: can be minimised", minimised,
                  f"WM_STATE {xsession.window_property(session, info, 'WM_STATE')}")
        run.check("main window: stays on the screen when the information "
                  "window is minimised",
                  not xsession.iconic(session, main_id),
                  f"WM_STATE {xsession.window_property(session, main_id, 'WM_STATE')}")
        run.shot("info-minimised")
        click_into(session, main_id, -20, -20)
        session.key("alt+a")
        restored = xsession.comes_true(
            "the information window to come back",
            lambda: not xsession.iconic(session, info), SETTLE_TIMEOUT)
        run.check("information window: a request restores it", restored,
                  f"WM_STATE {xsession.window_property(session, info, 'WM_STATE')}, "
                  f"_NET_WM_STATE {xsession.wm_states(session, info)}")
        if restored:
            run.expect_front(info, main_id, "information window: restored "
                             "in front and active")
        run.shot("info-restored")

        # A window manager that minimises the main window all the same
        # must find it a place on the task bar while it is minimised.
        minimise_main(session, run, main_id)
        states = xsession.wm_states(session, main_id)
        run.check("main window: still off the task bar",
                  "_NET_WM_STATE_SKIP_TASKBAR" in states,
                  f"_NET_WM_STATE {states}")

        # Still working: the main window calculates after all this.
        session.close(info)
        session.gone(INFO_TITLE, form1.STEP_TIMEOUT)
        # Back to the main window as a window switcher (Alt+Tab) brings it,
        # once the window manager has given the focus elsewhere after the
        # close (openbox does so a moment later).
        run.steady_focus()
        xsession.send_root_message(session, main_id, "_NET_ACTIVE_WINDOW",
                                   [2, 0, 0])
        try:
            wait_for("the main window to be active",
                     lambda: run.steady_focus() == main_id, SETTLE_TIMEOUT)
        except TestFailure:
            run.shot("not-active")
            raise TestFailure(
                f"the main window did not come back: active "
                f"{run.active()}, main {main_id} at "
                f"{xsession.outer_rect(session, main_id)}, WM_STATE "
                f"{xsession.window_property(session, main_id, 'WM_STATE')}, "
                f"_NET_WM_STATE {xsession.wm_states(session, main_id)}")
        main_window.switch_to(True)
        main_window.set_text("txtH1", "180")
        main_window.set_text("txtW1", "75")
        main_window.calculate()
        result = main_window.read("txtResult")
        run.shot("calculated")
        xsession.check(run.failures, f"{args.wm}: result after it all",
                       result, "23.15")
        print("screenshots: " + " ".join(run.shots))
    xsession.conclude(run.failures)


if __name__ == "__main__":
    xsession.run_test(main)
