/*
 * Steps through the memory control blocks by reading each header into one reused record.
 * InitMcbWalk comes first, then ReadMcb and AdvanceMcb in turn, since the step uses the size the
 * read has just stored. WalkMcbChain runs that loop with a stop at 1 MiB; a caller driving the
 * steps itself needs its own bound.
 */
#include "arena/mcb.h"
#include "platform/dos_services.h"
#include "platform/memory.h"

uint16_t FirstMcbSegment() {
    // The word just below the list of lists that INT 21h AH=52h points at.
    FarPointer lists = DosListOfLists();
    return PeekWord(lists.segment, static_cast<uint16_t>(lists.offset - 2));
}

void ReadMcbName(uint16_t segment, uint16_t offset, ShortString<8>& name) {
    // The length is 8 whatever the bytes hold, so a name padded with zeros keeps them in its text.
    name.length = McbNameLength;
    for (uint8_t i = 0; i < McbNameLength; ++i)
        name.text[i] = static_cast<char>(PeekByte(segment, static_cast<uint16_t>(offset + i)));
}

void InitMcbWalk(McbRecord& record) {
    record = McbRecord{};
    record.McbSegment = FirstMcbSegment();
}

void ReadMcb(McbRecord& record, bool& isLast, bool& isRoot) {
    const uint16_t segment = record.McbSegment;
    const uint16_t offset = record.McbOffset;
    record.BlockType =
        static_cast<char>(PeekByte(segment, static_cast<uint16_t>(offset + McbTypeOffset)));
    record.OwnerPsp = PeekWord(segment, static_cast<uint16_t>(offset + McbOwnerOffset));
    record.ParentPsp = PeekWord(record.OwnerPsp, PspParentOffset);
    record.SizeParas = PeekWord(segment, static_cast<uint16_t>(offset + McbSizeOffset));
    ReadMcbName(segment, static_cast<uint16_t>(offset + McbNameOffset), record.OwnerName);
    // Anything but 'M' ends the chain: 'Z', or a damaged header.
    isLast = record.BlockType != McbTypeMore;
    isRoot = record.ParentPsp == record.OwnerPsp;
}

void AdvanceMcb(McbRecord& record) {
    // Up to 21 bits: whole 64 KiB steps go into the segment, 1000h each.
    uint32_t distance = (static_cast<uint32_t>(record.SizeParas) << 4) + record.McbOffset + 16;
    // Size 1234h at offset 0 gives 12350h: the offset becomes 2350h and the segment grows by
    // 1000h.
    record.McbOffset = static_cast<uint16_t>(distance);
    record.McbSegment =
        static_cast<uint16_t>(record.McbSegment + (static_cast<uint16_t>(distance >> 16) << 12));
}

ChainEnd WalkMcbChain(McbRecord& record, McbVisit visit, void* context) {
    bool isLast;
    bool isRoot;
    InitMcbWalk(record);
    for (;;) {
        ReadMcb(record, isLast, isRoot);
        visit(record, context);
        if (isLast)
            return record.BlockType == McbTypeLast ? ChainEnd::LastBlock : ChainEnd::Damaged;
        // Tested before the step, which would wrap round to low memory. A 'Z' block that reaches 1
        // MiB has already returned as LastBlock.
        if (McbEnd(record) >= RealModeTop) return ChainEnd::PastTop;
        AdvanceMcb(record);
    }
}
