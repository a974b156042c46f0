#include "front/hex.h"

const char HexDigits[17] = "0123456789ABCDEF";

ShortString<2> HexByte(uint8_t value) {
    ShortString<2> s;
    s.length = 2;
    s.text[0] = HexDigits[value >> 4];
    s.text[1] = HexDigits[value & 0x0F];
    return s;
}

ShortString<4> HexWord(uint16_t value) {
    ShortString<4> s;
    s.Assign(HexByte(static_cast<uint8_t>(value >> 8)));
    s.Append(HexByte(static_cast<uint8_t>(value)));
    return s;
}

ShortString<8> HexLong(uint32_t value) {
    ShortString<8> s;
    s.Assign(HexWord(static_cast<uint16_t>(value >> 16)));
    s.Append(HexWord(static_cast<uint16_t>(value)));
    return s;
}
