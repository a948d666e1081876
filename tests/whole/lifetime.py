"""How long the installed program and its information window live: the
program ends with its last window, not with the main window; "OK!" ends
only the information window; each request after a close opens a fresh
window with the caption and text asked for."""

import argparse

from Xlib import X

from corvenna_testing import form1, xsession
from corvenna_testing.xsession import TestFailure

# Menu key, title pattern, how the window's caption starts, how the text
# starts or ends.
INFO = {
    "disclaimer": ("alt+d", "^DISCLAIMER!$", "DISCLAIMER!",
                   ("starts", "The Corvenna is not Medical or health advise!")),
    "arithmetic": ("alt+b", "^BMI Math!$", "BMI Math!",
                   ("starts",
                    "The math behind the calculation of BMI is very simple!")),
    "about": ("alt+a", "^ABOUT!", "ABOUT!",
              ("ends", "generate some sample code for tedious tasks!")),
}
ANY_INFO = "^(DISCLAIMER!|BMI Math!|ABOUT!.*|ERROR IN LOADING FORM!)$"


class Info:
    """One information window on the screen."""

    def __init__(self, main, name):
        key, self.title, self.caption, self.text = INFO[name]
        self.session = main.session
        self.name = name
        main.focus()
        self.session.key(key)
        self.id = self.session.window(self.title, form1.STEP_TIMEOUT)

    def check_shows_its_own(self, failures):
        caption = xsession.window_property(self.session, self.id, "WM_NAME")
        xsession.check(failures, f"{self.name}: caption starts",
                       caption[:len(self.caption)], self.caption)
        where, piece = self.text
        text = self.read_text().rstrip("\n")
        shown = text[:len(piece)] if where == "starts" else text[-len(piece):]
        xsession.check(failures, f"{self.name}: text {where}", shown, piece)

    def read_text(self):
        """Text1 has the focus in the window: select all and copy."""
        xsession.set_clipboard(self.session, form1.SENTINEL)
        self.session.focus(self.id)
        self.session.key("ctrl+a", "ctrl+c")
        return xsession.wait_for(
            f"the text of the {self.name} window on the clipboard",
            lambda: form1.copied(self.session), form1.STEP_TIMEOUT)

    def press_ok(self):
        """Tab from Text1 to "OK!" and press it with Space."""
        self.session.focus(self.id)
        self.session.key("Tab", "space")
        self.session.gone(self.title, form1.STEP_TIMEOUT)


MAP_STATES = {X.IsUnmapped: "unmapped", X.IsUnviewable: "unviewable",
              X.IsViewable: "viewable"}


def what_is_left(session, main):
    """The program's state and the named windows on the screen, with their
    map states: what a failure of the lifetime has to show."""
    status = main.process.poll()
    running = "running" if status is None else f"ended with status {status}"
    names = []
    for child in session.xdisplay.screen().root.query_tree().children:
        name = xsession.window_property(session, child.id, "WM_NAME")
        if name:
            state = child.get_attributes().map_state
            names.append(f"{name!r} {MAP_STATES.get(state, state)}")
    return f"the program is {running}; windows: {', '.join(names) or 'none'}"


def alive(failures, main, what):
    xsession.check(failures, f"{what}: the program runs",
                   main.process.poll(), None)


def main_closed_first(session, program, failures, close_last):
    main = form1.start(session, program)
    info = Info(main, "arithmetic")
    main.close()
    if not session.windows(info.title):
        raise TestFailure("closing the main window closed the information "
                          f"window too ({what_is_left(session, main)})")
    print("ok   main closed first: the information window stays")
    # Reading the text proves the program still answers, not just that a
    # window is left on the screen.
    info.check_shows_its_own(failures)
    alive(failures, main, "main closed first")
    close_last(session, info)
    session.gone(info.title, form1.STEP_TIMEOUT)
    status = xsession.wait_exit(main.process, "its last window was closed")
    xsession.check(failures, "main closed first: exit status after the last "
                   "window", status, 0)


def by_close_box(session, info):
    session.close(info.id)


def by_ok(session, info):
    info.press_ok()


def ok_and_fresh_windows(session, program, failures):
    main = form1.start(session, program)
    disclaimer = Info(main, "disclaimer")
    disclaimer.check_shows_its_own(failures)
    disclaimer.press_ok()
    alive(failures, main, "after OK")
    xsession.check(failures, "after OK: the main window answers",
                   main.read("txtResult"), "Result:")

    about = Info(main, "about")
    about.check_shows_its_own(failures)
    # A request while a window is open leaves that window as it was.
    main.focus()
    session.key("alt+b")
    main.read("txtResult")
    titles = [xsession.window_property(session, w, "WM_NAME")
              for w in session.windows(ANY_INFO)]
    xsession.check(failures, "arithmetic asked while about is open: windows",
                   [t[:len("ABOUT!")] for t in titles], ["ABOUT!"])
    about.check_shows_its_own(failures)

    main.switch_to(True)
    main.set_text("txtH1", "180")
    main.set_text("txtW1", "75")
    main.calculate()
    xsession.check(failures, "about open: the main window calculates",
                   main.read("txtResult"), "23.15")

    about.press_ok()
    arithmetic = Info(main, "arithmetic")
    arithmetic.check_shows_its_own(failures)
    arithmetic.press_ok()
    main.close()
    status = xsession.wait_exit(main.process, "its only window was closed")
    xsession.check(failures, "OK then close: exit status", status, 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    failures = []
    scenarios = [
        ("main closed first, then the close box",
         lambda s, p, f: main_closed_first(s, p, f, by_close_box)),
        ("main closed first, then OK!",
         lambda s, p, f: main_closed_first(s, p, f, by_ok)),
        ("OK! and fresh windows", ok_and_fresh_windows),
    ]

    def run(name, scenario):
        print(f"--   {name}")
        with xsession.XSession() as session:
            scenario(session, args.program, failures)
    xsession.each_row(failures, scenarios, run)
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
