#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "front/front.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "tools/arena-dump/arena_dump.h"
#include "tests/host/support.h"

namespace {

std::string Hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

struct DumpRun {
    int code;
    std::string out;
    std::string err;
};

class ArenaDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        // One file per test: ctest runs the tests of this suite side by side.
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = ::testing::TempDir() + "arena_dump_" + test->name() + ".bin";
    }
    void TearDown() override { std::remove(path.c_str()); }

    // The simulated machine's memory as a dump file.
    void SaveDump() { SaveBytes(sim::M().memory); }
    void SaveBytes(const std::vector<uint8_t>& bytes) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }

    DumpRun Dump(std::vector<std::string> options) {
        options.insert(options.begin(), path);
        DumpRun run;
        run.code = RunArenaDump(options, run.out, run.err);
        return run;
    }

    std::string path;
};

// What ARENA.COM prints in chain mode on the machine as it now stands: the
// whole program, from its entry, on a copy of the machine.  The dump is the
// machine before the program ran.
std::string ProgramReport() {
    std::vector<uint8_t> before = sim::M().memory;
    EXPECT_EQ(RunProgram(), ExitDone);
    std::string report = sim::M().standardOutput;
    sim::M().memory = before;
    return report;
}

TEST_F(ArenaDumpTest, PrintsTheProgramsOwnReportOfTheDumpedMachine) {
    struct Case {
        const char* what;
        uint16_t programParagraphs;
        const char* programPath;
    };
    const Case cases[] = {
        {"program block, then a free block", 0x0390, "C:\\ARENA.COM"},
        {"program owns the rest of memory", 0, "C:\\ARENA.COM"},
        {"long name in a deep path", 0x0200, "C:\\TOOLS\\MEMORY\\LONGERNAME.COM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        sim::LayoutOptions options;
        options.programParagraphs = c.programParagraphs;
        options.programPath = c.programPath;
        sim::Layout layout = sim::BuildDos(options);
        SaveDump();
        const std::string expected = ProgramReport();
        ASSERT_NE(expected.find("MCB Block #  1"), std::string::npos);

        DumpRun searched = Dump({"--psp", Hex4(layout.programPsp)});
        EXPECT_EQ(searched.code, DumpOk) << searched.err;
        EXPECT_EQ(searched.out, expected);
        EXPECT_EQ(searched.err, "");

        DumpRun given =
            Dump({"--first-mcb", Hex4(layout.firstMcb), "--psp=" + Hex4(layout.programPsp)});
        EXPECT_EQ(given.code, DumpOk) << given.err;
        EXPECT_EQ(given.out, expected);
    }
}

TEST_F(ArenaDumpTest, WithoutAPspTheHeadingSaysSoInOneLine) {
    sim::BuildDos();
    SaveDump();
    const std::string expected = ProgramReport();
    DumpRun run = Dump({});
    ASSERT_EQ(run.code, DumpOk) << run.err;

    const std::string heading =
        "\r\nWALK MEMORY CONTROL BLOCK CHAIN\r\n===============================\r\n"
        "No PSP given (--psp SEG): PrefixSeg, its parent and environment not shown.\r\n\r\n";
    EXPECT_EQ(run.out.substr(0, heading.size()), heading);
    // From the first block to the sign-off all is the program's report;
    // with no PSP to take a name from, the sign-off names ARENA.
    const size_t body = expected.find("MCB Block #");
    ASSERT_NE(expected.find("ARENA v1.00"), std::string::npos);
    EXPECT_EQ(run.out.substr(heading.size()), expected.substr(body));
    EXPECT_TRUE(EndsWith(run.out, ".\r\nARENA v1.00 Written Jan 17 1996\r\n")) << run.out;
}

TEST_F(ArenaDumpTest, ThePspsProgramNamesTheSignOffAndArenaStandsInForNone) {
    struct Case {
        const char* path;
        const char* signOff;
    } cases[] = {
        {"C:\\TOOLS\\MEMWALK.EXE", "\r\nMEMWALK v1.00 Written Jan 17 1996\r\n"},
        {"", "\r\nARENA v1.00 Written Jan 17 1996\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        sim::Reset();
        sim::LayoutOptions o;
        o.programPath = c.path;
        const sim::Layout layout = sim::BuildDos(o);
        SaveDump();
        DumpRun run = Dump({"--psp", Hex4(layout.programPsp)});
        ASSERT_EQ(run.code, DumpOk) << run.err;
        EXPECT_TRUE(EndsWith(run.out, c.signOff)) << run.out;
    }
}

// A small chain by hand: DOS block, a program block, then the last block.
void PutChain(uint16_t first, uint16_t top, char lastType = 'Z') {
    sim::PutMcb(first, 'M', 8, 0x0040, "SD");
    const uint16_t program = static_cast<uint16_t>(first + 0x41);
    sim::PutMcb(program, 'M', static_cast<uint16_t>(program + 1), 0x0100, "PROG");
    sim::PutPsp(static_cast<uint16_t>(program + 1), static_cast<uint16_t>(program + 1), 0);
    const uint16_t last = static_cast<uint16_t>(program + 0x101);
    sim::PutMcb(last, lastType, 0, static_cast<uint16_t>(top - last - 1));
}

TEST_F(ArenaDumpTest, SearchTakesTheLowestChainThatReachesTheTop) {
    struct Case {
        const char* what;
        uint16_t biosKib;      // word at 0040:0013; 0 leaves it unset
        uint16_t chainTop;     // where the chain's last block ends
        uint16_t strayAt;      // a stray header below the chain (0: none)
        char strayType;
        uint16_t straySize;
    };
    const Case cases[] = {
        {"640 KiB, BIOS word unset", 0, 0xA000, 0, 0, 0},
        {"639 KiB: the chain ends at the BIOS top", 639, 0x9FC0, 0, 0, 0},
        {"BIOS word says 639 KiB, chain ends at A000h", 639, 0xA000, 0, 0, 0},
        {"stray Z whose block runs past the top", 640, 0xA000, 0x0100, 'Z', 0xA000},
        {"stray M whose block ends on no header", 640, 0xA000, 0x0100, 'M', 0x0300},
        {"stray M whose block ends inside a block of the chain", 640, 0xA000, 0x0100, 'M', 0x0520},
        {"stray M whose block ends above the top", 640, 0xA000, 0x0180, 'M', 0xFF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        if (c.biosKib) PokeWord(0x0040, 0x0013, c.biosKib);
        PutChain(0x0600, c.chainTop);
        if (c.strayAt) sim::PutMcb(c.strayAt, c.strayType, 0, c.straySize);
        uint16_t found = 0;
        const uint16_t top = ConventionalTop();
        bool ok = FindFirstMcb(top, found) || FindFirstMcb(0xA000, found);
        EXPECT_TRUE(ok);
        EXPECT_EQ(found, 0x0600);
        SaveDump();
        DumpRun run = Dump({});
        EXPECT_EQ(run.code, DumpOk) << run.err;
        EXPECT_NE(run.out.find("MCB Block #  1: Address 0600:0000"), std::string::npos);
    }
}

// DOS's list of lists at SEGMENT:0026: the first MCB's word below it, and
// at 22h into it the NUL device's header (attribute ATTRIBUTE, name NAME).
void PutListOfLists(uint16_t segment, uint16_t firstMcb, uint16_t attribute = 0x8004,
                    const char* name = "NUL     ") {
    PokeWord(segment, 0x0024, firstMcb);
    PokeWord(segment, 0x0048, 0xFFFF);  // the next device: none
    PokeWord(segment, 0x004A, 0xFFFF);
    PokeWord(segment, 0x004C, attribute);
    for (int i = 0; i < 8; ++i) PokeByte(segment, static_cast<uint16_t>(0x0052 + i), name[i]);
}

TEST_F(ArenaDumpTest, TheListOfListsInTheDumpNamesTheFirstMcb) {
    // A chain at 0600h; below it, at 0400h, a stray block whose size
    // reaches 0600h, so that a chain from 0400h also reaches the top.
    struct Case {
        const char* what;
        std::vector<std::pair<uint16_t, uint16_t>> lists;  // segment, first MCB
        uint16_t attribute;
        const char* name;
        bool found;
        uint16_t first;
    };
    const Case cases[] = {
        {"one list", {{0x0080, 0x0600}}, 0x8004, "NUL     ", true, 0x0600},
        {"the device is no NUL device", {{0x0080, 0x0600}}, 0x8000, "NUL     ", false, 0},
        {"another device's name", {{0x0080, 0x0600}}, 0x8004, "NULL    ", false, 0},
        {"the word names nothing below the top", {{0x0080, 0xA000}}, 0x8004, "NUL     ", false, 0},
        {"the word is zero", {{0x0080, 0}}, 0x8004, "NUL     ", false, 0},
        {"the first list names no header, the second does",
         {{0x0080, 0x0500}, {0x00C0, 0x0600}},
         0x8004,
         "NUL     ",
         true,
         0x0600},
        {"the only list names a damaged header",
         {{0x0080, 0x0500}},
         0x8004,
         "NUL     ",
         true,
         0x0500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        PutChain(0x0600, 0xA000);
        sim::PutMcb(0x0400, 'M', 0, 0x01FF);
        for (const auto& list : c.lists)
            PutListOfLists(list.first, list.second, c.attribute, c.name);
        uint16_t first = 0;
        EXPECT_EQ(FindListOfListsFirstMcb(0xA000, first), c.found);
        if (c.found) {
            EXPECT_EQ(first, c.first);
        }
        SaveDump();
        DumpRun run = Dump({});
        const uint16_t shown = c.found ? c.first : 0x0400;
        EXPECT_NE(run.out.find("MCB Block #  1: Address " + Hex4(shown) + ":0000"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(run.code, shown == 0x0500 ? DumpDamaged : DumpOk) << run.err;
    }
}

TEST_F(ArenaDumpTest, TheSearchShowsAChainCutByADamagedHeaderNotTheChainBehindIt) {
    // No list of lists.  DOS's block, a program, then its damaged header;
    // behind the damage a sound chain of two blocks reaches the top.
    struct Case {
        const char* what;
        uint16_t straySegment;  // a stray "M" below the chain (0: none)
        uint16_t straySize;
        uint16_t first;
        int code;
    };
    const Case cases[] = {
        {"damaged at the third header", 0, 0, 0x0600, DumpDamaged},
        // A stray header whose block ends on no header is no chain.
        {"a stray header below", 0x0300, 0x0123, 0x0600, DumpDamaged},
        // Two stray headers in a row, cut by a zero paragraph: the lowest
        // plausible chain is theirs, and the report shows the damage.
        {"two stray headers below", 0x0300, 0x0010, 0x0300, DumpDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        PutChain(0x0600, 0xA000, 'M');
        const uint16_t damaged = 0x0600 + 0x41 + 0x101;
        PokeByte(damaged, McbTypeOffset, 0x41);
        sim::PutMcb(0x2000, 'M', 0x2001, 0x0100, "LATER");
        sim::PutMcb(0x2101, 'Z', 0, 0xA000 - 0x2101 - 1);
        if (c.straySegment) {
            sim::PutMcb(c.straySegment, 'M', 0, c.straySize);
            if (c.straySize == 0x0010) sim::PutMcb(c.straySegment + 0x11, 'M', 0, 0x0010);
        }
        uint16_t first = 0;
        ASSERT_TRUE(FindFirstMcb(0xA000, first));
        EXPECT_EQ(first, c.first);
        SaveDump();
        DumpRun run = Dump({});
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.out.find("MCB Block #  1: Address " + Hex4(c.first) + ":0000"),
                  std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("LATER"), std::string::npos);
        EXPECT_NE(run.out.find("(ERROR)"), std::string::npos);
        EXPECT_NE(run.err.find("damaged header at"), std::string::npos) << run.err;
    }
}

TEST_F(ArenaDumpTest, SearchFollowsTheLinkIntoUpperMemory) {
    // DOS's block in the last paragraph below the top spans the adapter
    // area and links the chain on to an upper memory block at C800h.
    PutChain(0x0600, 0x9FFF, 'M');
    sim::PutMcb(0x9FFF, 'M', 8, 0xC800 - 0x9FFF - 1, "SC");
    sim::PutMcb(0xC800, 'Z', 0, 0x0FFF);
    SaveDump();
    DumpRun run = Dump({});
    ASSERT_EQ(run.code, DumpOk) << run.err;
    EXPECT_NE(run.out.find("MCB Block #  1: Address 0600:0000"), std::string::npos);
    EXPECT_NE(run.out.find("The last MCB in the chain is at C600:2000."), std::string::npos);
}

TEST_F(ArenaDumpTest, SearchStopsAtAChainClosedBelowUnlinkedUpperMemory) {
    // With upper memory unlinked (DOSBox), the chain's "Z" block ends at
    // DOS's own header in the last paragraph below the top; that header
    // alone is no chain.
    PutChain(0x016F, 0x9FFF);
    sim::PutMcb(0x9FFF, 'M', 8, 0x3000, "SC");
    sim::PutMcb(0xD000, 'Z', 0, 0x0FFF);
    uint16_t found = 0;
    ASSERT_TRUE(FindFirstMcb(0xA000, found));
    EXPECT_EQ(found, 0x016F);
    SaveDump();
    DumpRun run = Dump({});
    ASSERT_EQ(run.code, DumpOk) << run.err;
    EXPECT_NE(run.out.find("The last MCB in the chain is at 016F:"), std::string::npos);
    EXPECT_EQ(run.out.find("Owner: SC"), std::string::npos);
}

TEST_F(ArenaDumpTest, BadInputGetsAMessageAndNoReport) {
    sim::Layout layout = sim::BuildDos();
    SaveDump();
    struct Case {
        std::vector<std::string> options;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {{"--first-mcb", "0300"}, DumpNoChain, "0300:0000 is not an MCB: its type byte is 00h"},
        {{"--first-mcb", "12345"}, DumpUsage, "'12345' is not a segment"},
        {{"--first-mcb", "xyz"}, DumpUsage, "'xyz' is not a segment"},
        {{"--first-mcb"}, DumpUsage, "--first-mcb needs a segment"},
        {{"--psp", "0300"}, DumpNoChain, "0300:0000 is not a PSP"},
        {{"--psp", Hex4(layout.programPsp), "--verbose"}, DumpUsage, "unknown option --verbose"},
        {{"second.bin"}, DumpUsage, "more than one FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DumpRun run = Dump(c.options);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }

    DumpRun none;
    none.code = RunArenaDump({}, none.out, none.err);
    EXPECT_EQ(none.code, DumpUsage);
    EXPECT_NE(none.err.find("no FILE given"), std::string::npos);
    EXPECT_NE(none.err.find("usage: arena-dump FILE"), std::string::npos);

    DumpRun missing;
    missing.code = RunArenaDump({path + ".absent"}, missing.out, missing.err);
    EXPECT_EQ(missing.code, DumpUsage);
    EXPECT_NE(missing.err.find("No such file"), std::string::npos) << missing.err;
}

// MDUMP.COM's file: "ARENADMP", the first MCB, the dumping program's PSP,
// the paragraph behind the memory dumped, 0; then MEMORYBYTES of memory
// (by default the header's amount).
std::vector<uint8_t> HeadedDump(uint16_t firstMcb, uint16_t end, size_t memoryBytes = SIZE_MAX) {
    const char magic[] = "ARENADMP";
    std::vector<uint8_t> bytes(magic, magic + 8);
    for (uint16_t word : {firstMcb, static_cast<uint16_t>(0x0100), end, static_cast<uint16_t>(0)}) {
        bytes.push_back(static_cast<uint8_t>(word));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    if (memoryBytes == SIZE_MAX) memoryBytes = static_cast<size_t>(end) << 4;
    const std::vector<uint8_t>& memory = sim::M().memory;
    bytes.insert(bytes.end(), memory.begin(), memory.begin() + memoryBytes);
    return bytes;
}

TEST_F(ArenaDumpTest, OnlyTheTwoFormsOfDumpAreTaken) {
    sim::BuildDos();
    const std::vector<uint8_t> memory = sim::M().memory;
    const struct {
        size_t size;
        const char* holds;
    } raw[] = {
        {0, "holds 0 bytes"},
        {1048575, "holds 1048575 bytes"},
        {640 * 1024, "holds 655360 bytes"},
        {1048577, "holds more than 1048576 bytes"},
    };
    for (const auto& c : raw) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> bytes(memory);
        bytes.resize(c.size);
        SaveBytes(bytes);
        DumpRun run = Dump({});
        EXPECT_EQ(run.code, DumpUsage);
        EXPECT_NE(run.err.find(c.holds), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("not exactly 1048576"), std::string::npos);
        EXPECT_NE(run.err.find("nor an ARENADMP header"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
    // An ARENADMP header that names another amount of memory than follows.
    const struct {
        uint16_t end;
        size_t memoryBytes;
        const char* says;
    } headed[] = {
        {0xA000, 640 * 1024 - 1,
         "names 655360 bytes of memory behind it, but the file holds 655359"},
        {0xA000, 640 * 1024 + 1, "names 655360 bytes of memory behind it, but the file holds more"},
        {0x0000, 0, "names 0 bytes"},
    };
    for (const auto& c : headed) {
        SCOPED_TRACE(c.says);
        SaveBytes(HeadedDump(0x0253, c.end, c.memoryBytes));
        DumpRun run = Dump({});
        EXPECT_EQ(run.code, DumpUsage);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ArenaDumpTest, MdumpsFileIsReadFromTheFirstMcbInItsHeaderAndNamed) {
    const sim::Layout layout = sim::BuildDos();
    const std::string expected = ProgramReport();
    // A stray block below the chain that reaches it: the search would take
    // it, the header names DOS's own first MCB.
    sim::PutMcb(0x0200, 'M', 0, 0x0052);
    SaveBytes(HeadedDump(layout.firstMcb, 0xA000));
    DumpRun run = Dump({"--psp", Hex4(layout.programPsp)});
    EXPECT_EQ(run.code, DumpOk);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "arena-dump: " + path +
                           ": 640 KiB from 0000:0000 behind an ARENADMP header (MDUMP.COM's form); "
                           "first MCB 0253:0000 from the header\n");
    DumpRun given = Dump({"--first-mcb", "253"});
    EXPECT_EQ(given.code, DumpOk);
    EXPECT_NE(given.err.find("first MCB 0253:0000 as given\n"), std::string::npos) << given.err;
}

TEST_F(ArenaDumpTest, AChainPastTheEndOfMdumpsFileLeavesTheDump) {
    // The free block behind the program made an "M" block: it ends where
    // the 640 KiB end, and the next header is not in the file.
    const sim::Layout layout = sim::BuildDos();
    PokeByte(layout.freeMcb, McbTypeOffset, 'M');
    struct Case {
        uint16_t end;
        const char* says;
    } cases[] = {
        {0xA000, "ends at 0A0000h, where the dump ends"},
        {0x9000, "ends at 0A0000h, beyond the dump's end at 090000h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        SaveBytes(HeadedDump(layout.firstMcb, c.end));
        DumpRun run = Dump({"--json"});
        EXPECT_EQ(run.code, DumpLeavesDump);
        EXPECT_NE(run.err.find("the chain leaves the dump: the block at 0253:"), std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.out.find("\"reason\": \"leaves the dump\""), std::string::npos) << run.out;
    }
}

TEST_F(ArenaDumpTest, NoChainIsFound) {
    // Stray headers only: one whose block ends on no header, one whose
    // block runs past the top.
    sim::PutMcb(0x0300, 'M', 0, 0x0123);
    sim::PutMcb(0x0500, 'Z', 0, 0xB000);
    SaveDump();
    DumpRun run = Dump({});
    EXPECT_EQ(run.code, DumpNoChain);
    EXPECT_NE(run.err.find("no list of lists in the dump, and no chain of MCBs that reaches the "
                           "top of conventional memory (A000:0000) or that a damaged header "
                           "cuts after two headers or more; give --first-mcb SEG"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out, "");
}

TEST_F(ArenaDumpTest, ADamagedChainIsShownAsTheProgramShowsIt) {
    sim::Layout layout = sim::BuildDos();
    PokeByte(layout.freeMcb, McbTypeOffset, 0x00);
    SaveDump();
    const std::string expected = ProgramReport();
    ASSERT_NE(expected.find("   (ERROR)"), std::string::npos);
    DumpRun run = Dump({"--first-mcb", "253", "--psp", Hex4(layout.programPsp)});
    EXPECT_EQ(run.code, DumpDamaged);
    EXPECT_EQ(run.out, expected);
    // The address as the walk holds it: within 64 KiB of the first MCB.
    const std::string at = "0253:" + Hex4(static_cast<uint16_t>((layout.freeMcb - 0x0253) << 4));
    EXPECT_NE(run.err.find("damaged header at " + at + " (type byte 00h)"),
              std::string::npos) << run.err;
}

TEST_F(ArenaDumpTest, AChainThatLeavesTheDumpEndsAtTheLastBlockInside) {
    struct Case {
        const char* what;
        uint16_t first;
        const char* lastBlock;
        const char* last;
        const char* ends;
    };
    const Case cases[] = {
        // Two headers of size 0 at the very top: the next would be at 1 MiB.
        {"headers up to the last paragraph", 0xFFFE, "MCB Block #  2: Address FFFE:0010",
         "FFFE:0010", "ends at 100000h"},
        // 0253h + FFFFh + 1 paragraphs lies past 1 MiB.
        {"a block of FFFFh paragraphs", 0x0253, "MCB Block #  1: Address 0253:0000", "0253:0000",
         "ends at 102530h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        if (c.first == 0xFFFE) {
            sim::PutMcb(0xFFFE, 'M', 0, 0);
            sim::PutMcb(0xFFFF, 'M', 0, 0);
        } else {
            sim::PutMcb(c.first, 'M', 8, 0xFFFF);
        }
        SaveDump();
        DumpRun run = Dump({"--first-mcb", Hex4(c.first)});
        EXPECT_EQ(run.code, DumpLeavesDump);
        // The last block shown is the last one inside; the closing line
        // and the sign-off follow it.
        const size_t lastShown = run.out.rfind("MCB Block #");
        EXPECT_EQ(run.out.compare(lastShown, std::string(c.lastBlock).size(), c.lastBlock), 0)
            << run.out;
        EXPECT_NE(run.out.find("The last MCB in the chain is at " + std::string(c.last) +
                               ".\r\nARENA v1.00"),
                  std::string::npos)
            << run.out;
        EXPECT_NE(run.err.find("the chain leaves the dump: the block at " + std::string(c.last)),
                  std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.ends), std::string::npos) << run.err;
    }
}

TEST_F(ArenaDumpTest, Cp437BecomesUtf8AndLineEndsStay) {
    const struct { std::string cp437; std::string utf8; } cases[] = {
        {"A=1\r\n", "A=1\r\n"},
        {std::string("\0\x01\x02", 3), " \u263A\u263B"},
        {"\xB3\xC4\xDA\xD9\x11", "\u2502\u2500\u250C\u2518\u25C4"},
        {"\xE1\xFB\xFE\xFF\x7F", "\u00DF\u221A\u25A0\u00A0\u2302"},
        {"\r", "\u266A"},            // a lone CR is a glyph like any control byte
        {"\n\r", "\u25D9\u266A"},    // LF CR is no line end
        {"\r\r\n", "\u266A\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Cp437ToUtf8(c.cp437), c.utf8);
}

TEST_F(ArenaDumpTest, Cp437ScreenViewIsWhatTheConsoleShows) {
    const struct { std::string cp437; std::string screen; } cases[] = {
        // The Enter prompt: LF CR opens a fresh line, 11h D9h are the key's glyphs.
        {"After\r\n\n\rPress Enter\x11\xD9 to continue... \\|/",
         "After\n\nPress Enter\u25C4\u2518 to continue... \\|/"},
        {"A\r\nB\nC\n\n\r\n", "A\nB\nC\n\n\n"},
        {"\n\r\x07*** No room", "\n*** No room"},       // the bell draws nothing
        {"12345\rab", "ab345"},                           // CR: column 1, then overwritten
        {"abc\x08\x08X\x08\x08\x08\x08Y", "YXc"},        // BS stops at column 1
        {"a\tb\x01\t|", "a       b\u263A      |"},       // tab stops every 8 columns
        {"\x1B[44;1mBox\x1B[0m\r\n", "Box\n"},          // an ANSI driver's colours
        {"\x1B(x\x1B", "\u2190(x\u2190"},                 // ESC without [ is a glyph
        {std::string("\0\xB3\xC4\xC9\xCD\xBB", 6), " \u2502\u2500\u2554\u2550\u2557"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp437ToUtf8(c.cp437, Cp437View::Screen), c.screen) << c.cp437;
    }
    // Printable bytes are the same glyphs in both views.
    std::string printable;
    for (int byte = 0x20; byte < 0x100; ++byte) printable += static_cast<char>(byte);
    EXPECT_EQ(Cp437ToUtf8(printable, Cp437View::Screen), Cp437ToUtf8(printable));
}

TEST_F(ArenaDumpTest, Utf8OptionTranslatesTheWholeReport) {
    sim::Layout layout = sim::BuildDos();
    // A name with box-drawing and control bytes, as a damaged or odd
    // owner name can hold.
    PokeByte(layout.freeMcb, McbNameOffset, 0xB3);
    PokeByte(layout.freeMcb, McbNameOffset + 1, 0x01);
    SaveDump();
    DumpRun plain = Dump({"--psp", Hex4(layout.programPsp)});
    DumpRun utf8 = Dump({"--psp", Hex4(layout.programPsp), "--utf8"});
    ASSERT_EQ(utf8.code, DumpOk);
    EXPECT_NE(plain.out.find(std::string(" Owner: \xB3\x01\0\0\0\0\0\0\r\n", 18)),
              std::string::npos);
    EXPECT_NE(utf8.out.find(" Owner: \u2502\u263A      \r\n"), std::string::npos);
    EXPECT_EQ(utf8.out, Cp437ToUtf8(plain.out));
}

TEST_F(ArenaDumpTest, OwnerNamesAreEscapedInTheJsonAndTheMap) {
    // The program's name: quote, backslash, CR LF, markup characters, a
    // control byte and a letter of code page 437.
    PutChain(0x0600, 0xA000);
    const uint8_t name[8] = {'"', '\\', '\r', '\n', '<', '&', 0x01, 0x9A};
    for (int i = 0; i < 8; ++i) PokeByte(0x0641, static_cast<uint16_t>(8 + i), name[i]);
    SaveDump();
    const std::string svgPath = path + ".svg";
    DumpRun run = Dump({"--json", "--svg", svgPath, "--psp", "0642"});
    ASSERT_EQ(run.code, DumpOk) << run.err;
    // JSON: the eight bytes as the --utf8 report writes them, CR LF kept.
    EXPECT_NE(run.out.find("\"owner_name\": \"\\\"\\\\\\r\\n<&\u263A\u00DC\""), std::string::npos)
        << run.out;
    DumpRun report = Dump({"--utf8", "--psp", "0642"});
    EXPECT_NE(report.out.find("Owner: \"\\\r\n<&\u263A\u00DC\r\n"), std::string::npos)
        << report.out;

    // The map: every byte its glyph, markup escaped.
    std::FILE* f = std::fopen(svgPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string svg;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) svg.append(buffer, got);
    std::fclose(f);
    std::remove(svgPath.c_str());
    const std::string shown = "&quot;\\\u266A\u25D9&lt;&amp;\u263A\u00DC";
    EXPECT_NE(svg.find(">" + shown + "  4 KB</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">" + shown + "</text>"), std::string::npos) << svg;  // the legend
    EXPECT_EQ(svg.find('\r'), std::string::npos);
    EXPECT_EQ(svg.find("\"\\"), std::string::npos);
}

}  // namespace
