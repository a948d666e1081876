"""A keyboard session with Corvenna under valgrind's memcheck.

The installed program runs in a private X server under memcheck while
xdotool types into its fields, moves with Tab, presses buttons with Space,
opens the three information windows with their access keys, answers a
message box with Return and switches the scale there and back. Each step
is checked to have happened (results are read back through the
clipboard), so a session that never reached the code cannot pass. Then
the main window is closed and valgrind's report must show no memory error
and nothing definitely lost after the suppressions, which cover only what
the libraries keep for the life of the process.

Run with Debian's /usr/bin/python3 (python3-xlib imports only there).
"""

import argparse
import os
import re
import sys

from corvenna_testing.xsession import (TestFailure, XSession, require,
                                       run_test, wait_exit, wait_for)

# Under valgrind the window maps after about 5 s here; a small or busy
# machine may take several times as long.
START_TIMEOUT = 180.0
STEP_TIMEOUT = 60.0

MAIN = "^Corvenna$"
MESSAGE_BOX = "^Corvenna!$"
INFO_WINDOWS = [("alt+d", "^DISCLAIMER!$"), ("alt+b", "^BMI Math!$"),
                ("alt+a", "^ABOUT!")]

# Names that only our own code defines: no suppression may mention them.
OUR_NAMES = re.compile(
    r"Form1|Form2|Module1|CalcBmi|InfoFor|ShowInfo|ScaleViewFor|ToggleScale|"
    r"IsNumericText|TextToReal|FormatResult|PictureBox|openInfoWindow|"
    r"corvenna|main\b")


# Frames that any allocation or write passes through, ours included.
GENERIC_FRAMES = re.compile(
    r"(fun|obj):(\*|malloc|calloc|realloc|memalign|posix_memalign|"
    r"_Znwm|_Znam|_ZnwmRKSt9nothrow_t|_ZnamRKSt9nothrow_t|\*writev)$")


def check_suppressions(path):
    """The suppression file must never be able to hide a fault of ours: no
    entry names our code, and each names a library frame of its own."""
    with open(path, encoding="utf-8") as supp:
        text = supp.read()
    blocks = re.findall(r"\{([^}]*)\}", text)
    for block in blocks:
        lines = [line.strip() for line in block.splitlines() if line.strip()]
        name = lines[0] if lines else "?"
        frames = [line for line in lines
                  if line.startswith(("fun:", "obj:", "src:"))]
        for frame in frames:
            require(not OUR_NAMES.search(frame),
                    f"suppression {name} names our own code: {frame}")
        require(any(not GENERIC_FRAMES.match(frame) for frame in frames),
                f"suppression {name} names no library frame of its own")


class Session:
    def __init__(self, x, process):
        self.x = x
        self.process = process
        self.main = x.window(MAIN, START_TIMEOUT)

    def alive(self):
        require(self.process.poll() is None,
                f"the program ended during the session "
                f"(status {self.process.returncode})")

    def focus_main(self):
        self.alive()
        self.x.focus(self.main)

    def keys(self, *keys):
        self.alive()
        self.x.key(*keys)

    def replace(self, text):
        """Replace the focused field's text, as a user selecting it all."""
        self.keys("ctrl+a")
        self.x.type(text)

    def clipboard_is(self, expected):
        """Copy the focused field and wait until the clipboard holds it."""
        self.keys("ctrl+a", "ctrl+c")
        seen = []

        def probe():
            seen.append(self.x.clipboard())
            return seen[-1] == expected
        try:
            wait_for(f"the clipboard to hold {expected!r}", probe,
                     STEP_TIMEOUT, interval=0.5)
        except TestFailure as error:
            raise TestFailure(f"{error}; it held {seen[-1]!r}") from None
        print(f"    result box reads {expected!r}")

    def window_comes_and_goes(self, title, close_keys):
        window = self.x.window(title, STEP_TIMEOUT)
        self.x.focus(window)
        self.keys(*close_keys)
        self.x.gone(title, STEP_TIMEOUT)
        print(f"    window {title!r} opened and closed")


def drive(session):
    # The window opens with the focus in the feet field; the Tab order is
    # feet, inches, scale button, ounces, pounds, result box, Calculate!.
    session.focus_main()
    session.replace("5")
    session.keys("Tab")
    session.replace("10")
    session.keys("Tab", "Tab")
    session.replace("0")
    session.keys("Tab")
    session.replace("165")
    session.keys("Tab", "Tab", "space", "shift+Tab")
    session.clipboard_is("23.68")

    # Letters in the feet field: a message box, closed with Return.
    session.keys("Tab", "Tab")
    session.replace("abc")
    session.keys("shift+Tab", "space")
    session.window_comes_and_goes(MESSAGE_BOX, ["Return"])

    # The information windows: Tab leads from the text to OK!.
    for access_key, title in INFO_WINDOWS:
        session.focus_main()
        session.keys(access_key)
        session.window_comes_and_goes(title, ["Tab", "space"])

    # To metric and back. The focus is back on Calculate!, where it was.
    session.focus_main()
    session.keys("Tab")
    session.replace("180")
    session.keys("Tab", "Tab", "space")
    # Metric: feet/cm field, scale button, pounds/kg field, result, button.
    session.keys("Tab")
    session.replace("75")
    session.keys("Tab", "Tab", "space", "shift+Tab")
    session.clipboard_is("23.15")
    session.keys("shift+Tab", "shift+Tab", "space")
    # US again: 180 ft 10 in and 75 lb 0 oz, the hidden fields' text kept.
    session.keys("Tab", "Tab", "Tab", "Tab", "space", "shift+Tab")
    session.clipboard_is("0.01")


def summary(log):
    """Valgrind's closing report: the error count and the leak lines."""
    lines = [line.split("== ", 1)[-1] for line in log.splitlines()
             if re.search(r"ERROR SUMMARY|LEAK SUMMARY|definitely lost:|"
                          r"indirectly lost:|possibly lost:|"
                          r"still reachable:|suppressed:|"
                          r"All heap blocks were freed", line)]
    unique = list(dict.fromkeys(line.strip() for line in lines))
    return "\n".join("    " + line for line in unique)


def check_report(log):
    errors = re.findall(r"ERROR SUMMARY: (\d+) errors", log)
    require(errors, "valgrind wrote no error summary")
    faults = [line for line in log.splitlines()
              if re.search(r"Invalid (read|write|free)|uninitialised|"
                           r"Mismatched free|definitely lost in loss record",
                           line)]
    require(int(errors[-1]) == 0 and not faults,
            "valgrind found errors:\n" + "\n".join(faults))
    lost = re.search(r"definitely lost: ([\d,]+) bytes", log)
    require(lost is None or lost.group(1) == "0",
            f"valgrind reports {lost.group(1) if lost else 0} bytes "
            f"definitely lost")


def run(program, valgrind, suppressions):
    require(os.access(valgrind, os.X_OK),
            f"valgrind is not installed ({valgrind}); the memory check cannot "
            f"run without it")
    check_suppressions(suppressions)
    with XSession() as x:
        # A session bus, as on a desktop: without one, libdbus forks a
        # launcher and valgrind reports on the forked copy too.
        x.start_session_bus()
        log_path = os.path.join(x.tmp, "memcheck.log")
        process = x.start(
            [valgrind, "--tool=memcheck", "--error-exitcode=99",
             "--leak-check=full", "--show-leak-kinds=definite",
             "--errors-for-leak-kinds=definite", "--track-origins=yes",
             f"--suppressions={suppressions}", "--num-callers=30",
             "-s", f"--log-file={log_path}", program])
        session = Session(x, process)
        drive(session)
        x.close(session.main)
        code = wait_exit(process, "its main window was closed",
                         START_TIMEOUT)
        with open(log_path, encoding="utf-8", errors="replace") as report:
            log = report.read()
    print("valgrind summary:")
    print(summary(log))
    used = [line.split("== ", 1)[-1].strip() for line in log.splitlines()
            if "used_suppression:" in line]
    print("suppressions used:" if used else "no suppression was used")
    for line in used:
        print("    " + line)
    try:
        check_report(log)
        require(code == 0, f"the program under valgrind ended with status "
                f"{code}")
    except TestFailure:
        sys.stderr.write(log)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--valgrind", required=True)
    parser.add_argument("--suppressions", required=True)
    args = parser.parse_args()
    run(args.program, args.valgrind, args.suppressions)


if __name__ == "__main__":
    run_test(main)
