// Memory control blocks (arena headers) and the walk along their chain.
#pragma once
#include <stdint.h>
#include "platform/dos_layout.h"
#include "platform/memory.h"
#include "runtime/short_string.h"

// The header's layout (McbTypeOffset, McbOwnerOffset, ...) is in
// platform/dos_layout.h.
struct McbRecord {
    char BlockType;
    uint16_t OwnerPsp;
    uint16_t ParentPsp;   // word 16h of the owner's PSP
    int32_t SizeParas;    // header size word, zero-extended
    ShortString<8> OwnerName;
    uint16_t McbSegment;  // the header's address, not normalised
    uint16_t McbOffset;
};

// A type byte that a sound header holds.
inline bool IsMcbType(char type) { return type == McbTypeMore || type == McbTypeLast; }

// The top of real-mode memory, linear: no header lies at or above it.
const uint32_t RealModeTop = 0x100000;

// The linear address just behind the block: where the next header lies.
inline uint32_t McbEnd(const McbRecord& record) {
    return LinearAddress(record.McbSegment, record.McbOffset) +
           ((static_cast<uint32_t>(record.SizeParas) + 1) << 4);
}

// The size word of the block at `segment`, read from its header.
inline uint16_t BlockParagraphs(uint16_t segment) {
    return PeekWord(static_cast<uint16_t>(segment - 1), McbSizeOffset);
}

// The eight bytes at segment:offset, as a header's name field holds them.
void ReadMcbName(uint16_t segment, uint16_t offset, ShortString<8>& name);

// The first MCB's segment: the word below the list of lists (INT 21h
// AH=52h).
uint16_t FirstMcbSegment();

// True when `segment` is a block of the chain (its header is reached by
// walking from the first MCB, and its type byte is 'M' or 'Z') whose owner
// is the program's own PSP: the only blocks the program frees or writes
// besides those it allocated itself.
bool IsOwnBlock(uint16_t segment);

// The walk: InitMcbWalk points `record` at the first MCB, offset 0, with
// every other field cleared.  ReadMcb fills the record from the header it
// points at (the parent from word 16h of the owner's PSP); `isLast` is set
// for any type byte but 'M' ('Z', or a damaged header: nothing behind it
// is a header), `isRoot` when the owner is its own parent.  AdvanceMcb
// steps to the next header, size + 1 paragraphs on, in segment and offset
// without normalising: a chain that runs past FFFFFh wraps as real mode
// does.  The walk's bound is the caller's.
void InitMcbWalk(McbRecord& record);
void ReadMcb(McbRecord& record, bool& isLast, bool& isRoot);
void AdvanceMcb(McbRecord& record);
// Why a walk of the whole chain ended at the header it ended at.
enum class ChainEnd : uint8_t {
    LastBlock,  // a 'Z' header
    Damaged,    // a type byte other than 'M' or 'Z'
    PastTop,    // an 'M' block that ends at or beyond 1 MiB
};

// The walk of the whole chain that every report of it makes: from the
// first MCB, `visit(record, context)` for each header read, the last one
// included; the record is left describing the last.  Each header lies at
// least a paragraph above the one before and below 1 MiB, so the walk
// reads at most 65,536 headers.
typedef void (*McbVisit)(const McbRecord& record, void* context);
ChainEnd WalkMcbChain(McbRecord& record, McbVisit visit, void* context);

// The master block: the first one in the chain, within 101 blocks, whose
// owner is its own parent; else, for a shell that lies below the chain
// (DOSBox), the header right below the PSP reached by following parent
// words from the program's own; else the record as the search left it.
void FindRootMcb(McbRecord& record);
