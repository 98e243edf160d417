"""Programs under pseudo-terminal consoles of their own, for the demo and the transfer
benchmark: start one, type at it, read what every console shows (a console that is not read
stops its program), wait for a pattern to show, and end it."""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import termios
import time


class Console:
    """One program with a new pseudo-terminal as its console; all it shows is kept in output.
    With echo, what it shows is also written to standard output as it comes. size, when given,
    is the console's (rows, columns)."""

    def __init__(self, argv, cwd, name=None, echo=False, size=None):
        self.name = name or os.path.basename(argv[0])
        self.echo = echo
        self.output = bytearray()
        self.seen = 0  # where the last wait_for's match ended
        self.ended = False
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                if size is not None:
                    fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", size[0], size[1], 0, 0))
                os.chdir(cwd)
                os.execv(argv[0], argv)
            finally:
                os._exit(127)

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def take(self):
        """Reads what the console shows now; marks the console ended when the program has
        ended and its terminal is gone."""
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        if not data:
            self.ended = True
        elif self.echo:
            sys.stdout.write(data.decode("latin-1"))
            sys.stdout.flush()
        self.output += data

    def close(self, grace=2.0):
        """Waits up to grace seconds for the program to end by itself (after its EXIT), reading
        its console meanwhile, then kills it."""
        exited = os.pidfd_open(self.pid)
        deadline = time.monotonic() + grace
        ready = []
        while exited not in ready:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([exited] + ([] if self.ended else [self.fd]), [], [],
                                        left)
            if self.fd in ready:
                self.take()
        if exited not in ready:
            os.kill(self.pid, signal.SIGKILL)
        os.close(exited)
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def pump(consoles, until, timeout):
    """Reads every console still open until until() holds; False at the timeout."""
    deadline = time.monotonic() + timeout
    while not until():
        left = deadline - time.monotonic()
        open_fds = [c.fd for c in consoles if not c.ended]
        if left <= 0 or not open_fds:
            return False
        ready, _, _ = select.select(open_fds, [], [], min(left, 0.5))
        for console in consoles:
            if console.fd in ready:
                console.take()
    return True


def wait_for(consoles, console, pattern, timeout=30, start=0):
    """Reads every console until the regular expression pattern (bytes) shows on console at or
    after start; returns the match. Fails at the timeout, or when console ends first."""
    expression = re.compile(pattern)
    found = None

    def seen():
        nonlocal found
        found = expression.search(console.output, start)
        return found is not None or console.ended

    pump(consoles, seen, timeout)
    if found is None:
        how = "ended" if console.ended else f"showed no {pattern!r} in {timeout} s"
        raise RuntimeError(f"{console.name} {how}; the last it showed:\n"
                           + console.output[-2000:].decode("latin-1"))
    console.seen = found.end()
    return found
