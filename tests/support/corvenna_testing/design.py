"""The windows' geometry as designed, read from the rows of ui/design.h,
which the forms and the benchmarks are built from: FORMS["Form1"]["txtH1"]
is (left, top, width, height) in twips."""

import os
import re

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                      os.pardir, os.pardir, os.pardir, "ui", "design.h")

PER_PIXEL = re.compile(r"^inline constexpr int twipsPerPixel = (\d+);$")
FORM = re.compile(r"^namespace (Form\d+)$")
ROW = re.compile(r"^inline constexpr Twips (\w+)\{(\d+), (\d+), (\d+), "
                 r"(\d+)\};$")


def read(path=SOURCE):
    """(twips per pixel, {form: {control: (left, top, width, height)}});
    a row of another form than the header's fails rather than being
    left out."""
    per_pixel, forms, form = None, {}, None
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            line = line.split("//", 1)[0].strip()
            if match := PER_PIXEL.match(line):
                per_pixel = int(match.group(1))
            elif match := FORM.match(line):
                form = forms.setdefault(match.group(1), {})
            elif "constexpr" in line:
                # A constant in another form would be one the forms use
                # and the tests do not see.
                match = ROW.match(line)
                if not match or form is None:
                    raise ValueError(f"{path}:{number}: not a design row "
                                     f"of a form: {line}")
                form[match.group(1)] = tuple(map(int, match.groups()[1:]))
    if per_pixel is None or not forms:
        raise ValueError(f"{path}: no twipsPerPixel or no form")
    return per_pixel, forms


TWIPS_PER_PIXEL, FORMS = read()
FORM1 = FORMS["Form1"]
FORM2 = FORMS["Form2"]


def pixels(twips):
    """Design twips in the design's pixels."""
    return twips / TWIPS_PER_PIXEL


def centre(box):
    """The middle of a (left, top, width, height) box, in design pixels."""
    left, top, width, height = box
    return pixels(left + width / 2), pixels(top + height / 2)
