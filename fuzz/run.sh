#!/bin/sh
# Builds the fuzz target with clang and fuzzes for SECONDS (default 600).
#   fuzz/run.sh [SECONDS] [extra libFuzzer options, e.g. -jobs=4 -workers=4]
#   fuzz/run.sh seeds     runs every seed of fuzz/seeds once instead
# New inputs go to build/fuzz/corpus, crashes to build/fuzz/crash-*; the
# seeds in fuzz/seeds are read first and never written.
set -e
seconds=600
seeds=
case ${1-} in
-*) ;;  # libFuzzer options only
'') [ $# -gt 0 ] && shift ;;
seeds)
    seeds=1
    shift
    ;;
*[!0-9]*)
    echo "fuzz/run.sh: SECONDS is a whole number, not '$1': fuzz/run.sh [SECONDS|seeds] [libFuzzer options]" >&2
    exit 2
    ;;
*)
    seconds=$1
    shift
    ;;
esac
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build/fuzz

# clang++ with libFuzzer: Debian's clang and libclang-rt-14-dev, which
# tools/setup.sh installs.
probe() {
    printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' |
        clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$build/probe" 2>/dev/null
}
mkdir -p "$build"
if ! command -v clang++ >/dev/null 2>&1 || ! probe; then
    echo "fuzz/run.sh: clang++ with libFuzzer is missing; run tools/setup.sh" >&2
    exit 1
fi

cmake -S "$repo/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
cd "$build"
if [ -n "$seeds" ]; then
    exec ./arena_fuzz -runs=0 -timeout=20 -rss_limit_mb=2048 "$@" "$repo/fuzz/seeds"
fi
mkdir -p corpus
exec ./arena_fuzz -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -dict="$repo/fuzz/arena.dict" -print_final_stats=1 -artifact_prefix="$build/" \
    "$@" corpus "$repo/fuzz/seeds"
