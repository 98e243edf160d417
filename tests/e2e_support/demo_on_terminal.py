#!/usr/bin/env python3
"""`make demo` as a user at a terminal meets it: the demo runs under a pseudo-terminal; the
sender's status screen is drawn on the alternate screen, which is left before the table of the
files compared, and the receiver's screen is in the file the demo names.

usage: demo_on_terminal.py DEMO_SCRIPT BUILD_DIRECTORY
"""

import os
import pty
import re
import select
import sys

LIMIT = 300  # seconds without output before the demo counts as stuck


def main():
    pid, fd = pty.fork()
    if pid == 0:
        os.execv(sys.argv[1], sys.argv[1:3])
    shown = bytearray()
    while True:
        ready, _, _ = select.select([fd], [], [], LIMIT)
        if not ready:
            print("the demo showed nothing for", LIMIT, "s")
            return 1
        try:
            data = os.read(fd, 65536)
        except OSError:
            data = b""
        if not data:
            break
        shown += data
    _, status = os.waitpid(pid, 0)
    print(shown.decode("latin-1"))
    entered = shown.find(b"\x1b[?1049h")
    left = shown.rfind(b"\x1b[?1049l")
    table = shown.find(b"The files, sent and received:")
    log = re.search(rb"The receiver's screen is in (\S+)\.", shown)
    checks = {
        "the demo ended with status 0": os.waitstatus_to_exitcode(status) == 0,
        "the status screen on the alternate screen": 0 <= entered < shown.find(b"KBytes"),
        "the alternate screen left before the table": 0 <= entered < left < table,
        "every file identical": b"every file arrived identical" in shown,
        "the receiver's screen in its file": log is not None
        and b"Receiving: In progress" in open(log.group(1), "rb").read(),
    }
    for what, held in checks.items():
        if not held:
            print("FAILED:", what)
    return 0 if all(checks.values()) else 1


if __name__ == "__main__":
    sys.exit(main())
