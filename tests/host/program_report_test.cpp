// ARENA /C: one row per owner in the order of its first block, environment
// blocks under their owner whatever their name bytes say, DOS's SD and SC
// apart, the hooked vectors below their row, and the totals of each region
// the chain covers; a damaged header or the top of memory ends the walk and
// the totals say so.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "arena/program_summary.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

std::string Zeros(size_t count) { return std::string(count, '\0'); }
const std::string SignOff = "ARENA v1.00 Written Jan 17 1996\r\n";

void PointVector(uint8_t number, uint16_t segment, uint16_t offset) {
    PokeWord(0, static_cast<uint16_t>(number * 4), offset);
    PokeWord(0, static_cast<uint16_t>(number * 4 + 2), segment);
}

// A chain from 0100h into upper memory as DOSBox links it: DOS's SD and SC,
// a resident program whose environment (named after another program) comes
// first, two free blocks side by side, the environment of a shell whose PSP
// lies below the first MCB, the program, DOS's SC block over A000h to
// CFFFh, a program loaded high and free upper memory up to E000h.
void BuildLinkedChain() {
    sim::SetFirstMcb(0x0100);
    sim::PutMcb(0x0100, 'M', 8, 0x00FF, "SD");
    sim::PutMcb(0x0200, 'M', 8, 0x007F, "SC");
    sim::PutMcb(0x0280, 'M', 0x0291, 0x000F, "COMMAND");
    sim::PutMcb(0x0290, 'M', 0x0291, 0x001F, "TSR");
    sim::PutMcb(0x02B0, 'M', 0, 0x000F, "OLD");
    sim::PutMcb(0x02C0, 'M', 0, 0x001F);
    sim::PutMcb(0x02E0, 'M', 0x0050, 0x000F);
    sim::PutMcb(0x02F0, 'M', 0x0301, 0x0100, "ARENA");
    sim::PutMcb(0x03F1, 'M', 0x0301, 0x000F, "\x01junk");
    sim::PutMcb(0x0401, 'M', 0, 0x9BFD);
    sim::PutMcb(0x9FFF, 'M', 8, 0x3000, "SC");
    sim::PutMcb(0xD000, 'M', 0xD011, 0x000F, "ARENA");
    sim::PutMcb(0xD010, 'M', 0xD011, 0x0020, "HIGHTSR");
    sim::PutMcb(0xD031, 'Z', 0, 0x0FCE);
    // The shell below the chain, with its own header, as on DOSBox.
    sim::PutMcb(0x004F, 'M', 0x0050, 0x0020, "SHELL");
    sim::PutPsp(0x0050, 0x0050, 0x02E1);
    sim::PutEnvironment(0x02E1, {"COMSPEC=C:\\COMMAND.COM"});
    sim::PutPsp(0x0291, 0x0050, 0x0281);
    sim::PutPsp(0xD011, 0x0050, 0xD001);
    sim::PutPsp(0x0301, 0x0050, 0x03F2);
    sim::PutEnvironment(0x03F2, {"COMSPEC=C:\\COMMAND.COM"}, "C:\\ARENA.COM");
    PrefixSeg = 0x0301;
    PointVector(0x00, 0xA000, 0x0000);  // the first byte of SC's block
    PointVector(0x28, 0x0291, 0x0120);
    PointVector(0x2F, 0x0291, 0x01EF);  // the last byte of TSR's block
    PointVector(0x30, 0x0291, 0x01F0);  // the next header: in no block
    PointVector(0x31, 0x02B1, 0x0000);  // a free block
    for (uint8_t v = 0x60; v < 0x80; ++v) PointVector(v, 0xD011, v);
}

std::string ProgramsOutput(const std::string& tail = " /C") {
    PokeByte(PrefixSeg, PspCommandTailOffset, static_cast<uint8_t>(tail.size()));
    for (size_t i = 0; i < tail.size(); ++i)
        PokeByte(PrefixSeg, static_cast<uint16_t>(PspCommandTailOffset + 1 + i),
                 static_cast<uint8_t>(tail[i]));
    PokeByte(PrefixSeg, static_cast<uint16_t>(PspCommandTailOffset + 1 + tail.size()), '\r');
    EXPECT_EQ(RunProgram(), ExitDone);
    return sim::M().standardOutput;
}

class ProgramReportTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
};

TEST_F(ProgramReportTest, TheWholeReportByteForByte) {
    BuildLinkedChain();
    const std::string expected =
        "\r\n"
        "PROGRAMS IN MEMORY\r\n"
        "==================\r\n"
        "Current PSP (PrefixSeg) is 0301\r\n"
        "The parent PSP segment  is 0050\r\n"
        "The environment segment is 03F2\r\n"
        "\r\n"
        "Owner        Name      Blocks   Below A000h    From A000h         Total\r\n"
        "0008 (DOS)   SD" + Zeros(6) + "       1         4,080             0         4,080\r\n"
        "0008 (DOS)   SC" + Zeros(6) + "       2         2,032       196,608       198,640\r\n"
        "             Vectors: 00\r\n"
        "0291         TSR" + Zeros(5) + "       2           736             0           736\r\n"
        "             Vectors: 28 2F\r\n"
        "0000 (free)                 4       639,664        64,736       704,400\r\n"
        "             Vectors: 31\r\n"
        "0050         SHELL" + Zeros(3) + "       1           240             0           240\r\n"
        "0301         ARENA" + Zeros(3) + "       2         4,336             0         4,336\r\n"
        "D011         HIGHTSR" + Zeros(1) + "       2             0           752           752\r\n"
        "             Vectors: 60 61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70 71 72\r\n"
        "                      73 74 75 76 77 78 79 7A 7B 7C 7D 7E 7F\r\n"
        "\r\n"
        "Memory        In the chain          Used          Free  Largest free\r\n"
        "Conventional       651,264        11,600       639,664       638,928\r\n"
        "Upper              262,144       197,408        64,736        64,736\r\n"
        "ARENA v1.00 Written Jan 17 1996\r\n";
    EXPECT_EQ(ProgramsOutput(), expected);
}

// Every line of the report within 79 columns, a wrapped vector list too.
TEST_F(ProgramReportTest, EveryLineFitsIn79Columns) {
    BuildLinkedChain();
    for (uint16_t v = 0; v < 256; ++v) PointVector(static_cast<uint8_t>(v), 0xD011, v);
    std::istringstream lines(ProgramsOutput());
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line, '\n')) {
        ++count;
        ASSERT_EQ(line.back(), '\r') << count;
        EXPECT_LE(line.size() - 1, 79u) << line;
    }
    EXPECT_GT(count, 25u);
}

// The free runs DOS joins: two free blocks side by side are one of their
// sizes and a header more; a used block between them parts them.
TEST_F(ProgramReportTest, TheLargestFreeBlockIsTheLargestRunThatDosJoins) {
    struct Case {
        const char* what;
        std::vector<uint16_t> owners;  // each block 10h paragraphs, the last 'Z'
        uint32_t largest;
    };
    const Case cases[] = {
        {"one free block", {0, 0x0500}, 0x100},
        {"two side by side", {0, 0, 0x0500}, 0x210},
        {"three side by side", {0x0500, 0, 0, 0}, 0x320},
        {"parted by a used block", {0, 0x0500, 0}, 0x100},
        {"none free", {0x0500, 0x0500}, 0},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::SetFirstMcb(0x1000);
        uint16_t at = 0x1000;
        for (size_t i = 0; i < c.owners.size(); ++i, at = static_cast<uint16_t>(at + 0x11))
            sim::PutMcb(at, i + 1 == c.owners.size() ? 'Z' : 'M', c.owners[i], 0x10);
        ProgramSummary summary;
        SummarizeChain(summary);
        EXPECT_EQ(summary.conventional.largestFree, c.largest) << c.what;
        EXPECT_EQ(summary.conventional.covered, c.owners.size() * 0x110) << c.what;
        EXPECT_EQ(summary.upper.covered, 0u) << c.what;
    }
}

// Whose name a row shows: that of the block the PSP lies in, wherever it
// stands in the chain; for a PSP outside the chain, the header right below
// it when that header is sound and names the PSP; else none.
TEST_F(ProgramReportTest, ARowIsNamedByTheBlockItsPspLiesIn) {
    struct Case {
        const char* what;
        uint16_t psp;
        char belowType;
        uint16_t belowOwner;
        std::string name;
    };
    const Case cases[] = {
        {"PSP in a later block", 0x2011, 0, 0, std::string("LATER\0\0\0", 8)},
        {"PSP in an earlier block", 0x1005, 0, 0, std::string("EARLIER\0", 8)},
        {"PSP below the chain, own header", 0x0800, 'M', 0x0800, std::string("BELOW\0\0\0", 8)},
        {"PSP below the chain, 'Z' header", 0x0800, 'Z', 0x0800, std::string("BELOW\0\0\0", 8)},
        {"PSP below the chain, header of another", 0x0800, 'M', 0x0801, ""},
        {"PSP below the chain, no header", 0x0800, 'Q', 0x0800, ""},
        {"PSP 0001: its header is 0000:0000", 0x0001, 'M', 0x0001, std::string("BELOW\0\0\0", 8)},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::SetFirstMcb(0x1000);
        sim::PutMcb(0x1000, 'M', 0x0500, 0x000F, "EARLIER");
        sim::PutMcb(0x1010, 'M', c.psp, 0x0FFF, "ENV");
        sim::PutMcb(0x2010, 'Z', 0x0600, 0x0100, "LATER");
        if (c.belowType != 0)
            sim::PutMcb(static_cast<uint16_t>(c.psp - 1), c.belowType, c.belowOwner, 0x10, "BELOW");
        ProgramSummary summary;
        SummarizeChain(summary);
        ASSERT_EQ(summary.rowCount, 3) << c.what;
        const ProgramRow& row = summary.rows[1];
        EXPECT_EQ(row.psp, c.psp) << c.what;
        EXPECT_EQ(std::string(row.name.text, row.name.length), c.name) << c.what;
    }
}

// More owners than rows: the table keeps its first rows, the rest are
// counted as others, and the totals hold every block.
TEST_F(ProgramReportTest, OwnersBeyondTheTableAreCountedAsOthers) {
    sim::SetFirstMcb(0x1000);
    sim::PutPsp(0x0900, 0x0900, 0x0880);
    sim::PutEnvironment(0x0880, {}, "C:\\ARENA.COM");
    PrefixSeg = 0x0900;
    const uint16_t owners = MaxProgramRows + 8;
    uint16_t at = 0x1000;
    for (uint16_t i = 0; i < owners; ++i, at = static_cast<uint16_t>(at + 0x11))
        sim::PutMcb(at, i + 1 == owners ? 'Z' : 'M', static_cast<uint16_t>(0x0500 + i), 0x10);
    const std::string out = ProgramsOutput();
    ProgramSummary summary;
    SummarizeChain(summary);
    EXPECT_EQ(summary.rowCount, MaxProgramRows);
    EXPECT_EQ(summary.others.blocks, 8u);
    EXPECT_EQ(summary.others.lowBytes, 8u * 0x100);
    EXPECT_EQ(summary.conventional.covered, owners * 0x110u);
    const std::string last =
        "\r\n051F                        1           256             0           256\r\n"
        "others                      8         2,048             0         2,048\r\n";
    EXPECT_NE(out.find(last), std::string::npos) << out;
}

// The longest chain there is: a header in every paragraph of the first
// MiB, each block of no paragraphs.  The walk reads all 65,536 and stops
// at 1 MiB; one owner holds them all.
TEST_F(ProgramReportTest, AHeaderInEveryParagraphIsCountedOnceAndTheWalkEnds) {
    sim::SetFirstMcb(0x0000);
    for (uint32_t segment = 0; segment < 0x10000; ++segment)
        sim::PutMcb(static_cast<uint16_t>(segment), 'M', 0x0500, 0);
    ProgramSummary summary;
    SummarizeChain(summary);
    EXPECT_EQ(summary.end, ChainEnd::PastTop);
    EXPECT_EQ(summary.headers, 0x10000u);
    ASSERT_EQ(summary.rowCount, 1);
    EXPECT_EQ(summary.rows[0].blocks, 0x10000u);
    EXPECT_EQ(summary.conventional.covered, 0xA0000u);
    EXPECT_EQ(summary.upper.covered, 0x60000u);
    EXPECT_EQ(summary.last.McbSegment, 0xF000);
    EXPECT_EQ(summary.last.McbOffset, 0xFFF0);
}

// How the walk ends: at a "Z" header the totals stand alone; a damaged
// header is shown as the chain report shows it, nothing of it counted, and
// the totals say where they stop; so do they for a block that runs past
// 1 MiB, counted up to there.
TEST_F(ProgramReportTest, AWalkEndedShortSaysWhereTheTotalsStop) {
    struct Case {
        const char* what;
        char type;
        uint16_t size;
        std::string tail;
    };
    const std::string totals =
        "\r\nMemory        In the chain          Used          Free  Largest free\r\n"
        "Conventional             0             0             0             0\r\n";
    const Case cases[] = {
        {"a last block", 'Z', 0x10,
         totals + "Upper                  800           544           256           256\r\n" +
             SignOff},
        {"a damaged header", 'Q', 0x10,
         "\r\nMCB Block #  3: Address F000:0210   Absolute: 000F0210\r\n"
         "   Block Type    : 51   (ERROR)\r\n"
         "   PSP of Owner  : 0000 (free) Owner: " + Zeros(8) + "\r\n"
         "   PSP PARENT_ID : 0000\r\n"
         "   ENVSEG        : 0000\r\n"
         "   Size of MCB   : 0010 paragraphs (256 bytes).\r\n" + totals +
         "Upper                  528           528             0             0\r\n"
         "The totals stop at the damaged header at F000:0210.\r\n" + SignOff},
        {"a block past 1 MiB", 'M', 0xFFFF,
         totals + "Upper               65,536           544        64,992        64,992\r\n"
         "The totals stop at 1 MiB, inside the block at F000:0210.\r\n" + SignOff},
    };
    for (const Case& c : cases) {
        sim::Reset();
        // In upper memory, so that the walk reaches 1 MiB; the program's
        // blocks first, the free block last.
        sim::SetFirstMcb(0xF000);
        sim::PutMcb(0xF000, 'M', 0xF011, 0x000F);
        sim::PutMcb(0xF010, 'M', 0xF011, 0x0010, "ARENA");
        sim::PutMcb(0xF021, c.type, 0, c.size);
        sim::PutPsp(0xF011, 0xF011, 0xF001);
        sim::PutEnvironment(0xF001, {}, "C:\\ARENA.COM");
        PrefixSeg = 0xF011;
        const std::string out = ProgramsOutput();
        ASSERT_GE(out.size(), c.tail.size()) << c.what;
        EXPECT_EQ(out.substr(out.size() - c.tail.size()), c.tail) << c.what << "\n" << out;
    }
}

}  // namespace
