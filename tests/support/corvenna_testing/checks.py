"""How a test script fails, waits and reports: one clear line for a
failure, a list of checks that all run before the verdict, and rows of a
table that all run whatever one of them meets."""

import shutil
import sys
import time


class TestFailure(AssertionError):
    pass


def need(tool):
    """The path of a program the test needs; failing clearly without it."""
    path = shutil.which(tool)
    if path is None:
        raise TestFailure(f"{tool} is not installed (tools/test installs it)")
    return path


def wait_for(what, probe, timeout=20.0, interval=0.05):
    """Poll probe() until it returns something true; fail with `what`."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure(f"timed out waiting for {what}")
        time.sleep(interval)


def comes_true(what, probe, timeout=20.0, interval=0.05):
    """wait_for() for something that may fairly not happen: whether it did
    in time."""
    try:
        wait_for(what, probe, timeout, interval)
    except TestFailure:
        return False
    return True


def check(failures, what, got, expected):
    """Print one check's outcome; a failed one is added to failures."""
    line = f"{what}: got {got!r}, expected {expected!r}"
    if got == expected:
        print(f"ok   {line}")
    else:
        print(f"FAIL {line}")
        failures.append(line)


def holds(failures, what, condition, detail):
    """check() for a condition, with what was seen in the line."""
    check(failures, f"{what} ({detail})", bool(condition), True)


def require(condition, message):
    """A step that the rest of a scenario cannot do without."""
    if not condition:
        raise TestFailure(message)


def each_row(failures, rows, run):
    """run(name, *rest) for every row (name, *rest) of a table: a row that
    cannot go on adds its failure under its name, and the next row runs."""
    for name, *rest in rows:
        try:
            run(name, *rest)
        except TestFailure as failure:
            failures.append(f"{name}: {failure}")
            print(f"FAIL {failures[-1]}")


def conclude(failures):
    if failures:
        raise TestFailure(f"{len(failures)} check(s) failed:\n  " +
                          "\n  ".join(failures))


def run_test(main):
    """Run a test script's main(): a failure prints one clear line and
    exits with status 1."""
    try:
        main()
    except TestFailure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
    print("PASS")
