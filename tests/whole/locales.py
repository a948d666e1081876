"""The installed program reads and writes numbers the same way whatever
the locale or the scale factor: "." is the decimal separator of the entries
and of the result, "," is not a number."""

import argparse
import os
import subprocess
import tempfile

from corvenna_testing import form1, xsession
from corvenna_testing.xsession import TestFailure

# Locales to generate: name, what `locale decimal_point` says in it.
GENERATED = {"de_DE.UTF-8": ",", "tr_TR.UTF-8": ","}

# name, environment of the program, least width of the main window in
# design pixels (the layout factor is never below 1).
ENVIRONMENTS = [
    ("German", {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8"}, 1),
    ("Turkish", {"LANG": "tr_TR.UTF-8", "LC_ALL": "tr_TR.UTF-8"}, 1),
    ("C", {"LANG": "C", "LC_ALL": "C"}, 1),
    ("German at scale factor 2", {"LANG": "de_DE.UTF-8",
                                  "LC_ALL": "de_DE.UTF-8",
                                  "QT_SCALE_FACTOR": "2"}, 2),
]

BOX = form1.BOX

# name, metric?, entries, expected result text or BOX. 75.5 / (1.8 * 1.8)
# = 23.302...; (165.5 + 0 / 16) * 0.4536 / (70.5 * 2.54 / 100)^2 = 23.411...
CALCULATIONS = [
    ("metric 180 cm 75.5 kg", True, {"txtH1": "180", "txtW1": "75.5"},
     "23.30"),
    ("metric comma weight 75,5", True, {"txtW1": "75,5"}, BOX),
    ("US 5 ft 10.5 in 165.5 lb 0 oz", False,
     {"txtH1": "5", "txtH2": "10.5", "txtW1": "165.5", "txtW2": "0"},
     "23.41"),
    ("US comma inches 10,5", False, {"txtH2": "10,5"}, BOX),
]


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


def run_in(session, program, env, scale, label, failures):
    window = form1.start(session, program, env)
    factor = window.layout_factor()
    xsession.check(failures,
                   f"{label}: layout factor {factor:.2f} is at least {scale}",
                   factor >= scale, True)
    form1.run_calculations(window, CALCULATIONS, failures, f"{label}, ")
    window.close_and_check_exit(failures, f"{label}: exit status")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix="corvenna-locales-") as locales:
        generate_locales(locales)

        def run(label, env, scale):
            with xsession.XSession() as session:
                run_in(session, args.program, dict(env, LOCPATH=locales),
                       scale, label, failures)
        xsession.each_row(failures, ENVIRONMENTS, run)
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
