#!/usr/bin/env bash
# Builds both targets and runs every test: the host tests on the simulated
# machine (every fuzz seed once among them), the 45 s fuzz run, then the
# real-DOS tests on DOSBox, on FreeDOS in QEMU and on DOSBox-X.
# ARENA_NO_FUZZ=1 leaves the 45 s fuzz run out.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
jobs=$(nproc)

cmake --preset host
cmake --build --preset host -j"$jobs"
ctest --preset host
if [ -n "${ARENA_NO_FUZZ:-}" ]; then
    echo "test.sh: the fuzz run left out (ARENA_NO_FUZZ is set)"
else
    ctest --preset fuzz
fi

# Each real-DOS test works in temporary folders of its own, so they can
# run side by side.
cmake --preset dos
cmake --build --preset dos -j"$jobs"
# QEMU and DOSBox runs are timed: at most four side by side.
ctest --preset dos -j"$(( jobs < 4 ? jobs : 4 ))"
