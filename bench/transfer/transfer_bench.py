#!/usr/bin/env python3
"""Transfer benchmark: two instances of mstarnel-generic, each under its own pseudo-terminal
console, move 8 MiB of random binary data and 8 MiB of text over a pty pair (one opens a new
pty, the other its far end); lrzsz (XMODEM-128 with sx/rx, ZMODEM with sz/rz) moves the same
files between two ptys joined as by a null-modem cable, for comparison. Then the program
through the paced fault relay at 9600 and 115200 baud, against the stop-and-wait bound for the
characters it put on the line, and the CPU an idle packet wait takes. Figures only: nothing
here passes or fails on a time.

usage: transfer_bench.py BUILD_DIR [--size BYTES] [--paced-sizes N9600,N115200]
                         [--skip-lrzsz] [--skip-paced]
"""

import argparse
import os
import pty
import random
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty

TICKS = os.sysconf("SC_CLK_TCK")
MIB = 1024 * 1024


class Console:
    """A program with a new pseudo-terminal as its console; its output is kept."""

    def __init__(self, argv, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            try:
                os.chdir(cwd)
                os.execv(argv[0], argv)
            finally:
                os._exit(127)
        self.output = bytearray()
        self.status = None

    def type(self, keys):
        os.write(self.fd, keys.encode())

    def cpu_seconds(self):
        """User and system time so far, from /proc."""
        with open(f"/proc/{self.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / TICKS

    def close(self, grace=2.0):
        """Waits a moment for the program to end by itself, then kills it."""
        deadline = time.monotonic() + grace
        while self.status is None and time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
            else:
                pump([self], lambda: False, 0.05)
        if self.status is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            _, self.status = os.waitpid(self.pid, 0)
        os.close(self.fd)


def pump(consoles, until, timeout):
    """Reads every console until until() holds; False at the timeout."""
    deadline = time.monotonic() + timeout
    while not until():
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([c.fd for c in consoles], [], [], min(left, 0.5))
        for console in consoles:
            if console.fd in ready:
                try:
                    data = os.read(console.fd, 65536)
                except OSError:
                    data = b""
                console.output += data
    return True


def expect(consoles, console, text, timeout=30, start=0):
    found = pump(consoles, lambda: text.encode() in console.output[start:], timeout)
    if not found:
        raise RuntimeError(f"timed out waiting for {text!r}; last output: "
                           f"{bytes(console.output[-300:])!r}")


def make_files(directory, size):
    rng = random.Random(2718)
    binary = rng.randbytes(size)
    words = ("the quick brown fox jumps over lazy dog packet line file record data "
             "send receive block check sequence number host terminal modem").split()
    lines = []
    length = 0
    while length < size:
        line = " ".join(rng.choice(words) for _ in range(rng.randint(3, 14))) + "\r\n"
        lines.append(line)
        length += len(line)
    text = "".join(lines).encode()[:size]
    with open(os.path.join(directory, "RANDOM.BIN"), "wb") as f:
        f.write(binary)
    with open(os.path.join(directory, "TEXT.TXT"), "wb") as f:
        f.write(text)
    return {"RANDOM.BIN": "binary", "TEXT.TXT": "text"}


def same_file(a, b):
    with open(a, "rb") as x, open(b, "rb") as y:
        return x.read() == y.read()


def ours(program, source, name, line_for_receiver=None, line_for_sender=None, timeout=600):
    """One SEND/RECEIVE between two instances. Returns (seconds, cpu sender, cpu receiver)."""
    target = tempfile.mkdtemp(prefix="bench-recv-")
    receiver = Console([program, "--com1", line_for_receiver or "pty"], target)
    sender = None
    try:
        consoles = [receiver]
        expect(consoles, receiver, "Tarnel-MS>")
        if line_for_sender is None:
            expect(consoles, receiver, "COM1 is /dev/pts/")
            line_for_sender = re.search(rb"COM1 is (/dev/pts/\d+)", receiver.output).group(1).decode()
        sender = Console([program, "--com1", line_for_sender], source)
        consoles = [receiver, sender]
        expect(consoles, sender, "Tarnel-MS>")
        receiver.type("receive\r")
        expect(consoles, receiver, "Receiving")
        receiver_before = receiver.cpu_seconds()
        sender_before = sender.cpu_seconds()
        mark = len(sender.output)
        start = time.monotonic()
        sender.type(f"send {name}\r")
        expect(consoles, sender, "Completed", timeout, mark)
        expect(consoles, receiver, "Completed", 30)
        elapsed = time.monotonic() - start
        cpu = (sender.cpu_seconds() - sender_before, receiver.cpu_seconds() - receiver_before)
        if not same_file(os.path.join(source, name), os.path.join(target, name)):
            raise RuntimeError(f"{name} arrived different")
        for console in consoles:
            console.type("exit\r")
        return elapsed, cpu[0], cpu[1]
    finally:
        receiver.close()
        if sender is not None:
            sender.close()
        shutil.rmtree(target, ignore_errors=True)


def idle_cpu_fraction(program, seconds=3.0):
    """CPU share of a RECEIVE that waits on a silent line."""
    target = tempfile.mkdtemp(prefix="bench-idle-")
    receiver = Console([program, "--com1", "pty"], target)
    try:
        consoles = [receiver]
        expect(consoles, receiver, "Tarnel-MS>")
        receiver.type("receive\r")
        expect(consoles, receiver, "Receiving")
        before = receiver.cpu_seconds()
        pump(consoles, lambda: False, seconds)
        used = receiver.cpu_seconds() - before
        receiver.type("\x03")
        return used / seconds
    finally:
        receiver.close()
        shutil.rmtree(target, ignore_errors=True)


def lrzsz(sender_argv, receiver_argv, source, name, timeout=900):
    """The two lrzsz programs on two pseudo-terminals whose masters this process joins, as a
    null-modem cable joins two serial ports: each program has a terminal of its own. (On the
    two ends of one pty pair both set the modes of the one pair, and an input flush of one side
    discards what the other has just sent: XMODEM then crawls from time-out to time-out.)
    The time runs from the first byte of the file written to its last: on these lines the
    programs' opening call and closing handshake sometimes wait for a time-out of their own,
    which says nothing of how fast they move data. Returns (seconds, cpu sender, cpu
    receiver); XMODEM's padding of the last block is allowed."""
    target = tempfile.mkdtemp(prefix="bench-lrzsz-")
    arriving = os.path.join(target, name)
    size = os.path.getsize(os.path.join(source, name))
    masters, slaves = [], []
    for _ in range(2):
        master, slave = pty.openpty()
        tty.setraw(slave)
        masters.append(master)
        slaves.append(slave)
    processes = []
    try:
        receiver = subprocess.Popen(receiver_argv, cwd=target, stdin=slaves[0],
                                    stdout=slaves[0], stderr=subprocess.DEVNULL)
        sender = subprocess.Popen(sender_argv, cwd=source, stdin=slaves[1], stdout=slaves[1],
                                  stderr=subprocess.DEVNULL)
        processes = [sender, receiver]
        for fd in slaves:
            os.close(fd)
        slaves = []
        usage = {}
        first = last = None
        deadline = time.monotonic() + timeout
        while len(usage) < 2:
            ready, _, _ = select.select(masters, [], [], 0.01)
            for fd in ready:
                try:
                    data = os.read(fd, 65536)
                except OSError:
                    continue
                other = masters[1] if fd == masters[0] else masters[0]
                while data:
                    data = data[os.write(other, data):]
            if last is None:
                written = os.path.getsize(arriving) if os.path.exists(arriving) else 0
                now = time.monotonic()
                if first is None and written > 0:
                    first = now
                if written >= size:
                    last = now
                    deadline = min(deadline, now + 15)  # for the closing handshake
            for process in processes:
                if process.pid not in usage:
                    pid, _, rusage = os.wait4(process.pid, os.WNOHANG)
                    if pid:
                        usage[pid] = rusage.ru_utime + rusage.ru_stime
            if time.monotonic() > deadline:
                if last is None:
                    raise RuntimeError(f"{sender_argv[0]} timed out")
                for process in processes:
                    if process.pid not in usage:
                        process.kill()
                        _, _, rusage = os.wait4(process.pid, 0)
                        usage[process.pid] = rusage.ru_utime + rusage.ru_stime
        with open(os.path.join(source, name), "rb") as sent, open(arriving, "rb") as got:
            original, received = sent.read(), got.read()
        padding = received[len(original):]
        if not received.startswith(original) or padding.strip(b"\x1a") or len(padding) >= 128:
            raise RuntimeError(f"{sender_argv[0]}: {name} arrived different")
        return max(last - (first or last), 1e-3), usage[sender.pid], usage[receiver.pid]
    finally:
        for process in processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        for fd in masters + slaves:
            os.close(fd)
        shutil.rmtree(target, ignore_errors=True)


class Relay:
    def __init__(self, relay, baud):
        pacing = ["--baud", str(baud)] if baud else []
        self.process = subprocess.Popen([relay] + pacing, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.a = self.process.stdout.readline().split()[-1]
        self.b = self.process.stdout.readline().split()[-1]

    def stop(self):
        """Ends the relay; the characters it carried in each direction."""
        self.process.send_signal(signal.SIGTERM)
        _, errors = self.process.communicate(timeout=30)
        return [int(n) for n in re.findall(r"(\d+) in,", errors)]


def paced(program, relay, source, name, baud):
    line = Relay(relay, baud)
    try:
        elapsed, _, _ = ours(program, source, name, line.a, line.b, timeout=3600)
    finally:
        carried = line.stop()
    size = os.path.getsize(os.path.join(source, name))
    cps = baud / 10
    efficiency = size / (elapsed * cps)
    bound = size / sum(carried) if carried else float("nan")
    return size, elapsed, efficiency, bound, carried


def measure_floors(floor_program):
    """The bare pty round trips, by their kind of wait: {label: (us, cpu us a side)}."""
    if not os.path.exists(floor_program):
        return {}
    # A stop-and-wait protocol makes one such round trip per packet; XMODEM one per 128 bytes.
    print("The floor: a bare round trip over a pty pair, nothing else done:")
    output = subprocess.run([floor_program, "50000"], capture_output=True, text=True,
                            check=True).stdout
    floors = {}
    for line in output.splitlines():
        print("  " + line)
        found = re.match(r"(.*?): .*?([\d.]+) us each; CPU per round trip ([\d.]+) us .*?"
                         r"([\d.]+) us", line)
        if found:
            floors[found.group(1)] = (float(found.group(2)),
                                      max(float(found.group(3)), float(found.group(4))))
    return floors


def packets_needed(data, data_field=91):
    """About how many full packets the encoder makes of data: a control character (with or
    without its eighth bit), DEL and the prefixes "#" and "~" take two characters."""
    doubled = [v for v in range(256) if (v & 0x7F) < 32 or (v & 0x7F) in (127, 35, 126)]
    characters = len(data) + sum(data.count(bytes([v])) for v in doubled)
    return characters / (data_field - 0.5)


def print_ceilings(floors, source, kinds, reference_rate, reference_cpu):
    """What the floor allows at one bare round trip per packet, next to what the targets ask."""
    if not floors:
        return
    print(f"At one bare round trip per packet and no work of its own, a stop-and-wait transfer "
          f"could reach at most (targets: >= {4 * reference_rate:.2f} MiB/s, <= "
          f"{0.5 * reference_cpu:.3f} CPU s/MiB a side):")
    for name, kind in kinds.items():
        with open(os.path.join(source, name), "rb") as f:
            data = f.read()
        packets = packets_needed(data)
        mib = len(data) / MIB
        for label, (round_trip_us, cpu_us) in floors.items():
            print(f"  {kind:<7} ({packets / mib:,.0f} packets/MiB), {label}: "
                  f"{mib / (packets * round_trip_us / 1e6):5.2f} MiB/s, "
                  f"{packets * cpu_us / 1e6 / mib:6.3f} CPU s/MiB a side")


def figures(label, seconds, cpu_sender, cpu_receiver, size):
    mib = size / MIB
    return (f"  {label:<24} {seconds:8.2f} s {mib / seconds:8.2f} MiB/s   CPU s/MiB "
            f"sender {cpu_sender / mib:6.3f}  receiver {cpu_receiver / mib:6.3f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--size", type=int, default=8 * MIB)
    parser.add_argument("--paced-sizes", default="24576,262144")
    parser.add_argument("--skip-lrzsz", action="store_true")
    parser.add_argument("--skip-paced", action="store_true")
    options = parser.parse_args()

    if not options.skip_lrzsz and shutil.which("sx") is None:
        print("lrzsz is not installed (apt-get install lrzsz): no comparison with it")
        options.skip_lrzsz = True
    program = os.path.join(os.path.abspath(options.build), "mstarnel-generic")
    relay = os.path.join(os.path.abspath(options.build), "fault_relay")
    source = tempfile.mkdtemp(prefix="bench-send-")
    try:
        kinds = make_files(source, options.size)
        floors = measure_floors(os.path.join(os.path.abspath(options.build), "pty_round_trip"))
        print(f"Over a pty pair, {options.size / MIB:.1f} MiB each:")
        results = {}
        for name, kind in kinds.items():
            seconds, cpu_s, cpu_r = ours(program, source, name)
            results[("ours", kind)] = (seconds, cpu_s, cpu_r)
            print(figures(f"Tarnel-MS {kind}", seconds, cpu_s, cpu_r, options.size), flush=True)
            if options.skip_lrzsz:
                continue
            for label, send, receive in (("XMODEM-128 (sx/rx)", ["sx", "-q", name],
                                          ["rx", "-q", "-c", name]),
                                         ("ZMODEM (sz/rz)", ["sz", "-q", name], ["rz", "-q", "-y"])):
                seconds, cpu_s, cpu_r = lrzsz(send, receive, source, name)
                results[(label, kind)] = (seconds, cpu_s, cpu_r)
                print(figures(f"{label} {kind}", seconds, cpu_s, cpu_r, options.size), flush=True)
        # XMODEM's figures here vary from run to run with its own time-outs; the reference
        # measured for it once on this kind of machine: 8 MiB in about 15 s, about 1.9 CPU
        # seconds a side.
        reference_rate, reference_cpu = 8 / 15, 1.9 / 8
        print("Against the XMODEM-128 reference of 15 s and 1.9 CPU s a side for 8 MiB "
              "(targets: throughput >= 4x, CPU per MiB <= 0.5x):")
        for kind in ("binary", "text"):
            ours_s, ours_cs, ours_cr = results[("ours", kind)]
            mib = options.size / MIB
            print(f"  {kind:<7} throughput {mib / ours_s / reference_rate:5.2f}x   CPU sender "
                  f"{ours_cs / mib / reference_cpu:5.2f}x  receiver "
                  f"{ours_cr / mib / reference_cpu:5.2f}x")
        print_ceilings(floors, source, kinds, reference_rate, reference_cpu)
        if not options.skip_lrzsz:
            print("Against XMODEM-128 in this run (targets: throughput >= 4x, CPU per MiB <= "
                  "0.5x):")
            for kind in ("binary", "text"):
                ours_s, ours_cs, ours_cr = results[("ours", kind)]
                x_s, x_cs, x_cr = results[("XMODEM-128 (sx/rx)", kind)]
                print(f"  {kind:<7} throughput {x_s / ours_s:5.2f}x   CPU sender "
                      f"{ours_cs / x_cs:5.2f}x  receiver {ours_cr / x_cr:5.2f}x")
        if not options.skip_paced:
            print("Through the paced relay (target: >= 97% of the stop-and-wait bound):")
            sizes = [int(n) for n in options.paced_sizes.split(",")]
            for baud, size in zip((9600, 115200), sizes):
                paced_dir = tempfile.mkdtemp(prefix="bench-paced-")
                try:
                    with open(os.path.join(source, "RANDOM.BIN"), "rb") as f:
                        data = f.read(size)
                    with open(os.path.join(paced_dir, "PACED.BIN"), "wb") as f:
                        f.write(data)
                    size, elapsed, efficiency, bound, carried = paced(program, relay, paced_dir,
                                                                      "PACED.BIN", baud)
                finally:
                    shutil.rmtree(paced_dir, ignore_errors=True)
                print(f"  {baud:>6} baud: {size} bytes in {elapsed:.2f} s, line characters "
                      f"{'+'.join(map(str, carried))}; efficiency {efficiency * 100:.1f}% of "
                      f"the line, bound {bound * 100:.1f}%, {efficiency / bound * 100:.1f}% "
                      f"of the bound", flush=True)
        fraction = idle_cpu_fraction(program)
        print(f"Idle packet wait: {fraction * 100:.2f}% of a core (target < 2%)")
    finally:
        shutil.rmtree(source, ignore_errors=True)


if __name__ == "__main__":
    main()
