"""Orca, Debian's screen reader, in a private X session, and what it says.

Orca runs on the session's own D-Bus and accessibility buses, with its own
HOME and settings, and talks to a speech-dispatcher of its own on the
dummy output module, so no sound card is needed and nothing leaks between
runs. What Orca speaks is read from its debug log, one
"SPEECH OUTPUT: '...'" line per utterance.

Orca is started through a small launcher instead of /usr/bin/orca: the
launcher sets the log level before Orca starts, and it neither refuses to
start beside another Orca of the same user nor ends one (as --replace
does): this Orca cannot reach another session's buses, and another one is
none of the test's business.
"""

import html
import json
import os
import re
import subprocess
import time

from .checks import TestFailure, need, wait_for
from .desktops import private_desktop_env
from .session import XSession

ORCA_START_TIMEOUT = 60.0

LAUNCHER = r"""
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(sys.argv[1], "w", buffering=1)
from orca import orca
orca.getSettingsManager().activate(sys.argv[2], {})
sys.exit(orca.main())
"""

# speech-dispatcher's log at level 5: each message it hands on.
QUEUED = re.compile(r"Queueing message \|(.*)\| with priority")

# The utterance is quoted and followed by the voice, as a dict or as words.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?:\{.*\}|\s.*)?$")

# Orca's defaults, as a user who just turned it on has them, with speech
# said out loud; the file's presence skips the first-start set-up.
ORCA_SETTINGS = {
    "enableSpeech": True,
}


def utterances(log_text):
    out = []
    for line in log_text.splitlines():
        match = SPEECH.search(line)
        if match:
            out.append(match.group(1))
    return out


class OrcaSession(XSession):
    """An XSession with the accessibility bus, speech-dispatcher and Orca."""

    def __init__(self, settings=None, **kwargs):
        super().__init__(accessibility=True, **kwargs)
        self.orca_settings = dict(ORCA_SETTINGS)
        self.orca_settings.update(settings or {})
        self.read_from = 0

    def __enter__(self):
        super().__enter__()
        try:
            self._start_speech()
            self._start_orca()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def _start_speech(self):
        private_desktop_env(self)
        home = self.env["HOME"]
        conf = os.path.join(home, "speechd")
        os.makedirs(os.path.join(conf, "modules"), exist_ok=True)
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write('AddModule "dummy" "sd_dummy" ""\n'
                    'DefaultModule dummy\n'
                    # The dummy module still opens an audio device: ALSA's
                    # null device swallows it on a machine without sound.
                    'AudioOutputMethod "alsa"\n'
                    'AudioALSADevice "null"\n')
        socket = os.path.join(self.tmp, "speechd.sock")
        self.speechd_log = os.path.join(self.tmp, "speechd-log")
        os.makedirs(self.speechd_log, exist_ok=True)
        self.start([need("speech-dispatcher"), "--run-single",
                    "--communication-method", "unix_socket",
                    "--socket-path", socket, "--timeout", "0",
                    "--config-dir", conf, "--log-dir", self.speechd_log,
                    # 5 logs each message it queues for the output module
                    "--log-level", "5",
                    "--pid-file", os.path.join(self.tmp, "speechd.pid")],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env["SPEECHD_ADDRESS"] = f"unix_socket:{socket}"
        wait_for("speech-dispatcher's socket",
                 lambda: os.path.exists(socket), 20.0)

    def _start_orca(self):
        need("orca")
        prefs = os.path.join(self.env["XDG_DATA_HOME"], "orca")
        os.makedirs(prefs, exist_ok=True)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
            json.dump({"general": self.orca_settings,
                       "profiles": {"default": {
                           "profile": ["Default", "default"]}},
                       "pronunciations": {}, "keybindings": {}}, f)
        self.orca_log = os.path.join(self.tmp, "orca-debug.out")
        self.orca = self.start(["/usr/bin/python3", "-c", LAUNCHER,
                                self.orca_log, prefs],
                               stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(self.tmp,
                                                        "orca.stderr"), "w"))
        wait_for("Orca to start listening", lambda: self._orca_ready(),
                 ORCA_START_TIMEOUT)

    def _orca_ready(self):
        if self.orca.poll() is not None:
            raise TestFailure(f"Orca ended at start (status "
                              f"{self.orca.returncode}): {self.log_tail()}")
        return "ORCA: Starting ATSPI registry." in self.log()

    def log(self, start=0):
        """Orca's log from a byte offset on (Orca writes it a line at a
        time, so offsets taken from its size fall between lines)."""
        try:
            with open(self.orca_log, "rb") as f:
                f.seek(start)
                return f.read().decode("utf-8", errors="replace")
        except FileNotFoundError:
            return ""

    def log_tail(self, lines=30):
        return "\n".join(self.log().splitlines()[-lines:])

    def queued(self):
        """What speech-dispatcher queued for its output module, as plain
        text: the cross-check that Orca's speech left Orca."""
        try:
            with open(os.path.join(self.speechd_log, "speech-dispatcher.log"),
                      encoding="utf-8", errors="replace") as f:
                log = f.read()
        except FileNotFoundError:
            return []
        return [" ".join(html.unescape(re.sub(r"<[^>]*>", "", m)).split())
                for m in QUEUED.findall(log)]

    def mark(self):
        """Start a new stretch of speech: what was said so far is skipped."""
        self.read_from = os.path.getsize(self.orca_log)

    def spoken(self):
        """What Orca said since the last mark."""
        return utterances(self.log(self.read_from))

    def hear(self, what, predicate, timeout=20.0, settle=0.6):
        """Wait until what was said since the mark satisfies predicate,
        then until Orca has been quiet for `settle` seconds; return all
        of it."""
        last = None
        quiet_since = None
        deadline = time.monotonic() + timeout
        while True:
            said = self.spoken()
            now = time.monotonic()
            if said != last:
                last, quiet_since = said, now
            if predicate(said) and now - quiet_since >= settle:
                return said
            if now > deadline:
                raise TestFailure(f"timed out waiting for Orca to say "
                                  f"{what}; it said {said}")
            time.sleep(0.05)
