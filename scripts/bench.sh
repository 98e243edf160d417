#!/usr/bin/env bash
# The benchmarks of `make bench` (argument: the release build directory). Each prints its own
# figures; none of them passes or fails on a time.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
bench_dir=$(cd "$(dirname "$0")/../bench" && pwd)

run() {
  echo
  echo "== $1"
  "$build/$1" "${@:2}"
}

run bench_protocol --benchmark_min_time=0.2
run unboo_bench
run platform_idle_bench
run platform_drive_bench
echo
echo "== idle wake-ups"
python3 "$bench_dir/platform/idle_wakeups.py" "$build"
run connect_bench
run rainbow_console_bench
run rainbow_connect_bench
run terminal_bench

# The transfer benchmark compares with lrzsz (XMODEM and ZMODEM); it installs it when missing.
if ! command -v sx >/dev/null 2>&1 && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq lrzsz >/dev/null 2>&1 ||
    { apt-get update -qq >/dev/null && apt-get install -y -qq lrzsz >/dev/null; } || true
fi
echo
echo "== transfer"
python3 "$bench_dir/transfer/transfer_bench.py" "$build"
