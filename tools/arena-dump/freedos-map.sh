#!/usr/bin/env bash
# Draws tools/arena-dump/freedos-map.png, the map in README.md beside this
# file, from the FreeDOS dump of the arena-dump tests
# (tests/tools/dumps/freedos.bin.xz; python3 -m tests.tools.real_dumps
# remakes it with this build's ARENA.COM), with ARENA.COM's blocks
# outlined, rendered by rsvg-convert at three quarters size.
set -euo pipefail
cd "$(dirname "$0")/../.."

arena_dump=${ARENA_DUMP:-build/host/arena-dump}
if [[ ! -x $arena_dump ]]; then
    echo "freedos-map.sh: no arena-dump at $arena_dump: cmake --preset host &&" \
         "cmake --build --preset host --target arena-dump" >&2
    exit 1
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
python3 -c 'import lzma, sys; sys.stdout.buffer.write(lzma.open(sys.argv[1]).read())' \
    tests/tools/dumps/freedos.bin.xz >"$folder/freedos.bin"
# The PSP of ARENA.COM: the heading of its report from the same boot.
psp=$(sed -n 's/^Current PSP (PrefixSeg) is \([0-9A-F]\{4\}\)\r$/\1/p' \
    tests/tools/dumps/freedos-report.txt)
"$arena_dump" "$folder/freedos.bin" --psp "$psp" --svg "$folder/freedos-map.svg" >/dev/null
rsvg-convert -z 0.75 -o tools/arena-dump/freedos-map.png "$folder/freedos-map.svg"
echo tools/arena-dump/freedos-map.png
