/*
 * Finds one argument in a single pass over the PSP's command tail, counting each step from blank
 * to non-blank as a new run.
 */
#include "runtime/arguments.h"
#include "platform/dos_services.h"
#include "platform/memory.h"

EnvString Argument(uint8_t index) {
    EnvString result;
    result.Clear();
    uint8_t tailLength = PeekByte(PrefixSeg, PspCommandTailOffset);
    if (tailLength > 127) tailLength = 127;
    const uint16_t tailEnd = PspCommandTailOffset + 1 + tailLength;
    uint8_t runs = 0;
    // Starting as if after a blank makes a run at the tail's first byte count. Index 0 matches
    // nothing, since runs is at least 1 by the first comparison.
    uint8_t previous = ' ';
    for (uint16_t offset = PspCommandTailOffset + 1; offset < tailEnd; ++offset) {
        const uint8_t c = PeekByte(PrefixSeg, offset);
        if (c > ' ') {
            if (previous <= ' ') ++runs;
            // A run is part of a tail of at most 127 bytes: it always fits.
            if (runs == index) result.text[result.length++] = static_cast<char>(c);
        }
        previous = c;
    }
    return result;
}
