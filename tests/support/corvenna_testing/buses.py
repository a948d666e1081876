"""A private D-Bus session bus and the accessibility bus on it, as a
desktop has them: Qt asks both at start-up, a screen reader talks over
them."""

import os
import subprocess
import time

from .checks import TestFailure, need

AT_SPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

# What makes Qt and GTK programs offer their accessible tree.
ACCESSIBILITY_ON = {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                    "NO_AT_BRIDGE": "0"}


def start_session_bus(env, socket_path):
    """dbus-daemon with the session configuration, listening on
    socket_path; returns (process, address)."""
    process = subprocess.Popen(
        [need("dbus-daemon"), "--session", "--nofork", "--print-address=1",
         f"--address=unix:path={socket_path}"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env)
    address = process.stdout.readline().strip()
    process.stdout.close()
    if not address:
        process.kill()
        process.wait()
        raise TestFailure("the session bus did not start")
    return process, address


def start_accessibility_bus(env, timeout=10.0):
    """The accessibility bus launcher on the session bus of env, once it
    answers for org.a11y.Bus; returns its process."""
    if not os.path.exists(AT_SPI_LAUNCHER):
        raise TestFailure("at-spi2-core is not installed")
    process = subprocess.Popen([AT_SPI_LAUNCHER, "--launch-immediately"],
                               env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + timeout
    while subprocess.run(
            [need("dbus-send"), "--session", "--print-reply",
             "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=env, capture_output=True,
            check=False).returncode != 0:
        if process.poll() is not None or time.monotonic() > deadline:
            process.kill()
            process.wait()
            raise TestFailure("the accessibility bus did not start")
        time.sleep(0.05)
    return process
