// The chain by owner: what ARENA /C reports, gathered from the walk of the
// chain report (WalkMcbChain) and the interrupt vector table.
#pragma once
#include <stdint.h>
#include "arena/mcb.h"
#include "runtime/short_string.h"

// Rows in the table: free memory and DOS's blocks take rows of their own.
// Blocks of owners met once the table is full are counted in `others`.
const uint8_t MaxProgramRows = 32;
// Conventional memory ends at segment A000h; upper memory lies above.
const uint32_t UpperMemoryStart = 0xA0000;

// One owner: every block whose owner word is `psp`; for DOS (0008h), every
// block with the same eight name bytes too, so that DOS's system data
// (SD) and system code (SC) stand apart.
struct ProgramRow {
    uint16_t psp;
    // The eight name bytes of the block that holds the PSP (DOS: of its
    // blocks); empty when none is known, and for free memory.
    ShortString<8> name;
    uint32_t blocks;  // up to 65,536: as many as the walk reads
    uint32_t lowBytes;   // below A000h
    uint32_t highBytes;  // from A000h up
};

// One region of memory as the chain covers it.
struct MemoryTotals {
    uint32_t covered;  // headers and blocks
    uint32_t free;     // the free blocks' bytes
    // The largest free block as INT 21h AH=48h with BX=FFFFh reports it:
    // DOS joins a free block with the free blocks right behind it, their
    // headers counted, up to FFFFh paragraphs.  A run belongs to the
    // region of its first header.
    uint32_t largestFree;
};

struct ProgramSummary {
    ProgramRow rows[MaxProgramRows];
    uint8_t rowCount;
    ProgramRow others;
    // For each vector, 1 + the index of the row whose block holds its
    // handler (segment x 16 + offset); 0 for none, or an owner counted in
    // `others`.  Blocks do not overlap: one row at most.
    uint8_t vectorRows[256];
    MemoryTotals conventional;  // below A000h
    MemoryTotals upper;         // from A000h up; nothing when the chain stays below
    // Where the walk ended and why; `headers` counts the headers read.
    // Nothing of a damaged header is counted, and nothing at or above 1 MiB.
    ChainEnd end;
    McbRecord last;
    uint32_t headers;
};

// Walks the chain twice, first for the counts, then for the names.  A PSP
// that no block holds takes its name from the paragraph right below it
// when that is a sound header that names the PSP as owner, where DOS puts
// a program's own header (DOSBox's first shell, below the first MCB);
// else it has none.
void SummarizeChain(ProgramSummary& summary);
