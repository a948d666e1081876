"""Many information windows, one after another, in the installed program:
2,000 opens and closes grow its peak memory (VmHWM) by less than 0.5 MB
per 1,000, once a first few have warmed it up. Each cycle opens one of
the three texts from the menu and closes it by the close box or by "OK!",
in turn, as a user would; the window is driven through XTest and watched
through the root window's events, so a cycle takes milliseconds."""

import argparse
import select
import time

from corvenna_testing import form1, xsession
from corvenna_testing.xsession import TestFailure

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest

WARM_UP = 100
CYCLES = 2000
GROWTH_MB_PER_1000 = 0.5

# Name: (the menu's access key, how the window is closed). Cycle i runs
# row i modulo the table's length.
CYCLE_ROWS = {
    "disclaimer, closed by the close box": ("d", "close box"),
    "arithmetic, closed by OK!": ("b", "OK!"),
    "about, closed by the close box": ("a", "close box"),
    "disclaimer, closed by OK!": ("d", "OK!"),
}


class Driver:
    def __init__(self, session, main):
        self.d = display.Display(session.env["DISPLAY"])
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.main = self.d.create_resource_object("window", main)
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.delete = self.d.intern_atom("WM_DELETE_WINDOW")
        self.keys = {name: self.d.keysym_to_keycode(XK.string_to_keysym(name))
                     for name in ("Alt_L", "Tab", "space", "a", "b", "d")}
        self.d.sync()

    def press(self, *names):
        """Keys held down in order, then let go in reverse."""
        for name in names:
            xtest.fake_input(self.d, X.KeyPress, self.keys[name])
        for name in reversed(names):
            xtest.fake_input(self.d, X.KeyRelease, self.keys[name])
        self.d.flush()

    def event(self, what, matches, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while self.d.pending_events():
                got = self.d.next_event()
                if matches(got):
                    return got
            select.select([self.d.fileno()], [], [],
                          max(0.0, deadline - time.monotonic()))
        raise TestFailure(f"timed out waiting for {what}")

    def focus(self, window):
        # No window manager: give the focus as one would on a click.
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.d.sync()

    def cycle(self, key, closing):
        self.focus(self.main)
        self.press("Alt_L", key)
        mapped = self.event(
            "the information window to map",
            lambda e: e.type == X.MapNotify and not e.override
            and e.window.id != self.main.id)
        info = mapped.window
        if closing == "OK!":
            # Text1 has the focus; Tab leads to OK!.
            self.focus(info)
            self.press("Tab")
            self.press("space")
        else:
            event = protocol.event.ClientMessage(
                window=info, client_type=self.protocols,
                data=(32, [self.delete, X.CurrentTime, 0, 0, 0]))
            info.send_event(event, event_mask=X.NoEventMask)
            self.d.flush()
        self.event("the information window to go",
                   lambda e: e.type == X.DestroyNotify
                   and e.window.id == info.id)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()

    rows = list(CYCLE_ROWS.items())
    failures = []
    with xsession.XSession() as session:
        window = form1.start(session, args.program)
        driver = Driver(session, window.id)
        began = time.monotonic()
        for i in range(WARM_UP + CYCLES):
            name, (key, closing) = rows[i % len(rows)]
            if i == WARM_UP:
                warm = xsession.peak_mb(window.process)
            try:
                driver.cycle(key, closing)
            except TestFailure as failure:
                raise TestFailure(f"cycle {i} ({name}): {failure}") from None
        took = time.monotonic() - began
        peak = xsession.peak_mb(window.process)
        growth = (peak - warm) / CYCLES * 1000
        print(f"     {WARM_UP + CYCLES} cycles in {took:.1f} s; peak memory "
              f"{warm:.2f} MB after {WARM_UP}, {peak:.2f} MB after "
              f"{CYCLES} more: {growth:.3f} MB per 1,000")
        xsession.check(failures, "peak memory grows less than "
                       f"{GROWTH_MB_PER_1000} MB per 1,000 windows",
                       growth < GROWTH_MB_PER_1000 or f"{growth:.3f} MB", True)
        # Still the whole program: it calculates after all those windows.
        form1.run_calculations(window, form1.STILL_CALCULATES, failures,
                               "after the windows: ")
        window.close_and_check_exit(failures)
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
