"""Xvfb on a display number of its own choosing (-displayfd), so that
parallel runs never collide."""

import os
import subprocess

from .checks import TestFailure, need


def start_xvfb(size=(1280, 1024), depth=24, auth_file=None, no_reset=False,
               preexec_fn=None):
    """Start Xvfb with one screen of size and depth, listening on no TCP
    port; with auth_file, only clients with a cookie from that file get in;
    with no_reset, the server keeps its state when its last client leaves.
    Returns (process, display name such as ':3')."""
    read_fd, write_fd = os.pipe()
    options = ["-nolisten", "tcp"]
    if auth_file:
        options += ["-auth", auth_file]
    if no_reset:
        options.append("-noreset")
    try:
        process = subprocess.Popen(
            [need("Xvfb"), "-displayfd", str(write_fd), *options, "-screen",
             "0", f"{size[0]}x{size[1]}x{depth}"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=preexec_fn)
    finally:
        os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    if not number:
        process.kill()
        process.wait()
        raise TestFailure("Xvfb did not start")
    return process, f":{number}"


def add_cookie(path, display, cookie):
    """Store an MIT-MAGIC-COOKIE-1 for the display in an authority file."""
    subprocess.run([need("xauth"), "-q", "-f", path, "add", display,
                    "MIT-MAGIC-COOKIE-1", cookie], check=True,
                   stderr=subprocess.DEVNULL)


def stop(processes, timeout=5.0):
    """End processes, last started first: SIGTERM, then SIGKILL."""
    for process in reversed(processes):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(timeout=timeout)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
