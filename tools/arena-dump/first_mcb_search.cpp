// Where a dump's chain starts, when no --first-mcb names it.
//
// DOS keeps the first MCB's segment in the word below its list of lists
// (INT 21h AH=52h), and 22h bytes into that list lies the header of the
// NUL device: attribute word 8004h at its offset 4, the name "NUL     " at
// offset 0Ah.  DOS 3.1 and later, DOSBox and FreeDOS keep this layout, so
// the device's name finds the list, and the list names the first MCB that
// DOS itself reports.
//
// A dump without a list of lists is searched.  A header is sound when its
// type byte is "M" or "Z".  A chain of sound headers reaches the top of
// conventional memory when, walking it from header to header (each next
// one 16 * (size + 1) bytes higher) through "M" headers only, one of its
// blocks ends at the top or one paragraph below it.  The last block of a
// classic chain ends at the top; when DOS manages upper memory it keeps a
// header of its own in the last paragraph below the top, and the chain in
// conventional memory ends at that header, linked to it by an "M" or, with
// upper memory unlinked, closed by a "Z".  A chain is cut when its walk
// meets a damaged header below the top.
// The lowest paragraph that starts a chain reaching the top, or a cut
// chain of at least two sound headers, is taken as the first MCB: DOS's
// first MCB is the lowest header of its chain, and a stray "M" or "Z" byte
// below it almost never has a size word that lands on the top or on
// another header.  A cut chain below a whole one is taken, so that the
// report shows where the machine's own chain is damaged rather than a
// sound chain behind the damage.
#include <cstring>

#include "platform/memory.h"
#include "platform/sim/machine.h"
#include "arena/mcb.h"
#include "tools/arena-dump/arena_dump.h"

namespace {

const char NulName[] = "NUL     ";
const uint32_t FirstMcbBelowList = 2;  // the first MCB's word below the list
// A cut chain needs this many sound headers before its damaged one.
const uint32_t CutChainHeaders = 2;

uint16_t WordAt(const std::vector<uint8_t>& memory, uint32_t linear) {
    return static_cast<uint16_t>(memory[linear] | memory[linear + 1] << 8);
}

bool SoundAt(uint32_t paragraph) {
    return IsMcbType(static_cast<char>(PeekByte(static_cast<uint16_t>(paragraph), McbTypeOffset)));
}

}  // namespace

uint16_t ConventionalTop() {
    uint16_t kib = PeekWord(0x0040, 0x0013);
    if (kib == 0 || kib > 640) return 0xA000;
    return static_cast<uint16_t>(kib * 64);
}

bool FindListOfListsFirstMcb(uint16_t top, uint16_t& segment) {
    // The lowest NUL device whose list names a sound header below the top;
    // failing that, the lowest whose list names a paragraph below the top
    // at all: DOS's own word, though the header it names is damaged.
    const std::vector<uint8_t>& memory = sim::M().memory;
    const uint32_t name = LolNulDeviceOffset + DeviceNameOffset;
    bool found = false;
    for (uint32_t at = name + FirstMcbBelowList; at + 8 <= memory.size(); ++at) {
        if (std::memcmp(&memory[at], NulName, 8) != 0) continue;
        const uint32_t device = at - DeviceNameOffset;
        if (WordAt(memory, device + DeviceAttributesOffset) != DeviceNulAttributes) continue;
        const uint16_t first = WordAt(memory, device - LolNulDeviceOffset - FirstMcbBelowList);
        if (first == 0 || first >= top) continue;
        if (SoundAt(first)) {
            segment = first;
            return true;
        }
        if (!found) {
            segment = first;
            found = true;
        }
    }
    return found;
}

bool FindFirstMcb(uint16_t top, uint16_t& segment) {
    // For each paragraph p: reaches[p], the chain from p reaches the top;
    // headers[p], the sound headers of a chain from p that a damaged
    // header cuts (0: none is cut).  Each next header lies above the one
    // before, so one pass from the top down settles every paragraph.
    std::vector<bool> reaches(top + 1u, false);
    std::vector<uint32_t> headers(top + 1u, 0);
    for (uint32_t p = top; p-- > 0;) {
        if (!SoundAt(p)) continue;
        const char type = static_cast<char>(PeekByte(static_cast<uint16_t>(p), McbTypeOffset));
        const uint32_t end = p + PeekWord(static_cast<uint16_t>(p), McbSizeOffset) + 1u;
        if (end == top || end + 1 == top) {
            reaches[p] = true;
        } else if (type == McbTypeMore && end < top) {
            reaches[p] = reaches[end];
            headers[p] = SoundAt(end) ? (headers[end] ? headers[end] + 1 : 0) : 1;
        }
    }
    for (uint32_t p = 0; p < top; ++p) {
        if (reaches[p] || headers[p] >= CutChainHeaders) {
            segment = static_cast<uint16_t>(p);
            return true;
        }
    }
    return false;
}
