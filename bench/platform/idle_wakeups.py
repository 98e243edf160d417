#!/usr/bin/env python3
"""Idle wake-ups: how often each build of the program wakes up while it waits on a silent line
and an idle keyboard, at the prompt, in CONNECT, in RECEIVE and SERVER with the timer off, and
in RECEIVE with the timer on; and picocom on the same kind of silent line, for comparison.
A wake-up is a voluntary context switch (/proc/PID/status): each return from a sleep in
poll(2). Figures only: nothing here passes or fails.

usage: idle_wakeups.py BUILD_DIR [--seconds S]
"""

import argparse
import os
import shutil
import sys
import tempfile
import tty

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from pty_console import Console, pump  # noqa: E402

BUILDS = ["generic", "rainbow", "hp150"]
# (what is measured, what is typed to get there)
WAITS = [
    ("prompt", []),
    ("CONNECT", ["connect\r"]),
    ("RECEIVE, timer off", ["receive\r"]),
    ("SERVER, timer off", ["server\r"]),
    ("RECEIVE, timer on", ["set timer on\r", "receive\r"]),
]
SETTLE_SECONDS = 1.0


def drain(console, seconds):
    """Reads what the program shows for that long."""
    pump([console], lambda: False, seconds)


def running(console):
    """Whether the program still runs; it is not reaped, so that its console closes as usual."""
    with open(f"/proc/{console.pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()[0] != "Z"


def wakeups(console):
    with open(f"/proc/{console.pid}/status") as status:
        for line in status:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def silent_line():
    """A pty pair: the program opens the slave by name, the master is never written."""
    master, slave = os.openpty()
    tty.setraw(slave)
    return master, slave, os.ttyname(slave)


def rate(console, seconds):
    """Wake-ups per second; None when the program is not running to be measured."""
    if not running(console):
        return None
    before = wakeups(console)
    drain(console, seconds)
    return (wakeups(console) - before) / seconds if running(console) else None


def shown(figure):
    return f"{'ended':>10}" if figure is None else f"{figure:>10.1f}"


def measure_program(program, typed, seconds, directory):
    master, slave, name = silent_line()
    console = Console([program, "--com1", name], directory)
    try:
        drain(console, SETTLE_SECONDS)
        for keys in typed:
            console.type(keys)
            drain(console, SETTLE_SECONDS / 2)
        drain(console, SETTLE_SECONDS)
        return rate(console, seconds)
    finally:
        console.close(grace=0)
        os.close(master)
        os.close(slave)


def measure_picocom(seconds, directory):
    master, slave, name = silent_line()
    console = Console([shutil.which("picocom"), "--quiet", name], directory)
    try:
        drain(console, SETTLE_SECONDS * 2)
        return rate(console, seconds)
    finally:
        console.close(grace=0)
        os.close(master)
        os.close(slave)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--seconds", type=float, default=3.0)
    args = parser.parse_args()
    directory = tempfile.mkdtemp(prefix="idle-wakeups-")
    try:
        print(f"wake-ups per second while idle on a silent pty line ({args.seconds:g} s each)")
        print(f"{'wait':<22}" + "".join(f"{build:>10}" for build in BUILDS))
        for wait, typed in WAITS:
            figures = []
            for build in BUILDS:
                program = os.path.join(os.path.abspath(args.build), f"mstarnel-{build}")
                figures.append(measure_program(program, typed, args.seconds, directory))
            print(f"{wait:<22}" + "".join(shown(figure) for figure in figures))
        if shutil.which("picocom"):
            print(f"{'picocom, terminal':<22}" + shown(measure_picocom(args.seconds, directory)))
        else:
            print("picocom is not installed: apt-get install picocom")
    finally:
        shutil.rmtree(directory, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
