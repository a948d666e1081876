"""The installed executable carries the hardening a Debian package has:
PIE, full RELRO, a non-executable stack, the stack protector, fortified
libc calls, on x86 CET, and no library search path of its own. Each check reads the ELF file with readelf
and names what is missing.

Two properties cannot always be seen in the executable itself. A program
whose calls never have an object size known at compile time imports no
__*_chk function even when fortified; and a C library whose start files
carry no CET mark (Debian 12's) makes the linker drop the mark from every
executable. In those cases the check turns to how the executable's own
units were built: their names come from its debug information, their
compile commands from the build's compile_commands.json.
"""

import argparse
import json
import re
import shlex
import subprocess

from corvenna_testing import xsession
from corvenna_testing.xsession import TestFailure


def readelf(*args):
    result = subprocess.run([xsession.need("readelf"), "-W", *args],
                            capture_output=True, text=True)
    if result.returncode != 0:
        raise TestFailure(f"readelf {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout


def imported_functions(program):
    names = set()
    for line in readelf("--dyn-syms", program).splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[3] == "FUNC" and fields[6] == "UND":
            names.add(fields[7].split("@")[0])
    return names


def cet_features(path):
    match = re.search(r"x86 feature: ([^\n]*)", readelf("-n", path))
    return set(re.findall(r"IBT|SHSTK", match.group(1))) if match else set()


def start_files():
    paths = []
    for name in ("Scrt1.o", "crti.o", "crtn.o"):
        path = subprocess.run(["g++", f"-print-file-name={name}"],
                              capture_output=True, text=True).stdout.strip()
        if path and path != name:
            paths.append(path)
    return paths


def own_units(program, compile_commands):
    """The compile commands of the units linked into the program, found by
    the names its debug information gives."""
    if not compile_commands:
        raise TestFailure("no --compile-commands given to look into")
    with open(compile_commands) as f:
        commands = {entry["file"]: entry for entry in json.load(f)}
    names = re.findall(r"DW_AT_name\s*:.*?: (\S+)\s*$",
                       readelf("--debug-dump=info", "--dwarf-depth=1",
                               program), re.M)
    units = {name: commands[name] for name in names if name in commands}
    if not units:
        raise TestFailure("the program has no debug information that names "
                          "units of this build")
    return units


def arguments(entry):
    return entry.get("arguments") or shlex.split(entry["command"])


def last_value(args, prefix):
    values = [a[len(prefix):] for a in args if a.startswith(prefix)]
    return values[-1] if values else None


def fortified(args):
    level = last_value(args, "-D_FORTIFY_SOURCE=")
    undefined = any(a == "-U_FORTIFY_SOURCE" for a in args)
    optimised = last_value(args, "-O") not in (None, "0")
    return level is not None and level.isdigit() and int(level) >= 2 and \
        not undefined and optimised


def cf_protected(args):
    value = None
    for a in args:
        if a == "-fcf-protection":
            value = "full"
        elif a.startswith("-fcf-protection="):
            value = a.split("=", 1)[1]
    return value == "full"


def units_missing(program, compile_commands, built_with):
    units = own_units(program, compile_commands)
    return sorted(name for name, entry in units.items()
                  if not built_with(arguments(entry))), len(units)


def check_pie(program, _):
    header = readelf("-h", program)
    flags = readelf("-d", program)
    missing = []
    if not re.search(r"Type:\s+DYN", header):
        missing.append("ELF type DYN")
    if not re.search(r"FLAGS_1\).*\bPIE\b", flags):
        missing.append("DF_1_PIE")
    return missing, "DYN, DF_1_PIE"


def check_relro(program, _):
    segments = readelf("-l", program)
    flags = readelf("-d", program)
    missing = []
    if "GNU_RELRO" not in segments:
        missing.append("GNU_RELRO segment")
    if not (re.search(r"\(FLAGS\).*\bBIND_NOW\b", flags) or
            re.search(r"FLAGS_1\).*\bNOW\b", flags)):
        missing.append("BIND_NOW (immediate binding)")
    return missing, "GNU_RELRO, BIND_NOW"


def check_stack(program, _):
    match = re.search(r"GNU_STACK(?:\s+\S+){5}\s+(\S+)",
                      readelf("-l", program))
    if not match:
        return ["GNU_STACK segment (the stack defaults to executable)"], ""
    if "E" in match.group(1):
        return [f"a non-executable stack (GNU_STACK is {match.group(1)})"], ""
    return [], f"GNU_STACK {match.group(1)}"


def check_stack_protector(program, _):
    if "__stack_chk_fail" in imported_functions(program):
        return [], "imports __stack_chk_fail"
    return ["the stack protector (__stack_chk_fail is not imported)"], ""


FORTIFIABLE = {"memcpy", "memmove", "memset", "strcpy", "strcat", "strncpy",
               "sprintf", "snprintf", "vsprintf", "vsnprintf", "printf",
               "fprintf", "read", "fgets", "realpath", "wcscpy"}


def check_fortify(program, compile_commands):
    imports = imported_functions(program)
    checked = sorted(n for n in imports
                     if re.fullmatch(r"__\w+_chk", n) and
                     n != "__stack_chk_fail")
    if checked:
        return [], f"imports {', '.join(checked)}"
    plain = sorted(imports & FORTIFIABLE)
    missing, count = units_missing(program, compile_commands, fortified)
    if missing:
        return [f"a __*_chk import (plain {plain} only), and units "
                f"built with -O2 -D_FORTIFY_SOURCE>=2: {missing} are not"], ""
    return [], (f"no call with a known object size (plain {plain}); all "
                f"{count} units built with -D_FORTIFY_SOURCE>=2 and -O")


def check_search_path(program, _):
    # An empty entry in such a path is the current folder, where anybody
    # can leave a library for the program to load.
    paths = re.findall(r"\((RPATH|RUNPATH)\)\s+Library r(?:un)?path: \[(.*)\]",
                       readelf("-d", program))
    if paths:
        return [f"no {kind} ({value!r} is there)" for kind, value in paths], ""
    return [], "neither RPATH nor RUNPATH"


def elf_machine(program):
    match = re.search(r"Machine:\s+(.*)", readelf("-h", program))
    return match.group(1).strip() if match else "unknown"


def check_cet(program, compile_commands):
    # CET is x86's: the compiler refuses -fcf-protection elsewhere.
    machine = elf_machine(program)
    if not re.search(r"X86-64|80386", machine):
        return [], f"not applicable to {machine}"
    features = cet_features(program)
    if features >= {"IBT", "SHSTK"}:
        return [], "x86 feature: IBT, SHSTK"
    unmarked = [p for p in start_files() if not cet_features(p) >=
                {"IBT", "SHSTK"}]
    if not unmarked:
        return [f"{sorted({'IBT', 'SHSTK'} - features)} in "
                f".note.gnu.property"], ""
    missing, count = units_missing(program, compile_commands, cf_protected)
    if missing:
        return [f"the IBT and SHSTK mark, and units built with "
                f"-fcf-protection: {missing} are not"], ""
    return [], (f"not marked, as no executable linked with the unmarked "
                f"start files {unmarked} can be; all {count} units built "
                f"with -fcf-protection")


CHECKS = [
    ("PIE", check_pie),
    ("full RELRO", check_relro),
    ("non-executable stack", check_stack),
    ("stack protector", check_stack_protector),
    ("fortified calls", check_fortify),
    ("CET", check_cet),
    ("system library search", check_search_path),
]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--compile-commands",
                        help="the build's compile_commands.json")
    args = parser.parse_args()
    failures = []
    for name, check in CHECKS:
        try:
            missing, evidence = check(args.program, args.compile_commands)
        except TestFailure as failure:
            missing, evidence = [f"evidence ({failure})"], ""
        if missing:
            failures.extend(missing)
            print(f"FAIL {name}: missing {'; '.join(missing)}")
        else:
            print(f"ok   {name}: {evidence}")
    xsession.conclude(failures)


if __name__ == "__main__":
    xsession.run_test(main)
