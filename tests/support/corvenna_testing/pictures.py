"""Pictures of the screen and of single windows as the X server holds
them (ImageMagick's import), and the pixels of a binary PPM."""

import subprocess

from .checks import TestFailure, need


def grab_ppm(session, window="root", depth=None):
    """The pixels of a window (or of the whole screen) as a binary PPM."""
    options = ["-depth", str(depth)] if depth else []
    return subprocess.run(
        [need("import"), "-window", str(window), *options, "ppm:-"],
        env=session.env, capture_output=True, check=True).stdout


def save_png(ppm, path):
    """Write a PPM grabbed earlier as a PNG file a person can open."""
    subprocess.run([need("convert"), "ppm:-", path], input=ppm, check=True)
    return path


def capture_window(session, window, path):
    """A picture of one window as the X server holds it."""
    session.run(need("import"), "-window", str(window), path)
    return path


def parse_ppm(ppm):
    """(width, height, pixels) of a binary PPM picture with 8-bit channels,
    the pixels as one bytes object of RGB triples, row by row."""
    fields, at = [], 0
    while len(fields) < 4:
        while ppm[at:at + 1].isspace():
            at += 1
        end = at
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        raise TestFailure(f"unexpected picture header {fields}")
    return int(fields[1]), int(fields[2]), ppm[at + 1:]


def window_pixels(session, window):
    """(width, height, rows) of a window's picture, each row the bytes of
    its RGB triples."""
    width, height, data = parse_ppm(grab_ppm(session, window, depth=8))
    return width, height, [data[y * width * 3:(y + 1) * width * 3]
                           for y in range(height)]


def pixel(rows, x, y):
    """The (r, g, b) of a pixel of window_pixels' rows."""
    return tuple(rows[y][3 * x:3 * x + 3])


def bounding_box(width, rows, wanted):
    """(left, top, right, bottom), inclusive, of the pixels whose (r, g, b)
    wanted() accepts; None when there are none."""
    xs, ys = [], []
    for y in range(len(rows)):
        for x in range(width):
            if wanted(pixel(rows, x, y)):
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs), max(ys)
