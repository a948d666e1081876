"""Drive the installed program as a user does, in a private X server:
type heights and weights, switch the scale, calculate, answer the message
boxes, close the window."""

import argparse
import os

from corvenna_testing import form1, xsession

BOX = form1.BOX

# name, metric scale?, entries typed, expected result text or BOX. Each
# row types every field its scale reads unless it means to keep one; after
# a box the result box must still show the last result.
CALCULATIONS = [
    ("metric 180 cm 75 kg", True,
     {"txtH1": "180", "txtW1": "75"}, "23.15"),
    ("metric letters in the height", True, {"txtH1": "abc"}, BOX),
    ("metric empty weight", True, {"txtH1": "180", "txtW1": ""}, BOX),
    ("metric negative weight", True,
     {"txtH1": "180", "txtW1": "-75"}, "-23.15"),
    ("US 5 ft 10 in 165 lb 0 oz", False,
     {"txtH1": "5", "txtH2": "10", "txtW1": "165", "txtW2": "0"}, "23.68"),
    ("US letters in the feet", False, {"txtH1": "five"}, BOX),
    ("US 6 ft 0 in 200 lb 8 oz", False,
     {"txtH1": "6", "txtH2": "0", "txtW1": "200", "txtW2": "8"}, "27.19"),
    ("US letters in the ounces", False, {"txtW2": "x"}, BOX),
    ("US 5.5 ft 0 in 150 lb 0 oz is 66 inches", False,
     {"txtH1": "5.5", "txtH2": "0", "txtW1": "150", "txtW2": "0"}, "24.21"),
    ("metric reads the 5.5 ft as 5.5 cm, unconverted", True, {},
     "49586.78"),
]

SCREENSHOT_AFTER = "metric 180 cm 75 kg"


def check_start(window, failures):
    for control, expected in (("txtH1", "0"), ("txtH2", "0"), ("txtW2", "0"),
                              ("txtW1", "0"), ("txtResult", "Result:")):
        xsession.check(failures, f"start: {control}", window.read(control),
                       expected)
    # 0 ft 0 in: the height's square is zero, which the program reports.
    window.calculate()
    window.answer_box()
    xsession.check(failures, "start values: result box after their box",
                   window.read("txtResult"), "Result:")


def run_rows(window, failures, out):
    def screenshot(name):
        if name == SCREENSHOT_AFTER and out:
            path = xsession.capture_window(
                window.session, window.id,
                os.path.join(out, "drive-metric-180-75.png"))
            print(f"     screenshot {path}")

    shown = form1.run_calculations(window, CALCULATIONS, failures, "",
                                   after_row=screenshot)
    window.switch_to(not window.metric)
    xsession.check(failures, "a scale switch leaves the result box",
                   window.read("txtResult"), shown)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", help="directory for screenshots")
    args = parser.parse_args()
    failures = []
    with xsession.XSession() as session:
        window = form1.start(session, args.program)
        check_start(window, failures)
        run_rows(window, failures, args.out)
        window.close_and_check_exit(failures,
                                    "exit status after closing the window")
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
