"""What the installed program tells the X server and a window manager about
its two windows: titles, frame, size, task-bar button, class, icon and
place on the screen; and that the desktop entry installed with it names
the windows' class, so a dock ties them to the launcher."""

import argparse

from Xlib import Xutil

from corvenna_testing import design, form1, installed, xsession
from corvenna_testing.xsession import TestFailure

SCREEN = (1280, 1024)
INFO_TITLE = "^DISCLAIMER!$"

# _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
WM_CLASS = ("corvenna", "Corvenna")

MWM_HINTS_FUNCTIONS = 1
MWM_HINTS_DECORATIONS = 2
MWM_ALL = 1
MWM_FUNC = {"resize": 2, "move": 4, "minimise": 8, "maximise": 16,
            "close": 32}
MWM_DECOR = {"border": 2, "resize handle": 4, "title": 8, "menu": 16,
             "minimise": 32, "maximise": 64}

# Image1 holds the banner, shown in the middle of its box; in the banner
# the bar's red ends span columns 1..238 and rows 16..29, so their middle
# lies 4 pixels above the banner's middle.
IMAGE1_CENTRE = design.centre(design.FORM1["Image1"])
RED_MIDDLE_ABOVE_BANNER_MIDDLE = 4


def motif_allows(hints, flag, table):
    """The functions or decorations a window manager offers for the
    window: all unless the hints restrict them; with the ALL bit the listed
    ones are taken away, without it only the listed ones are given."""
    if hints is None or not hints[0] & flag:
        return set(table)
    value = hints[1 if flag == MWM_HINTS_FUNCTIONS else 2]
    listed = {name for name, bit in table.items() if value & bit}
    return set(table) - listed if value & MWM_ALL else listed


def icon_sizes(raw):
    """(width, height) -> ARGB pixels for each picture in _NET_WM_ICON."""
    sizes, at = {}, 0
    while raw and at + 2 <= len(raw):
        width, height = raw[at], raw[at + 1]
        sizes[(width, height)] = raw[at + 2:at + 2 + width * height]
        at += 2 + width * height
    return sizes


def colour_classes(pixels):
    """Which of a few broad colours the opaque pixels of an icon show."""
    seen = set()
    for argb in pixels:
        if argb >> 24 < 128:
            continue
        r, g, b = argb >> 16 & 255, argb >> 8 & 255, argb & 255
        if max(r, g, b) < 60:
            seen.add("black")
        elif r > 200 and g > 170 and b < 100:
            seen.add("yellow")
        elif r > 120 and g < 80 and b < 80:
            seen.add("red")
        elif g > r + 50 and g > b + 50:
            seen.add("green")
    return seen


def banner_red_middle(session, window):
    """The middle of the bounding box of the banner's pure red pixels."""
    width, _, rows = xsession.window_pixels(session, window)
    box = xsession.bounding_box(
        width, rows, lambda rgb: rgb[0] >= 230 and rgb[1] <= 30 and rgb[2] <= 30)
    if box is None:
        raise TestFailure("the banner's red bar ends are not in the window")
    left, top, right, bottom = box
    return (left + right + 1) / 2, (top + bottom + 1) / 2


def startup_wm_class(program):
    """StartupWMClass of the desktop entry installed beside the program."""
    return installed.desktop_entry(program).get("StartupWMClass")


class Checks:
    def __init__(self, session):
        self.session = session
        self.failures = []

    def equal(self, what, got, expected):
        xsession.check(self.failures, what, got, expected)

    def true(self, what, condition, detail):
        xsession.holds(self.failures, what, condition, detail)

    def prop(self, window, name):
        return xsession.window_property(self.session, window, name)

    def states(self, window):
        return xsession.atom_names(self.session,
                                   self.prop(window, "_NET_WM_STATE"))

    def wm_class(self, window):
        d = self.session.xdisplay
        return d.create_resource_object("window", window).get_wm_class()

    def hints(self, window):
        d = self.session.xdisplay
        return d.create_resource_object("window", window).get_wm_normal_hints()

    def centred(self, name, window):
        x, y, width, height = self.session.geometry(window)
        expected = ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2)
        self.true(f"{name}: centred on the screen",
                  abs(x - expected[0]) <= 1 and abs(y - expected[1]) <= 1,
                  f"at {x},{y} size {width}x{height}, centre at {expected}")


def check_main(c, window):
    c.equal("main: WM_NAME", c.prop(window, "WM_NAME"), "Corvenna")
    c.equal("main: _NET_WM_NAME", c.prop(window, "_NET_WM_NAME"), "Corvenna")
    _, _, width, height = c.session.geometry(window)
    hints = c.hints(window)
    fixed = (hints.flags & Xutil.PMinSize and hints.flags & Xutil.PMaxSize and
             (hints.min_width, hints.min_height) ==
             (hints.max_width, hints.max_height) == (width, height))
    c.true("main: fixed size in WM_NORMAL_HINTS", fixed,
           f"min {hints.min_width}x{hints.min_height}, "
           f"max {hints.max_width}x{hints.max_height}, "
           f"window {width}x{height}")
    motif = c.prop(window, "_MOTIF_WM_HINTS")
    functions = motif_allows(motif, MWM_HINTS_FUNCTIONS, MWM_FUNC)
    decorations = motif_allows(motif, MWM_HINTS_DECORATIONS, MWM_DECOR)
    for what in ("minimise", "maximise"):
        c.true(f"main: no {what} function", what not in functions,
               f"_MOTIF_WM_HINTS {motif}")
        c.true(f"main: no {what} button", what not in decorations,
               f"_MOTIF_WM_HINTS {motif}")
    c.true("main: can be closed", "close" in functions,
           f"_MOTIF_WM_HINTS {motif}")
    states = c.states(window)
    c.true("main: no task-bar button",
           "_NET_WM_STATE_SKIP_TASKBAR" in states, f"_NET_WM_STATE {states}")
    c.equal("main: WM_CLASS", c.wm_class(window), WM_CLASS)
    icons = icon_sizes(c.prop(window, "_NET_WM_ICON"))
    c.true("main: a 32x32 icon", (32, 32) in icons,
           f"_NET_WM_ICON sizes {sorted(icons)}")
    if (32, 32) in icons:
        colours = colour_classes(icons[(32, 32)])
        c.true("main: the icon is the pizza slice",
               {"yellow", "red", "black", "green"} <= colours,
               f"colours {sorted(colours)}")
    c.centred("main", window)
    check_client_area(c, window, width, height)
    return icons


def check_client_area(c, window, width, height):
    """The area below the menu bar keeps the design's client area in
    proportion. The banner, drawn in the middle of Image1, tells where the
    client area starts and how much it has been scaled."""
    red_x, red_y = banner_red_middle(c.session, window)
    factor = red_x / IMAGE1_CENTRE[0]
    banner_middle = red_y + RED_MIDDLE_ABOVE_BANNER_MIDDLE
    menu_bar = banner_middle - IMAGE1_CENTRE[1] * factor
    client = (width, height - menu_bar)
    expected = (form1.CLIENT_SIZE[0] * factor, form1.CLIENT_SIZE[1] * factor)
    c.true("main: client area below the menu bar is 249:224",
           abs(client[0] - expected[0]) <= 2 and
           abs(client[1] - expected[1]) <= 2,
           f"layout factor {factor:.3f}, menu bar {menu_bar:.1f} px, "
           f"client {client[0]}x{client[1]:.1f}, "
           f"expected {expected[0]:.1f}x{expected[1]:.1f}")
    c.true("main: the menu bar has a height", 10 <= menu_bar / factor <= 60,
           f"{menu_bar:.1f} px at factor {factor:.3f}")


def check_info(c, window, main_icons):
    c.equal("info: WM_NAME", c.prop(window, "WM_NAME"), "DISCLAIMER!")
    c.equal("info: _NET_WM_NAME", c.prop(window, "_NET_WM_NAME"),
            "DISCLAIMER!")
    hints = c.hints(window)
    fixed = (hints.flags & Xutil.PMaxSize and
             (hints.min_width, hints.min_height) ==
             (hints.max_width, hints.max_height))
    c.true("info: resizable", not fixed,
           f"flags {hints.flags:#x}, min {hints.min_width}x"
           f"{hints.min_height}, max {hints.max_width}x{hints.max_height}")
    motif = c.prop(window, "_MOTIF_WM_HINTS")
    functions = motif_allows(motif, MWM_HINTS_FUNCTIONS, MWM_FUNC)
    decorations = motif_allows(motif, MWM_HINTS_DECORATIONS, MWM_DECOR)
    for what in ("minimise", "maximise", "resize", "close"):
        c.true(f"info: {what} function", what in functions,
               f"_MOTIF_WM_HINTS {motif}")
    for what in ("minimise", "maximise"):
        c.true(f"info: {what} button", what in decorations,
               f"_MOTIF_WM_HINTS {motif}")
    c.equal("info: WM_TRANSIENT_FOR", c.prop(window, "WM_TRANSIENT_FOR"),
            None)
    states = c.states(window)
    c.true("info: a task-bar button",
           "_NET_WM_STATE_SKIP_TASKBAR" not in states,
           f"_NET_WM_STATE {states}")
    icons = icon_sizes(c.prop(window, "_NET_WM_ICON"))
    c.true("info: a 32x32 icon of its own",
           (32, 32) in icons and
           icons[(32, 32)] != main_icons.get((32, 32)),
           f"_NET_WM_ICON sizes {sorted(icons)}")
    c.equal("info: WM_CLASS", c.wm_class(window), WM_CLASS)
    c.centred("info", window)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    with xsession.XSession(*SCREEN) as session:
        c = Checks(session)
        window = form1.start(session, args.program)
        main_icons = check_main(c, window.id)
        window.focus()
        session.key("alt+d")
        info = session.window(INFO_TITLE, form1.STEP_TIMEOUT)
        check_info(c, info, main_icons)
        c.equal("desktop entry: StartupWMClass is the windows' class",
                startup_wm_class(args.program), WM_CLASS[1])
    xsession.conclude(c.failures)


if __name__ == "__main__":
    xsession.run_test(main)
