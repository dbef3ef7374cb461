#!/usr/bin/env python3
"""Start-up of the quorin program: time from process start to the page's first bridge call,
the resident memory right after it (the program alone, and with its WebKit helper processes),
and the time quit takes with the page-hide handshake. Run it under a display:

    xvfb-run -a dbus-run-session -- python3 bench/first_bridge_call.py build/app/quorin [runs]

Each run starts with an empty custom data folder. Figures are printed as median, min and max.
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, queue = [], [pid]
    while queue:
        for child in children.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def one_run(program):
    with tempfile.TemporaryDirectory(prefix="quorin-bench-") as data:
        env = dict(os.environ, QUORIN_USER_DATA=data, G_MESSAGES_DEBUG="all", WEBKIT_DISABLE_COMPOSITING_MODE="1")
        started = time.monotonic()
        # GLib writes informational log lines to standard output.
        process = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        first_call = None
        for line in process.stdout:
            if "com.quorin.bridge" in line and "call " in line and " answered " in line:
                first_call = time.monotonic() - started
                break
        if first_call is None:
            process.wait()
            raise SystemExit("the page never called the host")
        # Keep the pipe empty so that logging never blocks the program.
        threading.Thread(target=process.stdout.read, daemon=True).start()
        own = rss_kib(process.pid)
        total = own + sum(rss_kib(child) for child in descendants(process.pid))
        # Quit once the page has finished loading, so that it hears the page-hide event.
        time.sleep(1.0)
        asked = time.monotonic()
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=30)
        return first_call, own, total, time.monotonic() - asked


def summary(name, values, unit):
    print(f"{name}: median {statistics.median(values):.{2 if unit == 's' else 0}f} {unit} "
          f"(min {min(values):.{2 if unit == 's' else 0}f}, max {max(values):.{2 if unit == 's' else 0}f}, "
          f"{len(values)} runs)")


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/app/quorin"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    one_run(program)  # warm-up: caches, fonts
    results = [one_run(program) for _ in range(runs)]
    summary("start to first bridge call", [r[0] for r in results], "s")
    summary("resident memory of quorin", [r[1] / 1024 for r in results], "MiB")
    summary("resident memory with WebKit processes", [r[2] / 1024 for r in results], "MiB")
    summary("quit with the page-hide handshake", [r[3] for r in results], "s")


if __name__ == "__main__":
    main()
