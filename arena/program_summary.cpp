#include "arena/program_summary.h"
#include "platform/memory.h"

namespace {

const uint16_t VectorCount = 256;
// DOS keeps a joined size in the header's word: FFFFh paragraphs.
const uint32_t MaxJoinedBytes = 0xFFFF0;

// Adds the bytes from `from` to `to` (linear) to `low` below A000h and to
// `high` from there up.
void Split(uint32_t from, uint32_t to, uint32_t& low, uint32_t& high) {
    if (from < UpperMemoryStart) {
        const uint32_t end = to < UpperMemoryStart ? to : UpperMemoryStart;
        low += end - from;
        from = end;
    }
    high += to - from;
}

bool IsProgram(uint16_t owner) { return owner != McbOwnerFree && owner != McbOwnerDos; }

// The index of the row of the block's owner, made when the table has
// room; MaxProgramRows for the others.
uint8_t RowOf(ProgramSummary& summary, const McbRecord& block) {
    const uint16_t owner = block.OwnerPsp;
    uint8_t i = 0;
    for (; i < summary.rowCount; ++i) {
        const ProgramRow& row = summary.rows[i];
        if (row.psp == owner && (owner != McbOwnerDos || row.name == block.OwnerName)) return i;
    }
    if (i == MaxProgramRows) return i;
    ProgramRow& row = summary.rows[summary.rowCount++];
    row.psp = owner;
    if (owner == McbOwnerDos) row.name = block.OwnerName;
    return i;
}

// What the counting walk carries from one header to the next.
struct Counting {
    ProgramSummary& summary;
    const uint32_t* handlers;
    // The free run the last block belongs to: its bytes and region.
    uint32_t runBytes;
    MemoryTotals* runRegion;
};

void Count(const McbRecord& block, void* context) {
    Counting& counting = *static_cast<Counting*>(context);
    ProgramSummary& summary = counting.summary;
    ++summary.headers;
    if (!IsMcbType(block.BlockType)) return;
    const uint32_t header = LinearAddress(block.McbSegment, block.McbOffset);
    const uint32_t start = header + 16;
    const uint32_t end = McbEnd(block) < RealModeTop ? McbEnd(block) : RealModeTop;
    uint32_t low = 0;
    uint32_t high = 0;
    Split(start, end, low, high);
    const uint8_t index = RowOf(summary, block);
    ProgramRow& row = index < MaxProgramRows ? summary.rows[index] : summary.others;
    ++row.blocks;
    row.lowBytes += low;
    row.highBytes += high;
    if (index < MaxProgramRows)
        for (uint16_t v = 0; v < VectorCount; ++v)
            if (counting.handlers[v] >= start && counting.handlers[v] < end)
                summary.vectorRows[v] = static_cast<uint8_t>(index + 1);
    // A header lies wholly on one side of A000h.
    MemoryTotals& region = header < UpperMemoryStart ? summary.conventional : summary.upper;
    region.covered += 16;
    summary.conventional.covered += low;
    summary.upper.covered += high;
    if (block.OwnerPsp != McbOwnerFree) {
        counting.runRegion = nullptr;
        return;
    }
    summary.conventional.free += low;
    summary.upper.free += high;
    uint32_t& run = counting.runBytes;
    if (counting.runRegion == &region && run + (end - header) <= MaxJoinedBytes)
        run += end - header;
    else
        run = end - start;
    counting.runRegion = &region;
    if (run > region.largestFree) region.largestFree = run;
}

// Names each program whose PSP lies in the block.
void NameFrom(const McbRecord& block, void* context) {
    ProgramSummary& summary = *static_cast<ProgramSummary*>(context);
    if (!IsMcbType(block.BlockType)) return;
    const uint32_t first = (LinearAddress(block.McbSegment, block.McbOffset) >> 4) + 1;
    const uint32_t behind = first + static_cast<uint32_t>(block.SizeParas);
    for (uint8_t i = 0; i < summary.rowCount; ++i) {
        ProgramRow& row = summary.rows[i];
        if (IsProgram(row.psp) && row.name.Empty() && row.psp >= first && row.psp < behind)
            row.name = block.OwnerName;
    }
}

// A PSP outside the chain: the header right below it, when it is one that
// names the PSP.  From segment 1 on that paragraph lies below 1 MiB.
void NameFromHeaderBelow(ProgramRow& row) {
    const uint16_t header = static_cast<uint16_t>(row.psp - 1);
    if (IsMcbType(static_cast<char>(PeekByte(header, McbTypeOffset))) &&
        PeekWord(header, McbOwnerOffset) == row.psp)
        ReadMcbName(header, McbNameOffset, row.name);
}

}  // namespace

void SummarizeChain(ProgramSummary& summary) {
    __builtin_memset(&summary, 0, sizeof summary);
    // The handlers' linear addresses, read once: the table holds still
    // while the walk runs.
    uint32_t handlers[VectorCount];
    for (uint16_t v = 0; v < VectorCount; ++v)
        handlers[v] = LinearAddress(PeekWord(0, static_cast<uint16_t>(v * 4 + 2)),
                                    PeekWord(0, static_cast<uint16_t>(v * 4)));
    Counting counting{summary, handlers, 0, nullptr};
    summary.end = WalkMcbChain(summary.last, Count, &counting);
    McbRecord record;
    WalkMcbChain(record, NameFrom, &summary);
    for (uint8_t i = 0; i < summary.rowCount; ++i) {
        ProgramRow& row = summary.rows[i];
        if (IsProgram(row.psp) && row.name.Empty()) NameFromHeaderBelow(row);
    }
}
