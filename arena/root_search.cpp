#include "arena/mcb.h"
#include "platform/dos_services.h"
#include "platform/memory.h"

namespace {

const uint8_t RootSearchBlocks = 101;
const uint8_t ParentHops = 32;

// Follows the parent words from our own PSP up to the PSP that is its own
// parent, the primary shell's.  Gives 0 when the line ends at zero or goes
// round without reaching such a PSP.
uint16_t ShellPspByParents() {
    uint16_t psp = PrefixSeg;
    for (uint8_t hop = 0; hop < ParentHops && psp != 0; ++hop) {
        uint16_t parent = PeekWord(psp, PspParentOffset);
        if (parent == psp) return psp;
        psp = parent;
    }
    return 0;
}

}  // namespace

void FindRootMcb(McbRecord& record) {
    bool isLast;
    bool isRoot;
    InitMcbWalk(record);
    for (uint8_t count = 1;; ++count) {
        ReadMcb(record, isLast, isRoot);
        if (isRoot) return;
        // Nothing behind the last header is a header.
        if (isLast) break;
        AdvanceMcb(record);
        // At the limit the root may still lie outside the chain.
        if (count >= RootSearchBlocks) break;
    }
    // A shell whose block lies outside the chain (DOSBox keeps its first
    // shell below the first MCB): take the block in the paragraph below
    // that shell's PSP when it is a header owned by it.  Without one the
    // record stays as the search left it.
    uint16_t shell = ShellPspByParents();
    if (shell == 0) return;
    const uint16_t header = static_cast<uint16_t>(shell - 1);
    if (!IsMcbType(static_cast<char>(PeekByte(header, McbTypeOffset))) ||
        PeekWord(header, McbOwnerOffset) != shell)
        return;
    record.McbSegment = header;
    record.McbOffset = 0;
    ReadMcb(record, isLast, isRoot);
}
