/*
 * Reads DOS's driver chain and the sub-blocks of a system data block straight out of memory,
 * handing each item to a callback. WalkDevices follows the far pointers that ReadDevice picks up;
 * WalkSubBlocks steps by size and stops at the first header ReadSubBlock refuses. The item is
 * rebuilt at each step, so a callback must copy what it wants to keep.
 */
#include "arena/dos_data.h"
#include "platform/memory.h"

const char SubBlockLetters[11] = "DEIFXCBLST";

namespace {

// The sub-block whose header is at paragraph `header`; false when there
// is none before `end`.
bool ReadSubBlock(uint32_t header, uint32_t end, SubBlock& sub) {
    if (header >= end) return false;
    const uint16_t at = static_cast<uint16_t>(header);
    sub.header = at;
    sub.type = static_cast<char>(PeekByte(at, McbTypeOffset));
    sub.start = PeekWord(at, McbOwnerOffset);
    sub.paragraphs = PeekWord(at, McbSizeOffset);
    ReadMcbName(at, McbNameOffset, sub.name);
    sub.kind = 0;
    // The bound leaves out the string's own ending zero, so a type byte of 0 matches nothing. 'F'
    // gives kind 3.
    while (SubBlockLetters[sub.kind] != sub.type)
        if (++sub.kind == sizeof SubBlockLetters - 1) return false;
    return header + 1 + sub.paragraphs <= end;
}

}  // namespace

DeviceHeader ReadDevice(FarPointer at) {
    DeviceHeader device;
    device.at = at;
    device.next.offset = PeekWord(at.segment, static_cast<uint16_t>(at.offset + DeviceNextOffset));
    device.next.segment =
        PeekWord(at.segment, static_cast<uint16_t>(at.offset + DeviceNextOffset + 2));
    device.attributes =
        PeekWord(at.segment, static_cast<uint16_t>(at.offset + DeviceAttributesOffset));
    ReadMcbName(at.segment, static_cast<uint16_t>(at.offset + DeviceNameOffset), device.name);
    return device;
}

bool WalkDevices(DeviceVisit visit) {
    FarPointer at = DosListOfLists();
    at.offset = static_cast<uint16_t>(at.offset + LolNulDeviceOffset);
    for (uint8_t count = 0; count < MaxDevices; ++count) {
        const DeviceHeader device = ReadDevice(at);
        visit(device);
        // The offset alone marks the end. The test follows the visit, so the last header is shown
        // too, even as the hundredth.
        if (device.next.offset == DeviceLastOffset) return true;
        at = device.next;
    }
    return false;
}

bool IsSystemDataBlock(const McbRecord& block) {
    const char* name = block.OwnerName.text;
    return block.OwnerPsp == McbOwnerDos && IsMcbType(block.BlockType) && name[0] == 'S' &&
           name[1] == 'D' && (name[2] == 0 || name[2] == ' ');
}

void WalkSubBlocks(const McbRecord& block, SubBlockVisit visit, void* context) {
    uint32_t header = (LinearAddress(block.McbSegment, block.McbOffset) >> 4) + 1;
    uint32_t end = header + static_cast<uint32_t>(block.SizeParas);
    // With the end held to paragraph 10000h, a header below it always fits the 16-bit segment
    // ReadSubBlock casts it to.
    if (end > RealModeTop >> 4) end = RealModeTop >> 4;
    SubBlock sub;
    while (ReadSubBlock(header, end, sub)) {
        visit(sub, context);
        header += 1u + sub.paragraphs;
    }
}
