// The drive, directory, name and extension parts of a DOS path.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

enum : uint8_t {
    PathDrive = 8,
    PathDir = 4,
    PathName = 2,
    PathExt = 1,
};

ShortString<64> PathParts(const ShortString<64>& path, uint8_t flags);
