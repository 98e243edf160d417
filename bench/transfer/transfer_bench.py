#!/usr/bin/env python3
"""Transfer benchmark. Every transfer is measured against a bare exchange of the same packets
on the same kind of line, taken right before and right after it:

1. Over a pty pair (one program opens a new pty, the other its far end): SEND/RECEIVE of
   random binary data and of text, per packet, against a bare round trip over a new pty pair
   (pty_round_trip, both sides waiting in poll(2) on the line and a keyboard, as ours do).
2. Over a relayed line (two ptys joined by fault_relay, as a null-modem cable joins two
   serial ports): ours, XMODEM-128 (sx/rx) and ZMODEM (sz/rz) on the same kind of line, each
   per round trip against the bare round trip through a relay of its own. lrzsz needs this
   line: the two programs on the two ends of one pty pair set the modes of the one pair.
   The relay counts the packets on the line, and section 1 takes its counts.
3. Through the paced relay at 9600, 38400 and 115200 baud: our efficiency (file bytes over
   what the line could carry in the time) against a bare exchange of the same number of
   round trips carrying the same characters through the same relay, and the share of the
   stop-and-wait bound (file bytes over the characters on the line).
4. The CPU of an idle packet wait (RECEIVE on a silent line), from /proc/PID/schedstat.

A pair whose floor moved more than 10% between before and after is discarded and the
transfer measured again. The targets are printed with the medians of the runs. Figures only:
nothing here passes or fails on a time.

usage: transfer_bench.py BUILD_DIR [--size BYTES] [--runs N] [--idle-seconds S]
                         [--paced-seconds S] [--skip-lrzsz] [--skip-paced] [--quick]
"""

import argparse
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from pty_console import Console, pump, wait_for  # noqa: E402

MIB = 1024 * 1024
FLOOR_STEADY = 0.10  # how far the floor may move between before and after
ATTEMPTS = 4  # transfers tried for a steady pair before the last is kept anyway
XMODEM_BLOCK = 128
XMODEM_ROUND_TRIP = (133, 1)  # a block with its header and check; its acknowledgement


def cpu_seconds(pid):
    """CPU time of a process so far: the first field of its schedstat, in nanoseconds."""
    with open(f"/proc/{pid}/schedstat") as stat:
        return int(stat.read().split()[0]) / 1e9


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


class Relay:
    """fault_relay joining two new ptys, paced at baud or not at all."""

    def __init__(self, relay, baud=0):
        pacing = ["--baud", str(baud)] if baud else []
        self.process = subprocess.Popen([relay] + pacing, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.a = self.process.stdout.readline().split()[-1]
        self.b = self.process.stdout.readline().split()[-1]

    def stop(self):
        """Ends the relay: {"a-to-b": (characters, packet marks), "b-to-a": ...}."""
        self.process.send_signal(signal.SIGTERM)
        _, errors = self.process.communicate(timeout=30)
        return {direction: (int(characters), int(marks)) for direction, characters, marks in
                re.findall(r"(\S+): (\d+) in,.* (\d+) marks", errors)}


class Figures:
    """One transfer: its time and CPU a side, and the floor around it."""

    def __init__(self, seconds, cpu_sender, cpu_receiver):
        self.seconds, self.cpu = seconds, (cpu_sender, cpu_receiver)
        self.floor = None  # (us a round trip, (cpu us sending, cpu us answering))
        self.carried = None  # the relay's counts, when it went through one


def ours(program, source, name, line_for_receiver=None, line_for_sender=None, timeout=3600):
    """One SEND/RECEIVE between two instances, timed from the SEND command to its end."""
    target = tempfile.mkdtemp(prefix="bench-recv-")
    receiver = Console([program, "--com1", line_for_receiver or "pty"], target)
    sender = None
    try:
        consoles = [receiver]
        wait_for(consoles, receiver, b"Tarnel-MS>")
        if line_for_sender is None:
            line_for_sender = wait_for(consoles, receiver,
                                       rb"COM1 is (/dev/pts/\d+)").group(1).decode()
        sender = Console([program, "--com1", line_for_sender], source)
        consoles = [receiver, sender]
        wait_for(consoles, sender, b"Tarnel-MS>")
        receiver.type("receive\r")
        wait_for(consoles, receiver, b"Receiving")
        receiver_before = cpu_seconds(receiver.pid)
        sender_before = cpu_seconds(sender.pid)
        mark = len(sender.output)
        start = time.monotonic()
        sender.type(f"send {name}\r")
        wait_for(consoles, sender, b"Completed", timeout, mark)
        wait_for(consoles, receiver, b"Completed", 30)
        elapsed = time.monotonic() - start
        figures = Figures(elapsed, cpu_seconds(sender.pid) - sender_before,
                          cpu_seconds(receiver.pid) - receiver_before)
        if not same_file(os.path.join(source, name), os.path.join(target, name)):
            raise RuntimeError(f"{name} arrived different")
        for console in consoles:
            console.type("exit\r")
        return figures
    finally:
        receiver.close()
        if sender is not None:
            sender.close()
        shutil.rmtree(target, ignore_errors=True)


def ours_relayed(program, relay_program, source, name, baud=0):
    relay = Relay(relay_program, baud)
    try:
        figures = ours(program, source, name, relay.a, relay.b)
    finally:
        carried = relay.stop()
    # The receiver is on A: the sender's packets go from B to A.
    figures.carried = {"sent": carried["b-to-a"], "answered": carried["a-to-b"]}
    return figures


def lrzsz(relay_program, sender_argv, receiver_argv, source, name, timeout=900):
    """The two lrzsz programs on the two ends of an unpaced relay. The time runs from the
    first byte of the file written to its last: on these lines the programs' opening call
    and closing handshake sometimes wait for a time-out of their own, which says nothing of
    how fast they move data. XMODEM's padding of the last block is allowed."""
    target = tempfile.mkdtemp(prefix="bench-lrzsz-")
    arriving = os.path.join(target, name)
    size = os.path.getsize(os.path.join(source, name))
    relay = Relay(relay_program)
    processes = []
    try:
        with open(relay.a, "r+b", buffering=0) as a, open(relay.b, "r+b", buffering=0) as b:
            receiver = subprocess.Popen(receiver_argv, cwd=target, stdin=a, stdout=a,
                                        stderr=subprocess.DEVNULL)
            sender = subprocess.Popen(sender_argv, cwd=source, stdin=b, stdout=b,
                                      stderr=subprocess.DEVNULL)
        processes = [sender, receiver]
        usage = {}
        first = last = None
        deadline = time.monotonic() + timeout
        while len(usage) < 2:
            time.sleep(0.002)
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
        return Figures(max(last - (first or last), 1e-3), usage[sender.pid],
                       usage[receiver.pid])
    finally:
        for process in processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        relay.stop()
        shutil.rmtree(target, ignore_errors=True)


def bare_exchange(floor_program, round_trips, sent, answered, lines=None):
    """A bare stop-and-wait exchange: (us a round trip, (cpu us sending, cpu us answering))."""
    argv = [floor_program, "--round-trips", str(round_trips), "--characters",
            f"{sent},{answered}", "--wait", "poll"]
    if lines:
        argv += ["--lines", ",".join(lines)]
    output = subprocess.run(argv, capture_output=True, text=True, check=True).stdout
    found = re.search(r"([\d.]+) us each; CPU per round trip ([\d.]+) us .*?([\d.]+) us", output)
    return float(found.group(1)), (float(found.group(2)), float(found.group(3)))


class Floor:
    """The bare round trip beside a transfer, over a new pty pair or through a relay."""

    def __init__(self, floor_program, relay_program, round_trips):
        self.floor_program, self.relay_program = floor_program, relay_program
        self.round_trips = round_trips

    def measure(self, per_trip, relayed):
        trips = self.round_trips
        sent, answered = (round(trips * per_trip[0]), round(trips * per_trip[1]))
        if not relayed:
            return bare_exchange(self.floor_program, trips, sent, answered)
        relay = Relay(self.relay_program)
        try:
            return bare_exchange(self.floor_program, trips, sent, answered, (relay.a, relay.b))
        finally:
            relay.stop()

    def around(self, transfer, per_trip, relayed=False):
        """The transfer between two floors that agree within FLOOR_STEADY; its floor is
        their mean."""
        for attempt in range(ATTEMPTS):
            before = self.measure(per_trip, relayed)
            figures = transfer()
            after = self.measure(per_trip, relayed)
            moved = abs(after[0] - before[0]) / before[0]
            if moved <= FLOOR_STEADY or attempt == ATTEMPTS - 1:
                break
            print(f"    (floor moved {moved * 100:.0f}%, {before[0]:.1f} -> {after[0]:.1f} us: "
                  f"measured again)", flush=True)
        figures.floor = ((before[0] + after[0]) / 2,
                         tuple((b + a) / 2 for b, a in zip(before[1], after[1])))
        if moved > FLOOR_STEADY:
            print(f"    (floor still moved {moved * 100:.0f}%: kept)")
        return figures


def against_floor(value, floor):
    return f"{value:7.2f} us = floor {floor:6.2f} {value - floor:+6.2f} us ({value / floor:4.2f}x)"


class PerTrip:
    """A transfer's figures per round trip (packet or block) next to its floor's."""

    def __init__(self, figures, trips):
        self.time = figures.seconds / trips * 1e6
        self.cpu = tuple(c / trips * 1e6 for c in figures.cpu)
        self.floor_time, self.floor_cpu = figures.floor

    @staticmethod
    def median(runs):
        middle = PerTrip.__new__(PerTrip)
        middle.time = statistics.median(r.time for r in runs)
        middle.cpu = tuple(statistics.median(r.cpu[i] for r in runs) for i in range(2))
        middle.floor_time = statistics.median(r.floor_time for r in runs)
        middle.floor_cpu = tuple(statistics.median(r.floor_cpu[i] for r in runs)
                                 for i in range(2))
        return middle

    def lines(self, indent="    "):
        return [f"{indent}time  {against_floor(self.time, self.floor_time)}",
                f"{indent}CPU sender   {against_floor(self.cpu[0], self.floor_cpu[0])}",
                f"{indent}CPU receiver {against_floor(self.cpu[1], self.floor_cpu[1])}"]


def met(ok):
    return "met" if ok else "NOT MET"


def relayed_section(options, files, floor):
    """Ours, XMODEM and ZMODEM through the unpaced relay; returns the packets per file."""
    packets, per_packet = {}, {}
    print(f"\nOver a relayed line (two ptys joined by fault_relay), {options.size / MIB:.1f} MiB "
          f"each, {options.runs} runs, per round trip against a bare round trip of the same "
          f"characters through a relay of its own:", flush=True)
    for name, kind in files.items():
        # A first transfer counts the packets, so that the floor carries as many characters a
        # round trip as the transfers do.
        counting = ours_relayed(options.program, options.relay, options.source, name)
        trips = counting.carried["sent"][1]
        per_trip = (counting.carried["sent"][0] / trips, counting.carried["answered"][0] / trips)
        packets[name] = (trips, per_trip)
        runs = []
        for _ in range(options.runs):
            figures = floor.around(lambda: ours_relayed(options.program, options.relay,
                                                        options.source, name), per_trip, True)
            runs.append(PerTrip(figures, figures.carried["sent"][1]))
        per_packet[kind] = PerTrip.median(runs)
        print(f"  Tarnel-MS {kind}: {packets[name][0]} packets of {packets[name][1][0]:.1f} and "
              f"{packets[name][1][1]:.1f} characters, "
              f"{options.size / MIB / (per_packet[kind].time * packets[name][0] / 1e6):.2f} MiB/s")
        print("\n".join(per_packet[kind].lines()), flush=True)
        if options.skip_lrzsz:
            continue
        blocks = -(-options.size // XMODEM_BLOCK)
        xmodem = [PerTrip(floor.around(lambda: lrzsz(options.relay, ["sx", "-q", name],
                                                     ["rx", "-q", "-c", name],
                                                     options.source, name),
                                       XMODEM_ROUND_TRIP, True), blocks)
                  for _ in range(options.runs)]
        x = PerTrip.median(xmodem)
        print(f"  XMODEM-128 (sx/rx) {kind}: {blocks} blocks, "
              f"{options.size / MIB / (x.time * blocks / 1e6):.2f} MiB/s")
        print("\n".join(x.lines()), flush=True)
        zmodem = [lrzsz(options.relay, ["sz", "-q", name], ["rz", "-q", "-y"], options.source,
                        name) for _ in range(options.runs)]
        z_seconds = statistics.median(z.seconds for z in zmodem)
        z_cpu = [statistics.median(z.cpu[i] for z in zmodem) / (options.size / MIB)
                 for i in range(2)]
        print(f"  ZMODEM (sz/rz) {kind} (streams, no round trip a block): "
              f"{options.size / MIB / z_seconds:.2f} MiB/s, CPU s/MiB sender {z_cpu[0]:.3f} "
              f"receiver {z_cpu[1]:.3f}")
        ours_time = per_packet[kind].time * packets[name][0]
        print(f"  ours against XMODEM-128 on this line: throughput {x.time * blocks / ours_time:.2f}x"
              f" (at equal cost a round trip at most {blocks / packets[name][0]:.2f}x: "
              f"{blocks} blocks, {packets[name][0]} packets)", flush=True)
    return packets


def direct_section(options, files, packets, floor):
    print(f"\nOver a pty pair, {options.size / MIB:.1f} MiB each, {options.runs} runs, per packet "
          f"(packets counted on the relayed line) against a bare round trip of the same "
          f"characters over a new pty pair:", flush=True)
    results = {}
    for name, kind in files.items():
        trips, per_trip = packets[name]
        runs = [PerTrip(floor.around(lambda: ours(options.program, options.source, name),
                                     per_trip), trips) for _ in range(options.runs)]
        for i, run in enumerate(runs):
            print(f"    run {i + 1}: {run.time:.2f} us a packet (floor {run.floor_time:.2f}), "
                  f"CPU {run.cpu[0]:.2f} and {run.cpu[1]:.2f} us "
                  f"(floor {run.floor_cpu[0]:.2f} and {run.floor_cpu[1]:.2f})")
        results[kind] = PerTrip.median(runs)
        print(f"  Tarnel-MS {kind}: {trips} packets, medians:")
        print("\n".join(results[kind].lines()), flush=True)
    return results


def paced_section(options, floor_program):
    print(f"\nThrough the paced relay, {options.runs} runs: efficiency (file bytes over what "
          f"the line carries in the time) against a bare exchange of as many round trips and "
          f"characters through a relay of the same speed:", flush=True)
    results = {}
    with open(os.path.join(options.source, "RANDOM.BIN"), "rb") as f:
        data = f.read()
    for baud in (9600, 38400, 115200):
        cps = baud / 10
        size = min(len(data), int(cps * options.paced_seconds * 0.8))
        paced_dir = tempfile.mkdtemp(prefix="bench-paced-")
        runs = []
        try:
            with open(os.path.join(paced_dir, "PACED.BIN"), "wb") as f:
                f.write(data[:size])
            for _ in range(options.runs):
                figures = ours_relayed(options.program, options.relay, paced_dir, "PACED.BIN",
                                       baud)
                (sent, trips), (answered, _) = figures.carried["sent"], figures.carried["answered"]
                relay = Relay(options.relay, baud)
                try:
                    bare_us, _ = bare_exchange(floor_program, trips, sent, answered,
                                               (relay.a, relay.b))
                finally:
                    relay.stop()
                efficiency = size / (figures.seconds * cps)
                bare = size / (bare_us * trips / 1e6 * cps)
                bound = size / (sent + answered)
                runs.append((efficiency, bare, bound))
        finally:
            shutil.rmtree(paced_dir, ignore_errors=True)
        efficiency, bare, bound = (statistics.median(r[i] for r in runs) for i in range(3))
        ratios = [r[0] / r[1] for r in runs]
        results[baud] = statistics.median(ratios)
        print(f"  {baud:>6} baud, {size} bytes in {trips} packets: efficiency "
              f"{efficiency * 100:.2f}%, bare exchange {bare * 100:.2f}% (medians); of the bare "
              f"exchange {results[baud] * 100:.2f}% (runs: "
              f"{', '.join(f'{r * 100:.2f}%' for r in ratios)}); stop-and-wait bound "
              f"{bound * 100:.2f}%, {efficiency / bound * 100:.2f}% of it", flush=True)
    return results


def idle_cpu_fraction(program, seconds):
    """CPU share of a RECEIVE that waits on a silent line."""
    target = tempfile.mkdtemp(prefix="bench-idle-")
    receiver = Console([program, "--com1", "pty"], target)
    try:
        consoles = [receiver]
        wait_for(consoles, receiver, b"Tarnel-MS>")
        receiver.type("receive\r")
        wait_for(consoles, receiver, b"Receiving")
        before = cpu_seconds(receiver.pid)
        pump(consoles, lambda: False, seconds)
        used = cpu_seconds(receiver.pid) - before
        receiver.type("\x03")
        return used / seconds
    finally:
        receiver.close()
        shutil.rmtree(target, ignore_errors=True)


def print_targets(direct, paced):
    print("\nTargets (medians):")
    for kind, figures in direct.items():
        over = figures.time - figures.floor_time
        print(f"  {kind:<6} time a packet: floor {over:+.2f} us (target <= +5 us): "
              f"{met(over <= 5)}")
        for side, cpu, floor_cpu in zip(("sender", "receiver"), figures.cpu, figures.floor_cpu):
            over = cpu - floor_cpu
            print(f"  {kind:<6} CPU a packet, {side:<8}: floor {over:+.2f} us "
                  f"(target <= +2.5 us): {met(over <= 2.5)}")
    for baud, ratio in paced.items():
        print(f"  {baud:>6} baud: {ratio * 100:.2f}% of the bare exchange's efficiency "
              f"(target >= 99.5%): {met(ratio >= 0.995)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--size", type=int, default=4 * MIB)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--idle-seconds", type=float, default=20)
    parser.add_argument("--paced-seconds", type=float, default=10,
                        help="about how long each paced transfer takes")
    parser.add_argument("--floor-round-trips", type=int, default=20000)
    parser.add_argument("--skip-lrzsz", action="store_true")
    parser.add_argument("--skip-paced", action="store_true")
    parser.add_argument("--quick", action="store_true",
                        help="1 MiB, one run, 3 s paced, 3 s idle, a shorter floor")
    options = parser.parse_args()
    if options.quick:
        options.size, options.runs, options.paced_seconds = MIB, 1, 3
        options.idle_seconds, options.floor_round_trips = 3, 5000
    if not options.skip_lrzsz and shutil.which("sx") is None:
        print("lrzsz is not installed (apt-get install lrzsz): no comparison with it")
        options.skip_lrzsz = True
    build = os.path.abspath(options.build)
    options.program = os.path.join(build, "mstarnel-generic")
    options.relay = os.path.join(build, "fault_relay")
    floor_program = os.path.join(build, "pty_round_trip")
    floor = Floor(floor_program, options.relay, options.floor_round_trips)
    options.source = tempfile.mkdtemp(prefix="bench-send-")
    try:
        files = make_files(options.source, options.size)
        print("The floor: bare round trips of 92 and 6 characters over a new pty pair:")
        print("  " + subprocess.run([floor_program, "--round-trips",
                                     str(options.floor_round_trips)], capture_output=True,
                                    text=True, check=True).stdout.strip().replace("\n", "\n  "))
        packets = relayed_section(options, files, floor)
        direct = direct_section(options, files, packets, floor)
        paced = {} if options.skip_paced else paced_section(options, floor_program)
        fraction = idle_cpu_fraction(options.program, options.idle_seconds)
        print(f"\nIdle packet wait: {fraction * 100:.3f}% of a core over "
              f"{options.idle_seconds:g} s")
        print_targets(direct, paced)
    finally:
        shutil.rmtree(options.source, ignore_errors=True)


if __name__ == "__main__":
    main()
