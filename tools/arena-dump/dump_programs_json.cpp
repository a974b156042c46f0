// The JSON's "programs" and "totals": ARENA /C's summary of the chain
// (arena/program_summary.h), from the walk the core makes on the dump.
#include "arena/program_summary.h"
#include "tools/arena-dump/arena_dump.h"

namespace {

// Members without braces, so that a program's row and the "others" of the totals can each set them
// in an object of their own.
std::string Counts(const ProgramRow& row) {
    return "\"blocks\": " + std::to_string(row.blocks) +
           ", \"below_a000\": " + std::to_string(row.lowBytes) +
           ", \"from_a000\": " + std::to_string(row.highBytes) +
           ", \"bytes\": " + std::to_string(row.lowBytes + row.highBytes);
}

std::string Region(const MemoryTotals& region) {
    return "{\"covered\": " + std::to_string(region.covered) +
           ", \"used\": " + std::to_string(region.covered - region.free) +
           ", \"free\": " + std::to_string(region.free) +
           ", \"largest_free\": " + std::to_string(region.largestFree) + "}";
}

}  // namespace

// SummarizeChain is handed no chain: it works on the simulated machine, so the dump must be loaded
// and the list of lists pointed at the first MCB before this is called. The result is a run of
// members ending in a comma, not a whole JSON value.
std::string DumpProgramsJson() {
    ProgramSummary summary;
    SummarizeChain(summary);
    std::string out = "  \"programs\": [\n";
    for (uint8_t i = 0; i < summary.rowCount; ++i) {
        const ProgramRow& row = summary.rows[i];
        std::string vectors;
        // vectorRows counts rows from 1: a vector with 1 there belongs to rows[0], and one with 0
        // is listed under no row. The counter is 16 bits wide because an 8-bit one could not reach
        // 256 and the loop would not end.
        for (uint16_t v = 0; v < 256; ++v)
            if (summary.vectorRows[v] == i + 1)
                vectors += (vectors.empty() ? "" : ", ") + std::to_string(v);
        out += "    {\"psp\": " + std::to_string(row.psp) + ", \"name\": " +
               JsonString(Cp437ToUtf8(std::string(row.name.text, row.name.length))) + ", " +
               Counts(row) + ", \"free\": " + (row.psp == McbOwnerFree ? "true" : "false") +
               ", \"dos\": " + (row.psp == McbOwnerDos ? "true" : "false") + ", \"vectors\": [" +
               vectors + "]}";
        out += i + 1 == summary.rowCount ? "\n" : ",\n";
    }
    out += "  ],\n";
    out += "  \"totals\": {\"others\": {" + Counts(summary.others) +
           "}, \"conventional\": " + Region(summary.conventional) + ", \"upper\": " +
           (summary.upper.covered != 0 ? Region(summary.upper) : std::string("null")) + "},\n";
    return out;
}
