#include "front/hex.h"

const char HexDigits[17] = "0123456789ABCDEF";

namespace {

// The `Count` low nibbles of `value`, the highest first: for a byte, a word
// and a 32-bit value alike this is HexByte of each byte, the high one first.
template <uint8_t Count>
ShortString<Count> HexOf(uint32_t value) {
    ShortString<Count> s;
    s.length = Count;
    for (uint8_t i = Count; i > 0; --i) {
        s.text[i - 1] = HexDigits[value & 0x0F];
        value >>= 4;
    }
    return s;
}

}  // namespace

ShortString<2> HexByte(uint8_t value) { return HexOf<2>(value); }
ShortString<4> HexWord(uint16_t value) { return HexOf<4>(value); }
ShortString<8> HexLong(uint32_t value) { return HexOf<8>(value); }
