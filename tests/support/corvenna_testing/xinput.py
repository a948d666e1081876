"""The key and mouse driver: xdotool finds windows by title, moves the
pointer, clicks and types as a user does; xclip reads and writes the
clipboard. Mixed into XSession, whose env names the display."""

import subprocess

from .checks import TestFailure, need, wait_for


# Windows come and go while a search walks the tree; a few searches in a row
# all meeting one that vanished would mean windows that never settle.
SEARCH_ATTEMPTS = 5


class XInput:
    """Needs self.env (the display's environment) and self.run."""

    def xdotool(self, *args):
        return self.run(need("xdotool"), *map(str, args))

    def windows(self, title):
        """Ids of the mapped windows whose title matches the regex."""
        for _ in range(SEARCH_ATTEMPTS):
            result = subprocess.run(
                [need("xdotool"), "search", "--onlyvisible", "--name", title],
                env=self.env, capture_output=True, text=True)
            # A window destroyed while xdotool walks the tree ends the search
            # with BadWindow and status 1, the status of "no such window":
            # search again rather than take it for a window gone.
            if "BadWindow" not in result.stderr:
                break
        if result.returncode not in (0, 1) or result.stderr.strip():
            raise TestFailure(f"xdotool could not search for {title!r} "
                              f"(status {result.returncode}): "
                              f"{result.stderr.strip()}")
        return [int(line) for line in result.stdout.split()]

    def window(self, title, timeout=20.0):
        return wait_for(f"a window titled {title!r}",
                        lambda: self.windows(title), timeout)[0]

    def gone(self, title, timeout=20.0):
        wait_for(f"the window {title!r} to close",
                 lambda: not self.windows(title), timeout)

    def geometry(self, window):
        """(x, y, width, height) of a window, from xdotool."""
        out = self.xdotool("getwindowgeometry", "--shell", window)
        fields = dict(line.split("=", 1) for line in out.split())
        return tuple(int(fields[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def focus(self, window):
        # Give the window the input focus directly, as a window manager
        # would on a click; with one running, it follows the same request.
        self.xdotool("windowfocus", "--sync", window)

    def click_at(self, window, x, y):
        self.xdotool("mousemove", "--window", window, x, y)
        self.xdotool("click", 1)

    def type(self, text):
        # "--": a text such as "-75" is not an option of xdotool.
        self.xdotool("type", "--delay", 5, "--", text)

    def key(self, *keys):
        self.xdotool("key", "--delay", 20, *keys)

    def clipboard(self):
        return subprocess.run([need("xclip"), "-o", "-selection", "clipboard"],
                              env=self.env, capture_output=True,
                              text=True).stdout


def set_clipboard(session, text):
    """Put text on the clipboard from outside the program, so that a later
    read shows whether the program replaced it."""
    subprocess.run([need("xclip"), "-i", "-selection", "clipboard"],
                   input=text, text=True, env=session.env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("the clipboard to take a text",
             lambda: session.clipboard() == text, timeout=5.0)
