"""The windows' geometry as designed, read from design.txt, which the
benchmarks read too: FORMS["Form1"]["txtH1"] is (left, top, width, height)
in twips."""

import os

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                      "design.txt")


def read(path=SOURCE):
    """(twips per pixel, {form: {control: (left, top, width, height)}})."""
    per_pixel, forms = None, {}
    with open(path, encoding="utf-8") as source:
        for line in source:
            fields = line.split("#", 1)[0].split()
            if fields[:1] == ["twipsPerPixel"]:
                per_pixel = int(fields[1])
            elif fields:
                form, control, *box = fields
                forms.setdefault(form, {})[control] = tuple(map(int, box))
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
