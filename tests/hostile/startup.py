"""The installed program in environments a user's desktop can bring and
the program cannot start in: it refuses within a few seconds with exactly
one line on standard error and exit status 1, never a signal or a core
dump. Where a hostile environment still lets it work (standard
descriptors closed, a scale factor it can draw at), it works fully: its
window maps and calculates the worked example.

Every case is a row of one table; each runs in a private X server of the
kind the row names."""

import argparse
import contextlib
import os
import pwd
import re
import resource
import socket
import subprocess
import tempfile
import threading
import time

from corvenna_testing import form1, xsession
from corvenna_testing.xsession import TestFailure

MOVE_ON = "start one or set DISPLAY to one that runs"
SCALES = ("but the window can only be drawn at 0.25 to 8 times; unset it or "
          "choose a factor in that range")
REFUSED = ("the X server refused the connection ({}); check XAUTHORITY and "
           "the server's access list")
NO_FILES = ("corvenna: too many open files to start; raise the limit on open "
            "files (ulimit -n)")
NO_THREAD = ("corvenna: cannot start a thread (Resource temporarily "
             "unavailable); raise the limit on processes (ulimit -u) or on "
             "memory (ulimit -v)")

# Name: (X server, environment changes (None unsets), command prefix,
# the one line expected, or a pattern where the cause may show at more
# than one place). Values in braces come from the Faults fixture.
REFUSALS = {
    "DISPLAY unset": (
        "plain", {"DISPLAY": None, "QT_QPA_PLATFORM": None,
                  "XDG_SESSION_TYPE": None}, [],
        "corvenna: no display to show the window on: DISPLAY is not set; "
        "run it in a desktop session or set DISPLAY to a running X server"),
    "no X server on the display": (
        "plain", {"DISPLAY": ":{f.free}"}, [],
        "corvenna: cannot open the display ':{f.free}': no X server answers "
        "there; " + MOVE_ON),
    "a server that closes the connection at once": (
        "plain", {"DISPLAY": ":{f.closing}"}, [],
        "corvenna: cannot open the display ':{f.closing}': the X server "
        "there closed the connection; check that it runs and accepts "
        "clients"),
    # Refused once the program has waited for an answer for 10 seconds.
    "a server that accepts the connection and never answers": (
        "plain", {"DISPLAY": ":{f.silent}"}, [],
        "corvenna: the display ':{f.silent}' did not answer within 10 seconds; "
        "check that its server runs and is not stopped"),
    "a DISPLAY that names no display": (
        "plain", {"DISPLAY": "nowhere"}, [],
        "corvenna: cannot open the display 'nowhere': that is not a display "
        "name; set DISPLAY to one such as ':0'"),
    "a wrong X cookie": (
        "auth", {"XAUTHORITY": "{f.wrong_cookie}"}, [],
        "corvenna: cannot open the display '{s.env[DISPLAY]}': " +
        REFUSED.format("Invalid MIT-MAGIC-COOKIE-1 key")),
    "no X cookie": (
        "auth", {"XAUTHORITY": "{f.tmp}/no-such-file"}, [],
        "corvenna: cannot open the display '{s.env[DISPLAY]}': " +
        REFUSED.format("Authorization required, but no authorization "
                       "protocol specified")),
    "QT_QPA_PLATFORM=nonsense": (
        "plain", {"QT_QPA_PLATFORM": "nonsense"}, [],
        "corvenna: there is no display platform called 'nonsense'; unset "
        "QT_QPA_PLATFORM or set it to xcb or wayland"),
    "Wayland without a compositor": (
        "plain", {"QT_QPA_PLATFORM": "wayland",
                  "WAYLAND_DISPLAY": "{f.wayland}"}, [],
        "corvenna: cannot reach the Wayland compositor '{f.wayland}': none "
        "answers there; start one, or set QT_QPA_PLATFORM=xcb to use X11"),
    "a platform plugin whose library cannot load": (
        "plain", {"LD_LIBRARY_PATH": "{f.broken_libs}"}, [],
        "corvenna: the display platform 'xcb' cannot be loaded "
        "({f.broken_libs}/libQt6XcbQpa.so.6: file too short); check that "
        "Qt's platform plugins and the libraries they need are intact, or "
        "choose another with QT_QPA_PLATFORM"),
    "an 8-bit screen": (
        "8-bit", {}, [],
        "corvenna: the screen 'screen' shows only 8 bits of colour, and the "
        "window needs at least 15; use a display of 16 or 24 bits"),
    "QT_SCALE_FACTOR=0": (
        "plain", {"QT_SCALE_FACTOR": "0"}, [],
        "corvenna: QT_SCALE_FACTOR asks for a scale factor of 0, " + SCALES),
    "QT_SCALE_FACTOR=-1": (
        "plain", {"QT_SCALE_FACTOR": "-1"}, [],
        "corvenna: QT_SCALE_FACTOR asks for a scale factor of -1, " + SCALES),
    "QT_SCALE_FACTOR=1000": (
        "plain", {"QT_SCALE_FACTOR": "1000"}, [],
        "corvenna: QT_SCALE_FACTOR asks for a scale factor of 1000, " +
        SCALES),
    "QT_SCREEN_SCALE_FACTORS with a screen at 20": (
        "plain", {"QT_SCREEN_SCALE_FACTORS": "screen=20"}, [],
        "corvenna: QT_SCREEN_SCALE_FACTORS asks for a scale factor of 20, " +
        SCALES),
    "QT_FONT_DPI=100000": (
        "plain", {"QT_FONT_DPI": "100000"}, [],
        "corvenna: QT_FONT_DPI is 100000, but fonts can only be drawn at 24 "
        "to 768 dots per inch; unset it or choose a value in that range"),
    "the desktop's Xft.dpi at 5000": (
        "huge dpi", {}, [],
        "corvenna: the screen 'screen' would scale the window 52.1 times, "
        "but it can only be drawn at 0.25 to 8 times; check QT_SCALE_FACTOR, "
        "QT_SCREEN_SCALE_FACTORS, QT_FONT_DPI and the desktop's Xft.dpi"),
    "a screen a quarter the window's height": (
        "tiny", {}, [],
        re.compile(r"corvenna: the window would be \d+x\d+ on a screen of "
                   r"64x48; lower the desktop's font size or scale factor")),
    "no fonts": (
        "plain", {"FONTCONFIG_FILE": "{f.no_fonts}"}, [],
        "corvenna: no usable font: fontconfig finds none with letters and "
        "digits; install one (such as fonts-dejavu-core) or check "
        "FONTCONFIG_FILE"),
    "at most two tasks (prlimit --nproc=2)": (
        "plain", {"HOME": "{f.home}", "XDG_RUNTIME_DIR": "{f.home}"},
        ["prlimit", "--nproc=2", "setpriv", "--reuid={f.uid}",
         "--regid={f.uid}", "--clear-groups"],
        NO_THREAD),
    # Not even Qt's first thread can start here.
    "a single task (prlimit --nproc=1)": (
        "plain", {"HOME": "{f.home}", "XDG_RUNTIME_DIR": "{f.home}"},
        ["prlimit", "--nproc=1", "setpriv", "--reuid={f.uid}",
         "--regid={f.uid}", "--clear-groups"],
        NO_THREAD),
}

# Too few descriptors: whichever step runs out first (fontconfig, the
# platform plugin, GLib's wake-up in one of Qt's threads), the line names
# the limit. Without a session bus the program refuses below 8 and works
# from 8 (WORKS); with one, and accessibility on, its two bus
# connections stay open besides: it refuses below 10.
NO_BUS = {"DBUS_SESSION_BUS_ADDRESS": None}


def open_files(limits, bus=False, *refusal):
    """Rows of starts under `prlimit --nofile`, without a session bus or
    with one and accessibility on; a refusal row ends with its line."""
    name = ("{} open files, a session bus, accessibility on" if bus
            else "{} open files (prlimit --nofile)")
    return {name.format(limit): ("bus" if bus else "plain",
                                 {} if bus else NO_BUS,
                                 ["prlimit", f"--nofile={limit}:{limit}"],
                                 *refusal)
            for limit in limits}


REFUSALS.update(open_files(range(4, 8), False, NO_FILES))
REFUSALS.update(open_files((8, 9), True, NO_FILES))

# Rows whose refusal comes only after the program has waited, in seconds.
WAITS = {"a server that accepts the connection and never answers": 10}

# An address-space limit that leaves room to load the program but not for
# a thread's stack. Depending on where the limit bites first, the same
# fault shows as a thread or a library that cannot be mapped: both are
# refusals of one line. A sanitized build reserves terabytes of shadow
# memory and cannot run under any such limit.
ADDRESS_SPACE = {
    "an address space of 96 MB (prlimit --as)": (
        "plain", {}, ["prlimit", f"--as={96 * 1000 * 1000}"],
        re.compile(re.escape(NO_THREAD) + "|" + r"corvenna: the display "
                   r"platform 'xcb' cannot be loaded \(.*failed to map "
                   r"segment from shared object\); .*")),
}

# Name: (X server, environment changes, command prefix). The program must
# work.
WORKS = {
    "standard error closed, no XDG_RUNTIME_DIR": (
        "plain", {"XDG_RUNTIME_DIR": None}, ["sh", "-c", 'exec "$0" 2>&-']),
    # Qt warns of such a directory once the X connection is open: the
    # warning must not go into the X protocol stream.
    "standard error closed, a runtime directory open to all": (
        "plain", {"XDG_RUNTIME_DIR": "{f.open_runtime}"},
        ["sh", "-c", 'exec "$0" 2>&-']),
    "all standard descriptors closed": (
        "plain", {"XDG_RUNTIME_DIR": None},
        ["sh", "-c", 'exec "$0" <&- >&- 2>&-']),
    "QT_SCALE_FACTOR=2": ("plain", {"QT_SCALE_FACTOR": "2"}, []),
    "a 16-bit screen": ("16-bit", {}, []),
}
# Two more than the least, where a sanitized build runs too.
WORKS.update(open_files((10,)))
WORKS.update(open_files((12,), bus=True))

# The least that works, and one more, where standard error is held back
# from then on. A sanitized build cannot run there: the sanitizer tests
# whether memory is readable by writing it into a pipe of its own, and
# without descriptors for the pipe it takes every object for an invalid
# one.
AT_THE_LEAST = {**open_files((8, 9)), **open_files((10, 11), bus=True)}


class Faults:
    """What the rows refer to: a display number with no server, one whose
    server closes every connection, a broken Qt library, an empty font
    configuration, a wrong cookie, a user id no process runs as."""

    def __init__(self, tmp, auth_session):
        self.tmp = tmp
        self.free = free_display()
        self.closing = free_display(after=self.free)
        self.silent = free_display(after=self.closing)
        self.wayland = f"corvenna-none-{os.getpid()}"
        self.broken_libs = os.path.join(tmp, "libs")
        os.mkdir(self.broken_libs)
        open(os.path.join(self.broken_libs, "libQt6XcbQpa.so.6"), "w").close()
        self.no_fonts = os.path.join(tmp, "fonts.conf")
        with open(self.no_fonts, "w") as conf:
            conf.write('<?xml version="1.0"?>\n<fontconfig></fontconfig>\n')
        self.wrong_cookie = os.path.join(tmp, "wrong-cookie")
        subprocess.run([xsession.need("xauth"), "-q", "-f", self.wrong_cookie,
                        "add", auth_session.env["DISPLAY"],
                        "MIT-MAGIC-COOKIE-1", "0" * 32],
                       check=True, stderr=subprocess.DEVNULL)
        self.uid = unused_uid()
        self.home = os.path.join(tmp, "home")
        os.mkdir(self.home, 0o700)
        os.chown(self.home, self.uid, self.uid)
        self.open_runtime = os.path.join(tmp, "runtime")
        os.mkdir(self.open_runtime)
        os.chmod(self.open_runtime, 0o755)
        os.chmod(tmp, 0o755)

    @contextlib.contextmanager
    def fake_servers(self):
        """Listeners on two displays' abstract sockets: one closes each
        connection at once, as a dying server does; the other holds it and
        never answers, as a stopped server does."""
        listeners = []
        for number in (self.closing, self.silent):
            listener = socket.socket(socket.AF_UNIX)
            listener.bind(f"\0/tmp/.X11-unix/X{number}")
            listener.listen(8)
            listener.settimeout(0.2)
            listeners.append(listener)
        stop = threading.Event()
        held = []

        def serve(listener, hold):
            while not stop.is_set():
                try:
                    connection, _ = listener.accept()
                except socket.timeout:
                    continue
                if hold:
                    held.append(connection)
                else:
                    connection.close()

        threads = [threading.Thread(target=serve, args=(listener, hold),
                                    daemon=True)
                   for listener, hold in zip(listeners, (False, True))]
        for thread in threads:
            thread.start()
        try:
            yield
        finally:
            stop.set()
            for thread in threads:
                thread.join()
            for connection in held + listeners:
                connection.close()


def display_in_use(number):
    if os.path.exists(f"/tmp/.X11-unix/X{number}"):
        return True
    probe = socket.socket(socket.AF_UNIX)
    try:
        probe.connect(f"\0/tmp/.X11-unix/X{number}")
        return True
    except OSError:
        return False
    finally:
        probe.close()


def free_display(after=None):
    start = 7000 + os.getpid() % 1000 if after is None else after + 1
    for number in range(start, start + 1000):
        if not display_in_use(number):
            return number
    raise TestFailure("no free display number")


def unused_uid():
    """A user id that names no account and runs no process, so a limit on
    its processes counts only the program's own threads."""
    owners = set()
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            with contextlib.suppress(OSError):
                owners.add(os.stat(f"/proc/{entry}").st_uid)
    for uid in range(47000 + os.getpid() % 1000, 60000):
        if uid in owners:
            continue
        try:
            pwd.getpwuid(uid)
        except KeyError:
            return uid
    raise TestFailure("no unused user id")


def environment(session, changes, fixture):
    env = dict(session.env)
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value.format(f=fixture, s=session)
    return env


def allow_cores():
    soft, hard = resource.getrlimit(resource.RLIMIT_CORE)
    resource.setrlimit(resource.RLIMIT_CORE, (hard, hard))


def refuse_row(name, row, session, fixture, program, bound, failures):
    _, changes, prefix, expected = row
    env = environment(session, changes, fixture)
    argv = [part.format(f=fixture) for part in prefix] + [program]
    if isinstance(expected, str):
        expected = expected.format(f=fixture, s=session)
    with tempfile.TemporaryDirectory(prefix="corvenna-cwd-") as cwd:
        os.chmod(cwd, 0o777)
        began = time.monotonic()
        try:
            done = subprocess.run(argv, env=env, cwd=cwd, capture_output=True,
                                  text=True, timeout=bound * 4,
                                  stdin=subprocess.DEVNULL,
                                  preexec_fn=allow_cores)
        except subprocess.TimeoutExpired:
            failures.append(f"{name}: still running after {bound * 4:.0f} s")
            print(f"FAIL {name}: still running after {bound * 4:.0f} s")
            return
        took = time.monotonic() - began
        cores = [f for f in os.listdir(cwd) if f.startswith("core")]
    lines = done.stderr.splitlines()
    xsession.check(failures, f"{name}: exit status", done.returncode, 1)
    xsession.check(failures, f"{name}: core files", cores, [])
    xsession.check(failures, f"{name}: lines on standard error", len(lines), 1)
    line = lines[0] if lines else ""
    if isinstance(expected, re.Pattern):
        xsession.check(failures, f"{name}: the line matches",
                       bool(expected.fullmatch(line)) or line, True)
    else:
        xsession.check(failures, f"{name}: the line", line, expected)
    xsession.check(failures, f"{name}: refused within {bound:.0f} s",
                   took <= bound or f"{took:.2f} s", True)


def window_size(session, program, env=None):
    """The main window's size in an ordinary start of the program."""
    with session.program([program], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL) as process:
        window = form1.Form1(session, process)
        size = window.geometry()[2:]
        window.close()
        xsession.wait_exit(process, "its only window was closed")
        return size


def works_row(name, row, session, fixture, program, failures, ordinary):
    """`ordinary` gives the window's size in an ordinary start in that
    session: fontconfig short of descriptors would read only part of its
    configuration and give the window another font, and so another size."""
    kind, changes, prefix = row
    env = environment(session, changes, fixture)
    # Before the row's own start: one window of the program at a time.
    size = ordinary(kind, env) if "open files" in name else None
    with session.program(prefix + [program], env=env,
                         stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL) as process:
        window = form1.Form1(session, process)
        if size:
            xsession.check(failures, f"{name}: the window's size",
                           window.geometry()[2:], size)
        if "closed" in name:
            # What a closed descriptor was reopened on: a stream that Qt or
            # the X connection would otherwise have taken.
            kept = [os.readlink(f"/proc/{process.pid}/fd/{fd}")
                    for fd in (0, 1, 2)]
            xsession.check(failures, f"{name}: descriptors 0-2", kept,
                           ["/dev/null"] * 3 if "all" in name
                           else [kept[0], kept[1], "/dev/null"])
        form1.run_calculations(window, form1.STILL_CALCULATES, failures,
                               f"{name}: ")
        window.close_and_check_exit(failures, f"{name}: exit status")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--time-bound", type=float, default=5.0)
    parser.add_argument("--sanitized", action="store_true")
    args = parser.parse_args()

    refusals = dict(REFUSALS)
    works = dict(WORKS)
    if not args.sanitized:
        refusals.update(ADDRESS_SPACE)
        works.update(AT_THE_LEAST)
    kinds = {"plain": {}, "bus": {"accessibility": True},
             "8-bit": {"depth": 8}, "16-bit": {"depth": 16},
             "auth": {"auth": True},
             "tiny": {"width": 64, "height": 48}, "huge dpi": {}}
    failures = []
    with contextlib.ExitStack() as stack:
        sessions = {kind: stack.enter_context(xsession.XSession(**options))
                    for kind, options in kinds.items()}
        set_xft_dpi(sessions["huge dpi"], 5000)
        tmp = stack.enter_context(tempfile.TemporaryDirectory(
            prefix="corvenna-hostile-"))
        fixture = Faults(tmp, sessions["auth"])
        stack.enter_context(fixture.fake_servers())
        for name, row in refusals.items():
            bound = args.time_bound + WAITS.get(name, 0)
            refuse_row(name, row, sessions[row[0]], fixture, args.program,
                       bound, failures)
        sizes = {}

        def ordinary(kind, env):
            if kind not in sizes:
                sizes[kind] = window_size(sessions[kind], args.program, env)
            return sizes[kind]

        xsession.each_row(failures, works.items(), lambda name, row: works_row(
            name, row, sessions[row[0]], fixture, args.program, failures,
            ordinary))
    xsession.conclude(failures)


def set_xft_dpi(session, dpi):
    """What `xrdb -merge` does with "Xft.dpi: N": the resource string on
    the root window, which Qt reads for the font resolution."""
    d = session.xdisplay
    root = d.screen().root
    root.change_property(d.intern_atom("RESOURCE_MANAGER"),
                         d.intern_atom("STRING"), 8,
                         f"Xft.dpi:\t{dpi}\n".encode())
    d.sync()


if __name__ == "__main__":
    xsession.run_test(main)
