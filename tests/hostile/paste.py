"""Huge pastes into the installed program's entry fields: the program
answers every action within 100 ms and its peak memory stays within
100 MB of a plain start; a paste that does not fit is cut at the field's
limit and a message box says so; the field holds what the calculation
reads. Entries of up to 50,000 characters work as before.

Responsiveness is the round trip of _NET_WM_PING, which the program
answers from its event loop: sent right after each action, it returns
only once the action is done. Memory is the kernel's VmHWM.
"""

import argparse
import select
import time

from corvenna_testing import form1, xsession
from corvenna_testing.xsession import TestFailure

from Xlib import X, display, protocol

LIMIT = 50000
TEN_MB = 10 * 1000 * 1000
BOUND_MS = 100.0
PASTE_TRIES = 3
MEMORY_MB = 100.0

# Name: (metric scale?, field, text pasted over the field's whole text,
# whether a box must say the paste was cut). A paste that fits must leave
# no box. Every field holds the first LIMIT characters of what was pasted.
PASTES = {
    "10 MB of digits into txtH1": (False, "txtH1", "7" * TEN_MB, True),
    "10 MB of digits into txtH2": (False, "txtH2", "8" * TEN_MB, True),
    "10 MB of letters into txtW2": (False, "txtW2", "x" * TEN_MB, True),
    "10 MB of digits into txtW1": (False, "txtW1", "9" * TEN_MB, True),
    "10 MB into txtResult": (False, "txtResult", "r" * TEN_MB, True),
    "10 MB of digits into txtH1, metric": (True, "txtH1", "5" * TEN_MB, True),
    # Leading zeros carry the height to the last character: what the
    # calculation reads shows how much of the paste the field kept.
    "50,000 characters into txtH1, metric": (
        True, "txtH1", "0" * (LIMIT - 3) + "180", False),
    "50,001 characters into txtH1, metric": (
        True, "txtH1", "0" * (LIMIT - 2) + "180", True),
}

# After the pastes above, in the metric scale with 75 kg: what txtH1 holds
# decides the index. 180 cm gives 23.15; a paste cut to "...18" gives 18 cm.
CALCULATIONS = {
    "50,000 characters into txtH1, metric": "23.15",
    "50,001 characters into txtH1, metric": "2314.81",
}


class Pinger:
    """_NET_WM_PING round trips to a window. The program sends each ping
    back to the root window for the window manager, which is the one
    client that redirects the root's substructure; with no window manager
    in the session, this client takes that part for the length of a ping,
    and does what a window manager would with the requests it gets
    meanwhile: maps and configures the windows as asked."""

    def __init__(self, session, window):
        self.d = display.Display(session.env["DISPLAY"])
        self.root = self.d.screen().root
        self.window = self.d.create_resource_object("window", window)
        self.protocols = self.d.intern_atom("WM_PROTOCOLS")
        self.ping = self.d.intern_atom("_NET_WM_PING")
        self.serial = 1000

    def round_trip_ms(self, timeout=30.0):
        self.serial += 1
        event = protocol.event.ClientMessage(
            window=self.window, client_type=self.protocols,
            data=(32, [self.ping, self.serial, self.window.id, 0, 0]))
        self.root.change_attributes(event_mask=X.SubstructureRedirectMask)
        self.d.sync()
        began = time.monotonic()
        self.window.send_event(event, event_mask=X.NoEventMask)
        self.d.flush()
        try:
            return self._wait(began, timeout)
        finally:
            self.root.change_attributes(event_mask=X.NoEventMask)
            self.d.sync()
            self._pass_on_requests()

    def _wait(self, began, timeout):
        deadline = began + timeout
        while time.monotonic() < deadline:
            while self.d.pending_events():
                got = self.d.next_event()
                if (got.type == X.ClientMessage
                        and got.client_type == self.protocols
                        and got.data[1][0] == self.ping
                        and got.data[1][1] == self.serial):
                    return (time.monotonic() - began) * 1000.0
                self._pass_on(got)
            select.select([self.d.fileno()], [], [],
                          max(0.0, deadline - time.monotonic()))
        raise TestFailure(f"no answer to a ping within {timeout:.0f} s")

    def _pass_on_requests(self):
        while self.d.pending_events():
            self._pass_on(self.d.next_event())

    def _pass_on(self, event):
        if event.type == X.MapRequest:
            event.window.map()
        elif event.type == X.ConfigureRequest:
            changes = {}
            for bit, key in ((X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"),
                             (X.CWHeight, "height"),
                             (X.CWBorderWidth, "border_width")):
                if event.value_mask & bit:
                    changes[key] = getattr(event, key)
            if event.value_mask & X.CWStackMode:
                changes["stack_mode"] = event.stack_mode
            event.window.configure(**changes)
        elif event.type == X.CirculateRequest:
            event.window.circulate(event.place)
        self.d.flush()


class Responses:
    """The slowest answer to each kind of action over the whole run."""

    def __init__(self, pinger):
        self.pinger = pinger
        self.worst = {}

    def after(self, action):
        return self.record(action, self.pinger.round_trip_ms())

    def record(self, action, took):
        self.worst[action] = max(took, self.worst.get(action, 0.0))
        return took

    def idle(self, seconds=1.2, every=0.1):
        """Pings while nothing happens: the caret blinks and the field
        repaints, which must not stall the window either."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.after("idle, caret blinking")
            time.sleep(every)

    def check(self, failures):
        for action, worst in self.worst.items():
            xsession.check(failures, f"slowest answer after {action} within "
                           f"{BOUND_MS:.0f} ms",
                           worst <= BOUND_MS or f"{worst:.1f} ms", True)


def paste_row(name, row, window, responses, failures):
    metric, field, text, cut = row
    session = window.session
    window.switch_to(metric)
    xsession.set_clipboard(session, text)
    # Most of a 10 MB paste is the transfer from the clipboard's owner
    # through the X server, which other work on a shared machine can slow:
    # a paste over the bound is done again, up to PASTE_TRIES times, and
    # the fastest counts. The fault this catches costs seconds, not ms.
    tries = []
    while True:
        window.go_to(field)
        session.key("ctrl+a")
        session.xdotool("key", "ctrl+v")
        tries.append(responses.pinger.round_trip_ms())
        if tries[-1] <= BOUND_MS or len(tries) == PASTE_TRIES:
            break
        if cut:
            window.answer_box()
    responses.record("a paste", min(tries))
    print(f"     {name}: the paste answered in " +
          ", ".join(f"{took:.1f}" for took in tries) + " ms")
    responses.idle()
    boxes = session.windows(form1.BOX_TITLE)
    xsession.check(failures, f"{name}: a message box says the paste was cut",
                   bool(boxes), cut)
    if boxes:
        window.box()
        responses.after("the message box")
        window.answer_box()
    held = window.read(field)
    xsession.check(failures, f"{name}: characters the field holds", len(held),
                   min(len(text), LIMIT))
    xsession.check(failures, f"{name}: the field holds the start of the paste",
                   held == text[:LIMIT], True)
    if name in CALCULATIONS:
        window.set_text("txtW1", "75")
        window.go_to("calcCmd")
        session.key("space")
        responses.after("Calculate!")
        xsession.check(failures, f"{name}: the index of what the field holds",
                       window.read("txtResult"), CALCULATIONS[name])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    # A sanitized build is checked for what the fields do, not for speed
    # or memory, which its instrumentation changes.
    parser.add_argument("--sanitized", action="store_true")
    args = parser.parse_args()

    failures = []
    with xsession.XSession() as session:
        window = form1.start(session, args.program)
        pinger = Pinger(session, window.id)
        responses = Responses(pinger)
        # A plain start: the window mapped, a first action answered.
        responses.after("the start")
        time.sleep(0.4)
        plain = xsession.peak_mb(window.process)
        print(f"     peak memory of a plain start: {plain:.1f} MB")
        for name, row in PASTES.items():
            try:
                paste_row(name, row, window, responses, failures)
            except TestFailure as failure:
                raise TestFailure(f"{name}: {failure}") from None
        peak = xsession.peak_mb(window.process)
        print(f"     peak memory after the pastes: {peak:.1f} MB")
        if not args.sanitized:
            xsession.check(failures, f"peak memory within {MEMORY_MB:.0f} MB of "
                           "a plain start", peak - plain <= MEMORY_MB or
                           f"{peak - plain:.1f} MB more", True)
            responses.check(failures)
        window.close_and_check_exit(failures)
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
