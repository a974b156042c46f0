// Writing report lines: texts with field marks (front/texts.h), and
// segment:offset addresses.
#pragma once
#include <stdint.h>
#include "front/texts.h"
#include "platform/dos_layout.h"
#include "runtime/text_output.h"

// Writes `text` up to its zero byte, each field mark replaced by the next
// of `fields`; gives the first field not used.
const uint16_t* WriteReport(const char* text, const uint16_t* fields = nullptr);

// The OwnerTags entry of `owner`: free, DOS or any other.
inline const char* OwnerTag(uint16_t owner) {
    return OwnerTags + (owner == McbOwnerFree  ? 0
                        : owner == McbOwnerDos ? OwnerTagBytes
                                               : 2 * OwnerTagBytes);
}

// label, SSSS:OOOO and a full stop, as one line.
void WriteAddressLine(const char* label, uint16_t length, uint16_t segment, uint16_t offset);
template <uint16_t N>
inline void WriteAddressLine(const char (&label)[N], uint16_t segment, uint16_t offset) {
    WriteAddressLine(label, N - 1, segment, offset);
}

// `value` in decimal with a comma between each three digits, right-aligned
// in `width` columns.
inline void WriteGrouped(uint32_t value, uint8_t width) {
    WriteInt(static_cast<int32_t>(value), width, true);
}
