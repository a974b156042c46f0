#include "environment/path_parts.h"

ShortString<64> PathParts(const ShortString<64>& path, uint8_t flags) {
    flags &= 0x0F;
    if (flags == 0 || flags == 0x0F) return path;
    const char* p = path.text;
    const uint8_t length = path.length;

    // 1-based positions of the last backslash and of the last dot behind it.
    uint8_t slash = 0;
    uint8_t dot = 0;
    for (uint8_t i = length; i > 0 && slash == 0; --i) {
        if (p[i - 1] == '\\') slash = i;
        else if (dot == 0 && p[i - 1] == '.') dot = i;
    }
    const uint8_t drive = length >= 2 && (p[1] == ':' || p[1] == '\\') ? 2 : 0;
    const uint8_t extension = dot ? static_cast<uint8_t>(dot - 1) : length;

    // Drive, directory, name, extension: where each starts and ends (0-based,
    // the end excluded) and how many of its characters count.  Without a
    // backslash the name starts behind the drive, so C:FOO.TXT gives FOO.
    const uint8_t from[4] = {0, drive, slash ? slash : drive, extension};
    const uint8_t to[4] = {drive, slash, extension, length};
    const uint8_t most[4] = {2, 64, 8, 4};

    ShortString<64> result;
    result.Clear();
    for (uint8_t part = 0; part < 4; ++part) {
        if (!(flags & (PathDrive >> part)) || to[part] <= from[part]) continue;
        uint8_t count = static_cast<uint8_t>(to[part] - from[part]);
        result.Append(p + from[part], count < most[part] ? count : most[part]);
    }
    return result;
}
