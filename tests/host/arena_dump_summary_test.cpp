// arena-dump FILE --summary: ARENA /C's report of the dumped machine, byte
// for byte what ARENA.COM prints there; --json carries the same rows and
// totals as "programs" and "totals".
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"
#include "tools/arena-dump/arena_dump.h"

namespace {

class ArenaDumpSummaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = ::testing::TempDir() + "arena_dump_summary_" + test->name() + ".bin";
    }
    void TearDown() override { std::remove(path.c_str()); }

    void SaveDump() {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(sim::M().memory.data(), 1, sim::M().memory.size(), f);
        std::fclose(f);
    }

    int Dump(std::vector<std::string> options, std::string& out) {
        options.insert(options.begin(), path);
        std::string err;
        return RunArenaDump(options, out, err);
    }

    std::string path;
};

// What ARENA /C prints on the machine as it stands, the machine kept as it
// was; the command tail is written into the PSP first.
std::string ProgramsReport(uint16_t psp) {
    const std::vector<uint8_t> before = sim::M().memory;
    const char tail[] = " /C";
    PokeByte(psp, PspCommandTailOffset, sizeof tail - 1);
    for (uint16_t i = 0; i < sizeof tail; ++i)
        PokeByte(psp, static_cast<uint16_t>(PspCommandTailOffset + 1 + i),
                 i + 1u < sizeof tail ? static_cast<uint8_t>(tail[i]) : '\r');
    PrefixSeg = psp;
    RunProgram();
    std::string report = sim::M().standardOutput;
    sim::M().memory = before;
    return report;
}

std::string Hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

TEST_F(ArenaDumpSummaryTest, TheSummaryIsArenaCsOwnReportOfTheDumpedMachine) {
    struct Case {
        const char* what;
        uint16_t programParagraphs;
        char type;  // of the program's header
        int code;
    };
    const Case cases[] = {
        {"program block, then a free block", 0x0390, 'M', DumpOk},
        {"program owns the rest of memory", 0, 'Z', DumpOk},
        {"the program's header damaged", 0x0390, 'Q', DumpDamaged},
        {"the program's type byte zero", 0x0390, 0, DumpDamaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Reset();
        sim::LayoutOptions options;
        options.programParagraphs = c.programParagraphs;
        const sim::Layout layout = sim::BuildDos(options);
        // Two vectors into the shell's block.
        PokeWord(0, 0x22 * 4, 0x0010);
        PokeWord(0, 0x22 * 4 + 2, layout.shellPsp);
        PokeWord(0, 0x2E * 4, 0x0020);
        PokeWord(0, 0x2E * 4 + 2, layout.shellPsp);
        PokeByte(static_cast<uint16_t>(layout.programPsp - 1), 0, static_cast<uint8_t>(c.type));
        SaveDump();
        // The program's own run would hook vectors into its sim handlers,
        // which lie in no block: the same rows either way.
        const std::string expected = ProgramsReport(layout.programPsp);
        ASSERT_NE(expected.find("Owner        Name"), std::string::npos);
        ASSERT_NE(expected.find("Vectors: 22 2E"), std::string::npos);

        std::string out;
        // A chain cut short reaches no top for the search to find.
        EXPECT_EQ(Dump({"--summary", "--psp", Hex4(layout.programPsp), "--first-mcb",
                        Hex4(layout.firstMcb)},
                       out),
                  c.code);
        EXPECT_EQ(out, expected);
    }
}

// The JSON's rows and totals are the summary's: the report's figures, one
// object per row in its order.
TEST_F(ArenaDumpSummaryTest, TheJsonCarriesTheSameRowsAndTotals) {
    const sim::Layout layout = sim::BuildDos();
    PokeWord(0, 0x2F * 4, 0x0004);
    PokeWord(0, 0x2F * 4 + 2, layout.programPsp);
    SaveDump();
    std::string json;
    ASSERT_EQ(Dump({"--json"}, json), DumpOk);
    const std::string programs =
        "  \"programs\": [\n"
        "    {\"psp\": 8, \"name\": \"SD      \", \"blocks\": 1, \"below_a000\": 4096, "
        "\"from_a000\": 0, \"bytes\": 4096, \"free\": false, \"dos\": true, \"vectors\": []},\n"
        "    {\"psp\": 853, \"name\": \"COMMAND \", \"blocks\": 2, \"below_a000\": 3072, "
        "\"from_a000\": 0, \"bytes\": 3072, \"free\": false, \"dos\": false, \"vectors\": []},\n"
        "    {\"psp\": 1052, \"name\": \"ARENA   \", \"blocks\": 2, \"below_a000\": 14656, "
        "\"from_a000\": 0, \"bytes\": 14656, \"free\": false, \"dos\": false, \"vectors\": [47]},\n"
        "    {\"psp\": 0, \"name\": \"\", \"blocks\": 1, \"below_a000\": 623920, "
        "\"from_a000\": 0, \"bytes\": 623920, \"free\": true, \"dos\": false, \"vectors\": []}\n"
        "  ],\n"
        "  \"totals\": {\"others\": {\"blocks\": 0, \"below_a000\": 0, \"from_a000\": 0, "
        "\"bytes\": 0}, \"conventional\": {\"covered\": 645840, \"used\": 21920, "
        "\"free\": 623920, \"largest_free\": 623920}, \"upper\": null},\n"
        "  \"stop\": ";
    EXPECT_NE(json.find(programs), std::string::npos) << json;
    std::string report;
    ASSERT_EQ(Dump({"--summary"}, report), DumpOk);
    EXPECT_NE(report.find("Conventional       645,840        21,920       623,920       623,920"),
              std::string::npos)
        << report;
}

}  // namespace
