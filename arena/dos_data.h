// DOS's own memory beside the programs': the chain of device drivers that
// starts at the NUL header in the list of lists, and the sub-blocks that
// DOS 4 and later keep inside its system data blocks (owner 0008h, name
// "SD").  ARENA /D reports both.
#pragma once
#include <stdint.h>
#include "arena/mcb.h"
#include "platform/dos_services.h"
#include "runtime/short_string.h"

// One device driver's header, read where it lies.
struct DeviceHeader {
    FarPointer at;
    FarPointer next;  // offset FFFFh: the last header
    uint16_t attributes;
    ShortString<8> name;  // a block device's first byte is its unit count
};

// Drivers a walk of the chain shows at most: a chain that goes round
// (damaged memory) ends there.
const uint8_t MaxDevices = 100;

DeviceHeader ReadDevice(FarPointer at);
inline bool IsCharacterDevice(const DeviceHeader& device) {
    return (device.attributes & DeviceCharacterBit) != 0;
}

// `visit(device)` for each header from NUL's on, up to the last or to
// MaxDevices of them; false when the bound ended the walk.
typedef void (*DeviceVisit)(const DeviceHeader& device);
bool WalkDevices(DeviceVisit visit);

// A sub-block inside a system data block.  Its header has the layout of
// an MCB: the type letter, where the owner word stands the segment at
// which the sub-block's memory starts, then its size in paragraphs, and
// the name of a driver's file.
struct SubBlock {
    uint16_t header;  // the header's segment
    char type;
    uint8_t kind;  // the type's index in SubBlockLetters
    uint16_t start;
    uint16_t paragraphs;
    ShortString<8> name;
};
// The types: D device driver, E its extension, I installable file
// system, F FILES, X FCBS, C EMS buffers, B BUFFERS, L LASTDRIVE, S
// STACKS, T INSTALL.
extern const char SubBlockLetters[11];

bool IsSystemDataBlock(const McbRecord& block);

// `visit(sub, context)` for each sub-block from the start of the system
// data block `block` on, one behind the other, up to the first paragraph
// that holds none: no sub-block's letter, or a sub-block that would run
// past the block's end or 1 MiB.  Each lies at least a paragraph further.
typedef void (*SubBlockVisit)(const SubBlock& sub, void* context);
void WalkSubBlocks(const McbRecord& block, SubBlockVisit visit, void* context);
