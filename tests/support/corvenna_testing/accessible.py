"""The program's accessible tree as a screen reader reads it over AT-SPI
(pyatspi): windows found by name, controls by role and name, texts read and
set, actions pressed. The tree is read afresh on every look-up.

The test process talks to the session's buses itself: it must have the
session's client_env() in its own environment before the first look-up.
"""

import pyatspi
from gi.repository import GLib

from .checks import require, wait_for

START_TIMEOUT = 90.0
ACTION_TIMEOUT = 30.0


def role(node):
    return node.getRoleName()


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def focused(node):
    node.clear_cache()
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def quietly(probe):
    """A probe that reads a tree which may change under it: an object that
    vanished mid-walk counts as "not yet"."""
    def guarded():
        try:
            return probe()
        except GLib.GError:
            return None
    return guarded


class Reader:
    """The program's accessible tree, read afresh on every look-up so that
    names and children changed by the program are seen."""

    def __init__(self, process):
        self.process = process
        self.app = wait_for("the program on the accessibility bus",
                            quietly(self._find_app), START_TIMEOUT)

    def _find_app(self):
        require(self.process.poll() is None,
                f"the program ended at start (status {self.process.returncode})")
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def top_levels(self):
        self.app.clear_cache()
        return [w for w in self.app if w is not None]

    def window(self, caption, timeout=ACTION_TIMEOUT):
        """The top-level window whose name matches `caption` (a regex)."""
        def probe():
            found = [w for w in self.top_levels()
                     if caption.fullmatch(w.name) and showing(w)]
            return found[0] if found else None
        return wait_for(f"a window named {caption.pattern!r}",
                        quietly(probe), timeout)

    def window_gone(self, caption):
        wait_for(f"the window {caption.pattern!r} to go",
                 quietly(lambda: not [w for w in self.top_levels()
                                      if caption.fullmatch(w.name)]),
                 ACTION_TIMEOUT)

    def one(self, root, wanted_role, name):
        """The single showing control of that role and name under root."""
        root.clear_cache()
        found = [n for n in descendants(root)
                 if role(n) == wanted_role and n.name == name and showing(n)]
        require(len(found) == 1,
                f"expected one showing {wanted_role} named {name!r}, "
                f"found {len(found)}")
        return found[0]


def text_of(node):
    node.clear_cache()
    text = node.queryText()
    return text.getText(0, text.characterCount)


def set_text(node, value):
    require(node.getState().contains(pyatspi.STATE_EDITABLE),
            f"{node.name!r} is not editable")
    node.queryEditableText().setTextContents(value)
    require(text_of(node) == value,
            f"{node.name!r} reads {text_of(node)!r} after setting {value!r}")


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return {}
    return {action.getName(i): (i, action.getKeyBinding(i))
            for i in range(action.nActions)}


def press(node):
    found = actions(node)
    require("Press" in found, f"{node.name!r} has no Press action: {found}")
    node.queryAction().doAction(found["Press"][0])
