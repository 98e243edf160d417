#!/usr/bin/env bash
# The demo of `make demo` (argument: the build directory): a real transfer between two
# instances of the generic program on the two ends of a pseudo-terminal line, each with a
# pseudo-terminal of its own as its console, so it runs the same at a terminal and without one
# (CI, a pipe). The receiver runs RECEIVE, the sender SENDs a few files; the sender's status
# screen is shown as it goes, the receiver's after it, and the files are compared at the end.
set -euo pipefail

build=${1:-build}
program="$(cd "$build" && pwd)/mstarnel-generic"
if [ ! -x "$program" ]; then
  echo "demo: $program is not built; run 'make build' first" >&2
  exit 1
fi
if ! command -v python3 >/dev/null 2>&1; then
  echo "demo: python3 is needed to run the two programs under pseudo-terminals" >&2
  exit 1
fi

python3 "$(dirname "$0")/demo_transfer.py" "$program"
if [ -t 1 ]; then
  cat <<'TEXT'

To do the same by hand, in two terminals:
  build/mstarnel-generic --com1 pty          (prints "COM1 is /dev/pts/N"; type RECEIVE)
  build/mstarnel-generic --com1 /dev/pts/N   (type SEND and a file name, or a wildcard)
TEXT
fi
