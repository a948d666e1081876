"""What the program's installation put beside it."""

import configparser
import os

from .checks import TestFailure

DESKTOP_ENTRY = "io.github.corvenna.Corvenna.desktop"


def desktop_entry(program):
    """The [Desktop Entry] group of the entry installed in the program's
    prefix (PREFIX/bin/corvenna, PREFIX/share/applications)."""
    prefix = os.path.dirname(os.path.dirname(os.path.abspath(program)))
    path = os.path.join(prefix, "share", "applications", DESKTOP_ENTRY)
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    if not entry.read(path):
        raise TestFailure(f"no desktop entry at {path}")
    return entry["Desktop Entry"]
