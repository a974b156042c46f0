// ARENA /C: the summary of the chain by owner (arena/program_summary.h),
// one row each with its hooked vectors below it, then the totals.
#include "arena/program_summary.h"
#include "front/front.h"
#include "front/report_lines.h"
#include "front/texts.h"
#include "runtime/hex.h"
#include "runtime/text_output.h"

namespace {

const uint8_t CountWidth = 14;
const uint8_t BlocksWidth = 6;
const uint8_t LastColumn = 79;
const char Blanks[] = "                     ";
static_assert(sizeof Blanks - 1 == sizeof VectorsLabel - 1, "the vectors' continuation indent");

// "Vectors:" and each vector whose handler lies in row `index`'s blocks,
// in hex, wrapped within 79 columns.
void ShowVectors(const ProgramSummary& summary, uint8_t index) {
    // Zero means that no vector has been written yet, so a row without vectors gets neither the
    // label nor a line end.
    uint8_t column = 0;
    for (uint16_t v = 0; v < 256; ++v) {
        // Entries are compared with the row index plus one: row 0 looks for 1, and an entry of 0
        // matches no row.
        if (summary.vectorRows[v] != index + 1) continue;
        if (column == 0) {
            WriteLiteral(VectorsLabel);
            column = sizeof VectorsLabel - 1;
        } else if (column + 3 > LastColumn) {
            // Each vector takes three columns. The label ends at 21, so 19 vectors reach column
            // 78; the twentieth would reach 81 and goes to a new line.
            WriteLineEnd();
            WriteLiteral(Blanks);
            column = sizeof Blanks - 1;
        }
        WriteChar(' ');
        WriteString(HexByte(static_cast<uint8_t>(v)));
        column = static_cast<uint8_t>(column + 3);
    }
    if (column != 0) WriteLineEnd();
}

void ShowCounts(const ProgramRow& row) {
    WriteString(row.name);
    // Pads the name to McbNameLength plus two columns; for a name longer than that the cast would
    // turn a negative count into a huge one.
    WriteText(Blanks, static_cast<uint16_t>(McbNameLength + 2 - row.name.length));
    WriteInt(static_cast<int32_t>(row.blocks), BlocksWidth);
    WriteGrouped(row.lowBytes, CountWidth);
    WriteGrouped(row.highBytes, CountWidth);
    WriteGrouped(row.lowBytes + row.highBytes, CountWidth);
    WriteLineEnd();
}

void ShowRow(const ProgramSummary& summary, uint8_t index) {
    const ProgramRow& row = summary.rows[index];
    const uint16_t owner = row.psp;
    WriteString(HexWord(owner));
    // Four hex digits, seven characters of the tag and two blanks make 13 columns, the width of
    // OthersOwner, so the counts line up in both kinds of row.
    WriteText(OwnerTag(owner), 7);
    WriteText(Blanks, 2);
    ShowCounts(row);
    ShowVectors(summary, index);
}

void ShowTotals(const char* label, const MemoryTotals& totals) {
    // The length comes from ConventionalLabel whichever label is passed, so each label must fill
    // the same 12 columns.
    WriteText(label, sizeof ConventionalLabel - 1);
    WriteGrouped(totals.covered, CountWidth);
    WriteGrouped(totals.covered - totals.free, CountWidth);
    WriteGrouped(totals.free, CountWidth);
    WriteGrouped(totals.largestFree, CountWidth);
    WriteLineEnd();
}

}  // namespace

void ShowProgramReport() {
    ProgramSummary summary;
    SummarizeChain(summary);
    WriteLiteral(ProgramsHead);
    for (uint8_t i = 0; i < summary.rowCount; ++i) ShowRow(summary, i);
    if (summary.others.blocks != 0) {
        WriteLiteral(OthersOwner);
        ShowCounts(summary.others);
    }
    const McbRecord& last = summary.last;
    // A damaged header as the chain report shows it, with its empty line.
    WriteLineEnd();
    if (summary.end == ChainEnd::Damaged) ShowMcbBlock(last, static_cast<int16_t>(summary.headers));
    WriteLiteral(TotalsHead);
    ShowTotals(ConventionalLabel, summary.conventional);
    if (summary.upper.covered != 0) ShowTotals(UpperLabel, summary.upper);
    // For any other end of the chain no address line is written, and the totals close the report.
    if (summary.end == ChainEnd::Damaged)
        WriteAddressLine(DamagedStopLabel, last.McbSegment, last.McbOffset);
    else if (summary.end == ChainEnd::PastTop)
        WriteAddressLine(TopStopLabel, last.McbSegment, last.McbOffset);
}
