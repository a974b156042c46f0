// Memory control blocks (arena headers) and the walk along their chain.
#pragma once
#include <stdint.h>
#include "platform/dos.h"
#include "platform/memory.h"
#include "runtime/short_string.h"

// A header is the paragraph just below its block.
enum : uint16_t {
    McbTypeOffset = 0,   // byte: 'M', another block follows; 'Z', the last
    McbOwnerOffset = 1,  // word: owner PSP, 0 free, 8 DOS
    McbSizeOffset = 3,   // word: the block's size in paragraphs
    McbNameOffset = 8,   // eight bytes: the owner's name, since DOS 4
    McbNameLength = 8,
};

const char McbTypeMore = 'M';
const char McbTypeLast = 'Z';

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

// The block at `segment` is the program's own: its header is sound and
// names the program's PSP as its owner.  Segment 0 names no block, and its
// header is not read.
inline bool IsProgramBlock(uint16_t segment) {
    if (segment == 0) return false;
    const uint16_t mcb = static_cast<uint16_t>(segment - 1);
    return IsMcbType(static_cast<char>(PeekByte(mcb, McbTypeOffset))) &&
           PeekWord(mcb, McbOwnerOffset) == PrefixSeg;
}

uint16_t FirstMcbSegment();
void InitMcbWalk(McbRecord& record);
void ReadMcb(McbRecord& record, bool& isLast, bool& isRoot);
void AdvanceMcb(McbRecord& record);
void FindRootMcb(McbRecord& record);
