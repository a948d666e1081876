"""The installed executable keeps no copies of Qt's data.

Qt's libraries bind their own symbols inside themselves, so a program must
reach Qt's data through the global offset table. Code built for a PIE reads
it directly instead, and the linker then copies each such object into the
executable (a copy relocation): Qt keeps writing its own QCoreApplication
instance pointer and meta-objects while the program reads the copies, and
the program crashes at its first signal. Qt's headers refuse such code at
compile time, but with link-time optimisation the code is made at the link,
where nothing checks it. Every object the executable itself defines with a
Qt version tag is such a copy.
"""

import argparse
import subprocess

from corvenna_testing import xsession
from corvenna_testing.xsession import TestFailure


def copied_qt_objects(program):
    result = subprocess.run([xsession.need("readelf"), "-W", "--dyn-syms", program],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise TestFailure(f"readelf --dyn-syms: {result.stderr.strip()}")
    copies = []
    imports = 0
    for line in result.stdout.splitlines():
        fields = line.split()
        if len(fields) < 8 or "@Qt_" not in fields[7]:
            continue
        if fields[6] == "UND":
            imports += 1
        else:
            copies.append(fields[7])
    if imports == 0:
        raise TestFailure("the program imports nothing from Qt: not the program under test?")
    return copies, imports


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    args = parser.parse_args()
    copies, imports = copied_qt_objects(args.program)
    if copies:
        raise TestFailure(f"the executable holds copies of Qt's data: {', '.join(copies)}")
    print(f"ok   {imports} symbols taken from Qt, none copied into the executable")


if __name__ == "__main__":
    xsession.run_test(main)
