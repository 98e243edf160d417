#!/usr/bin/env python3
"""The transfer of `make demo`: two instances of mstarnel-generic, each with a pseudo-terminal of
its own as its console, on the two ends of a pty line, each starting with the MSTARNEL.INI of the
README's first steps. The first runs RECEIVE, the second SENDs a few files with a wildcard; the
sender's status screen is shown as it runs, the receiver's after it, and the files that arrived
are compared with those sent. Works with or without a terminal.

usage: demo_transfer.py PROGRAM
"""

import os
import random
import re
import shutil
import sys
import tempfile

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


def main():
    program = os.path.abspath(sys.argv[1])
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
        receiver = pty_console.Console([program, "--com1", "pty"], receiving, "receiver")
        stations.append(receiver)
        line = wait_for(stations, receiver, rb"COM1 is (/dev/pts/\d+)").group(1).decode()
        wait_for(stations, receiver, re.escape(PROMPT))
        print(f"Receiver: drive A: is {receiving}, COM1 is {line}")
        sender = pty_console.Console([program, "--com1", line, "--drive", "B=" + sending],
                                     sending_home, "sender", echo=True)
        stations.append(sender)
        print(f"Sender:   drive B: is {sending}, COM1 is the other end of {line}")
        print("Sender's screen:")
        wait_for(stations, sender, re.escape(PROMPT))
        receiver.type("receive\r")
        wait_for(stations, receiver, rb"In progress")
        sender.type("send b:*.*\r")
        result = wait_for(stations, sender, rb"Completed|Interrupted|Failed").group(0)
        wait_for(stations, sender, re.escape(PROMPT))
        wait_for(stations, receiver, rb"Completed|Interrupted|Failed")
        wait_for(stations, receiver, re.escape(PROMPT))
        print("\n\nReceiver's screen:")
        shown = receiver.output.decode("latin-1")
        print(shown[shown.find("receive"):])
        for station in stations:
            station.type("exit\r")
        print("\nThe files, sent and received:")
        same = True
        for name, contents in files.items():
            path = os.path.join(receiving, name)
            arrived = open(path, "rb").read() if os.path.exists(path) else None
            verdict = "identical" if arrived == contents else "DIFFERENT"
            same = same and arrived == contents
            print(f"  {name:<12} {len(contents):>6} bytes  {verdict}")
        print("Transfer " + result.decode() + ("; every file arrived identical." if same else "."))
        return 0 if same and result == b"Completed" else 1
    finally:
        for station in stations:
            station.close(grace=5)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
