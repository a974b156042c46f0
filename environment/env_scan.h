// Bounded reads inside an environment block, shared by its scans.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

// The byte at segment:offset; behind EnvScanLimit it reads as zero
// without touching memory, so every scan ends there.
uint8_t EnvByte(uint16_t segment, uint16_t offset);
// Offset of the zero byte that ends the string at `offset`.
uint16_t EnvStringEnd(uint16_t segment, uint16_t offset);
// Finds the first string that begins below `end` and carries the name:
// `start` is its first byte and `next` the byte behind its zero.
bool FindEntry(const EnvString& name, uint16_t segment, uint16_t end,
               uint16_t& start, uint16_t& next);
