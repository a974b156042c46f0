#!/bin/sh
# Line and branch coverage of the core (runtime, arena, environment, shell,
# front) over a corpus: builds build/fuzz-coverage/arena_fuzz with clang's
# source-based coverage, runs every input once and reports.
#   fuzz/coverage.sh [CORPUS...]    (default: build/fuzz/corpus and fuzz/seeds)
# Prints llvm-cov's table per file and the TOTAL line; the annotated
# sources are in build/fuzz-coverage/html/index.html.
set -e
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build/fuzz-coverage
[ $# -gt 0 ] || set -- "$repo/build/fuzz/corpus" "$repo/fuzz/seeds"
for corpus in "$@"; do
    if [ ! -d "$corpus" ]; then
        echo "fuzz/coverage.sh: no corpus folder $corpus: run fuzz/run.sh first, or name the folders" >&2
        exit 1
    fi
done

# llvm-profdata and llvm-cov: Debian's llvm-14, which tools/setup.sh installs.
tool() {
    for name in "$1-14" "$1"; do
        if command -v "$name" >/dev/null 2>&1; then echo "$name"; return; fi
    done
    echo "fuzz/coverage.sh: $1 is missing; run tools/setup.sh" >&2
    exit 1
}
profdata=$(tool llvm-profdata)
cov=$(tool llvm-cov)

cmake -S "$repo/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DARENA_FUZZ_COVERAGE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
rm -f "$build"/*.profraw
# One process per corpus folder, so a long corpus is read in one go.
for corpus in "$@"; do
    LLVM_PROFILE_FILE="$build/%p.profraw" "$build/arena_fuzz" -runs=0 -timeout=20 "$corpus" \
        >"$build/replay.log" 2>&1 || { cat "$build/replay.log" >&2; exit 1; }
done
"$profdata" merge -sparse "$build"/*.profraw -o "$build/arena.profdata"
sources=$(find "$repo/runtime" "$repo/arena" "$repo/environment" "$repo/shell" "$repo/front" \
    -name '*.cpp' | sort)
# shellcheck disable=SC2086
"$cov" report "$build/arena_fuzz" -instr-profile="$build/arena.profdata" $sources
# shellcheck disable=SC2086
"$cov" show "$build/arena_fuzz" -instr-profile="$build/arena.profdata" -format=html \
    -show-branches=count -output-dir="$build/html" $sources
