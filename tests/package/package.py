"""The Debian package, built from a copy of the source tree as a packager
would build it, and checked in these steps:

  build         builds the source and binary packages in a fresh folder and
                checks what the binary package holds and declares; the
                files are left unpacked for the whole-program tests
  lintian       lintian's verdict on the source and binary packages: any
                tag not overridden fails, named
  reproducible  a second build in another folder, later, with half the
                jobs, under another umask, time zone and locale, and with
                DEB_BUILD_OPTIONS=nocheck, must run and build no test and
                give byte-identical .deb files; diffoscope names what
                differs when they do not
  piuparts      piuparts installs, removes and purges the package in a
                fresh bookworm chroot and finds nothing left or broken
  autopkgtest   autopkgtest runs debian/tests against the package
                installed on this machine, then purges it again where it
                was not installed before

The build runs the tests a package build can run (dh_auto_test); its log
must show them passing, and no benchmark built.

Run with Debian's /usr/bin/python3.
"""

import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import time

from corvenna_testing import xsession
from corvenna_testing.xsession import TestFailure, need

# What the package must hold and say, written out rather than taken from
# the files that produce it, so a changed text or a lost file cannot pass.
SUMMARY = "Calculate a body mass index from height and weight"
MAINTAINER = "The Corvenna developers <corvenna@example.org>"
DEPENDS = ["libqt6core6", "libqt6gui6", "libqt6widgets6", "fonts-dejavu-core"]
# On Debian 12 qt6-qpa-plugins holds nothing the program loads.
NOT_DEPENDS = ["qt6-qpa-plugins"]
RECOMMENDS = ["qt6-wayland"]
PROGRAM = "usr/bin/corvenna"
MANUAL = "usr/share/man/man1/corvenna.1.gz"

# What dh_auto_test must run (a few of each kind: libraries, widgets on
# the offscreen platform, desktop files, whole program in Xvfb) and what it
# must leave to the developers' machines.
BUILD_TESTS = ["calc_bmi_test", "tst_info", "tst_banner", "tst_form1",
               "monkey", "dist_desktop_entry", "whole_drive", "whole_xprops"]
NOT_BUILD_TESTS = ["source_format", "orca_heard_x11", "desktop_xfwm4",
                   "memcheck_session", "package_build", "whole_hardening",
                   "tools_clang_tidy"]
# Targets of the benchmarks, which the package never builds.
BENCHMARKS = ["bench_calc", "corvenna_floor", "corvenna_naive",
              "corvenna_mapwatch", "corvenna_response"]
# A test script that cannot run here exits with this (CTest's
# SKIP_RETURN_CODE), after saying why.
SKIPPED = 77

# Left out of the copy: what builds and tests leave in a working tree.
NOT_COPIED = {".git", "build", "stage", ".cache", "__pycache__"}


def log(text):
    print(text, flush=True)


def jobs():
    """The cores this process may use (a CPU mask counts), six at most."""
    return min(len(os.sched_getaffinity(0)), 6)


def run(argv, cwd, log_path=None, env=None):
    """Run a tool and return what it prints; with log_path, that goes into
    the file instead. A failure shows the tail of it."""
    if log_path:
        with open(log_path, "w") as out:
            result = subprocess.run(argv, cwd=cwd, env=env, stdout=out,
                                    stderr=subprocess.STDOUT)
        with open(log_path) as f:
            shown = f.read()
    else:
        result = subprocess.run(argv, cwd=cwd, env=env, capture_output=True,
                                text=True)
        shown = result.stdout + result.stderr
    if result.returncode != 0:
        tail = "\n".join(shown.splitlines()[-40:])
        raise TestFailure(f"{' '.join(argv)} exited {result.returncode} "
                          f"in {cwd}:\n{tail}")
    return None if log_path else result.stdout


def source_files(source):
    """The files a fresh clone of the tree would hold, with the working
    tree's changes: git's tracked and untracked-but-not-ignored files when
    it is a git work tree, else everything but build output."""
    listed = subprocess.run(
        ["git", "-C", source, "ls-files", "-z", "--cached", "--others",
         "--exclude-standard"], capture_output=True)
    if listed.returncode == 0:
        names = [n for n in listed.stdout.decode().split("\0") if n]
        return [n for n in names if os.path.lexists(os.path.join(source, n))]
    names = []
    for folder, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if d not in NOT_COPIED]
        names += [os.path.relpath(os.path.join(folder, f), source)
                  for f in files]
    return names


def copy_tree(source, target):
    for name in source_files(source):
        os.makedirs(os.path.dirname(os.path.join(target, name)),
                    exist_ok=True)
        shutil.copy2(os.path.join(source, name), os.path.join(target, name),
                     follow_symlinks=False)


def package_env(**changes):
    """The environment of a package build: SOURCE_DATE_EPOCH comes from the
    changelog, not from the caller, and no caller's build options leak in."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("DEB_", "DH_")) and
           k not in ("SOURCE_DATE_EPOCH", "MAKEFLAGS", "CFLAGS", "CXXFLAGS",
                     "CPPFLAGS", "LDFLAGS", "FONTCONFIG_FILE")}
    env["DEB_BUILD_OPTIONS"] = f"parallel={jobs()}"
    env.update(changes)
    return env


def build_binary(tree, env, umask=None):
    """Build the binary packages; returns the build's log."""
    need("dpkg-buildpackage")
    log(f"building the binary packages in {tree}")
    started = time.monotonic()
    old = os.umask(umask) if umask is not None else None
    log_path = os.path.join(os.path.dirname(tree), "build.log")
    try:
        # At the lowest priority: the tests beside it that time the
        # program's answers (the screen reader's among them) come first.
        run(["nice", "-n", "19", "dpkg-buildpackage", "-us", "-uc", "-b"],
            tree, log_path, env)
    finally:
        if old is not None:
            os.umask(old)
    log(f"built in {time.monotonic() - started:.0f} s")
    with open(log_path) as f:
        return f.read()


def tests_run(build_log):
    """The names of the tests CTest ran in a package build, and its
    summary line (None when it ran none)."""
    names = re.findall(r"^\s*\d+/\d+ Test +#\d+: (\S+) \.", build_log, re.M)
    summary = re.search(r"^\d+% tests passed, \d+ tests failed out of \d+$",
                        build_log, re.M)
    return names, summary.group(0) if summary else None


def benchmarks_built(build_log):
    return [name for name in BENCHMARKS
            if re.search(rf"Built target {name}$", build_log, re.M)]


def check_build_tests(build_log):
    failures = []
    names, summary = tests_run(build_log)
    log(f"dh_auto_test ran {len(names)} tests: {' '.join(sorted(names))}")
    if summary is None or not summary.startswith("100% tests passed"):
        failures.append(f"dh_auto_test did not pass every test: {summary}")
    for name in BUILD_TESTS:
        if name not in names:
            failures.append(f"dh_auto_test did not run {name}")
    for name in NOT_BUILD_TESTS:
        if name in names:
            failures.append(f"dh_auto_test ran {name}, which needs a "
                            f"developer's machine")
    built = benchmarks_built(build_log)
    if built:
        failures.append(f"the package build built benchmarks: {built}")
    return failures


def debs(folder):
    return sorted(f for f in os.listdir(folder) if f.endswith(".deb"))


def dpkg_deb(*args):
    return run([need("dpkg-deb"), *args], cwd="/")


def field(deb, name):
    return dpkg_deb("-f", deb, name).strip()


def relations(value):
    """Package names of a Depends-style field."""
    return {re.split(r"[\s(:]", part.strip())[0]
            for alternative in value.split(",") if alternative.strip()
            for part in alternative.split("|")}


def check_package(work, root, version, app_id, icon_sizes):
    failures = []
    names = debs(work)
    arch = run(["dpkg", "--print-architecture"], "/").strip()
    expected = sorted([f"corvenna_{version}_{arch}.deb",
                       f"corvenna-dbgsym_{version}_{arch}.deb"])
    if names != expected:
        failures.append(f"packages {names}, expected {expected}")
        if f"corvenna_{version}_{arch}.deb" not in names:
            raise TestFailure("; ".join(failures))
    deb = os.path.join(work, f"corvenna_{version}_{arch}.deb")

    listing = dpkg_deb("-c", deb)
    entries = {}
    for line in listing.splitlines():
        parts = line.split(None, 5)
        path = parts[5].split(" -> ")[0]
        entries[path[2:] if path.startswith("./") else path] = parts
    wanted = [PROGRAM, MANUAL,
              f"usr/share/applications/{app_id}.desktop",
              f"usr/share/metainfo/{app_id}.metainfo.xml",
              "usr/share/doc/corvenna/copyright",
              "usr/share/doc/corvenna/changelog.gz",
              "usr/share/lintian/overrides/corvenna"]
    wanted += [f"usr/share/icons/hicolor/{s}x{s}/apps/{app_id}.png"
               for s in icon_sizes]
    for path in wanted:
        if path not in entries:
            failures.append(f"{path} is missing")
    extra = sorted(p for p in entries
                   if p and not p.endswith("/") and p not in wanted)
    if extra:
        failures.append(f"files nobody asked for: {extra}")
    program = entries.get(PROGRAM)
    if program and (program[0], program[1]) != ("-rwxr-xr-x", "root/root"):
        failures.append(f"{PROGRAM} is {program[0]} {program[1]}, "
                        f"not -rwxr-xr-x root/root")

    for name, value in (("Package", "corvenna"), ("Version", version),
                        ("Section", "utils"), ("Maintainer", MAINTAINER)):
        got = field(deb, name)
        if got != value:
            failures.append(f"{name} is {got!r}, not {value!r}")
    summary = field(deb, "Description").splitlines()[0]
    if summary != SUMMARY:
        failures.append(f"short description {summary!r}, not {SUMMARY!r}")
    depends = relations(field(deb, "Depends"))
    recommends = relations(field(deb, "Recommends"))
    for name in DEPENDS:
        if name not in depends:
            failures.append(f"Depends lacks {name}: {sorted(depends)}")
    for name in NOT_DEPENDS:
        if name in depends:
            failures.append(f"Depends has {name}, which the program never "
                            f"loads")
    for name in RECOMMENDS:
        if name not in recommends:
            failures.append(f"Recommends lacks {name}: {sorted(recommends)}")

    shutil.rmtree(root, ignore_errors=True)
    dpkg_deb("-x", deb, root)
    failures += check_program_debug_split(work, root, names)
    failures += check_desktop_files(root, app_id)
    failures += check_manual(root)
    return failures


def check_program_debug_split(work, root, names):
    """debhelper strips the program and moves its debug information into
    the -dbgsym package under the program's build id."""
    failures = []
    program = os.path.join(root, PROGRAM)
    sections = run([need("readelf"), "-W", "-S", program], "/")
    for section in (".debug_info", ".symtab"):
        if section in sections:
            failures.append(f"{PROGRAM} is not stripped: it has {section}")
    notes = run([need("readelf"), "-n", program], "/")
    match = re.search(r"Build ID: ([0-9a-f]+)", notes)
    if not match:
        return failures + [f"{PROGRAM} has no build id"]
    build_id = match.group(1)
    debug_file = f"usr/lib/debug/.build-id/{build_id[:2]}/{build_id[2:]}.debug"
    dbgsym = [n for n in names if n.startswith("corvenna-dbgsym_")]
    if not dbgsym:
        return failures + ["no -dbgsym package"]
    listing = dpkg_deb("-c", os.path.join(work, dbgsym[0]))
    if not re.search(rf" \./{re.escape(debug_file)}$", listing, re.M):
        failures.append(f"{dbgsym[0]} lacks {debug_file}")
    return failures


def check_desktop_files(root, app_id):
    failures = []
    desktop = os.path.join(root, f"usr/share/applications/{app_id}.desktop")
    result = subprocess.run([need("desktop-file-validate"), desktop],
                            capture_output=True, text=True)
    if result.returncode != 0 or re.search(r"error:|warning:",
                                           result.stdout + result.stderr):
        failures.append(f"the packaged desktop entry does not validate: "
                        f"{result.stdout}{result.stderr}")
    # AppStream must find the desktop entry and the icon the metainfo names.
    result = subprocess.run(
        [need("appstreamcli"), "validate-tree", "--no-net", "--explain", root],
        capture_output=True, text=True)
    if result.returncode != 0:
        failures.append(f"the packaged tree does not validate: "
                        f"{result.stdout}{result.stderr}")
    return failures


def check_manual(root):
    """`man corvenna` finds the page in the package's man folder, and man
    renders it without a warning."""
    failures = []
    manpath = os.path.join(root, "usr/share/man")
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    env.pop("MANPATH", None)
    found = subprocess.run([need("man"), "--manpath", manpath, "-w",
                            "corvenna"], capture_output=True, text=True,
                           env=env)
    if found.stdout.strip() != os.path.join(root, MANUAL):
        failures.append(f"man -w corvenna finds {found.stdout.strip()!r} "
                        f"{found.stderr.strip()}, not the packaged page")
    shown = subprocess.run([need("man"), "--manpath", manpath, "--warnings",
                            "-E", "UTF-8", "corvenna"], capture_output=True,
                           text=True, env=env)
    if shown.returncode != 0 or shown.stderr.strip():
        failures.append(f"man corvenna warns: {shown.stderr.strip()}")
    elif "corvenna - calculate a body mass index" not in shown.stdout:
        failures.append(f"man corvenna shows no NAME line: "
                        f"{shown.stdout[:300]!r}")
    return failures


def command_build(args):
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    tree = os.path.join(work, "corvenna")
    copy_tree(args.source, tree)
    env = package_env()
    # The source package first, from the clean copy: lintian reads
    # debian/control, debian/rules and debian/copyright only there.
    run([need("dpkg-source"), "-b", "corvenna"], work,
        os.path.join(work, "source.log"), env)
    build_log = build_binary(tree, env)
    failures = check_build_tests(build_log)
    failures += check_package(work, os.path.join(work, "root"), args.version,
                              args.app_id, args.icon_sizes.split(","))
    if failures:
        raise TestFailure("the package is not what it should be:\n  " +
                          "\n  ".join(failures))
    for name in debs(work):
        log(f"{sha256(os.path.join(work, name))}  {name}")


# A lintian tag line: severity, package, optional type, tag, context.
TAG = re.compile(r"^([EWIPXCM]): (\S+?)(?: (source|binary|changes|udeb|"
                 r"buildinfo))?: (\S+)(.*)$")


def command_lintian(args):
    work = os.path.abspath(args.work)
    lintian = need("lintian")
    inputs = sorted(f for f in os.listdir(work)
                    if f.endswith((".changes", ".dsc")))
    if len(inputs) != 2:
        raise TestFailure(f"expected a .changes and a .dsc in {work}, found "
                          f"{inputs}: run the package_build test first")
    tags = []
    for name in inputs:
        result = subprocess.run(
            [lintian, "--pedantic", "--display-info", name], cwd=work,
            capture_output=True, text=True)
        log(f"$ lintian --pedantic --display-info {name}  (exit "
            f"{result.returncode})")
        log(result.stdout.rstrip() or "(no tags)")
        for line in result.stdout.splitlines():
            match = TAG.match(line)
            if match:
                tags.append(f"{match.group(4)} ({line})")
            elif line.strip():
                tags.append(f"unparsed lintian line: {line}")
        # Exit 1 is lintian's own failure; 2 comes with error tags.
        if result.returncode not in (0, 2):
            tags.append(f"lintian could not check {name} (exit "
                        f"{result.returncode}): {result.stderr.strip()}")
    if tags:
        raise TestFailure(f"lintian reports {len(tags)} tag(s) not "
                          f"overridden:\n  " + "\n  ".join(tags))


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def differing_members(report):
    """The innermost headings of a diffoscope text report: the files
    inside the packages that differ."""
    paths = []
    for line in report.splitlines():
        match = re.match(r"^((?:│\s*)*)├── (.*)$", line)
        if match:
            paths.append((match.group(1).count("│"), match.group(2).strip()))
    return [name for i, (depth, name) in enumerate(paths)
            if i + 1 == len(paths) or paths[i + 1][0] <= depth]


def command_reproducible(args):
    first = os.path.abspath(args.first)
    work = os.path.abspath(args.work)
    first_debs = debs(first)
    if not first_debs:
        raise TestFailure(f"no .deb in {first}: run the package_build test "
                          f"first")
    shutil.rmtree(work, ignore_errors=True)
    # Another folder, at another depth and under another name.
    tree = os.path.join(work, "elsewhere", "corvenna-1.0")
    copy_tree(args.source, tree)
    # Later than the first build by at least a second, whatever its speed.
    time.sleep(1)
    # Half the jobs, so the compiler and linker run in another order; and
    # without the tests, which must change nothing in the packages either.
    env = package_env(TZ="Pacific/Kiritimati", LC_ALL="C.UTF-8",
                      LANG="C.UTF-8",
                      DEB_BUILD_OPTIONS=f"nocheck parallel={max(1, jobs() // 2)}")
    build_log = build_binary(tree, env, umask=0o002)
    failures = check_nocheck_build(build_log)
    if failures:
        raise TestFailure("\n  ".join(failures))
    compare_debs(first, os.path.dirname(tree), work)


def check_nocheck_build(build_log):
    """A nocheck build runs no test and builds neither tests nor benchmarks."""
    failures = []
    names, summary = tests_run(build_log)
    if names or summary:
        failures.append(f"the nocheck build ran tests: {names} {summary}")
    built = re.findall(r"Built target (tst_\S+|\S+_test|monkey)$", build_log,
                       re.M)
    if built:
        failures.append(f"the nocheck build built tests: {built}")
    built = benchmarks_built(build_log)
    if built:
        failures.append(f"the nocheck build built benchmarks: {built}")
    return failures


def compare_debs(first, second, work):
    """The .deb files of two builds are the same byte for byte; where not,
    diffoscope's report in work names what differs."""
    first_debs = debs(first)
    second_debs = debs(second)
    if second_debs != first_debs:
        raise TestFailure(f"the builds made different packages: "
                          f"{first_debs} and {second_debs}")
    failures = []
    for name in first_debs:
        a, b = os.path.join(first, name), os.path.join(second, name)
        sums = sha256(a), sha256(b)
        log(f"{sums[0]}  {a}\n{sums[1]}  {b}")
        if sums[0] == sums[1]:
            continue
        report_path = os.path.join(work, f"{name}.diffoscope.txt")
        subprocess.run([need("diffoscope"), "--text", report_path,
                        "--no-progress", a, b], capture_output=True)
        report = open(report_path).read() if os.path.exists(
            report_path) else ""
        members = differing_members(report) or ["(diffoscope named none)"]
        failures.append(f"{name} differs in: {', '.join(members[:20])} "
                        f"(diffoscope's report: {report_path})")
    if failures:
        raise TestFailure("the two builds differ:\n  " +
                          "\n  ".join(failures))
    log(f"{len(first_debs)} packages byte-identical")


def skip(reason):
    print(f"SKIP: {reason}", flush=True)
    sys.exit(SKIPPED)


def the_deb(work):
    arch = run(["dpkg", "--print-architecture"], "/").strip()
    names = [n for n in debs(work) if n.startswith("corvenna_") and
             n.endswith(f"_{arch}.deb")]
    if len(names) != 1:
        raise TestFailure(f"expected one corvenna .deb in {work}, found "
                          f"{names}: run the package_build test first")
    return os.path.join(work, names[0])


def command_piuparts(args):
    deb = the_deb(os.path.abspath(args.work))
    if shutil.which("piuparts") is None:
        skip("piuparts is not installed (tools/test installs it)")
    if os.geteuid() != 0:
        skip("piuparts needs root to build its chroot")
    started = time.monotonic()
    result = subprocess.run(
        ["piuparts", "--no-eatmydata", "-d", args.distribution, deb],
        capture_output=True, text=True)
    output = result.stdout + result.stderr
    log_path = os.path.join(os.path.dirname(deb), "piuparts.log")
    with open(log_path, "w") as f:
        f.write(output)
    log(f"piuparts took {time.monotonic() - started:.0f} s; log {log_path}")
    if result.returncode != 0 or "PASS: All tests." not in output:
        problems = [line for line in output.splitlines()
                    if re.search(r"\b(ERROR|FAIL)\b", line)]
        raise TestFailure(f"piuparts exited {result.returncode}:\n  " +
                          "\n  ".join(problems[-30:] or
                                      output.splitlines()[-30:]))
    log(next(line for line in output.splitlines()
             if "PASS: All tests." in line))


def installed_version(name):
    result = subprocess.run(
        ["dpkg-query", "-W", "-f", "${db:Status-Abbrev} ${Version}", name],
        capture_output=True, text=True)
    status = result.stdout.split()
    return status[1] if result.returncode == 0 and status and \
        status[0] == "ii" else None


def command_autopkgtest(args):
    work = os.path.abspath(args.work)
    deb = the_deb(work)
    tree = os.path.join(work, "corvenna")
    if shutil.which("autopkgtest") is None:
        skip("autopkgtest is not installed (tools/test installs it)")
    if os.geteuid() != 0:
        skip("autopkgtest on this machine (-- null) installs the package, "
             "which needs root")
    before = installed_version("corvenna")
    output_dir = os.path.join(work, "autopkgtest")
    shutil.rmtree(output_dir, ignore_errors=True)
    started = time.monotonic()
    result = subprocess.run(
        ["autopkgtest", "--output-dir", output_dir, deb, tree + "/", "--",
         "null"], capture_output=True, text=True)
    log(f"autopkgtest took {time.monotonic() - started:.0f} s; "
        f"its files in {output_dir}")
    try:
        summary_path = os.path.join(output_dir, "summary")
        summary = open(summary_path).read() if os.path.exists(
            summary_path) else ""
        log(summary.rstrip() or "(no summary)")
        lines = [line.split() for line in summary.splitlines() if line]
        failed = [line[0] for line in lines if line[1:2] != ["PASS"]]
        # Exit 0 is all passed, 2 some skipped; skips are failures here.
        if result.returncode != 0 or failed or len(lines) < args.tests:
            tail = "\n".join((result.stdout + result.stderr)
                             .splitlines()[-40:])
            raise TestFailure(f"autopkgtest exited {result.returncode}, "
                              f"{len(lines)} tests, not passed: {failed}"
                              f"\n{tail}")
    finally:
        if before is None and installed_version("corvenna"):
            subprocess.run(["dpkg", "--purge", "corvenna"],
                           capture_output=True)


def main():
    parser = argparse.ArgumentParser()
    commands = parser.add_subparsers(dest="command", required=True)
    build = commands.add_parser("build")
    build.add_argument("--source", required=True)
    build.add_argument("--work", required=True)
    build.add_argument("--version", required=True)
    build.add_argument("--app-id", required=True)
    build.add_argument("--icon-sizes", required=True)
    lintian = commands.add_parser("lintian")
    lintian.add_argument("--work", required=True)
    reproducible = commands.add_parser("reproducible")
    reproducible.add_argument("--source", required=True)
    reproducible.add_argument("--first", required=True)
    reproducible.add_argument("--work", required=True)
    piuparts = commands.add_parser("piuparts")
    piuparts.add_argument("--work", required=True)
    piuparts.add_argument("--distribution", default="bookworm")
    autopkgtest = commands.add_parser("autopkgtest")
    autopkgtest.add_argument("--work", required=True)
    autopkgtest.add_argument("--tests", type=int, required=True,
                             help="how many tests debian/tests/control has")
    args = parser.parse_args()
    {"build": command_build, "lintian": command_lintian,
     "reproducible": command_reproducible,
     "piuparts": command_piuparts,
     "autopkgtest": command_autopkgtest}[args.command](args)


if __name__ == "__main__":
    xsession.run_test(main)
