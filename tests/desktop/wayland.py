"""The installed program on Wayland, in weston nested in a private X
server: the main window and the information window maximised (through the
title bar Qt draws) and made fullscreen (weston's Super+Shift+F), then
restored. The program must survive each state, draw its banner and fields
in it, keep the design's client area at its size, and still calculate
afterwards, with its message box as on X11. In its normal state the main
window tells the compositor a fixed size (minimum and maximum agree, as the
client's own protocol trace shows), so that compositors float it and offer
no maximise; the information window stays sizable.

Keys and clicks go to weston's X11 window, which hands them on to the
focused Wayland window; the result box is read over the accessibility bus,
which works on Qt's Wayland platform too.
"""

import argparse
import os
import re

import pyatspi

from corvenna_testing import accessible, xsession
from corvenna_testing.form1 import RESULT_FIELD
from corvenna_testing.xsession import TestFailure, wait_for

SCREEN = (1024, 720)
SOCKET = "corvenna-wayland"
BACKGROUND = xsession.WESTON_BACKGROUND
START_TIMEOUT = 90.0
STEP_TIMEOUT = 20.0

# Qt's own title bar on Wayland (its "bradient" decoration): buttons 18 px
# wide, 5 px apart, 8 px from the right edge, in the middle of a 30 px bar;
# a 3 px border on the other sides.
TITLE_BAR = 30
FRAME = (3, TITLE_BAR, 3, 3)
MAXIMISE_FROM_RIGHT = 8 + 18 + 5 + 9
CLOSE_FROM_RIGHT = 8 + 9

# The information window's background, the accent of Qt's own palette.
INFO_BACKGROUND = (0x30, 0x8C, 0xC6)

# The client's requests in its protocol trace (WAYLAND_DEBUG=1).
NEW_TOPLEVEL = re.compile(r"-> xdg_surface@\d+\.get_toplevel\(new id "
                          r"xdg_toplevel@(\d+)\)")
SIZE_HINT = re.compile(r"-> xdg_toplevel@(\d+)\.set_(min|max)_size\((\d+), "
                       r"(\d+)\)")
TRACE_LINE = re.compile(r"^\[\s*\d+\.\d+\]")

# Where the parked pointer is drawn, left out of every picture.
POINTER = (0, 0, 31, 31)


class Output:
    """weston's window on the X server: what its screen shows."""

    def __init__(self, session, window):
        self.session = session
        self.window = window

    def pixels(self, path=None):
        ppm = xsession.grab_ppm(self.session, self.window, depth=8)
        if path:
            xsession.save_png(ppm, path)
        return Picture(ppm)

    def park(self):
        """weston draws the pointer into its picture: keep it in the top
        left corner, which the pictures leave out (POINTER)."""
        self.session.xdotool("mousemove", "--window", self.window, 0, 0)

    def click(self, x, y):
        self.session.xdotool("mousemove", "--window", self.window, x, y)
        self.session.xdotool("click", 1)
        self.park()

    def key(self, *keys):
        self.park()
        self.session.key(*keys)


class Picture:
    def __init__(self, ppm):
        self.width, self.height, self.data = xsession.parse_ppm(ppm)

    def pixel(self, x, y):
        if POINTER[0] <= x <= POINTER[2] and POINTER[1] <= y <= POINTER[3]:
            return BACKGROUND
        at = 3 * (y * self.width + x)
        return tuple(self.data[at:at + 3])

    def box(self, wanted, within=None):
        """Bounding box (x0, y0, x1, y1) of the pixels for which wanted(rgb)
        holds, or None."""
        x0, y0, x1, y1 = within or (0, 0, self.width - 1, self.height - 1)
        xs, ys = [], []
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if wanted(self.pixel(x, y)):
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None

    def count(self, wanted, within):
        x0, y0, x1, y1 = within
        return sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
                   if wanted(self.pixel(x, y)))

    def changed_box(self, other):
        """Where this picture differs from another of the same size."""
        xs, ys = [], []
        for y in range(self.height):
            row = 3 * y * self.width
            a = self.data[row:row + 3 * self.width]
            b = other.data[row:row + 3 * self.width]
            if a == b:
                continue
            for x in range(self.width):
                if a[3 * x:3 * x + 3] != b[3 * x:3 * x + 3] and not (
                        x <= POINTER[2] and y <= POINTER[3]):
                    xs.append(x)
                    ys.append(y)
        return (min(xs), min(ys), max(xs), max(ys)) if xs else None


def pure_red(rgb):
    return rgb[0] >= 230 and rgb[1] <= 30 and rgb[2] <= 30


def white(rgb):
    return min(rgb) >= 250


def client_of(area):
    """A window's area below the title bar Qt draws, whose icon has red in
    it too."""
    return (area[0], area[1] + TITLE_BAR, area[2], area[3])


def size(box):
    return (box[2] - box[0] + 1, box[3] - box[1] + 1)


class Run:
    def __init__(self, session, output, process, out):
        self.session = session
        self.output = output
        self.process = process
        self.out = out
        self.failures = []
        self.shots = []

    def check(self, what, condition, detail):
        xsession.holds(self.failures, what, condition, detail)

    def alive(self, what):
        if self.process.poll() is not None:
            raise TestFailure(f"the program ended {what} (status "
                              f"{self.process.returncode}); see its output "
                              "above")

    def look(self, name):
        path = os.path.join(self.out,
                            f"wayland-{name.replace(' ', '-')}.png")
        self.shots.append(path)
        return self.output.pixels(path)

    def settle(self, name, probe):
        """Wait until probe(picture) holds on a fresh picture; returns it."""
        picture = [None]

        def attempt():
            self.alive(f"while waiting for {name}")
            picture[0] = self.output.pixels()
            return probe(picture[0])
        xsession.comes_true(name, attempt, STEP_TIMEOUT, interval=0.2)
        self.alive(f"in {name}")
        return picture[0]

    def drawn_as_before(self, what, picture, area, banner, whites):
        """The banner at its size and as many white field pixels as in the
        normal state, inside the window's area."""
        red = picture.box(pure_red, area)
        self.check(f"{what}: the banner is drawn at its size",
                   red is not None and size(red) == size(banner),
                   f"red bar ends {red and size(red)}, before {size(banner)}")
        count = picture.count(white, area)
        self.check(f"{what}: the fields are drawn", count >= 0.9 * whites,
                   f"{count} white pixels, {whites} before")
        return red


def size_hints(trace):
    """The minimum and maximum size each toplevel last asked for, in the
    order the toplevels were made: [(min, max)], (0, 0) meaning none."""
    order, hints = [], {}
    for line in trace.splitlines():
        made = NEW_TOPLEVEL.search(line)
        if made:
            order.append(made.group(1))
            hints[made.group(1)] = {"min": (0, 0), "max": (0, 0)}
            continue
        hint = SIZE_HINT.search(line)
        if hint and hint.group(1) in hints:
            hints[hint.group(1)][hint.group(2)] = (int(hint.group(3)),
                                                   int(hint.group(4)))
    return [(hints[t]["min"], hints[t]["max"]) for t in order]


def check_fixed_frame(run, program_log, when):
    """The main window's minimum and maximum sizes agree, as the compositor
    was told; the information window, where one was made, has no maximum."""
    with open(program_log) as log:
        windows = size_hints(log.read())
    main = windows[0] if windows else None
    run.check(f"main window {when}: a fixed size for the compositor",
              main is not None and main[0] == main[1] and main[0] != (0, 0),
              f"minimum and maximum {main}")
    if len(windows) > 1:
        info = [w for w in windows[1:] if w[1] == (0, 0)]
        run.check(f"information window {when}: sizable", info,
                  f"minimum and maximum of the other windows {windows[1:]}")


def start_weston(session, out):
    weston = xsession.start_weston(
        session, SOCKET, SCREEN, os.path.join(out, "wayland-weston.log"))
    output = Output(session, weston.window)
    # Its shell has drawn the background.
    wait_for("weston's desktop",
             lambda: output.pixels().pixel(SCREEN[0] // 2, SCREEN[1] // 2)
             == BACKGROUND, 30.0, interval=0.2)
    return output


def new_window(run, before, what):
    """The area of a window that has just appeared over `before`, once it
    has stopped changing."""
    last = [None]

    def steady(picture):
        box = picture.changed_box(before)
        if box is None or picture.box(pure_red, box) is None and \
                what == "main window":
            return False
        same = box == last[0]
        last[0] = box
        return same
    picture = run.settle(f"the {what} to appear", steady)
    box = picture.changed_box(before)
    if box is None:
        raise TestFailure(f"the {what} did not appear")
    return box, picture


def info_window(run):
    """The area of the information window, found by its background (the
    scheme's accent, which the main window shows nowhere else) and grown by
    the frame of the title bar Qt draws around it."""
    last = [None]

    def steady(picture):
        box = picture.box(lambda rgb: rgb == INFO_BACKGROUND)
        same = box is not None and box == last[0]
        last[0] = box
        return same
    picture = run.settle("the information window to appear", steady)
    box = picture.box(lambda rgb: rgb == INFO_BACKGROUND)
    if box is None:
        raise TestFailure("the information window did not appear")
    left, top, right, bottom = FRAME
    return (box[0] - left, box[1] - top, box[2] + right, box[3] + bottom), \
        picture


def keys_open_info(run, frame, after):
    """The main window takes the keyboard again by itself, and Alt+D, with
    no click, opens the information window from it. weston hands the
    keyboard on once a closed window has faded out, which takes a moment.
    Returns the information window's area."""
    active = xsession.comes_true(
        "the main window to be active",
        accessible.quietly(
            lambda: frame.getState().contains(pyatspi.STATE_ACTIVE)),
        STEP_TIMEOUT)
    run.check(f"keyboard kept after {after}: the main window is active",
              active, "its state over the accessibility bus")
    run.output.key("alt+d")
    picture = run.settle(
        "the information window to open",
        lambda p: p.box(lambda rgb: rgb == INFO_BACKGROUND) is not None)
    found = picture.box(lambda rgb: rgb == INFO_BACKGROUND)
    run.check(f"keyboard kept after {after}: Alt+D opens the information "
              "window", found is not None, "its background on the desktop")
    if found is None:
        return None
    area, _ = info_window(run)
    return area


def info_closed(run, what):
    picture = run.settle(
        "the information window to close",
        lambda p: p.box(lambda rgb: rgb == INFO_BACKGROUND) is None)
    run.check(f"information window: {what} closes it",
              picture.box(lambda rgb: rgb == INFO_BACKGROUND) is None,
              "its background is gone from the desktop")


def exercise(run, name, area, picture, expect_banner):
    """Maximise and restore by the title bar, then fullscreen and back by
    weston's key, checking the window's drawing in each state."""
    banner = picture.box(pure_red, client_of(area)) if expect_banner else None
    whites = picture.count(white, area)
    normal = size(area)
    full = (0, 0, SCREEN[0] - 1, SCREEN[1] - 1)

    def sized(picture):
        """The size of what is on the desktop: this window alone while the
        other is closed, or, for the information window, its own area."""
        if expect_banner:
            box = picture.box(lambda rgb: rgb != BACKGROUND)
        else:
            found = picture.box(lambda rgb: rgb == INFO_BACKGROUND)
            box = found and (found[0] - FRAME[0], found[1] - FRAME[1],
                             found[2] + FRAME[2], found[3] + FRAME[3])
        return box and size(box)

    def fills(picture):
        # The parked pointer's corner counts as desktop.
        corner = (POINTER[2] + 1) * (POINTER[3] + 1)
        return picture.count(lambda rgb: rgb == BACKGROUND, full) < corner + 50

    def check_state(state, picture, window_area):
        if expect_banner:
            red = run.drawn_as_before(f"{name} {state}", picture, window_area,
                                      banner, whites)
            if red:
                # The client area keeps its size and lies in the middle.
                middle = (red[0] + red[2]) / 2
                window_middle = (window_area[0] + window_area[2]) / 2
                run.check(f"{name} {state}: the client area is centred",
                          abs(middle - window_middle) <= 3,
                          f"banner middle {middle}, window middle "
                          f"{window_middle}")
        else:
            count = picture.count(white, window_area)
            run.check(f"{name} {state}: the text box is drawn",
                      count >= 0.9 * whites,
                      f"{count} white pixels, {whites} before")

    # Maximised through the button Qt draws in its title bar.
    run.output.click(area[2] - MAXIMISE_FROM_RIGHT, area[1] + TITLE_BAR // 2)
    picture = run.settle(f"the {name} to fill the screen", fills)
    run.check(f"{name}: maximised", fills(picture), "no desktop left")
    run.look(f"{name}-maximised")
    check_state("maximised", picture, full)
    # The same button restores it.
    run.output.click(SCREEN[0] - 1 - MAXIMISE_FROM_RIGHT, TITLE_BAR // 2)
    picture = run.settle(f"the {name} back to its size",
                         lambda p: sized(p) == normal)
    run.look(f"{name}-restored")
    run.check(f"{name}: back to its size after maximised",
              sized(picture) == normal, f"{sized(picture)}, before {normal}")

    # Fullscreen by weston's own key, on the focused window.
    run.output.key("super+shift+f")
    picture = run.settle(f"the {name} fullscreen", fills)
    run.check(f"{name}: fullscreen", fills(picture), "no desktop left")
    run.look(f"{name}-fullscreen")
    check_state("fullscreen", picture, full)
    run.output.key("super+shift+f")
    picture = run.settle(f"the {name} out of fullscreen",
                         lambda p: sized(p) == normal)
    run.look(f"{name}-unfullscreen")
    back = picture.box(lambda rgb: rgb != BACKGROUND)
    run.check(f"{name}: back to its size after fullscreen",
              sized(picture) == normal, f"{sized(picture)}, before {normal}")
    if back:
        check_state("after fullscreen", picture, client_of(back))
    return back or area


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", default=".")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    with xsession.XSession(*SCREEN, accessibility=True) as session:
        # pyatspi, in this process, reads the result box over the buses.
        os.environ.update(session.client_env())
        output = start_weston(session, args.out)
        output.park()
        empty = output.pixels()
        program_log = os.path.join(args.out, "wayland-program.log")
        with open(program_log, "w") as log:
            process = session.start(
                [args.program], env={"QT_QPA_PLATFORM": "wayland",
                                     "WAYLAND_DISPLAY": SOCKET,
                                     "WAYLAND_DEBUG": "client"},
                stdout=log, stderr=log)
        run = Run(session, output, process, args.out)
        try:
            area, picture = new_window(run, empty, "main window")
            run.look("main")
            check_fixed_frame(run, program_log, "at start")
            area = exercise(run, "main window", area, picture, True)
            check_fixed_frame(run, program_log, "back from each state")

            # The information window, opened from the menu by its key, with
            # no selection left in the main window that could be taken for
            # its background.
            output.key("End")
            output.key("alt+d")
            info, picture = info_window(run)
            run.look("info")
            exercise(run, "information window", info, picture, False)
            check_fixed_frame(run, program_log, "beside the information window")
            output.key("Tab", "space")  # from the text to OK!, which closes
            picture = run.settle(
                "the information window to close",
                lambda p: p.box(lambda rgb: rgb == INFO_BACKGROUND) is None)
            run.check("information window: OK! closes it",
                      picture.box(lambda rgb: rgb == INFO_BACKGROUND) is None,
                      "its background is gone from the desktop")

            # Still calculating: metric, 180 cm and 75 kg, by the keyboard,
            # once a click has given the main window the keyboard again.
            reader = accessible.Reader(process)
            frame = reader.window(re.compile("Corvenna"))
            output.click(area[0] + 100, area[1] + TITLE_BAR + 30)
            wait_for("the main window to be active", accessible.quietly(
                lambda: frame.getState().contains(
                    pyatspi.STATE_ACTIVE)), STEP_TIMEOUT)
            output.key("Tab", "Tab", "space")  # the scale button
            output.key("shift+Tab", "ctrl+a")
            session.type("180")
            output.key("Tab", "Tab", "ctrl+a")
            session.type("75")
            output.key("Tab", "Tab", "space")  # Calculate!
            result = reader.one(frame, "text", RESULT_FIELD)
            xsession.comes_true(
                "the result box to read 23.15",
                accessible.quietly(
                    lambda: accessible.text_of(result) == "23.15"),
                STEP_TIMEOUT)
            got = accessible.text_of(result)
            run.check("a calculation after it all", got == "23.15",
                      f"the result box reads {got!r}")
            run.look("calculated")

            # A height that is no number: the message box as on X11, its
            # prompt naming the field, answered by Return; the result box
            # keeps the last result.
            output.key("shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab",
                       "ctrl+a")
            session.type("abc")
            output.key("Tab", "Tab", "Tab", "Tab", "space")  # Calculate!
            box = reader.window(re.compile("Corvenna!"))
            prompt = "You didnt enter a numerical value for height (centimeters)"
            labels = [n.name for n in accessible.descendants(box)
                      if accessible.role(n) == "label"]
            run.check("a message box for a height that is no number",
                      accessible.role(box) == "alert" and prompt in labels,
                      f"role {accessible.role(box)}, labels {labels}")
            run.look("message-box")
            output.key("Return")
            reader.window_gone(re.compile("Corvenna!"))
            got = accessible.text_of(result)
            run.check("the result box keeps the last result", got == "23.15",
                      f"it reads {got!r}")

            # The keyboard comes back to the main window whenever a window
            # of the program closes: the message box, the information
            # window by its title bar's close button and by OK!.
            info = keys_open_info(run, frame, "the message box")
            if info:
                output.click(info[2] - CLOSE_FROM_RIGHT,
                             info[1] + TITLE_BAR // 2)
                info_closed(run, "the title bar's close button")
                info = keys_open_info(run, frame,
                                      "the information window's close")
            if info:
                output.key("Tab", "space")
                info_closed(run, "OK!")
                keys_open_info(run, frame, "OK!")
            run.alive("at the end")
        finally:
            print("screenshots: " + " ".join(run.shots))
            with open(program_log) as log:
                said = "".join(line for line in log
                               if not TRACE_LINE.match(line))
            if said.strip():
                print("the program said:\n" + said)
            if "protocol error" in said.lower():
                run.failures.append("a Wayland protocol error")
    xsession.conclude(run.failures)


if __name__ == "__main__":
    xsession.run_test(main)
