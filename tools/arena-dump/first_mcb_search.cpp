// The search for the first MCB in a dump.  A header is sound when its type
// byte is "M" or "Z".  A chain of sound headers reaches the top of
// conventional memory when, walking it from header to header (each next
// one 16 * (size + 1) bytes higher) through "M" headers only, one of its
// blocks ends at the top or one paragraph below it.  The last block of a
// classic chain ends at the top; when DOS manages upper memory it keeps a
// header of its own in the last paragraph below the top, and the chain in
// conventional memory ends at that header, linked to it by an "M" or, with
// upper memory unlinked, closed by a "Z".
// The lowest paragraph whose chain reaches the top is taken as the first
// MCB: DOS's first MCB is the lowest header of its chain, and a stray "M"
// or "Z" byte below it almost never has a size word that lands on the top
// or on a header of that chain.
#include "platform/memory.h"
#include "arena/mcb.h"
#include "tools/arena-dump/arena_dump.h"

uint16_t ConventionalTop() {
    uint16_t kib = PeekWord(0x0040, 0x0013);
    if (kib == 0 || kib > 640) return 0xA000;
    return static_cast<uint16_t>(kib * 64);
}

bool FindFirstMcb(uint16_t top, uint16_t& segment) {
    // reaches[p]: the chain from paragraph p reaches the top.  Each next
    // header lies above the one before, so one pass from the top down
    // settles every paragraph.
    std::vector<bool> reaches(top + 1u, false);
    for (uint32_t p = top; p-- > 0;) {
        const char type = static_cast<char>(PeekByte(static_cast<uint16_t>(p), McbTypeOffset));
        if (!IsMcbType(type)) continue;
        uint32_t end = p + PeekWord(static_cast<uint16_t>(p), McbSizeOffset) + 1u;
        if (end == top || end + 1 == top) reaches[p] = true;
        else if (type == McbTypeMore && end < top) reaches[p] = reaches[end];
    }
    for (uint32_t p = 0; p < top; ++p) {
        if (reaches[p]) {
            segment = static_cast<uint16_t>(p);
            return true;
        }
    }
    return false;
}
