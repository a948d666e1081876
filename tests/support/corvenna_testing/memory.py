"""A process's memory as the kernel counts it."""

from .checks import TestFailure


def status_kb(pid, field):
    """A field of /proc/PID/status in kB, such as "VmHWM" or "VmRSS"."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    raise TestFailure(f"no {field} for process {pid}")


def peak_mb(process):
    """The program's peak resident memory so far (the kernel's VmHWM), in MB."""
    return status_kb(process.pid, "VmHWM") / 1024.0
