// Bounded reads inside an environment block, shared by its scans.
#pragma once
#include <stdint.h>

// The byte at segment:offset; behind EnvScanLimit it reads as zero
// without touching memory, so every scan ends there.
uint8_t EnvByte(uint16_t segment, uint16_t offset);
// Offset of the zero byte that ends the string at `offset`.
uint16_t EnvStringEnd(uint16_t segment, uint16_t offset);
