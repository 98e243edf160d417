#!/usr/bin/env bash
# The demo of `make demo` (argument: the build directory): a real transfer between two
# programs on the two ends of a pseudo-terminal line, each with a pseudo-terminal of its own as
# its console. The HP-150 build SENDs a few files with its full-screen status shown here (on the
# terminal's alternate screen), the generic build RECEIVEs them in the background with its
# screen kept in a file; the files are compared at the end. Without a terminal (CI, a pipe)
# the sender's screen goes to a file too.
set -euo pipefail

build=${1:-build}
build="$(cd "$build" && pwd)"
for program in mstarnel-generic mstarnel-hp150; do
  if [ ! -x "$build/$program" ]; then
    echo "demo: $build/$program is not built; run 'make build' first" >&2
    exit 1
  fi
done
if ! command -v python3 >/dev/null 2>&1; then
  echo "demo: python3 is needed to run the two programs under pseudo-terminals" >&2
  exit 1
fi

python3 "$(dirname "$0")/demo_transfer.py" "$build"
if [ -t 1 ]; then
  cat <<'TEXT'

To do the same by hand, in two terminals:
  build/mstarnel-generic --com1 pty          (prints "COM1 is /dev/pts/N"; type RECEIVE)
  build/mstarnel-generic --com1 /dev/pts/N   (type SEND and a file name, or a wildcard)
TEXT
fi
