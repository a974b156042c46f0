// IsOwnBlock through the whole environment-mode run: the block that the
// PSP's word 2Ch names is written, holds the shell's copy and is kept only
// when the chain reaches its header from the first MCB over 'M' headers,
// the header itself is 'M' or 'Z' and it names the program's PSP.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arena/mcb.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

// A block laid out behind the program's: its header's type and owner,
// its paragraphs.  `named` marks the block the PSP's word 2Ch names.
struct Block {
    char type;
    uint16_t owner;
    uint16_t paragraphs;
    bool named;
};

const uint16_t Free = 0;
const uint16_t Dos = 8;
const uint16_t Program = 1;  // stands for the program's PSP
const uint16_t NamedParagraphs = 0x20;
const char NoRoom[] = "\n\r\a*** Insufficient environment space!\r\n";

TEST(BlockOwnerTest, OnlyABlockOfTheChainWithASoundHeaderOfTheProgramsIsWrittenAndHoldsTheCopy) {
    struct Case {
        const char* what;
        std::vector<Block> blocks;  // from the free block's header on; none: as laid out
        bool own;
    } cases[] = {
        {"the program's environment as laid out", {}, true},
        // A step of 1001h paragraphs: 10010h bytes, past 16 bits.
        {"behind a free block of 64 KiB",
         {{'M', Free, 0x1000, false},
          {'M', Program, NamedParagraphs, true},
          {'Z', Free, 0x4000, false}},
         true},
        {"the last block, behind a free block of 512 KiB",
         {{'M', Free, 0x8000, false}, {'Z', Program, NamedParagraphs, true}},
         true},
        {"the last block, its type Z",
         {{'M', Free, 0x100, false}, {'Z', Program, NamedParagraphs, true}},
         true},
        {"the last block, its type X",
         {{'M', Free, 0x100, false}, {'X', Program, NamedParagraphs, true}},
         false},
        {"a header-like paragraph behind the Z block",
         {{'Z', Free, 0x100, false}, {'M', Program, NamedParagraphs, true}},
         false},
        {"a header-like paragraph behind a damaged header",
         {{'M', Free, 0x100, false},
          {'X', Dos, 0x10, false},
          {'M', Program, NamedParagraphs, true}},
         false},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::LayoutOptions options;
        options.programEnvironmentParagraphs = NamedParagraphs;
        options.commandTail = " NAME x";
        const sim::Layout layout = sim::BuildDos(options);
        uint16_t named = layout.programEnvironment;
        uint32_t at = layout.freeMcb;
        for (const Block& block : c.blocks) {
            ASSERT_LT(at + block.paragraphs, 0xFFFFu) << c.what;
            const uint16_t mcb = static_cast<uint16_t>(at);
            const uint16_t owner = block.owner == Program ? layout.programPsp : block.owner;
            sim::PutMcb(mcb, block.type, owner, block.paragraphs, block.named ? "ARENA" : "");
            if (block.named) {
                named = static_cast<uint16_t>(mcb + 1);
                sim::PutEnvironment(named, options.programStrings, options.programPath);
            }
            at += block.paragraphs + 1u;
        }
        PokeWord(layout.programPsp, PspEnvironmentOffset, named);
        sim::SwapState& swap = sim::M().swap;
        swap.currentDirectory = {{2, ""}};
        swap.directories = {"C:\\"};
        const uint16_t mcb = static_cast<uint16_t>(named - 1);
        const std::string header = sim::ReadBytes(mcb, 0, 16);
        const std::string bytes = sim::ReadBytes(named, 0, NamedParagraphs * 16);
        sim::ScheduleKey(1000, '\r', 0x1C);
        sim::ExecCall call{};
        std::vector<std::string> child;
        sim::M().child = [&](const sim::ExecCall& exec) {
            call = exec;
            child = EnvStrings(exec.environmentSegment);
            return int16_t{0};
        };

        EXPECT_EQ(RunProgram(), 0) << c.what;

        const std::string& out = sim::M().standardOutput;
        ASSERT_EQ(sim::M().execCalls.size(), 1u) << c.what << "\n" << out;
        EXPECT_EQ(call.medium, sim::SwapMedium::File) << c.what;
        EXPECT_EQ(child.back(), "PROMPT=[ARENA] $p$g") << c.what;
        EXPECT_EQ(std::count(child.begin(), child.end(), "NAME=x"), c.own ? 1 : 0) << c.what;
        EXPECT_EQ(out.find(NoRoom) == std::string::npos, c.own) << c.what << "\n" << out;
        EXPECT_EQ(sim::ReadBytes(mcb, 0, 16), header) << c.what;
        EXPECT_EQ(std::count(sim::M().releases.begin(), sim::M().releases.end(), named), 0)
            << c.what;
        EXPECT_EQ(PeekWord(layout.programPsp, PspEnvironmentOffset), named) << c.what;
        if (c.own) {
            // The change stays, and the block held the copy while the
            // shell ran.
            EXPECT_EQ(EnvStrings(named).back(), "NAME=x") << c.what;
            EXPECT_EQ(call.environmentSegment, named) << c.what;
        } else {
            // Neither written nor used: the copy went behind the resident
            // part.
            EXPECT_TRUE(sim::ReadBytes(named, 0, NamedParagraphs * 16) == bytes)
                << c.what << ": written";
            EXPECT_EQ(call.environmentSegment, PrefixSeg + swap.residentParagraphs) << c.what;
        }
    }
}

}  // namespace
