// Real-mode memory at segment:offset (linear = segment * 16 + offset).
// A word is little-endian; its second byte is at offset + 1 within the
// same segment (offset FFFFh pairs with offset 0000h).
#pragma once
#include <stdint.h>

uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);

// Copies `count` bytes; correct when the two areas overlap.  Neither area
// may run past offset FFFFh of its segment.
void MoveBytes(uint16_t fromSegment, uint16_t fromOffset,
               uint16_t toSegment, uint16_t toOffset, uint16_t count);
void FillBytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value);

inline uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
    return (static_cast<uint32_t>(segment) << 4) + offset;
}
