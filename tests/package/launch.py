"""Launch feedback: the desktop entry installed beside the program asks
launchers for it (StartupNotify=true), and the program ends it. A launcher
that starts the program this way announces a start-up sequence with a
`new:` message on the root window's _NET_STARTUP_INFO, passes its id in
DESKTOP_STARTUP_ID, and stops the busy cursor or the spinning task-bar entry
when the program sends `remove:` for that id, once its window is mapped.
Without an id the program must say nothing: a `remove:` then would end the
feedback of another program's start.

On Wayland a launcher passes an xdg-activation token in
XDG_ACTIVATION_TOKEN instead, and the program hands it to the compositor
with its main window's surface (xdg_activation_v1.activate), which then
ends the feedback and lets the window take the focus. Qt 6.4 does that;
what the program asks of the compositor is read from its WAYLAND_DEBUG
log, under sway on its headless backend (weston 10 offers no
xdg_activation_v1).

Run with Debian's /usr/bin/python3 (python3-xlib).
"""

import argparse
import os
import re
import select
import time

from Xlib import X, display, protocol

from corvenna_testing import form1, installed, xsession
from corvenna_testing.xsession import TestFailure

# How long the program may still send a message after its window maps.
QUIET_AFTER_MAP = 2.0

# name, DESKTOP_STARTUP_ID given (None: not set). Ids as launchers make
# them: GNOME Shell's with slashes, a plain one of the startup-notification
# library; both longer than one 20-byte client message.
LAUNCHES = [
    ("GNOME Shell's id", "gnome-shell/Corvenna/4242-0-builder_TIME12345"),
    ("libstartup-notification's id", "corvenna-4242-builder-corvenna-0_TIME678"),
    ("no id", None),
]


def parse_message(text):
    """(kind, {key: value}) of a startup-notification message: `kind:`
    then KEY=VALUE pairs, a value quoted with "" and \\ escapes or bare."""
    match = re.match(r"^([a-z]+): ?(.*)$", text, re.S)
    if not match:
        raise TestFailure(f"not a startup-notification message: {text!r}")
    fields = {}
    for key, quoted, bare in re.findall(
            r'([A-Za-z_]+)=(?:"((?:[^"\\]|\\.)*)"|(\S*))', match.group(2)):
        fields[key] = re.sub(r"\\(.)", r"\1", quoted) if quoted else bare
    return match.group(1), fields


class RootWatch:
    """A connection of its own that hears the root window: top-level maps
    and the startup-notification messages, in the order the server sent
    them. Each message comes in 20-byte pieces from one sender window,
    _NET_STARTUP_INFO_BEGIN first, ended by a NUL byte."""

    def __init__(self, session):
        self.d = display.Display(session.env["DISPLAY"])
        self.root = self.d.screen().root
        self.root.change_attributes(
            event_mask=X.SubstructureNotifyMask | X.PropertyChangeMask)
        self.begin = self.d.intern_atom("_NET_STARTUP_INFO_BEGIN")
        self.more = self.d.intern_atom("_NET_STARTUP_INFO")
        self.partial = {}
        self.events = []
        self.d.sync()

    def pump(self, seconds):
        deadline = time.monotonic() + seconds
        while True:
            while self.d.pending_events():
                self.take(self.d.next_event())
            left = deadline - time.monotonic()
            if left <= 0:
                return
            select.select([self.d], [], [], min(left, 0.05))

    def take(self, event):
        if event.type == X.MapNotify:
            self.events.append(("map", event.window.id))
        elif event.type == X.ClientMessage and \
                event.client_type in (self.begin, self.more):
            sender = event.window.id
            data = bytes(event.data[1])
            if event.client_type == self.begin:
                self.partial[sender] = b""
            elif sender not in self.partial:
                return
            self.partial[sender] += data
            if b"\0" in self.partial[sender]:
                text = self.partial.pop(sender).split(b"\0")[0].decode()
                self.events.append(("message", text))

    def announce(self, text):
        """Send a message as a launcher does, from a window of its own."""
        sender = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                         X.InputOnly)
        payload = text.encode() + b"\0"
        for at in range(0, len(payload), 20):
            piece = payload[at:at + 20].ljust(20, b"\0")
            event = protocol.event.ClientMessage(
                window=sender,
                client_type=self.begin if at == 0 else self.more,
                data=(8, piece))
            self.root.send_event(event, event_mask=X.PropertyChangeMask)
        self.d.sync()

    def close(self):
        self.d.close()


def x11_launch(program, startup_id, failures, label):
    with xsession.XSession() as session:
        watch = RootWatch(session)
        try:
            env = {}
            if startup_id is not None:
                watch.announce(f'new: ID="{startup_id}" NAME="Corvenna" '
                               f'BIN="corvenna" SCREEN=0')
                env["DESKTOP_STARTUP_ID"] = startup_id
            else:
                session.env.pop("DESKTOP_STARTUP_ID", None)
            window = form1.start(session, program, env)
            watch.pump(QUIET_AFTER_MAP)
            check_x11_messages(watch.events, window.id, startup_id,
                               failures, label)
            window.close_and_check_exit(failures, f"{label}: exit status")
        finally:
            watch.close()


def check_x11_messages(events, main, startup_id, failures, label):
    maps = [i for i, (kind, value) in enumerate(events)
            if kind == "map" and value == main]
    sent = [(i, *parse_message(value))
            for i, (kind, value) in enumerate(events)
            if kind == "message" and not value.startswith("new:")]
    xsession.check(failures, f"{label}: the main window maps once",
                   len(maps), 1)
    expected = [] if startup_id is None else [("remove", {"ID": startup_id})]
    xsession.check(failures, f"{label}: messages the program sends",
                   [(kind, fields) for _, kind, fields in sent], expected)
    if expected and sent and maps:
        xsession.check(failures, f"{label}: the remove comes after the window "
                       f"maps", sent[0][0] > maps[0], True)


# name, XDG_ACTIVATION_TOKEN given (None: not set).
WAYLAND_LAUNCHES = [
    ("Wayland with a token", "corvenna-launcher-token-4242"),
    ("Wayland without a token", None),
]
def activations(wayland_log):
    """(the main window's surface, the tokens the program gave
    xdg_activation_v1.activate with their surfaces), from a WAYLAND_DEBUG
    log: the main window is the toplevel titled Corvenna."""
    xdg_surface_of = dict(re.findall(
        r"get_xdg_surface\(new id (xdg_surface@\d+), (wl_surface@\d+)\)",
        wayland_log))
    toplevel_of = {toplevel: xdg_surface for xdg_surface, toplevel in
                   re.findall(r"-> (xdg_surface@\d+)\.get_toplevel\(new id "
                              r"(xdg_toplevel@\d+)\)", wayland_log)}
    titled = re.findall(r"-> (xdg_toplevel@\d+)\.set_title\(\"Corvenna\"\)",
                        wayland_log)
    main = xdg_surface_of.get(toplevel_of.get(titled[0])) if titled else None
    sent = re.findall(r"-> xdg_activation_v1@\d+\.activate\(\"([^\"]*)\", "
                      r"(wl_surface@\d+)\)", wayland_log)
    return main, sent


def wayland_launch(program, token, failures, label):
    with xsession.Sway() as sway:
        env = dict(sway.env, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="1")
        if token is not None:
            env["XDG_ACTIVATION_TOKEN"] = token
        log_path = os.path.join(sway.tmp, "corvenna.log")
        with open(log_path, "w") as log, xsession.running(
                [program], env=env, stdout=log, stderr=log):
            def shown():
                with open(log_path) as f:
                    text = f.read()
                # The first frame attached to the main window's surface.
                main, _ = activations(text)
                return main and re.search(rf"-> {main}\.attach\(", text)

            xsession.wait_for(f"{label}: the main window's first frame",
                              shown, form1.START_TIMEOUT)
            time.sleep(QUIET_AFTER_MAP)
        with open(log_path) as f:
            main, sent = activations(f.read())
    expected = [] if token is None else [(token, main)]
    xsession.check(failures, f"{label}: activation requests (token, surface; "
                   f"the main window is {main})", sent, expected)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    failures = []
    entry = installed.desktop_entry(args.program)
    xsession.check(failures, "desktop entry: StartupNotify",
                   entry.get("StartupNotify"), "true")
    xsession.check(failures, "desktop entry: Exec names the program",
                   entry.get("Exec"), os.path.basename(args.program))
    runs = [(label, x11_launch, given) for label, given in LAUNCHES]
    runs += [(label, wayland_launch, given)
             for label, given in WAYLAND_LAUNCHES]
    xsession.each_row(failures, runs, lambda label, run, given: run(
        args.program, given, failures, label))
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
