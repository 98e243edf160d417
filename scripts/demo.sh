#!/usr/bin/env bash
# The demo of `make demo` (argument: the build directory). It runs the generic build of the
# program in a scratch directory, which is its drive A:, with COM1 on a new pseudo-terminal
# (the program prints its name). At a terminal you type the commands; without one (CI, a pipe)
# a short scripted session runs and its output is shown.
set -euo pipefail

build=${1:-build}
program="$(cd "$build" && pwd)/mstarnel-generic"
if [ ! -x "$program" ]; then
  echo "demo: $program is not built; run 'make build' first" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnel-demo.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

if [ -t 0 ]; then
  echo "Drive A: is $work (removed afterwards)."
  echo "Type ? for the commands, STATUS for the settings, EXIT to leave."
  echo
  "$program" --com1 pty
else
  echo "No terminal: a scripted session (STATUS, then EXIT) on drive A: = $work"
  echo
  # The keyboard is the pipe; its end of input would end the program too.
  printf 'status\rexit\r' | timeout 60 "$program" --com1 pty
  echo
fi
