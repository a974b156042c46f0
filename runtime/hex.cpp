#include "runtime/hex.h"

const char HexDigits[17] = "0123456789ABCDEF";

namespace {

// The `Count` low nibbles of `value`, the highest first: for a byte and a
// word alike this is HexByte of each byte, the high one first.
template <uint8_t Count>
ShortString<Count> HexOf(uint16_t value) {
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
