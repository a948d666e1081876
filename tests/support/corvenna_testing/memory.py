"""A process's memory as the kernel counts it."""

from .checks import TestFailure


def peak_mb(process):
    """The program's peak resident memory so far (the kernel's VmHWM), in MB."""
    with open(f"/proc/{process.pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    raise TestFailure("no VmHWM for the program")
