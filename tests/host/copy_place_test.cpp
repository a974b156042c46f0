// Where SwapExecProgram puts the shell's environment copy while the shell
// runs, at the edges of each rule: the program's own block when it is at
// most 2,048 bytes and holds the copy, else behind the resident part when
// the rest is away, else the copy's own block; a copy already in the own
// block never goes behind the resident part as well.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/mcb.h"
#include "environment/process_context.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "runtime/runtime.h"
#include "shell/swap_exec.h"
#include "tests/host/support.h"

namespace {

enum Place { OwnBlock, BehindResidentPart, CopysBlock };

TEST(CopyPlaceTest, TheCopyGoesWhereEachBoundaryOfTheRulesSays) {
    struct Case {
        const char* what;
        uint16_t ownParagraphs;
        uint16_t copyParagraphs;
        bool medium;
        bool freeRefused;  // DOS does not take the copy's block back
        Place place;
    } cases[] = {
        {"a copy as large as the own block", 0x10, 0x10, true, false, OwnBlock},
        {"a copy a paragraph smaller", 0x10, 0x0F, true, false, OwnBlock},
        {"a copy a paragraph larger", 0x10, 0x11, true, false, BehindResidentPart},
        {"an own block of 2,048 bytes", 0x80, 0x10, true, false, OwnBlock},
        {"an own block of 2,048 bytes, the copy as large", 0x80, 0x80, true, false, OwnBlock},
        {"an own block of 2,064 bytes", 0x81, 0x10, true, false, BehindResidentPart},
        {"an own block of 4 KiB", 0x100, 0x10, true, false, BehindResidentPart},
        {"an own block of 32 KiB", 0x800, 0x10, true, false, BehindResidentPart},
        {"an own block of 2,064 bytes, no medium", 0x81, 0x10, false, false, CopysBlock},
        {"the copy's free refused", 0x10, 0x08, true, true, OwnBlock},
        {"the copy's free refused, no medium", 0x10, 0x08, false, true, OwnBlock},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::LayoutOptions options;
        options.programEnvironmentParagraphs = c.ownParagraphs;
        sim::BuildDos(options);
        RuntimeStart();
        InitProcessContext();
        sim::Machine& m = sim::M();
        m.swap.currentDirectory = {{2, ""}};
        if (c.medium) m.swap.directories = {"C:\\"};
        const uint16_t own = Context.CurrentEnvSeg;
        ASSERT_EQ(BlockParagraphs(own), c.ownParagraphs) << c.what;
        const std::string ownBytes = sim::ReadBytes(own, 0, c.ownParagraphs * 16);
        // One string with its zero and the final zero fill the copy's
        // paragraphs to the byte.
        uint16_t copy, largest;
        ASSERT_TRUE(DosAllocateParas(c.copyParagraphs, copy, largest)) << c.what;
        const std::vector<std::string> strings = {"C=" +
                                                  std::string(c.copyParagraphs * 16 - 4, 'c')};
        sim::PutEnvironment(copy, strings);
        PokeWord(PrefixSeg, PspEnvironmentOffset, copy);
        m.failFree = c.freeRefused;
        uint16_t seen = 0;
        std::vector<std::string> childStrings;
        m.child = [&](const sim::ExecCall& call) {
            seen = call.environmentSegment;
            childStrings = EnvStrings(call.environmentSegment);
            return int16_t{0};
        };

        EnvString tail;
        tail.Clear();
        const SwapExecOutcome result = SwapExecProgram(S("C:\\COMMAND.COM"), tail, own, copy);

        EXPECT_EQ(result.code, 0) << c.what;
        ASSERT_EQ(m.execCalls.size(), 1u) << c.what;
        EXPECT_EQ(m.execCalls[0].medium, c.medium ? SwapMedium::File : SwapMedium::None) << c.what;
        const uint16_t expected =
            c.place == OwnBlock     ? own
            : c.place == CopysBlock ? copy
                                    : static_cast<uint16_t>(PrefixSeg + m.swap.residentParagraphs);
        EXPECT_EQ(seen, expected) << c.what;
        EXPECT_EQ(childStrings, strings) << c.what;
        // The copy's block is given back once the copy has left it, and is
        // still the program's otherwise.
        EXPECT_EQ(result.copy, c.place == CopysBlock || c.freeRefused ? copy : 0) << c.what;
        EXPECT_TRUE(sim::ReadBytes(own, 0, c.ownParagraphs * 16) == ownBytes)
            << c.what << ": the own block's bytes";
        EXPECT_EQ(BlockParagraphs(own), c.ownParagraphs) << c.what;
    }
}

}  // namespace
