// The choice of the swap medium and the temporary shell's use of it, on the
// simulated machine: XMS first, else a file in TEMP's, TMP's or the
// current directory, else none; the environment copy allocated last-fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "arena/mcb.h"
#include "environment/environment.h"
#include "environment/process_context.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "platform/swap.h"
#include "runtime/exec.h"
#include "runtime/runtime.h"
#include "shell/shell.h"
#include "shell/swap_exec.h"
#include "support.h"

namespace {

class SwapTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }

    // The program's environment block holds `environmentParagraphs`.
    void Start(const std::vector<std::string>& extra = {}, uint16_t environmentParagraphs = 0x10) {
        sim::LayoutOptions options;
        for (const std::string& s : extra) options.programStrings.push_back(s);
        options.programEnvironmentParagraphs = environmentParagraphs;
        sim::BuildDos(options);
        RuntimeStart();
        InitProcessContext();
        sim::SwapState& swap = sim::M().swap;
        swap.currentDrive = 2;
        swap.currentDirectory = {{0, ""}, {2, "WORK"}, {3, "D1\\D2"}};
        swap.directories = {"A:\\", "C:\\", "C:\\WORK\\", "C:\\TEMP\\", "C:\\WORK\\SUB\\",
                            "D:\\", "D:\\D1\\D2\\", "D:\\TMP\\"};
    }

    // Where ChooseSwapMedium put the rest: "XMS", the file's full name, or "".
    std::string Chosen() {
        const SwapMedium chosen = ChooseSwapMedium();
        const sim::SwapState& swap = sim::M().swap;
        EXPECT_EQ(chosen, swap.medium);
        return swap.medium == SwapMedium::Xms    ? "XMS"
               : swap.medium == SwapMedium::File ? swap.file
                                                 : "";
    }
};

TEST_F(SwapTest, DirectoryIsAFullPathOnWhateverDriveAndDirectoryTheValueLeavesOpen) {
    struct Case {
        std::string value;
        std::string directory;  // "" when there is none
    } cases[] = {
        {"", "C:\\WORK\\"},                // the current directory
        {"C:\\TEMP", "C:\\TEMP\\"},
        {"c:\\temp\\", "C:\\temp\\"},      // the drive letter upper case, the rest as given
        {"\\TEMP", "C:\\TEMP\\"},          // the current drive
        {"SUB", "C:\\WORK\\SUB\\"},        // relative to the current directory
        {"D:", "D:\\D1\\D2\\"},            // that drive's current directory
        {"D:X", "D:\\D1\\D2\\X\\"},
        {"A:X/", "A:\\X/"},                // the root as the current directory; '/' ends it too
        {"E:\\TEMP", "E:\\TEMP\\"},        // absolute: DOS is not asked; 5Ah refuses it later
        {"E:TEMP", ""},                    // DOS knows no drive E:
        {"1:\\TEMP", ""},                  // not a drive letter
        {"C:\\" + std::string(62, 'x'), "C:\\" + std::string(62, 'x') + "\\"},  // 66 characters
        // The deepest directory DOS has: "C:\" and 63 characters, 67 with the '\'.
        {"C:\\" + std::string(63, 'x'), "C:\\" + std::string(63, 'x') + "\\"},
        {"C:\\" + std::string(63, 'x') + "\\", "C:\\" + std::string(63, 'x') + "\\"},
        {"C:\\" + std::string(64, 'x'), ""},  // 68: deeper than DOS goes
        {std::string(60, 'y'), ""},           // 8 + 60 + 1 with the current directory
    };
    for (const Case& c : cases) {
        sim::Reset();
        Start();
        char directory[SwapDirectoryMax + 1];
        const bool made = SwapDirectory(S(c.value), directory);
        EXPECT_EQ(made, !c.directory.empty()) << c.value;
        if (made) {
            EXPECT_EQ(std::string(directory), c.directory) << c.value;
        }
    }
}

TEST_F(SwapTest, MediumIsXmsElseAFileInTempTmpOrTheCurrentDirectoryElseNone) {
    struct Case {
        const char* what;
        std::vector<std::string> strings;
        bool xms;
        uint16_t xmsFree;
        std::vector<uint8_t> readOnly;
        std::string where;  // "XMS", the directory of the file, or ""
    } cases[] = {
        {"XMS before any file", {"TEMP=C:\\TEMP"}, true, 64, {}, "XMS"},
        {"XMS too small", {"TEMP=C:\\TEMP"}, true, 14, {}, "C:\\TEMP\\"},
        {"TEMP", {"TEMP=C:\\TEMP", "TMP=D:\\TMP"}, false, 0, {}, "C:\\TEMP\\"},
        {"TEMP relative", {"TEMP=SUB"}, false, 0, {}, "C:\\WORK\\SUB\\"},
        {"TMP when TEMP is missing", {"TEMP=C:\\NOSUCH", "TMP=D:\\TMP"}, false, 0, {}, "D:\\TMP\\"},
        {"TMP alone", {"TMP=D:\\TMP"}, false, 0, {}, "D:\\TMP\\"},
        {"TEMP empty", {"TEMP=", "TMP=D:\\TMP"}, false, 0, {}, "D:\\TMP\\"},
        {"neither set", {}, false, 0, {}, "C:\\WORK\\"},
        {"both unusable", {"TEMP=C:\\NOSUCH", "TMP=E:\\"}, false, 0, {}, "C:\\WORK\\"},
        {"TEMP on a write-protected drive", {"TEMP=D:\\TMP"}, false, 0, {3}, "C:\\WORK\\"},
        {"no medium at all", {"TEMP=C:\\NOSUCH"}, false, 0, {2}, ""},
        {"no medium, TEMP's drive protected too", {"TEMP=D:\\TMP"}, false, 0, {2, 3}, ""},
    };
    for (const Case& c : cases) {
        sim::Reset();
        Start(c.strings);
        sim::SwapState& swap = sim::M().swap;
        swap.xmsPresent = c.xms;
        swap.xmsFreeKilobytes = c.xmsFree;
        swap.imageBytes = 15000;  // 15 KB
        for (uint8_t drive : c.readOnly) swap.readOnlyDrives.insert(drive);
        std::string where = Chosen();
        if (where != "XMS" && !where.empty()) {
            ASSERT_EQ(where.rfind(c.where, 0), 0u) << c.what << ": " << where;
            where = c.where;
        }
        EXPECT_EQ(where, c.where) << c.what;
        EXPECT_EQ(swap.filesMade.size(), c.where.empty() || c.where == "XMS" ? 0u : 1u) << c.what;
        if (c.where == "XMS") {
            EXPECT_EQ(swap.xmsKilobytes, 15) << c.what;
        }
    }
}

// The exec's strings fill the resident part's buffers in the PSP and no
// more: the path cut to 63 characters with its zero, the tail to 6 with
// its length and CR.
TEST(ExecStringsTest, PathAndTailAreCutToTheirBuffersInThePsp) {
    struct Case {
        size_t path;
        size_t tail;
        size_t pathKept;
        size_t tailKept;
    } cases[] = {{0, 0, 0, 0}, {14, 0, 14, 0}, {63, 6, 63, 6}, {64, 7, 63, 6}, {127, 126, 63, 6}};
    for (const Case& c : cases) {
        char path[ExecPathBytes + 1];
        uint8_t tail[ExecTailBytes + 1];
        std::fill(path, path + sizeof path, '#');
        std::fill(tail, tail + sizeof tail, 0xEE);
        ExecStrings(S(std::string(c.path, 'p')), S(std::string(c.tail, 't')),
                    *reinterpret_cast<char(*)[ExecPathBytes]>(path),
                    *reinterpret_cast<uint8_t(*)[ExecTailBytes]>(tail));
        EXPECT_EQ(std::string(path), std::string(c.pathKept, 'p')) << c.path;
        EXPECT_EQ(tail[0], c.tailKept) << c.tail;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(tail + 1), c.tailKept),
                  std::string(c.tailKept, 't'));
        EXPECT_EQ(tail[1 + c.tailKept], '\r') << c.tail;
        // Nothing behind the buffers.
        EXPECT_EQ(path[ExecPathBytes], '#') << c.path;
        EXPECT_EQ(tail[ExecTailBytes], 0xEE) << c.tail;
    }
}

// Runs Shell with a child that records the exec call and the free memory.
struct ShellRun {
    int16_t result = -2;
    sim::ExecCall call;
    uint16_t largestFree = 0;
    uint16_t copySegment = 0;
    std::vector<std::string> strings;  // of the environment the child got
};

ShellRun RunShell() {
    ShellRun run;
    sim::M().child = [&run](const sim::ExecCall& call) -> int16_t {
        run.call = call;
        run.copySegment = call.environmentSegment;
        run.strings = EnvStrings(call.environmentSegment);
        run.largestFree = LargestFree();
        EXPECT_EQ(sim::M().swap.files.count(call.swapFile), call.swapFile.empty() ? 0u : 1u);
        return 0;
    };
    run.result = Shell(S(""));
    return run;
}

// The program's own environment block while the child runs and after it.
struct OwnBlock {
    uint16_t segment;
    std::string bytes;  // the whole block
};

OwnBlock Own() {
    const uint16_t segment = Context.CurrentEnvSeg;
    return {segment,
            sim::ReadBytes(segment, 0, static_cast<uint16_t>(BlockParagraphs(segment) * 16))};
}

// After the shell: the own block is where it was with its bytes, the PSP
// names it, it was never given back, and every block DOS granted is.
void ExpectOwnBlockKept(const OwnBlock& before) {
    EXPECT_EQ(Context.CurrentEnvSeg, before.segment);
    EXPECT_EQ(PeekWord(PrefixSeg, PspEnvironmentOffset), before.segment);
    EXPECT_EQ(Own().bytes, before.bytes);
    EXPECT_EQ(PeekWord(static_cast<uint16_t>(before.segment - 1), McbOwnerOffset), PrefixSeg);
    EXPECT_EQ(std::count(sim::M().releases.begin(), sim::M().releases.end(), before.segment), 0);
    for (const sim::Allocation& block : sim::M().allocations) {
        EXPECT_TRUE(block.released) << block.segment;
    }
}

TEST_F(SwapTest, ShellTakesTheCopyFromTheTopRestoresTheStrategyAndLeavesNoMediumBehind) {
    // An environment block too small for the copy: full, and without a
    // PROMPT, which the copy gains.  With the rest in a file, the copy
    // moves behind the resident part.
    Start({"TEMP=C:\\TEMP"}, 0x05);
    DeleteEnvVar(S("PROMPT"), Context.CurrentEnvSeg);
    ASSERT_TRUE(SetEnvVar(S("X"), S(std::string(13, 'x')), Context.CurrentEnvSeg));
    ASSERT_EQ(EnvUsedSize(Context.CurrentEnvSeg) + 1 + 15, 0x05 * 16);
    sim::M().allocationStrategy = 1;  // best fit, as some other program left it
    const uint16_t largestBefore = LargestFree();
    const OwnBlock before = Own();

    const ShellRun run = RunShell();

    EXPECT_EQ(run.result, 0);
    // Last fit for the copy, the old strategy back before the child starts.
    EXPECT_EQ(sim::M().strategySettings, (std::vector<uint16_t>{LastFitStrategy, 1}));
    EXPECT_EQ(run.call.allocationStrategy, 1);
    // The copy's block came from the top of the free block and went back
    // before the child started, whose memory is whole.
    ASSERT_EQ(sim::M().allocations.size(), 1u);
    const sim::Allocation copy = sim::M().allocations[0];
    EXPECT_EQ(copy.segment + copy.paragraphs, 0xA000);
    EXPECT_TRUE(copy.released);
    EXPECT_EQ(run.largestFree, largestBefore);
    EXPECT_EQ(run.copySegment, PrefixSeg + sim::M().swap.residentParagraphs);
    EXPECT_EQ(run.strings.back(), "PROMPT=[ARENA] ");
    // The rest went into a file in TEMP, gone after the child.
    EXPECT_EQ(run.call.medium, sim::SwapMedium::File);
    EXPECT_EQ(run.call.swapFile.rfind("C:\\TEMP\\", 0), 0u);
    EXPECT_TRUE(sim::M().swap.files.empty());
    EXPECT_EQ(sim::M().swap.medium, sim::SwapMedium::None);
    ExpectOwnBlockKept(before);
}

TEST_F(SwapTest, ACopyLargerThanTheRestStaysInItsBlockAndIsGivenBackAfterTheShell) {
    // Neither the own block nor the part behind the resident part holds it.
    Start({"TEMP=C:\\TEMP"}, 0x05);
    DeleteEnvVar(S("PROMPT"), Context.CurrentEnvSeg);
    ASSERT_TRUE(SetEnvVar(S("X"), S(std::string(13, 'x')), Context.CurrentEnvSeg));
    sim::M().swap.imageBytes = 64;
    const OwnBlock before = Own();

    const ShellRun run = RunShell();

    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.call.medium, sim::SwapMedium::File);
    ASSERT_EQ(sim::M().allocations.size(), 1u);
    EXPECT_EQ(run.copySegment, sim::M().allocations[0].segment);
    EXPECT_EQ(run.strings.back(), "PROMPT=[ARENA] ");
    ExpectOwnBlockKept(before);
}

TEST_F(SwapTest, CopyGoesIntoTheProgramsOwnBlockWhichComesBackByteForByte) {
    Start({"TEMP=C:\\TEMP"}, 0x20);
    const OwnBlock before = Own();
    const uint16_t largestBefore = LargestFree();

    const ShellRun run = RunShell();

    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.call.medium, sim::SwapMedium::File);
    EXPECT_EQ(run.call.ownEnvironment, before.segment);
    EXPECT_EQ(run.copySegment, before.segment);
    EXPECT_EQ(run.largestFree, largestBefore);
    EXPECT_EQ(run.strings.back(), "PROMPT=[ARENA] $p$g");
    ExpectOwnBlockKept(before);
}

TEST_F(SwapTest, AChildThatTakesAllMemoryCostsTheProgramNoneOfItsEnvironment) {
    // The copy behind the resident part, then in the own block.
    for (const uint16_t paragraphs : {0x05, 0x20}) {
        sim::Reset();
        Start({"TEMP=C:\\TEMP"}, paragraphs);
        const OwnBlock before = Own();
        sim::M().child = [](const sim::ExecCall&) -> int16_t {
            uint16_t segment, largest;
            while (LargestFree() > 0) DosAllocateParas(LargestFree(), segment, largest);
            return 0;
        };
        EXPECT_EQ(Shell(S("")), 0) << paragraphs;
        EXPECT_EQ(Context.CurrentEnvSeg, before.segment);
        EXPECT_EQ(PeekWord(PrefixSeg, PspEnvironmentOffset), before.segment);
        EXPECT_EQ(Own().bytes, before.bytes);
        EXPECT_EQ(PeekWord(static_cast<uint16_t>(before.segment - 1), McbOwnerOffset), PrefixSeg);
    }
}

TEST_F(SwapTest, ShellGivesTheXmsBlockBackAndRunsWholeWithoutAMedium) {
    Start();
    sim::SwapState& swap = sim::M().swap;
    swap.xmsPresent = true;
    swap.xmsFreeKilobytes = 100;
    ShellRun run = RunShell();
    EXPECT_EQ(run.call.medium, sim::SwapMedium::Xms);
    EXPECT_EQ(swap.xmsFreeKilobytes, 100);

    swap.xmsPresent = false;
    swap.readOnlyDrives = {2};
    run = RunShell();
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.call.medium, sim::SwapMedium::None);
    EXPECT_EQ(run.call.path, "C:\\COMMAND.COM");
    EXPECT_TRUE(swap.filesMade.empty());
    // With the program whole the copy still goes into its own block.
    EXPECT_EQ(run.call.ownEnvironment, Context.CurrentEnvSeg);
    EXPECT_EQ(run.copySegment, Context.CurrentEnvSeg);
}

// The PSP's word 2Ch as a parent may leave it: a block the program does
// not own is never written or given back, whatever the medium; the copy
// then moves behind the resident part, or stays at the top without one.
TEST_F(SwapTest, AnEnvironmentThatIsNotTheProgramsBlockIsLeftAsItWas) {
    enum Kind { OtherOwner, FreeBlock, NoHeader, HeaderOffTheChain };
    struct Case {
        const char* what;
        Kind kind;
        bool medium;
    } cases[] = {
        {"the parent's own environment", OtherOwner, true},
        {"the parent's own environment, no medium", OtherOwner, false},
        {"a free block", FreeBlock, true},
        {"no header below it", NoHeader, true},
        {"a header of the program's inside the parent's block", HeaderOffTheChain, true},
        {"a header of the program's inside the parent's block, no medium", HeaderOffTheChain,
         false},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::LayoutOptions options;
        options.programStrings = {"COMSPEC=C:\\COMMAND.COM", "TEMP=C:\\TEMP", "PATH=C:\\DOS"};
        const sim::Layout layout = sim::BuildDos(options);
        uint16_t environment = 0;
        switch (c.kind) {
        case OtherOwner:
            environment = layout.shellEnvironment;
            sim::PutEnvironment(environment, options.programStrings, options.programPath);
            break;
        case FreeBlock:
            environment = static_cast<uint16_t>(layout.freeMcb + 1);
            sim::PutEnvironment(environment, options.programStrings, options.programPath);
            break;
        case NoHeader:
            environment = static_cast<uint16_t>(layout.shellPsp + 0x20);
            sim::PutEnvironment(environment, options.programStrings, options.programPath);
            break;
        case HeaderOffTheChain:
            environment = static_cast<uint16_t>(layout.shellPsp + 0x31);
            sim::PutMcb(static_cast<uint16_t>(environment - 1), 'M', layout.programPsp, 0x10,
                        "ARENA");
            sim::PutEnvironment(environment, options.programStrings, options.programPath);
            break;
        }
        PokeWord(layout.programPsp, PspEnvironmentOffset, environment);
        RuntimeStart();
        InitProcessContext();
        sim::SwapState& swap = sim::M().swap;
        swap.directories = {"C:\\", "C:\\TEMP\\"};
        if (!c.medium) swap.readOnlyDrives = {2};
        const std::string header = sim::ReadBytes(static_cast<uint16_t>(environment - 1), 0, 16);
        const std::string bytes = sim::ReadBytes(environment, 0, 256);
        const uint16_t largestBefore = LargestFree();

        const ShellRun run = RunShell();

        EXPECT_EQ(run.result, 0) << c.what;
        EXPECT_NE(run.copySegment, environment) << c.what;
        EXPECT_EQ(run.strings, (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "TEMP=C:\\TEMP",
                                                          "PATH=C:\\DOS", "PROMPT=[ARENA] "}))
            << c.what;
        EXPECT_EQ(run.call.ownEnvironment, environment) << c.what;
        if (c.medium) {
            EXPECT_EQ(run.copySegment, PrefixSeg + swap.residentParagraphs) << c.what;
            EXPECT_EQ(run.largestFree, largestBefore) << c.what;
        }
        EXPECT_EQ(sim::ReadBytes(static_cast<uint16_t>(environment - 1), 0, 16), header) << c.what;
        EXPECT_EQ(sim::ReadBytes(environment, 0, 256), bytes) << c.what;
        EXPECT_EQ(std::count(sim::M().releases.begin(), sim::M().releases.end(), environment), 0)
            << c.what;
        EXPECT_EQ(PeekWord(PrefixSeg, PspEnvironmentOffset), environment) << c.what;
        for (const sim::Allocation& block : sim::M().allocations) {
            EXPECT_TRUE(block.released) << c.what;
        }
    }
}

// A PSP word that names a free block just the copy's size: DOS gives the
// copy that very block, which is the program's then, but not its
// environment: the copy moves behind the resident part, and the block is
// free again afterwards.
TEST_F(SwapTest, AFreeBlockNamedByThePspWordAndTakenByTheCopyIsNotTakenForTheOwnBlock) {
    sim::LayoutOptions options;
    options.programStrings = {"COMSPEC=C:\\COMMAND.COM", "TEMP=C:\\TEMP", "PATH=C:\\DOS"};
    const sim::Layout probe = sim::BuildDos(options);
    // The strings with their zeros and the final zero, "PROMPT=[ARENA] " and
    // its zero: the copy's request.
    const uint16_t copyParagraphs = (23 + 13 + 12 + 1 + 8 + 8 + 15) / 16;
    options.programParagraphs = static_cast<uint16_t>(0xA000 - probe.programPsp - 1 - copyParagraphs);
    sim::Reset();
    const sim::Layout layout = sim::BuildDos(options);
    ASSERT_EQ(PeekWord(layout.freeMcb, McbSizeOffset), copyParagraphs);
    const uint16_t environment = static_cast<uint16_t>(layout.freeMcb + 1);
    sim::PutEnvironment(environment, options.programStrings, options.programPath);
    PokeWord(layout.programPsp, PspEnvironmentOffset, environment);
    RuntimeStart();
    InitProcessContext();
    sim::M().swap.directories = {"C:\\", "C:\\TEMP\\"};

    const ShellRun run = RunShell();

    EXPECT_EQ(run.result, 0);
    ASSERT_EQ(sim::M().allocations.size(), 1u);
    EXPECT_EQ(sim::M().allocations[0].segment, environment);
    EXPECT_EQ(run.call.medium, sim::SwapMedium::File);
    EXPECT_EQ(run.copySegment, PrefixSeg + sim::M().swap.residentParagraphs);
    EXPECT_EQ(run.strings.back(), "PROMPT=[ARENA] ");
    EXPECT_TRUE(sim::M().allocations[0].released);
    EXPECT_EQ(PeekWord(layout.freeMcb, McbOwnerOffset), 0);
    EXPECT_EQ(PeekWord(PrefixSeg, PspEnvironmentOffset), environment);
}

TEST_F(SwapTest, ASaveThatFailsRunsTheShellWholeAndLeavesNoMediumBehind) {
    const uint32_t plenty = 0xFFFFFFFF;  // no limit on the drive's room
    struct Case {
        const char* what;
        bool xmsMovesFail;
        bool writesFail;
        uint32_t room;
        sim::SwapMedium medium;  // where the rest was while the shell ran
    } cases[] = {
        {"the XMS moves fail", true, false, plenty, sim::SwapMedium::None},
        {"the writes to TEMP's drive fail", false, true, plenty, sim::SwapMedium::None},
        {"TEMP's disk is full", false, false, 16383, sim::SwapMedium::None},
        {"TEMP's disk holds the rest to the byte", false, false, 16384, sim::SwapMedium::File},
    };
    for (const Case& c : cases) {
        sim::Reset();
        Start({"TEMP=C:\\TEMP"});
        sim::SwapState& swap = sim::M().swap;
        swap.imageBytes = 16384;
        swap.xmsPresent = c.xmsMovesFail;
        swap.xmsFreeKilobytes = 64;
        swap.xmsMoveFails = c.xmsMovesFail;
        if (c.writesFail) swap.failingWriteDrives.insert(2);
        if (c.room != plenty) swap.freeBytes[2] = c.room;

        const ShellRun run = RunShell();

        EXPECT_EQ(run.result, 0) << c.what;
        EXPECT_EQ(run.call.medium, c.medium) << c.what;
        EXPECT_EQ(swap.filesMade.size(), c.xmsMovesFail ? 0u : 1u) << c.what;
        EXPECT_TRUE(swap.files.empty()) << c.what;
        EXPECT_EQ(swap.xmsFreeKilobytes, 64) << c.what;
        if (c.room != plenty) {
            EXPECT_EQ(swap.freeBytes[2], c.room) << c.what;
        }
        EXPECT_EQ(swap.medium, sim::SwapMedium::None) << c.what;
    }
}

}  // namespace
