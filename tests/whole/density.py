"""The banner on screens of twice the pixel density, as the installed
program shows it in a private X server: scaled by QT_SCALE_FACTOR, and by
Xft.dpi in the X resources (how GNOME, Xfce and KDE scale on X11). Its box
is 480 x 108 device pixels, the bar's colours stand at twice their columns
and rows, the letters and figures are drawn on the finer grid rather than
enlarged, and the picture is the 2x rendition the build drew. At scale 1
it is the 240 x 54 picture, pixel for pixel."""

import argparse
import os
import struct
import subprocess
import zlib

from corvenna_testing import form1, xsession
from corvenna_testing.xsession import TestFailure, wait_for

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
RED = (255, 0, 0)
ORANGE = (255, 153, 52)
GREEN = (0, 153, 51)
DARK_RED = (196, 19, 35)

SIZE = (240, 54)
BAR_ROWS = (16, 29)
# The design's columns, inclusive: segments and the black gaps around them.
COLUMNS = [(0, 0, BLACK), (1, 29, RED), (30, 30, BLACK), (31, 73, ORANGE),
           (74, 74, BLACK), (75, 164, GREEN), (165, 165, BLACK),
           (166, 208, ORANGE), (209, 209, BLACK), (210, 238, RED),
           (239, 239, BLACK)]
# The lines of text: their colour and the design's rows.
TEXT_LINES = [("Average", WHITE, 2, 15), ("the figures", WHITE, 16, 30),
              ("the labels", DARK_RED, 34, 51)]
# An enlargement cuts no block of scale x scale pixels; drawn on the finer
# grid, the edges of the glyphs cut hundreds.
FEWEST_CUT_BLOCKS = 20

# name, environment, X resources, device pixel ratio, picture file
CASES = [
    ("scale 1", {}, None, 1, "banner.png"),
    ("QT_SCALE_FACTOR=2", {"QT_SCALE_FACTOR": "2"}, None, 2,
     "banner@2x.png"),
    ("Xft.dpi 192", {}, "Xft.dpi: 192\n", 2, "banner@2x.png"),
]


def read_png(path):
    """(width, height, rows of RGB triples) of an 8-bit, non-interlaced RGB
    or RGBA PNG file, as the picture generator writes them."""
    with open(path, "rb") as f:
        data = f.read()
    at, chunks, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise TestFailure(f"{path}: a PNG of a kind this test does not read")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(chunks)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                best = left if pa <= pb and pa <= pc else \
                    up if pb <= pc else corner
                line[x] = (line[x] + best) & 255
        previous = line
        rgb = bytearray()
        for x in range(width):
            rgb += line[x * channels:x * channels + 3]
        rows.append(bytes(rgb))
    return width, height, rows


def red_box(width, rows):
    """The bounding box of the pure red pixels, the bar's two red ends;
    None when there are none."""
    return xsession.bounding_box(width, rows, lambda rgb: rgb == RED)


def shown_banner(session, window):
    """The window's width and rows once the banner's bar shows in it."""
    width, _, rows = xsession.window_pixels(session, window)
    return (width, rows) if red_box(width, rows) else None


def cut_blocks(rows, left, top, scale, colour, first_row, last_row):
    """Blocks of scale x scale device pixels, one per pixel of the design,
    that show the colour in some of their pixels but not in all."""
    cut = 0
    for by in range(first_row, last_row + 1):
        for bx in range(SIZE[0]):
            inked = sum(
                xsession.pixel(rows, left + bx * scale + dx, top + by * scale + dy)
                == colour for dy in range(scale) for dx in range(scale))
            cut += 0 < inked < scale * scale
    return cut


def check_banner(failures, name, rows, width, scale, expected):
    check = xsession.check
    left, top, right, bottom = red_box(width, rows)
    check(failures, f"{name}: the bar's red ends, device pixels",
          (right - left + 1, bottom - top + 1),
          (238 * scale, (BAR_ROWS[1] - BAR_ROWS[0] + 1) * scale))
    # The banner's box: the bar begins one design pixel in, 16 rows down.
    left -= scale
    top -= BAR_ROWS[0] * scale
    crop = [row[3 * left:3 * (left + SIZE[0] * scale)]
            for row in rows[top:top + SIZE[1] * scale]]
    check(failures, f"{name}: the banner's box, device pixels",
          (len(crop[0]) // 3, len(crop)), (SIZE[0] * scale, SIZE[1] * scale))
    misplaced = []
    for first, last, colour in COLUMNS:
        for x in range(first * scale, (last + 1) * scale):
            shown = {xsession.pixel(crop, x, y) for y in
                     range(BAR_ROWS[0] * scale, (BAR_ROWS[1] + 1) * scale)}
            allowed = {colour} if colour == BLACK else {colour, WHITE}
            if not shown <= allowed or colour not in shown:
                misplaced.append(x)
    check(failures, f"{name}: device columns of the bar off their colour",
          misplaced[:8], [])
    if scale > 1:
        for line, colour, first_row, last_row in TEXT_LINES:
            cut = cut_blocks(rows, left, top, scale, colour, first_row,
                             last_row)
            xsession.check(failures,
                           f"{name}: {line} drawn on the finer grid "
                           f"({cut} blocks cut by a glyph's edge)",
                           cut >= FEWEST_CUT_BLOCKS, True)
    differing = sum(a != b for shown, drawn in zip(crop, expected[2])
                    for a, b in zip(shown, drawn))
    check(failures, f"{name}: bytes differing from the picture the build drew",
          differing, 0)
    return crop


def save_crop(crop, path):
    height, width = len(crop), len(crop[0]) // 3
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + b"".join(crop))


def run_case(args, failures, case):
    name, env, resources, scale, picture = case
    expected = read_png(os.path.join(args.pictures, picture))
    with xsession.XSession() as session:
        if resources:
            # Xvfb forgets its resources when its last client leaves.
            session.start([xsession.need("xprop"), "-root", "-spy"],
                          stdout=subprocess.DEVNULL)
            subprocess.run([xsession.need("xrdb"), "-merge"],
                           input=resources, text=True, env=session.env,
                           check=True)
            wait_for("the X resources",
                     lambda: "Xft.dpi" in session.run("xrdb", "-query"))
        window = form1.start(session, args.program, env)
        width, rows = wait_for(
            "the banner's red bar ends in the window",
            lambda: shown_banner(session, window.id),
            timeout=form1.STEP_TIMEOUT, interval=0.2)
        crop = check_banner(failures, name, rows, width, scale, expected)
        if args.out:
            save_crop(crop, os.path.join(
                args.out, f"banner-{name.replace(' ', '-')}.ppm"))
        window.close_and_check_exit(failures, f"{name}: exit status")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--pictures", required=True,
                        help="the folder the picture generator wrote")
    parser.add_argument("--out", help="a folder for the banners shown")
    args = parser.parse_args()
    failures = []
    for case in CASES:
        run_case(args, failures, case)
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
