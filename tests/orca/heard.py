"""Corvenna as a blind user hears it, through Orca.

Orca runs in a private session (corvenna_testing's orcasession); the
user's hands are xdotool keys only, and what Orca says is read from its
own log. The cases run in order on one program, each printing what was
said, and each names what must be heard and what must not.

--platform xcb runs the program on the X server itself under openbox, as
a blind user has a window manager: the keyboard must come back to the main
window by itself when the message box or the information window closes,
and the user switches windows as a window switcher does (--wm none leaves
the window manager out, and the test then gives the focus as one would).
--platform wayland runs it under weston, nested in the X server
(Super+Tab switches windows).

The last cases start the program anew: once while the desktop's
accessibility bus launcher answers nothing until the window has the
keyboard, as on a busy desktop (the window and its focus must still be
heard), then under a German locale, as a user of a German desktop has it
(Orca itself keeps its language): the result is heard with the comma it is
written with.
"""

import argparse
import re
import signal
import subprocess
import time

from corvenna_testing import xsession
from corvenna_testing.orcasession import OrcaSession
from corvenna_testing.xsession import TestFailure, run_test, wait_for

KEY_ECHO = re.compile(r"^(tab|left shift|left alt|space|return|down|up|"
                      r"[a-z0-9]) ?$", re.IGNORECASE)

DISCLAIMER_FIRST = "The Corvenna is not Medical or health advise!"
DISCLAIMER_SECOND_PARAGRAPH = (
    "This is simply a product made to try some form functions in Visual "
    "Basic and I have no intention whatsoever to guarantee accuracy to the "
    "returned data, medically irronious data or other information that may "
    "be displayed in the result of using this form!")

# A step is (action, argument): "key" presses keys, "type" types text,
# "mark" starts what the case hears anew, "main" gives the main window the
# focus as a window switcher does, "closed" waits for the window of that
# title to go (and, with no window manager, gives the focus back as one
# would), "restart" ends the program and starts it again with these
# changes to its environment, "restart with a late bus" starts it again
# while the accessibility bus launcher answers nothing, until the window
# has the keyboard, as on a busy desktop.
# "hear" lists utterances that must be said, in this order (a string is
# one exact utterance, a compiled pattern matches one); "never" lists
# patterns no utterance of the case may match.
# A German desktop's locale; Qt reads numbers by it without the C library's
# locale being generated.
GERMAN = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}

CASES = [
    {"case": "window on start", "steps": [],
     "hear": ["Corvenna frame.", "Height in feet text."],
     "never": [re.compile("dialog")]},
    {"case": "Tab to the inches", "steps": [("key", "Tab")],
     "hear": ["Height in inches text."]},
    {"case": "Tab to the scale button", "steps": [("key", "Tab")],
     "hear": ["Shift to metric scale push button."]},
    {"case": "Tab to the ounces", "steps": [("key", "Tab")],
     "hear": ["Weight in ounces text."]},
    {"case": "Tab to the pounds", "steps": [("key", "Tab")],
     "hear": ["Weight in pounds text."]},
    {"case": "Tab to the result", "steps": [("key", "Tab")],
     "hear": ["Body mass index text."]},
    {"case": "Tab to Calculate!", "steps": [("key", "Tab")],
     "hear": ["Calculate! push button."]},
    {"case": "Tab round to the feet", "steps": [("key", "Tab")],
     "hear": ["Height in feet text."],
     "never": [re.compile("dialog")]},
    {"case": "scale switch heard at once",
     "steps": [("key", "Tab Tab"), ("mark", None), ("key", "space")],
     "hear": ["Shift to US Std. scale."],
     "never": [re.compile("metric|push button")]},
    {"case": "fields named in the new scale", "steps": [("key", "Tab")],
     "hear": ["Weight in kilograms text."]},
    {"case": "result heard after Calculate!",
     "steps": [("type", "75"), ("key", "shift+Tab shift+Tab"),
               ("type", "180"), ("key", "Tab Tab Tab Tab"), ("mark", None),
               ("key", "space")],
     "hear": ["Body mass index 23.15."], "once": True},
    {"case": "message box read, nothing announced",
     "steps": [("key", "shift+Tab shift+Tab shift+Tab shift+Tab"),
               ("type", "abc"), ("key", "Tab Tab Tab Tab"), ("mark", None),
               ("key", "space")],
     "hear": ["alert Corvenna!",
              "You didnt enter a numerical value for height (centimeters)",
              "OK push button."],
     "never": [re.compile("Body mass index")]},
    {"case": "message box closed", "steps": [("key", "space"),
                                             ("closed", "^Corvenna!$")],
     "hear": ["Corvenna frame.", "Calculate! push button."],
     "never": [re.compile("Body mass index")]},
    {"case": "information window opened", "steps": [("key", "alt+d")],
     "hear": ["DISCLAIMER! frame.", "DISCLAIMER! text.", DISCLAIMER_FIRST],
     "never": [re.compile("dialog")]},
    {"case": "information text, next line", "steps": [("key", "Down")],
     "hear": ["blank"]},
    {"case": "information text, line after",
     "steps": [("key", "Down")], "line": True},
    {"case": "back in the main window", "steps": [("main", None)],
     "hear": ["Corvenna frame."], "never": [re.compile("dialog")]},
    {"case": "information window asked for again",
     "steps": [("key", "alt+b")],
     "hear": ["DISCLAIMER! frame."],
     "never": [re.compile("dialog|BMI Math!")]},
    {"case": "information text read on where it was",
     "steps": [("key", "Down")], "line": True},
    {"case": "OK! closes the information window",
     "steps": [("key", "Tab"), ("mark", None), ("key", "space"),
               ("closed", "^DISCLAIMER!$")],
     "hear": ["Corvenna frame."]},
    {"case": "started while the accessibility bus answers late",
     "steps": [("restart with a late bus", None)],
     "hear": ["Corvenna frame.", "Height in feet text."]},
    {"case": "started anew in German", "steps": [("restart", GERMAN)],
     "hear": ["Corvenna frame.", "Height in feet text."]},
    {"case": "result heard with the German comma",
     "steps": [("key", "Tab Tab space Tab"), ("type", "75,5"),
               ("key", "shift+Tab shift+Tab"), ("type", "180"),
               ("key", "Tab Tab Tab Tab"), ("mark", None), ("key", "space")],
     "hear": ["Body mass index 23,30."], "once": True},
]

CASE_TIMEOUT = 30.0
# How long a Wayland start is left without its accessibility bus.
LATE_BUS_SECONDS = 2.0

# What speech-dispatcher must have been handed, not only Orca's log.
QUEUED_FOR_SPEECH = ["Body mass index 23.15.", "Shift to US Std. scale.",
                     "alert Corvenna!", "Body mass index 23,30."]


def words(said):
    """What the program made Orca say, without the echo of the keys."""
    return [u for u in said if not KEY_ECHO.match(u)]


def matches(expected, utterance):
    if isinstance(expected, str):
        return utterance == expected
    return expected.fullmatch(utterance) is not None


def in_order(expected, said):
    position = 0
    for wanted in expected:
        while position < len(said) and not matches(wanted, said[position]):
            position += 1
        if position == len(said):
            return False
        position += 1
    return True


class Program:
    def __init__(self, session, argv, platform, wm):
        self.session = session
        self.argv = argv
        self.platform = platform
        self.wm = wm if platform == "xcb" else "none"
        self.env = {}
        if self.wm != "none":
            xsession.start_window_manager(session, self.wm)
        if platform == "wayland":
            self.compositor = xsession.start_weston(session)
            self.env = {"QT_QPA_PLATFORM": "wayland",
                        "WAYLAND_DISPLAY": self.compositor.socket}
        self.process = session.start(argv, env=self.env)
        self.main_window = None
        # How far into the disclaimer's second paragraph the reading is.
        self.line_position = 0

    def restart(self, env):
        self.end()
        self.main_window = None
        self.process = self.session.start(self.argv,
                                          env=dict(self.env, **env))

    def restart_with_late_bus(self):
        """Qt reaches the accessibility bus only once the launcher has said
        where it is; a launcher held still until the window is active makes
        Qt reach it after the window has the keyboard."""
        launcher = self.session.accessibility_bus
        launcher.send_signal(signal.SIGSTOP)
        try:
            self.restart({})
            if self.platform == "wayland":
                # weston gives a new window the keyboard as it maps it.
                time.sleep(LATE_BUS_SECONDS)
            else:
                window = self.x11_main_window()
                if self.wm != "none":
                    wait_for("the main window to be active",
                             lambda: xsession.active_window(
                                 self.session) == window, CASE_TIMEOUT)
        finally:
            launcher.send_signal(signal.SIGCONT)

    def end(self):
        if self.process.poll() is not None:
            raise TestFailure(f"the program ended (status "
                              f"{self.process.returncode})")
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise TestFailure("the program did not end on SIGTERM") from None

    def step(self, action, argument):
        s = self.session
        if action == "key":
            s.key(*argument.split())
        elif action == "type":
            s.type(argument)
        elif action == "mark":
            self.settle()
            s.mark()
        elif action == "main":
            if self.platform == "wayland":
                s.key("super+Tab")
            elif self.wm != "none":
                xsession.send_root_message(s, self.x11_main_window(),
                                           "_NET_ACTIVE_WINDOW", [2, 0, 0])
            else:
                s.focus(self.x11_main_window())
        elif action == "restart":
            self.restart(argument)
        elif action == "restart with a late bus":
            self.restart_with_late_bus()
        elif action == "closed":
            if self.platform != "wayland":
                s.gone(argument)
            if self.platform != "wayland" and self.wm == "none":
                s.focus(self.x11_main_window())
        else:
            raise ValueError(action)

    def x11_main_window(self):
        if self.main_window is None:
            self.main_window = self.session.window("^Corvenna$")
        return self.main_window

    def settle(self):
        """Let what earlier keys started be said before a new mark."""
        self.session.hear("the earlier steps to be said", lambda said: True,
                          timeout=CASE_TIMEOUT, settle=0.8)

    def next_line(self, said):
        """The utterance must be the disclaimer's next line: the text
        that follows what was read before."""
        text = [u for u in words(said) if u]
        if len(text) != 1:
            return False
        line = text[0].rstrip(".")
        rest = DISCLAIMER_SECOND_PARAGRAPH[self.line_position:].lstrip()
        return len(line) > 10 and rest.startswith(line)

    def run_case(self, case):
        s = self.session
        s.mark()
        for action, argument in case["steps"]:
            self.step(action, argument)
        if case.get("line"):
            said = s.hear("the next line of the disclaimer",
                          lambda said: self.next_line(said), CASE_TIMEOUT)
            line = words(said)[0].rstrip(".")
            self.line_position = (DISCLAIMER_SECOND_PARAGRAPH.index(
                line, self.line_position) + len(line))
        else:
            expected = case["hear"]
            said = s.hear(repr(expected),
                          lambda said: in_order(expected, words(said)),
                          CASE_TIMEOUT)
        print(f"{case['case']}: {said}")
        heard = words(said)
        for pattern in case.get("never", []):
            bad = [u for u in heard if pattern.search(u)]
            if bad:
                raise TestFailure(f"{case['case']}: Orca said {bad}, which "
                                  f"must not be said here")
        if case.get("once"):
            for wanted in case["hear"]:
                count = sum(matches(wanted, u) for u in heard)
                if count != 1:
                    raise TestFailure(f"{case['case']}: {wanted!r} said "
                                      f"{count} times")
            extra = [u for u in heard if u not in case["hear"]]
            if extra:
                raise TestFailure(f"{case['case']}: Orca also said {extra}")


def run(program, platform, wm):
    with OrcaSession() as session:
        session.mark()
        app = Program(session, [program], platform, wm)
        for case in CASES:
            app.run_case(case)
        for text in QUEUED_FOR_SPEECH:
            wait_for(f"speech-dispatcher to queue {text!r}",
                     lambda: text in session.queued(), CASE_TIMEOUT)
        print(f"speech-dispatcher queued {len(session.queued())} messages, "
              f"among them {QUEUED_FOR_SPEECH}")
        app.end()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--platform", choices=("xcb", "wayland"),
                        default="xcb")
    parser.add_argument("--wm", default="openbox",
                        choices=["none", *sorted(xsession.WINDOW_MANAGERS)])
    args = parser.parse_args()
    run(args.program, args.platform, args.wm)


if __name__ == "__main__":
    run_test(main)
