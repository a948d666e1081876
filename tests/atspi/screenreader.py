"""Corvenna as a screen reader meets it.

Everything here goes through AT-SPI, the way Orca would: the controls are
found by role and accessible name, fields are filled through the editable
text interface and buttons and menu items are pressed through their
actions. The script prints what a screen reader would announce for each
control it reads. A second program, started under a German locale, shows
and announces its result with a comma.

Run with Debian's /usr/bin/python3 (pyatspi imports only there).
"""

import argparse
import re

import os

import pyatspi

from corvenna_testing.accessible import (ACTION_TIMEOUT, START_TIMEOUT,
                                         Reader, actions, descendants,
                                         focused, press, quietly, role,
                                         set_text, showing, text_of)
from corvenna_testing.form1 import RESULT_FIELD
from corvenna_testing.xsession import (TestFailure, XSession, require,
                                       run_test, wait_exit, wait_for)

TOP_LEVEL_ROLES = {"frame", "dialog", "window", "alert"}

US_FIELDS = ["Height in feet", "Height in inches", "Weight in pounds",
             "Weight in ounces"]
METRIC_FIELDS = ["Height in centimetres", "Weight in kilograms"]
MENU_ITEMS = [("Dislcaimer!", "D"), ("BMI Math", "B"), ("About!", "A")]
US_LABELS = ["Corvenna", "Height", "feet", "inches", "Weight", "lbs", "oz",
             "BMI:"]

# One row per information window: the menu item that opens it, how its
# caption must read, and what its text box must hold.
INFO_WINDOWS = [
    {
        "row": "disclaimer",
        "item": "Dislcaimer!",
        "caption": re.compile(r"DISCLAIMER!"),
        "first": "The Corvenna is not Medical or health advise!",
        "last": "    frail or sedentary elderly persons ",
        "lines": 12,
    },
    {
        "row": "arithmetic",
        "item": "BMI Math",
        "caption": re.compile(r"BMI Math!"),
        "first": "The math behind the calculation of BMI is very simple!",
        "last": "As this formula doesnt really work for serious athletes it "
                "is worth mentioning that long distance runners for "
                "instance, often find them selves around the BMI 20, "
                "whilst sprinters can go as high as 27 - 35. This due to "
                "that muscle mass weighs more than body fat!",
        "lines": 23,
    },
    {
        "row": "about",
        "item": "About!",
        "caption": re.compile(r"ABOUT!.+"),
        "first": None,  # the credit line is ours to word
        "last": "Just realy simple cause I was bored and needed something "
                "to do to generate some sample code for tedious tasks!",
        "lines": 5,
    },
]


def announce(title, root):
    """Print each showing object as a screen reader would speak it."""
    print(f"--- {title}")
    root.clear_cache()
    for node in [root, *descendants(root)]:
        if not showing(node):
            continue
        words = [role(node)]
        if node.name:
            words.append(repr(node.name))
        if node.description:
            words.append(f"description {node.description!r}")
        bindings = [k for _, k in actions(node).values() if k]
        if focused(node):
            words.append("(focused)")
        if bindings:
            words.append("key " + ", ".join(bindings))
        print("   ", ": ".join(words[:2]), *words[2:])


def check_focusable_named(window):
    """Every control a user can reach carries a name to be spoken."""
    window.clear_cache()
    for node in descendants(window):
        state = node.getState()
        if state.contains(pyatspi.STATE_FOCUSABLE) and showing(node):
            require(node.name.strip() != "",
                    f"in {window.name!r}, a focusable {role(node)} has no "
                    f"accessible name")


def check_named_controls(reader, frame):
    check_focusable_named(frame)
    for name in US_FIELDS:
        field = reader.one(frame, "text", name)
        require(text_of(field) == "0", f"{name!r} starts as {text_of(field)!r}")
    result = reader.one(frame, "text", RESULT_FIELD)
    require(text_of(result) == "Result:",
            f"the result box starts as {text_of(result)!r}")
    for name in ("Shift to metric scale", "Calculate!"):
        reader.one(frame, "push button", name)
    for name in US_LABELS:
        reader.one(frame, "label", name)
    check_banner(frame)


def check_banner(frame):
    """The banner is the one picture or label that is no caption: a screen
    reader must have words for it."""
    frame.clear_cache()
    others = [n for n in descendants(frame)
              if role(n) in ("image", "label") and showing(n)
              and n.name not in US_LABELS]
    require(len(others) == 1,
            f"expected the banner beside the captions, found "
            f"{[(role(n), n.name) for n in others]}")
    words = (others[0].name + " " + others[0].description).split()
    require(len(words) >= 3,
            f"the banner's description {' '.join(words)!r} says too little")
    print(f"    banner: {role(others[0])} {' '.join(words)!r}")


def check_access_keys(reader, frame):
    for name, letter in MENU_ITEMS:
        item = reader.one(frame, "menu item", name)
        found = actions(item)
        require("Press" in found, f"menu item {name!r} cannot be pressed")
        binding = found["Press"][1]
        print(f"    menu item {name!r}: key binding {binding!r}")
        require(re.fullmatch(rf"(?i)(alt\+|<alt>){letter}", binding),
                f"menu item {name!r} offers key {binding!r}, not Alt+{letter}")


def calculate(reader, frame, entries, expected):
    for name, value in entries:
        set_text(reader.one(frame, "text", name), value)
    press(reader.one(frame, "push button", "Calculate!"))
    result = reader.one(frame, "text", RESULT_FIELD)
    try:
        wait_for(f"the result box to read {expected!r}",
                 quietly(lambda: text_of(result) == expected), ACTION_TIMEOUT)
    except TestFailure as failure:
        raise TestFailure(f"{failure}; it reads {text_of(result)!r}") from None
    print(f"    {entries} -> {RESULT_FIELD!r} reads {expected!r}")
    check_announced(frame, f"{RESULT_FIELD} {expected}")


def check_announced(frame, text):
    """A screen reader speaks a notification when it shows; in a status bar
    without its role."""
    def shown():
        frame.clear_cache()
        return [n for n in descendants(frame) if role(n) == "notification"
                and n.name == text and showing(n)]
    notes = wait_for(f"a notification {text!r}", quietly(shown),
                     ACTION_TIMEOUT)
    require(len(notes) == 1, f"{len(notes)} notifications {text!r}")
    note = notes[0]
    require(role(note.parent) == "status bar",
            f"the notification stands in a {role(note.parent)}")


def switch_to_metric(reader, frame):
    press(reader.one(frame, "push button", "Shift to metric scale"))

    def renamed():
        frame.clear_cache()
        names = {n.name for n in descendants(frame)
                 if role(n) == "text" and showing(n)}
        return names == set(METRIC_FIELDS) | {RESULT_FIELD}
    wait_for("the fields to take their metric names", quietly(renamed),
             ACTION_TIMEOUT)
    reader.one(frame, "push button", "Shift to US Std. scale")
    check_announced(frame, "Shift to US Std. scale")
    reader.one(frame, "label", "Centimeters")
    reader.one(frame, "label", "kg")
    for gone in ("inches", "oz"):
        frame.clear_cache()
        require(not [n for n in descendants(frame)
                   if n.name == gone and showing(n)],
                f"the label {gone!r} is still showing in the metric scale")


def check_message_box(reader, frame):
    before = text_of(reader.one(frame, "text", RESULT_FIELD))
    set_text(reader.one(frame, "text", "Height in centimetres"), "abc")
    press(reader.one(frame, "push button", "Calculate!"))
    box = reader.window(re.compile(r"Corvenna!"))
    require(role(box) == "alert", f"the message box is a {role(box)}, not alert")
    announce("message box", box)
    check_focusable_named(box)
    message = "You didnt enter a numerical value for height (centimeters)"
    reader.one(box, "label", message)
    press(reader.one(box, "push button", "OK"))
    reader.window_gone(re.compile(r"Corvenna!"))
    after = text_of(reader.one(frame, "text", RESULT_FIELD))
    require(after == before, f"the result box changed from {before!r} to "
            f"{after!r} on a failed calculation")


def lines_of(text):
    text = text.replace("\r\n", "\n").replace("\u2029", "\n")
    require("\r" not in text, "the text holds a stray carriage return")
    return text.split("\n")


def check_info_window(reader, frame, row):
    press(reader.one(frame, "menu item", row["item"]))
    window = reader.window(row["caption"])
    require(role(window) == "frame",
            f"the {row['row']} window is a {role(window)}, which a screen "
            f"reader does not announce as the program's window")
    announce(f"information window ({row['row']})", window)
    check_focusable_named(window)
    window.clear_cache()
    boxes = [n for n in descendants(window)
             if role(n) == "text" and showing(n)]
    require(len(boxes) == 1, f"expected one text box, found {len(boxes)}")
    # The reader lands in the text: the window opens with the focus there.
    wait_for(f"the {row['row']} text to take the focus",
             quietly(lambda: focused(boxes[0])), ACTION_TIMEOUT)
    lines = lines_of(text_of(boxes[0]))
    require(len(lines) == row["lines"],
            f"the {row['row']} text has {len(lines)} lines, not {row['lines']}")
    if row["first"] is not None:
        require(lines[0] == row["first"],
                f"the {row['row']} text starts {lines[0]!r}")
    require(lines[-1] == row["last"], f"the {row['row']} text ends {lines[-1]!r}")
    print(f"    {row['row']}: {window.name!r}, {len(lines)} lines")
    press(reader.one(window, "push button", "OK!"))
    reader.window_gone(row["caption"])


def run(program):
    with XSession(accessibility=True) as session:
        # pyatspi, in this process, reads the program's tree over its buses.
        os.environ.update(session.client_env())
        process = session.start([program])
        reader = Reader(process)
        frame = reader.window(re.compile(r"Corvenna"), START_TIMEOUT)
        # A dialog would be announced as waiting for an answer, and counted
        # as an unfocused dialog whenever the information window is open.
        require(role(frame) == "frame",
                f"the main window is a {role(frame)}, not a frame: screen "
                f"readers do not announce it as the program's window")
        for window in reader.top_levels():
            require(role(window) in TOP_LEVEL_ROLES,
                    f"top-level {window.name!r} is a {role(window)}")
        announce("main window, US standard scale", frame)
        check_named_controls(reader, frame)
        check_access_keys(reader, frame)

        calculate(reader, frame, [("Height in feet", "6"),
                                  ("Height in inches", "0"),
                                  ("Weight in pounds", "200"),
                                  ("Weight in ounces", "8")], "27.19")
        switch_to_metric(reader, frame)
        announce("main window, metric scale", frame)
        require(text_of(reader.one(frame, "text", RESULT_FIELD)) == "27.19",
                "the scale switch changed the result box")
        calculate(reader, frame, [("Height in centimetres", "180"),
                                  ("Weight in kilograms", "75")], "23.15")
        check_message_box(reader, frame)
        for row in INFO_WINDOWS:
            check_info_window(reader, frame, row)

        session.close(session.window("^Corvenna$"))
        code = wait_exit(process, "its window was closed", START_TIMEOUT)
        require(code == 0, f"the program ended with status {code}")
        # pyatspi keeps its first buses: the same session, a new program.
        check_german(session, program)


def check_german(session, program):
    """Under a German locale the result box and what it announces carry
    the comma the index is written with."""
    process = session.start([program], env={"LANG": "de_DE.UTF-8",
                                            "LC_ALL": "de_DE.UTF-8"})
    reader = Reader(process)
    frame = reader.window(re.compile(r"Corvenna"), START_TIMEOUT)
    switch_to_metric(reader, frame)
    calculate(reader, frame, [("Height in centimetres", "180"),
                              ("Weight in kilograms", "75,5")], "23,30")
    process.terminate()
    process.wait(timeout=START_TIMEOUT)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    run(args.program)


if __name__ == "__main__":
    run_test(main)
