/*
 * Does the copying for ShortStrings of every capacity, so the template holds only thin wrappers.
 */
#include "runtime/short_string.h"

void StrAppendBytes(uint8_t& length, char* text, uint8_t capacity,
                    const char* source, uint16_t count) {
    // Needs length <= capacity, or the room wraps to a large value.
    uint8_t room = capacity - length;
    if (count > room) count = room;
    char* out = text + length;
    for (uint16_t i = 0; i < count; ++i) out[i] = source[i];
    length += static_cast<uint8_t>(count);
}
