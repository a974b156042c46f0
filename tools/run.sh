#!/usr/bin/env bash
# Builds ARENA.COM and runs it headless on DOSBox: tools/run.sh [ARGS].
# The report goes to standard output as the screen shows it (UTF-8, through
# the host build's cp437-utf8); the exit code is the program's.
set -euo pipefail
cd "$(dirname "$0")/.."

# The arguments go into a DOS batch line, where |, < and > would be taken
# as a pipe or a redirection: refused before anything is built.
for argument in "$@"; do
    case $argument in
    *[\|\<\>]*)
        echo "run.sh: a DOS command line cannot carry |, < or > in an argument: $argument" >&2
        exit 2
        ;;
    esac
done

tools/setup.sh
cmake --preset dos >&2
cmake --build --preset dos >&2
cmake --preset host >&2
cmake --build --preset host --target cp437-utf8 >&2
exec python3 -m tools.run_arena "$@"
