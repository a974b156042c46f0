/*
 * Finds one word of the command tail in the PSP by rescanning the tail from its start on every
 * call, with any byte up to 20h as a separator.
 */
#include "platform/arguments.h"
#include "platform/dos.h"
#include "platform/memory.h"

ShortString<127> Argument(uint8_t index) {
    ShortString<127> result;
    result.Clear();
    uint8_t tailLength = PeekByte(PrefixSeg, PspCommandTailOffset);
    if (tailLength > 127) tailLength = 127;
    uint8_t current = 0;
    bool inRun = false;
    for (uint8_t position = 1; position <= tailLength; ++position) {
        const char c = static_cast<char>(PeekByte(PrefixSeg, PspCommandTailOffset + position));
        if (static_cast<uint8_t>(c) <= 0x20) {
            inRun = false;
        } else {
            // Counts a word at its first byte, from 1: for the tail " A  BC", index 2 gives "BC",
            // while index 0 or one past the last word gives an empty string.
            if (!inRun) ++current;
            inRun = true;
            // A run is part of a tail of at most 127 bytes: it always fits.
            if (current == index) result.text[result.length++] = c;
        }
    }
    return result;
}
