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

// The linear address just behind the block: where the next header lies.
inline uint32_t McbEnd(const McbRecord& record) {
    return LinearAddress(record.McbSegment, record.McbOffset) +
           ((static_cast<uint32_t>(record.SizeParas) + 1) << 4);
}

// The size word of the block at `segment`, read from its header.
inline uint16_t BlockParagraphs(uint16_t segment) {
    return PeekWord(static_cast<uint16_t>(segment - 1), McbSizeOffset);
}

uint16_t FirstMcbSegment();

// True when `segment` is a block of the chain (its header is reached by
// walking from the first MCB, and its type byte is 'M' or 'Z') whose owner
// is the program's own PSP: the only blocks the program frees or writes
// besides those it allocated itself.
bool IsOwnBlock(uint16_t segment);
void InitMcbWalk(McbRecord& record);
void ReadMcb(McbRecord& record, bool& isLast, bool& isRoot);
void AdvanceMcb(McbRecord& record);
void FindRootMcb(McbRecord& record);
