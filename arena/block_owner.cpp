#include "arena/mcb.h"
#include "platform/dos_services.h"
#include "platform/memory.h"

bool IsOwnBlock(uint16_t segment) {
    if (segment == 0) return false;
    // The header must be one the chain reaches: a header-like paragraph
    // inside another block proves nothing.  Each step goes up by at least
    // a paragraph, so the walk ends at the header or past it.
    const uint32_t target = static_cast<uint32_t>(segment - 1) << 4;
    uint32_t header = static_cast<uint32_t>(FirstMcbSegment()) << 4;
    while (header < target) {
        const uint16_t at = static_cast<uint16_t>(header >> 4);
        if (PeekByte(at, McbTypeOffset) != McbTypeMore) return false;
        header += (static_cast<uint32_t>(PeekWord(at, McbSizeOffset)) + 1) << 4;
    }
    return header == target &&
           IsMcbType(
               static_cast<char>(PeekByte(static_cast<uint16_t>(segment - 1), McbTypeOffset))) &&
           PeekWord(static_cast<uint16_t>(segment - 1), McbOwnerOffset) == PrefixSeg;
}
