#!/usr/bin/env python3
"""The transfer of `make demo`: the HP-150 build sends a few files to the generic build over a pty
line, each with a pseudo-terminal of its own as its console and the MSTARNEL.INI of the README's
first steps. The sender's full-screen transfer status is shown in the user's terminal (on its
alternate screen, which the program leaves when it ends); the receiver runs in the background,
and what its screen showed is kept in a file the demo names. The files that arrived are then
compared with those sent. Without a terminal, the sender's screen goes to a file too.

usage: demo_transfer.py BUILD_DIRECTORY
"""

import os
import random
import re
import shutil
import sys
import tempfile
import time

import pty_console

PROMPT = b"Tarnel-MS>"
LIMIT = 120  # seconds for any one wait
START_UP_FILE = b"set block-check-type 3\r\nset timer on\r\n"


def wait_for(stations, station, pattern):
    """The next match of pattern on station, after what was matched before."""
    return pty_console.wait_for(stations, station, pattern, LIMIT, station.seen)


def make_files(directory):
    rng = random.Random(1985)
    lines = "".join(f"Line {n}: the quick brown fox jumps over the lazy dog.\r\n"
                    for n in range(400))
    files = {
        "README.TXT": b"Sent by Tarnel-MS, the packet protocol of the MS-DOS era.\r\n",
        "LETTERS.TXT": lines.encode(),
        "RANDOM.BIN": rng.randbytes(20000),
        "EMPTY.DAT": b"",
    }
    for name, contents in files.items():
        with open(os.path.join(directory, name), "wb") as f:
            f.write(contents)
    return files


def terminal_size():
    """The user's terminal's (rows, columns), at least the 25 lines and 80 columns the status
    screen needs."""
    size = shutil.get_terminal_size((80, 25))
    return max(size.lines, 25), max(size.columns, 80)


def keep(console, path):
    with open(path, "wb") as f:
        f.write(console.output)


def compare(files, receiving):
    print("The files, sent and received:")
    same = True
    for name, contents in files.items():
        path = os.path.join(receiving, name)
        arrived = open(path, "rb").read() if os.path.exists(path) else None
        verdict = "identical" if arrived == contents else "DIFFERENT"
        same = same and arrived == contents
        print(f"  {name:<12} {len(contents):>6} bytes  {verdict}")
    return same


def main():
    build = os.path.abspath(sys.argv[1])
    receiving_program = os.path.join(build, "mstarnel-generic")
    sending_program = os.path.join(build, "mstarnel-hp150")
    receiver_log = os.path.join(build, "demo-receiver.txt")
    sender_log = os.path.join(build, "demo-sender.txt")
    on_terminal = sys.stdout.isatty()
    work = tempfile.mkdtemp(prefix="tarnel-demo-")
    sending_home = os.path.join(work, "sender")
    sending = os.path.join(work, "files")
    receiving = os.path.join(work, "receiver")
    for directory in (sending_home, sending, receiving):
        os.mkdir(directory)
    # The start-up file the README's first steps suggest, on both sides; the files to send on
    # a drive of their own, so the sender's start-up file is not among them.
    for directory in (sending_home, receiving):
        with open(os.path.join(directory, "MSTARNEL.INI"), "wb") as f:
            f.write(START_UP_FILE)
    files = make_files(sending)
    stations = []
    try:
        receiver = pty_console.Console([receiving_program, "--com1", "pty"], receiving,
                                       "receiver")
        stations.append(receiver)
        line = wait_for(stations, receiver, rb"COM1 is (/dev/pts/\d+)").group(1).decode()
        wait_for(stations, receiver, re.escape(PROMPT))
        print(f"Receiver: mstarnel-generic in the background, drive A: is {receiving},")
        print(f"          COM1 is {line}; its screen goes to {receiver_log}")
        print(f"Sender:   mstarnel-hp150, drive B: is {sending}, COM1 is the other end")
        if not on_terminal:
            print(f"          (no terminal here: its screen goes to {sender_log})")
        receiver.type("receive\r")
        wait_for(stations, receiver, rb"In progress")
        sender = pty_console.Console(
            [sending_program, "--com1", line, "--drive", "B=" + sending], sending_home,
            "sender", echo=on_terminal, size=terminal_size())
        stations.append(sender)
        wait_for(stations, sender, re.escape(PROMPT))
        sender.type("send b:*.*\r")
        result = wait_for(stations, sender, rb"Completed|Interrupted|Failed").group(0)
        wait_for(stations, sender, re.escape(PROMPT))
        wait_for(stations, receiver, rb"Completed|Interrupted|Failed")
        wait_for(stations, receiver, re.escape(PROMPT))
        if on_terminal:
            time.sleep(2)  # the finished status screen, a moment before the program leaves it
        for station in stations:
            station.type("exit\r")
            station.close(grace=5)
        stations.clear()
        keep(receiver, receiver_log)
        if not on_terminal:
            keep(sender, sender_log)
        print(f"\nThe receiver's screen is in {receiver_log}.")
        same = compare(files, receiving)
        print("Transfer " + result.decode() + ("; every file arrived identical." if same else "."))
        return 0 if same and result == b"Completed" else 1
    finally:
        for station in stations:
            station.close(grace=5)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
