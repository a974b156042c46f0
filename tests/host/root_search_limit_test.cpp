// The root search on a DOSBox-like machine whose first shell lies below
// the first MCB, with a resident program holding many one-paragraph blocks
// between DOS and ARENA: whether the search ends at the last block or at
// its limit of 101 blocks, the root is the shell found through the parent
// words, and environment mode reports that shell's environment.
#include <gtest/gtest.h>

#include <string>

#include "arena/mcb.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

const uint16_t ShellMcb = 0x0117;
const uint16_t ShellPsp = 0x0118;
const uint16_t MasterEnvironment = 0x012B;
const uint16_t MasterParagraphs = 0x44;  // 1,088 bytes
const uint16_t FirstMcb = 0x016F;
const uint16_t ResidentEnvironment = 0x0181;
const uint16_t ResidentPsp = 0x018D;

// The shell and its environment below the first MCB; in the chain a DOS
// block, the resident program's environment (176 bytes) and PSP block,
// `blocks` one-paragraph blocks it holds, ARENA's environment, ARENA's
// block and a free block to 9FFFh.
void BuildResidentBlocks(uint16_t blocks, const std::string& tail) {
    // A free block's parent word is 0000:0016h, a BIOS vector's segment:
    // not 0, or the free block would pass for a root.
    PokeWord(0x0000, PspParentOffset, 0xF000);
    sim::PutMcb(ShellMcb, 'M', ShellPsp, 0x0012, "COMMAND");
    sim::PutPsp(ShellPsp, ShellPsp, MasterEnvironment);
    sim::PutMcb(MasterEnvironment - 1, 'M', ShellPsp, MasterParagraphs);
    sim::PutEnvironment(MasterEnvironment, {"PATH=Z:\\", "COMSPEC=C:\\SHELL.COM", "NAME=master"});

    sim::SetFirstMcb(FirstMcb);
    sim::PutMcb(FirstMcb, 'M', 8, 0x0010, "SC");
    sim::PutMcb(ResidentEnvironment - 1, 'M', ResidentPsp, 0x000B);
    sim::PutEnvironment(ResidentEnvironment,
                        {"PATH=Z:\\", "COMSPEC=C:\\WRONG.COM", "NAME=resident"},
                        "C:\\RESIDENT.COM");
    sim::PutMcb(ResidentPsp - 1, 'M', ResidentPsp, 0x0010, "RESIDENT");
    sim::PutPsp(ResidentPsp, ShellPsp, ResidentEnvironment);
    uint16_t segment = ResidentPsp + 0x0010;
    for (uint16_t i = 0; i < blocks; ++i, segment += 2) sim::PutMcb(segment, 'M', ResidentPsp, 1);

    const uint16_t environment = segment + 1;
    const uint16_t psp = environment + 0x0008 + 1;
    sim::PutMcb(segment, 'M', psp, 0x0008);
    sim::PutEnvironment(environment, {"PATH=Z:\\", "COMSPEC=C:\\SHELL.COM"}, "C:\\ARENA.COM");
    sim::PutMcb(psp - 1, 'M', psp, 0x0400, "ARENA");
    sim::PutPsp(psp, ShellPsp, environment, tail);
    const uint16_t free = psp + 0x0400;
    sim::PutMcb(free, 'Z', 0, static_cast<uint16_t>(0x9FFF - free));
    PrefixSeg = psp;
}

// With 95 blocks the chain of 101 ends at the limit's last block; with 96
// the limit falls on an M header; 150 as measured on DOSBox.
const uint16_t BlockCounts[] = {0, 95, 96, 150, 400};

TEST(RootSearchLimitTest, TheShellBelowTheChainIsTheRootWhereverTheSearchStops) {
    for (uint16_t blocks : BlockCounts) {
        sim::Reset();
        BuildResidentBlocks(blocks, "");
        McbRecord r;
        FindRootMcb(r);
        EXPECT_EQ(r.McbSegment, ShellMcb) << blocks;
        EXPECT_EQ(r.McbOffset, 0) << blocks;
        EXPECT_EQ(r.BlockType, 'M') << blocks;
        EXPECT_EQ(r.OwnerPsp, ShellPsp) << blocks;
        EXPECT_EQ(r.ParentPsp, ShellPsp) << blocks;
        EXPECT_EQ(r.SizeParas, 0x0012) << blocks;
    }
}

TEST(RootSearchLimitTest, EnvironmentModeShowsTheShellsEnvironmentAndRunsItsComspec) {
    for (uint16_t blocks : BlockCounts) {
        sim::Reset();
        sim::M().standardOutputIsDevice = false;
        BuildResidentBlocks(blocks, " NAME new");
        sim::ScheduleKey(1000, '\r', 0x1C);
        std::string shell;
        sim::M().child = [&shell](const sim::ExecCall& call) {
            shell = call.path;
            return int16_t{0};
        };
        ASSERT_EQ(RunProgram(), ExitDone) << blocks;
        const std::string& out = sim::M().standardOutput;
        const std::string report =
            "The master (root) Memory Control Block is at 0117:0000.\r\n"
            "The root environment is at 012B:0000 and its maximum size is 1088 bytes.\r\n"
            "The master environment size is 42 bytes.\r\n";
        EXPECT_NE(out.find(report), std::string::npos) << blocks << "\n" << out;
        EXPECT_NE(out.find("Master  : NAME=\"master\"\r\n"), std::string::npos) << blocks;
        EXPECT_EQ(shell, "C:\\SHELL.COM") << blocks;
    }
}

}  // namespace
