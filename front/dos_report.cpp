// ARENA /D: the device driver chain, then the sub-blocks of each of DOS's
// system data blocks that the walk of the chain meets (arena/dos_data.h).
#include "arena/dos_data.h"
#include "front/front.h"
#include "front/report_lines.h"
#include "front/texts.h"
#include "runtime/text_output.h"

namespace {

const uint8_t KindWidth = 14;
const uint8_t SubBlockBytesWidth = 10;
const char Blanks[] = "  ";

void ShowDevice(const DeviceHeader& device) {
    const uint16_t fields[] = {device.at.segment, device.at.offset};
    static_assert(FieldCount(DeviceAddress) == sizeof fields / sizeof fields[0]);
    WriteReport(DeviceAddress, fields);
    if (IsCharacterDevice(device)) {
        WriteLiteral(CharacterDevice);
        WriteString(device.name);
    } else {
        const uint8_t units = static_cast<uint8_t>(device.name.text[0]);
        WriteLiteral(BlockDevice);
        WriteInt(units, 0);
        WriteLiteral(UnitsText);
        if (units != 1) WriteChar('s');
    }
    WriteLineEnd();
}

// The line naming the block before its first sub-block.
struct SubBlocksShown {
    const McbRecord& block;
    bool any;
};

void ShowSubBlock(const SubBlock& sub, void* context) {
    SubBlocksShown& shown = *static_cast<SubBlocksShown*>(context);
    if (!shown.any) {
        const uint16_t fields[] = {shown.block.McbSegment, shown.block.McbOffset};
        static_assert(FieldCount(SubBlocksHead) == sizeof fields / sizeof fields[0]);
        WriteReport(SubBlocksHead, fields);
        shown.any = true;
    }
    WriteText(Blanks, 2);
    WriteChar(sub.type);
    WriteText(Blanks, 2);
    WriteText(SubBlockKinds + sub.kind * KindWidth, KindWidth);
    const uint16_t start[] = {sub.start};
    WriteReport(SubBlockStart, start);
    WriteGrouped(static_cast<uint32_t>(sub.paragraphs) << 4, SubBlockBytesWidth);
    WriteText(Blanks, 2);
    WriteString(sub.name);
    WriteLineEnd();
}

// Each system data block's sub-blocks; `context` is set when one has any.
void ShowSystemData(const McbRecord& block, void* context) {
    if (!IsSystemDataBlock(block)) return;
    SubBlocksShown shown{block, false};
    WalkSubBlocks(block, ShowSubBlock, &shown);
    if (shown.any) *static_cast<bool*>(context) = true;
}

}  // namespace

void ShowDosDataReport() {
    WriteLiteral(DevicesHead);
    if (!WalkDevices(ShowDevice)) {
        const uint16_t count[] = {MaxDevices};
        WriteReport(DevicesCut, count);
    }
    bool any = false;
    McbRecord record;
    WalkMcbChain(record, ShowSystemData, &any);
    if (!any) WriteLiteral(NoSubBlocks);
}
