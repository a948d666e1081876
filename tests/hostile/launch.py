"""What the start leaves behind, in the test build of the program whose
hook misbehaves on request (CORVENNA_HOOK, ui/launch/tests/hook.cpp): a
crash during the start lets out what was written to standard error before
it and the signal's note; a harmless Qt warning once the window is up is
passed on and leaves the program running."""

import argparse
import signal
import subprocess
import tempfile
import time

from corvenna_testing import form1, xsession

NOTE = "corvenna: stopped during the start by signal SEGV"
WARNING = "QPainter::begin: Paint device returned engine == 0"

# Name: (hook, what standard error must hold, the exit status, or None for
# death by SIGSEGV), for the shipped build and for a sanitized one.
CRASHES = {
    "a crash during the start": (
        "crash", ["hook: written before the crash", NOTE], -signal.SIGSEGV),
}
SANITIZED_CRASHES = {
    "a crash during the start": (
        "crash", ["hook: written before the crash", NOTE,
                  "ERROR: AddressSanitizer: SEGV"], None),
    "a heap overflow during the start": (
        "overflow", ["ERROR: AddressSanitizer: heap-buffer-overflow"], None),
}


def crash_row(name, row, session, program, failures):
    hook, expected, status = row
    done = subprocess.run([program], env=dict(session.env, CORVENNA_HOOK=hook),
                          capture_output=True, text=True, timeout=120,
                          stdin=subprocess.DEVNULL)
    for text in expected:
        xsession.check(failures, f"{name}: standard error holds {text!r}",
                       text in done.stderr or done.stderr, True)
    if status is None:
        xsession.check(failures, f"{name}: ends with a failure status",
                       done.returncode > 0 or done.returncode, True)
    else:
        xsession.check(failures, f"{name}: exit status", done.returncode, status)


def warning_row(name, session, program, failures):
    with tempfile.TemporaryFile(mode="w+") as errors, form1.started(
            session, program, {"CORVENNA_HOOK": "warning"},
            stdout=subprocess.DEVNULL, stderr=errors) as window:
        process = window.process
        deadline = time.monotonic() + 10
        said = ""
        while WARNING not in said and time.monotonic() < deadline:
            time.sleep(0.1)
            errors.seek(0)
            said = errors.read()
        xsession.check(failures, f"{name}: the warning reaches standard error",
                       WARNING in said or said, True)
        xsession.check(failures, f"{name}: still running",
                       process.poll(), None)
        form1.run_calculations(window, form1.STILL_CALCULATES, failures,
                               f"{name}: ")
        window.close()
        status = xsession.wait_exit(process, "its window was closed")
        errors.seek(0)
        xsession.check(failures, f"{name}: exit status",
                       status if status == 0 else (status, errors.read()), 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--sanitized", action="store_true")
    args = parser.parse_args()
    failures = []
    with xsession.XSession() as session:
        for name, row in (SANITIZED_CRASHES if args.sanitized
                          else CRASHES).items():
            crash_row(name, row, session, args.program, failures)
        xsession.each_row(
            failures, [("a harmless warning once the window is up",)],
            lambda name: warning_row(name, session, args.program, failures))
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
