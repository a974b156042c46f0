/*
 * Prints the chain block by block, then the address of the header where the walk ended.
 * WalkMcbChain drives ShowMcbBlock through a callback, with the running number passed as its
 * context. The caller's record carries the last header from the walk to the closing line.
 */
#include "front/front.h"
#include "front/report_lines.h"
#include "front/texts.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "runtime/text_output.h"

void ShowMcbChain(McbRecord& record) {
    uint16_t number = 0;
    WalkMcbChain(
        record,
        [](const McbRecord& block, void* count) {
            ShowMcbBlock(block, static_cast<int16_t>(++*static_cast<uint16_t*>(count)));
        },
        &number);
}

void ShowMcbBlock(const McbRecord& record, int16_t blockNumber) {
    const uint32_t linear = LinearAddress(record.McbSegment, record.McbOffset);
    const uint16_t owner = record.OwnerPsp;
    // Past 32767 the number goes on counting as an unsigned one.
    const uint16_t fields[] = {
        static_cast<uint16_t>(blockNumber), record.McbSegment, record.McbOffset,
        static_cast<uint16_t>(linear >> 16), static_cast<uint16_t>(linear),
        static_cast<uint8_t>(record.BlockType), owner,
        record.ParentPsp, PeekWord(owner, PspEnvironmentOffset),
        static_cast<uint16_t>(record.SizeParas), static_cast<uint16_t>(record.SizeParas),
    };
    // This checks the count alone; the order of `fields` must follow the three texts, since each
    // WriteReport goes on where the one before stopped.
    static_assert(FieldCount(BlockHead) + FieldCount(BlockOwner) + FieldCount(BlockTail) ==
                  sizeof fields / sizeof fields[0]);
    const uint16_t* rest = WriteReport(BlockHead, fields);
    // A damaged type byte is not written as a character, as it could be a control code.
    if (IsMcbType(record.BlockType)) WriteChar(record.BlockType);
    else WriteLiteral(BlockTypeError);
    rest = WriteReport(BlockOwner, rest);
    WriteText(OwnerTag(owner), OwnerTagBytes);
    WriteString(record.OwnerName);
    WriteReport(BlockTail, rest);
}

void ShowChainReport(McbRecord& record) {
    ShowMcbChain(record);
    WriteAddressLine(LastMcbLabel, record.McbSegment, record.McbOffset);
}
