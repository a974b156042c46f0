#include "environment/path_parts.h"

ShortString<64> PathParts(const ShortString<64>& path, uint8_t flags) {
    flags &= 0x0F;
    if (flags == 0 || flags == 0x0F) return path;
    const char* p = path.text;
    const uint8_t length = path.length;

    // 1-based positions of the last backslash and of the last dot behind it.
    uint8_t slash = 0;
    uint8_t dot = 0;
    for (uint8_t i = length; i > 0; --i) {
        if (p[i - 1] == '\\') {
            slash = i;
            break;
        }
        if (dot == 0 && p[i - 1] == '.') dot = i;
    }
    const uint8_t drive = length >= 2 && (p[1] == ':' || p[1] == '\\') ? 2 : 0;
    // Without a backslash the name starts behind the drive, so C:FOO.TXT
    // gives FOO; with one, the drive ends at or before it.
    const uint8_t nameStart = slash ? slash : drive;
    const uint8_t nameEnd = dot ? static_cast<uint8_t>(dot - 1) : length;

    ShortString<64> result;
    result.Clear();
    if (flags & PathDrive) result.Append(p, drive);
    if ((flags & PathDir) && slash > drive) result.Append(p + drive, static_cast<uint16_t>(slash - drive));
    if ((flags & PathName) && nameEnd > nameStart) {
        uint8_t count = static_cast<uint8_t>(nameEnd - nameStart);
        result.Append(p + nameStart, count > 8 ? 8 : count);
    }
    if ((flags & PathExt) && dot) {
        uint8_t count = static_cast<uint8_t>(length - dot + 1);
        result.Append(p + dot - 1, count > 4 ? 4 : count);
    }
    return result;
}
