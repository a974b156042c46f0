#include "platform/arguments.h"
#include "platform/dos.h"
#include "platform/memory.h"

ShortString<127> Argument(uint8_t index) {
    ShortString<127> result;
    result.Clear();
    uint8_t tailLength = PeekByte(PrefixSeg, PspCommandTailOffset);
    if (tailLength > 127) tailLength = 127;
    uint8_t position = 0;
    uint8_t current = 0;
    while (position < tailLength) {
        while (position < tailLength &&
               PeekByte(PrefixSeg, PspCommandTailOffset + 1 + position) <= 0x20)
            ++position;
        if (position == tailLength) break;
        ++current;
        while (position < tailLength) {
            char c = static_cast<char>(PeekByte(PrefixSeg, PspCommandTailOffset + 1 + position));
            if (static_cast<uint8_t>(c) <= 0x20) break;
            if (current == index) result.Append(c);
            ++position;
        }
        if (current == index) break;
    }
    return result;
}
