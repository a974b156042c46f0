// Upper-case hexadecimal forms of bytes and words.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

extern const char HexDigits[17];

ShortString<2> HexByte(uint8_t value);
ShortString<4> HexWord(uint16_t value);
