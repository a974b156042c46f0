/*
 * Reads DOS environment blocks through 16-bit offsets. The string scans fetch their bytes through
 * EnvByte, whose zero past the limit ends them even in a block without terminators. FindEntry
 * steps from string to string with NameMatches and EnvStringEnd, and GetEnvVar copies the value
 * out of the entry it finds.
 */
#include "environment/env_scan.h"
#include "arena/mcb.h"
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
    if (segment == NoEnvironment) return 0;
    uint16_t offset = 0;
    // The word is the byte at the offset and the one behind it.
    while (offset < EnvScanLimit && PeekWord(segment, offset) != 0) ++offset;
    return static_cast<uint16_t>(offset + 1);
}

uint16_t EnvMaxSize(uint16_t segment) {
    if (segment == NoEnvironment) return 0;
    return static_cast<uint16_t>(BlockParagraphs(segment) << 4);
}

bool NameMatches(const EnvString& name, uint16_t segment, uint16_t& offset) {
    for (uint8_t i = 0; i < name.length; ++i) {
        // The offset stays on the differing byte. When that is the string's own zero, EnvStringEnd
        // stops right there, so FindEntry does not skip the next string.
        if (EnvByte(segment, offset) != static_cast<uint8_t>(name.text[i])) return false;
        ++offset;
    }
    return EnvByte(segment, offset) == '=';
}

bool FindEntry(const EnvString& name, uint16_t segment, uint16_t end,
               uint16_t& start, uint16_t& next) {
    uint16_t offset = 0;
    if (segment == NoEnvironment) return false;
    while (offset < end && EnvByte(segment, offset) != 0) {
        start = offset;
        const bool match = NameMatches(name, segment, offset);
        // Searching for PATH in A=1, PATH=x: the first string's zero is at 3, so start becomes 4
        // and next 11.
        offset = static_cast<uint16_t>(EnvStringEnd(segment, offset) + 1);
        if (match) {
            next = offset;
            return true;
        }
    }
    return false;
}

EnvString GetEnvVar(const EnvString& name, uint16_t segment) {
    EnvString value;
    value.Clear();
    uint16_t start;
    uint16_t next;
    // Every string the bounded reads reach may hold the name.
    if (FindEntry(name, segment, EnvScanLimit + 1, start, next)) {
        uint16_t offset = static_cast<uint16_t>(start + name.length + 1);  // behind the "="
        uint8_t c;
        // The length is tested first, so a full value stops before another byte is read.
        while (value.length < 127 && (c = EnvByte(segment, offset++)) != 0)
            value.text[value.length++] = static_cast<char>(c);
    }
    return value;
}

bool NameHoldsEquals(const EnvString& name) {
    for (uint8_t i = 0; i < name.length; ++i)
        if (name.text[i] == '=') return true;
    return false;
}
