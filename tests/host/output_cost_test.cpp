#include <gtest/gtest.h>

#include <string>

#include "front/front.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

class OutputCostTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
};

// The classic layout with its free memory cut into `blocks` headers of one
// paragraph each before the last block.
void BuildLongChain(uint16_t blocks) {
    sim::LayoutOptions o;
    o.programParagraphs = 0x0100;
    const sim::Layout l = sim::BuildDos(o);
    uint16_t seg = l.freeMcb;
    for (uint16_t i = 0; i < blocks; ++i) {
        sim::PutMcb(seg, 'M', i % 3 == 0 ? 0 : i % 3 == 1 ? 8 : l.shellPsp, 1, "BLOCK");
        seg = static_cast<uint16_t>(seg + 2);
    }
    sim::PutMcb(seg, 'Z', 0, static_cast<uint16_t>(0xA000 - seg - 1));
}

TEST_F(OutputCostTest, ARedirectedChainReportMakesOneWriteCallPer512Bytes) {
    for (uint16_t blocks : {0, 1, 40, 200}) {
        sim::Reset();
        BuildLongChain(blocks);
        sim::M().standardOutputIsDevice = false;  // redirected to a file
        ASSERT_EQ(RunProgram(), ExitDone) << blocks << " blocks";
        const size_t bytes = sim::M().standardOutput.size();
        const std::string tail = "ARENA v1.00 Written Jan 17 1996\r\n";
        ASSERT_EQ(sim::M().standardOutput.substr(bytes - tail.size()), tail)
            << "all of it came out";
        // Each block adds about 250 bytes, so the longer reports span many
        // buffers: a write per line or per block would show here.
        EXPECT_LE(sim::M().writeCalls, (bytes + 511) / 512)
            << bytes << " bytes of " << blocks + 6 << " blocks";
        EXPECT_GT(sim::M().writeCalls, 0u);
    }
}

}  // namespace
