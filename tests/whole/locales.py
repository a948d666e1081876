"""The installed program reads and writes numbers by the locale Qt reports
for numbers (LC_ALL, then LC_NUMERIC, then LANG): "." is a decimal
separator in every locale, the locale's own separator ("," in German or
Turkish) stands beside it, and the result is written with the locale's.
Digit grouping is never a number. The same holds at any scale factor.

Every entry is typed with real key events (XTest keycodes) on the keyboard
layout of the row's environment: each character by the key that makes it
in that layout, as a user's keyboard sends it. Under the German layout the
numeric keypad's decimal key, with Num Lock on, types "," and gives a
number too. A pasted entry reads as the same text typed."""

import argparse
import os
import subprocess
import tempfile

from Xlib import X, XK
from Xlib.ext import xtest

from corvenna_testing import form1, xinput, xsession
from corvenna_testing.xsession import TestFailure

# Locales to generate: name, what `locale decimal_point` says in it.
GENERATED = {"de_DE.UTF-8": ",", "tr_TR.UTF-8": ",", "ru_RU.UTF-8": ",",
             "en_US.UTF-8": "."}

BOX = form1.BOX


class Keypad(str):
    """Entry text typed on the numeric keypad: its "." stands for the
    keypad's decimal key, whatever that types in the layout."""


class Pasted(str):
    """Entry text pasted from the clipboard with Ctrl+V."""


# name, metric?, entries, expected result text or BOX. 75.5 / (1.8 * 1.8)
# = 23.302...; 75.5 / (1.7 * 1.7) = 26.124...; 75.5 / (1.6 * 1.6) =
# 29.492...; (165.5 + 0 / 16) * 0.4536 / (70.5 * 2.54 / 100)^2 = 23.411...
POINT_ROWS = [
    ("metric 180 cm 75.5 kg", True, {"txtH1": "180", "txtW1": "75.5"},
     "23.30"),
    ("metric comma weight 75,5", True, {"txtW1": "75,5"}, BOX),
    ("US 5 ft 10.5 in 165.5 lb 0 oz", False,
     {"txtH1": "5", "txtH2": "10.5", "txtW1": "165.5", "txtW2": "0"},
     "23.41"),
    ("US comma inches 10,5", False, {"txtH2": "10,5"}, BOX),
    ("metric pasted weight 75,5", True, {"txtW1": Pasted("75,5")}, BOX),
]

COMMA_ROWS = [
    ("metric 180 cm 75,5 kg", True, {"txtH1": "180", "txtW1": "75,5"},
     "23,30"),
    ("metric 170 cm 75.5 kg", True, {"txtH1": "170", "txtW1": "75.5"},
     "26,12"),
    ("metric grouped weight 1.075,5", True, {"txtW1": "1.075,5"}, BOX),
    ("metric two commas 75,5,5", True, {"txtW1": "75,5,5"}, BOX),
    ("metric 160 cm pasted 75,5 kg", True,
     {"txtH1": "160", "txtW1": Pasted("75,5")}, "29,49"),
    ("US 5 ft 10,5 in 165,5 lb 0 oz", False,
     {"txtH1": "5", "txtH2": "10,5", "txtW1": "165,5", "txtW2": "0"},
     "23,41"),
]

# The keypad's decimal key, after a row that left another result.
KEYPAD_ROWS = [
    ("metric 180 cm 75,5 kg on the keypad", True,
     {"txtH1": "180", "txtW1": Keypad("75.5")}, "23,30"),
]

# What the keypad row leaves in the weight field under the German layout.
KEYPAD_TYPED = {"metric 180 cm 75,5 kg on the keypad": ("txtW1", "75,5")}

GERMAN = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}

# name, environment of the program (LC_ALL "" is unset), keyboard layout,
# least width of the main window in design pixels (the layout factor is
# never below 1), rows.
ENVIRONMENTS = [
    ("German", GERMAN, "de", 1, COMMA_ROWS + KEYPAD_ROWS),
    ("Turkish", {"LANG": "tr_TR.UTF-8", "LC_ALL": "tr_TR.UTF-8"}, "tr", 1,
     COMMA_ROWS),
    # Russian active, with US beside it, as Russian desktops set it up.
    ("Russian", {"LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8"}, "ru,us", 1,
     COMMA_ROWS),
    ("C", {"LANG": "C", "LC_ALL": "C"}, "us", 1, POINT_ROWS),
    ("US English", {"LANG": "en_US.UTF-8", "LC_ALL": "en_US.UTF-8"}, "us", 1,
     POINT_ROWS),
    ("US English with German numbers",
     {"LANG": "en_US.UTF-8", "LC_NUMERIC": "de_DE.UTF-8", "LC_ALL": ""},
     "us", 1, COMMA_ROWS),
    ("German with C numbers",
     {"LANG": "de_DE.UTF-8", "LC_NUMERIC": "C", "LC_ALL": ""}, "de", 1,
     POINT_ROWS),
    ("German at scale factor 2", dict(GERMAN, QT_SCALE_FACTOR="2"), "de", 2,
     COMMA_ROWS),
]

# The keypad's keys as they are with Num Lock off: the physical keys,
# whatever Num Lock makes them type.
KEYPAD_KEYS = {"0": "KP_Insert", "1": "KP_End", "2": "KP_Down",
               "3": "KP_Next", "4": "KP_Left", "5": "KP_Begin",
               "6": "KP_Right", "7": "KP_Home", "8": "KP_Up", "9": "KP_Prior",
               ".": "KP_Delete"}


class Keyboard:
    """The session's keyboard in its current layout, driven through XTest."""

    def __init__(self, session):
        self.d = session.xdisplay
        self.shift, _ = self.keycode("Shift_L")

    def keycode(self, name, keysym=None):
        """The key that gives the keysym without Shift (level 0) or with
        it (level 1): (keycode, shifted?)."""
        keysym = keysym or XK.string_to_keysym(name)
        for code, index in self.d.keysym_to_keycodes(keysym):
            if index in (0, 1):
                return code, index == 1
        raise TestFailure(f"no key types {name!r} in this layout")

    def press(self, code, shifted=False):
        if shifted:
            xtest.fake_input(self.d, X.KeyPress, self.shift)
        xtest.fake_input(self.d, X.KeyPress, code)
        xtest.fake_input(self.d, X.KeyRelease, code)
        if shifted:
            xtest.fake_input(self.d, X.KeyRelease, self.shift)
        self.d.sync()

    def type(self, text):
        for char in text:
            if isinstance(text, Keypad):
                self.press(*self.keycode(KEYPAD_KEYS[char]))
            else:
                # A Latin-1 character's keysym is its code.
                self.press(*self.keycode(repr(char), ord(char)))

    def num_lock_on(self):
        """Press Num Lock unless it is on already; then it must be on."""
        code, _ = self.keycode("Num_Lock")
        modifier = next(i for i, codes in
                        enumerate(self.d.get_modifier_mapping())
                        if code in codes)
        root = self.d.screen().root
        if not root.query_pointer().mask & (1 << modifier):
            self.press(code)
        if not root.query_pointer().mask & (1 << modifier):
            raise TestFailure("Num Lock did not go on")


class TypedForm1(form1.Form1):
    """The main window with its entries typed on the session's keyboard."""

    def __init__(self, session, process, keyboard):
        super().__init__(session, process)
        self.keyboard = keyboard

    def set_text(self, control, text):
        if isinstance(text, Pasted):
            xinput.set_clipboard(self.session, text)
        self.go_to(control)
        self.session.key("ctrl+a")
        if isinstance(text, Pasted):
            self.session.key("ctrl+v")
        elif text:
            self.keyboard.type(text)
        else:
            self.session.key("BackSpace")


def generate_locales(directory):
    """Compile the locales into a private directory for LOCPATH, and make
    sure the C library really uses them: a test in a locale that silently
    fell back to C would prove nothing."""
    for name, point in GENERATED.items():
        source = name.split(".")[0]
        subprocess.run([xsession.need("localedef"), "-i", source, "-f",
                        "UTF-8", os.path.join(directory, name)],
                       check=True, capture_output=True)
        probe = subprocess.run(
            [xsession.need("locale"), "decimal_point"],
            env={"LOCPATH": directory, "LC_ALL": name, "PATH": "/usr/bin"},
            capture_output=True, text=True)
        if probe.stdout.strip() != point or probe.stderr:
            raise TestFailure(f"the generated locale {name} does not work: "
                              f"{probe.stdout!r} {probe.stderr!r}")


def run_in(session, program, env, layout, scale, rows, label, failures):
    session.run(xsession.need("setxkbmap"), layout)
    # The test's own connection opens after the layout has changed, so its
    # keyboard mapping is the new layout's.
    keyboard = Keyboard(session)
    window = TypedForm1(session, session.start([program], env=env), keyboard)
    factor = window.layout_factor()
    xsession.check(failures,
                   f"{label}: layout factor {factor:.2f} is at least {scale}",
                   factor >= scale, True)
    if any(isinstance(text, Keypad)
           for _, _, entries, _ in rows for text in entries.values()):
        keyboard.num_lock_on()

    def typed_on_keypad(name):
        if name in KEYPAD_TYPED:
            control, text = KEYPAD_TYPED[name]
            xsession.check(failures, f"{label}, {name}: {control}",
                           window.read(control), text)

    form1.run_calculations(window, rows, failures, f"{label}, ",
                           after_row=typed_on_keypad)
    window.close_and_check_exit(failures, f"{label}: exit status")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix="corvenna-locales-") as locales:
        generate_locales(locales)

        def run(label, env, layout, scale, rows):
            with xsession.XSession() as session:
                run_in(session, args.program, dict(env, LOCPATH=locales),
                       layout, scale, rows, label, failures)
        xsession.each_row(failures, ENVIRONMENTS, run)
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
