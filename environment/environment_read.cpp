#include "environment/env_scan.h"
#include "environment/environment.h"
#include "platform/memory.h"

uint8_t EnvByte(uint16_t segment, uint16_t offset) {
    return offset > EnvScanLimit ? 0 : PeekByte(segment, offset);
}

uint16_t EnvStringEnd(uint16_t segment, uint16_t offset) {
    while (EnvByte(segment, offset) != 0) ++offset;
    return offset;
}

uint16_t EnvUsedSize(uint16_t segment) {
    uint16_t offset = 0;
    while (offset < EnvScanLimit &&
           (PeekByte(segment, offset) != 0 || PeekByte(segment, static_cast<uint16_t>(offset + 1)) != 0))
        ++offset;
    return static_cast<uint16_t>(offset + 1);
}

uint16_t EnvMaxSize(uint16_t segment) {
    // The size word of the block's MCB, in the paragraph below it.
    return static_cast<uint16_t>(PeekWord(static_cast<uint16_t>(segment - 1), 3) << 4);
}

bool NameMatches(const ShortString<127>& name, uint16_t segment, uint16_t& offset) {
    for (uint8_t i = 0; i < name.length; ++i) {
        if (EnvByte(segment, offset) != static_cast<uint8_t>(name.text[i])) return false;
        ++offset;
    }
    return EnvByte(segment, offset) == '=';
}

ShortString<127> GetEnvVar(const ShortString<127>& name, uint16_t segment) {
    ShortString<127> value;
    value.Clear();
    uint16_t offset = 0;
    while (EnvByte(segment, offset) != 0) {
        if (NameMatches(name, segment, offset)) {
            ++offset;
            uint8_t c;
            while (value.length < 127 && (c = EnvByte(segment, offset)) != 0) {
                value.Append(static_cast<char>(c));
                ++offset;
            }
            break;
        }
        offset = static_cast<uint16_t>(EnvStringEnd(segment, offset) + 1);
    }
    return value;
}
