"""What a user does to the main window Form1 from outside the program:
reach a control, type into it, press it, read a text box through the
clipboard, answer a message box.

A control is reached the way a user with a mouse and a keyboard does it:
one click into txtH1, whose place follows from the design, then Tab along
the window's focus order. The window is drawn at the design's client area
(ui/design.h) times a layout factor, below a menu bar. The same steps work
with or without a window manager.
"""

import contextlib

from . import design
from .checks import TestFailure, check, wait_for
from .session import wait_exit
from .windows import atom_names, window_property
from .xinput import set_clipboard

TWIPS_PER_PIXEL = design.TWIPS_PER_PIXEL
CLIENT_SIZE = tuple(round(design.pixels(twips))
                    for twips in design.FORM1["client"][2:])
MAIN_TITLE = "^Corvenna$"
BOX_TITLE = "^Corvenna!$"
# The result box's accessible name, as a screen reader hears it.
RESULT_FIELD = "Body mass index"

# Left, top, width, height in twips.
TXTH1 = design.FORM1["txtH1"]

# Tab order per scale (False = US standard, True = metric); the hidden
# second fields drop out in the metric scale.
TAB_ORDER = {
    False: ["txtH1", "txtH2", "unitshiftCmd", "txtW2", "txtW1", "txtResult",
            "calcCmd"],
    True: ["txtH1", "unitshiftCmd", "txtW1", "txtResult", "calcCmd"],
}

# A program built with AddressSanitizer starts several times slower.
START_TIMEOUT = 90.0
STEP_TIMEOUT = 20.0
SENTINEL = "<clipboard not written by the program>"

# The outcome of a calculation row that ends in a message box.
BOX = "a message box"


class Form1:
    def __init__(self, session, process):
        self.session = session
        self.process = process
        self.id = session.window(MAIN_TITLE, START_TIMEOUT)
        self.metric = False

    def geometry(self):
        return self.session.geometry(self.id)

    def layout_factor(self):
        return self.geometry()[2] / CLIENT_SIZE[0]

    def txth1_centre(self):
        """Where a user clicks into txtH1: the middle of its design
        rectangle, scaled, below the menu bar."""
        _, _, width, height = self.geometry()
        factor = width / CLIENT_SIZE[0]
        # Assumes the design's proportion, which xprops.py checks.
        menu_bar = height - CLIENT_SIZE[1] * factor
        x, y = design.centre(TXTH1)
        return round(x * factor), round(menu_bar + y * factor)

    def focus(self):
        # The information window may lie on top: raise the main window
        # first, as a window manager does for the window a user clicks
        # (without one, nothing else would).
        self.session.xdotool("windowraise", self.id)
        self.session.focus(self.id)

    def go_to(self, control):
        order = TAB_ORDER[self.metric]
        if control not in order:
            raise TestFailure(f"{control} is not reachable in this scale")
        self.focus()
        x, y = self.txth1_centre()
        self.session.click_at(self.id, x, y)
        steps = order.index(control)
        if steps:
            self.session.key(*["Tab"] * steps)

    def set_text(self, control, text):
        self.go_to(control)
        self.session.key("ctrl+a")
        if text:
            self.session.type(text)
        else:
            self.session.key("BackSpace")

    def press(self, control):
        self.go_to(control)
        self.session.key("space")

    def read(self, control):
        """The text of a text box: select all and copy, as a user would."""
        set_clipboard(self.session, SENTINEL)
        self.go_to(control)
        self.session.key("ctrl+a", "ctrl+c")
        try:
            return wait_for(f"the text of {control} on the clipboard",
                            lambda: copied(self.session), STEP_TIMEOUT)
        except TestFailure:
            if self.session.windows(BOX_TITLE):
                raise TestFailure(f"could not read {control}: a message "
                                  "box is open") from None
            raise

    def switch_to(self, metric):
        if self.metric != metric:
            self.press("unitshiftCmd")
            self.metric = metric

    def box(self):
        """The open message box, which must be modal. Qt on Linux offers no
        way to copy a box's prompt; its wording is read through the
        accessibility interface elsewhere."""
        box = self.session.window(BOX_TITLE, STEP_TIMEOUT)
        state = atom_names(self.session, window_property(
            self.session, box, "_NET_WM_STATE"))
        if "_NET_WM_STATE_MODAL" not in state:
            raise TestFailure(f"the message box is not modal: {state}")
        return box

    def answer_box(self):
        """Wait for the message box, press Return on it as a user does and
        wait until it has gone."""
        box = self.box()
        self.session.focus(box)
        self.session.key("Return")
        self.session.gone(BOX_TITLE, STEP_TIMEOUT)

    def calculate(self):
        self.press("calcCmd")

    def close(self):
        self.session.close(self.id)
        self.session.gone(MAIN_TITLE, STEP_TIMEOUT)

    def close_and_check_exit(self, failures, what="exit status"):
        """Close the window as its close box does; the program, whose only
        window it is, must then end by itself with status 0."""
        self.close()
        status = wait_exit(self.process, "its only window was closed")
        check(failures, what, status, 0)


# One calculation that shows the program still does its work.
STILL_CALCULATES = [
    ("metric 180 cm 75 kg", True, {"txtH1": "180", "txtW1": "75"}, "23.15")]


def run_calculations(window, rows, failures, label, shown="Result:",
                     after_row=None):
    """Rows of (name, metric?, entries to type, result text or BOX): switch
    the scale, type, calculate, answer the box if one is expected, then read
    the result box, which keeps the last result across boxes. Returns the
    result box's text."""
    for name, metric, entries, outcome in rows:
        try:
            window.switch_to(metric)
            for control, text in entries.items():
                window.set_text(control, text)
            window.calculate()
            if outcome == BOX:
                window.answer_box()
                print(f"ok   {label}{name}: a modal box, closed by Return")
            else:
                shown = outcome
            check(failures, f"{label}{name}: result box",
                  window.read("txtResult"), shown)
        except TestFailure as failure:
            raise TestFailure(f"{label}{name}: {failure}") from None
        if after_row:
            after_row(name)
    return shown


def copied(session):
    """The clipboard's text once the program has replaced the sentinel."""
    text = session.clipboard()
    return text if text != SENTINEL else None


def start(session, program, env=None):
    """The program started in a session, which stops it with the rest."""
    process = session.start([program], env=env)
    return Form1(session, process)


@contextlib.contextmanager
def started(session, program, env=None, **popen):
    """The program's main window for a with-block, the program stopped at
    its end however the block ends: for a session that goes on after it."""
    with session.program([program], env, **popen) as process:
        yield Form1(session, process)
