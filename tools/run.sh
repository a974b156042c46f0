#!/usr/bin/env bash
# Builds ARENA.COM and runs it headless on DOSBox: tools/run.sh [ARGS].
# The report goes to standard output as the screen shows it (UTF-8, through
# the host build's cp437-utf8); the exit code is the program's.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
cmake --preset dos >&2
cmake --build --preset dos >&2
cmake --preset host >&2
cmake --build --preset host --target cp437-utf8 >&2
exec python3 -m tools.run_arena "$@"
