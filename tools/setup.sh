#!/usr/bin/env bash
# Installs the Debian packages that building ARENA.COM, the host tests and
# the real-DOS tests need, when they are missing.
set -euo pipefail

packages=(cmake make g++ libgtest-dev python3 nasm mtools dosbox qemu-system-x86 clang libclang-rt-14-dev llvm-14)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    sudo=(sudo)
fi
echo "Installing ${missing[*]}" >&2
"${sudo[@]}" apt-get update >&2
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y --no-install-recommends "${missing[@]}" >&2
