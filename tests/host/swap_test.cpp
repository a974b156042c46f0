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

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// HexWord's four digits.
std::string HexOf(uint16_t value) {
    const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (int shift = 12; shift >= 0; shift -= 4) s += digits[(value >> shift) & 0x0F];
    return s;
}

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

// What a program in the shell does to the program's environment block,
// which it reaches through its PSP's parent: as DOS does it, with the
// simulated DOS at work.
enum class Deed {
    Nothing,
    WritesItsBytes,
    ShrinksIt,           // to one paragraph; the rest free behind it
    ShrinksItForItself,  // DOSBox: the shrink hands it to the shell, whose exit frees it
    FreesIt,
    GivesItToDos,    // freed, and another owner (0008h) takes the place
    FailsToGrowIt,   // DOSBox: the failed grow hands it to the shell, whose exit frees it
    TakesAllMemory,  // gives it to 0008h, and every free block too
};

const uint8_t DosFill = 0x5A;

// The deed on the block at `segment` (its header just below).
void Do(Deed deed, uint16_t segment) {
    sim::DosAtWork dos;
    const uint16_t mcb = static_cast<uint16_t>(segment - 1);
    const uint16_t paragraphs = PeekWord(mcb, McbSizeOffset);
    const char type = static_cast<char>(PeekByte(mcb, McbTypeOffset));
    const auto giveToDos = [](uint16_t block) {
        PokeWord(static_cast<uint16_t>(block - 1), McbOwnerOffset, McbOwnerDos);
        FillBytes(block, 0, static_cast<uint16_t>(BlockParagraphs(block) << 4), DosFill);
    };
    switch (deed) {
    case Deed::Nothing:
        break;
    case Deed::WritesItsBytes:
        FillBytes(segment, 0, static_cast<uint16_t>(paragraphs << 4), 'w');
        break;
    case Deed::ShrinksIt:
    case Deed::ShrinksItForItself:
        sim::PutMcb(static_cast<uint16_t>(segment + 1), type, McbOwnerFree,
                    static_cast<uint16_t>(paragraphs - 2));
        sim::PutMcb(mcb, 'M', deed == Deed::ShrinksIt ? PrefixSeg : McbOwnerFree, 1, "ARENA");
        break;
    case Deed::FreesIt:
    case Deed::FailsToGrowIt:  // the block behind it is not free: its size stays
        PokeWord(mcb, McbOwnerOffset, McbOwnerFree);
        break;
    case Deed::GivesItToDos:
        giveToDos(segment);
        break;
    case Deed::TakesAllMemory:
        giveToDos(segment);
        // The laid-out chain is sound and ends in a 'Z' below A000h.
        for (uint16_t at = FirstMcbSegment(); at < 0xA000;
             at = static_cast<uint16_t>(at + PeekWord(at, McbSizeOffset) + 1)) {
            if (PeekWord(at, McbOwnerOffset) == McbOwnerFree)
                PokeWord(at, McbOwnerOffset, McbOwnerDos);
            if (PeekByte(at, McbTypeOffset) != McbTypeMore) break;
        }
        break;
    }
}

// After the shell the PSP's word 2Ch names a block that is the program's,
// of the size its environment block had, holding its bytes: that block
// (kept), a new one (moved, with one line), or nothing (word 0, one line,
// exit code 10).  A block of another owner keeps its header and bytes.
TEST_F(SwapTest, TheEnvironmentGoesBackOnlyIntoABlockThatIsStillTheProgramsAndOfItsSize) {
    enum Where { Same, Elsewhere, Lost };
    struct Case {
        const char* what;
        Deed deed;
        uint16_t paragraphs;  // of the program's environment block
        Where where;
        bool medium = true;   // else the shell runs with the program whole
    } cases[] = {
        {"nothing", Deed::Nothing, 0x20, Same},
        {"its bytes written", Deed::WritesItsBytes, 0x20, Same},
        {"shrunk to one paragraph", Deed::ShrinksIt, 0x20, Same},
        {"shrunk for the shell and freed at its exit", Deed::ShrinksItForItself, 0x20, Same},
        {"freed", Deed::FreesIt, 0x20, Same},
        {"freed and taken by 0008h", Deed::GivesItToDos, 0x20, Elsewhere},
        {"a failed grow: freed at the shell's exit", Deed::FailsToGrowIt, 0x20, Same},
        {"taken with all free memory by 0008h", Deed::TakesAllMemory, 0x20, Lost},
        // The copy lies behind the resident part; the block's bytes wait all the same.
        {"too small for the copy, freed and taken", Deed::GivesItToDos, 0x05, Elsewhere},
        {"too small for the copy, its bytes written", Deed::WritesItsBytes, 0x05, Same},
        // Without a medium the copy stays in its block until the shell
        // ends; given back first, its room takes the environment.
        {"too small for the copy, no medium, taken with all memory", Deed::TakesAllMemory, 0x05,
         Elsewhere, false},
        // Over 2,048 bytes its bytes do not wait: changed, they are lost.
        {"over 2,048 bytes, kept", Deed::Nothing, 0x81, Same},
        {"over 2,048 bytes, freed", Deed::FreesIt, 0x81, Lost},
        {"over 2,048 bytes, shrunk", Deed::ShrinksIt, 0x81, Lost},
    };
    for (const Case& c : cases) {
        sim::Reset();
        Start({"TEMP=C:\\TEMP"}, c.paragraphs);
        if (!c.medium) sim::M().swap.readOnlyDrives = {2};
        if (c.paragraphs == 0x05) {
            DeleteEnvVar(S("PROMPT"), Context.CurrentEnvSeg);
            ASSERT_TRUE(SetEnvVar(S("X"), S(std::string(13, 'x')), Context.CurrentEnvSeg));
        }
        const OwnBlock before = Own();
        std::string header;  // as the deed left it
        sim::ExecCall call;
        sim::M().child = [&](const sim::ExecCall& exec) -> int16_t {
            call = exec;
            Do(c.deed, before.segment);
            header = sim::ReadBytes(static_cast<uint16_t>(before.segment - 1), 0, 16);
            return 0;
        };
        int16_t result = -2;
        const int code = HaltCode([&] { result = Shell(S("")); });

        const std::string& out = sim::M().standardOutput;
        const uint16_t word = PeekWord(PrefixSeg, PspEnvironmentOffset);
        EXPECT_EQ(call.medium, c.medium ? sim::SwapMedium::File : sim::SwapMedium::None)
            << c.what;
        EXPECT_EQ(call.ownEnvironment, before.segment) << c.what;
        EXPECT_TRUE(call.ownBlock) << c.what;
        const std::string moved =
            "*** The shell changed ARENA's environment block: it had to move to ";
        if (c.where == Lost) {
            EXPECT_EQ(code, ExitEnvironmentLost) << c.what;
            EXPECT_EQ(word, 0) << c.what;
            EXPECT_TRUE(EndsWith(out, "\a*** The shell changed ARENA's environment block: it is "
                                      "lost.\r\n"))
                << c.what << ": " << out;
        } else {
            EXPECT_EQ(code, Returned) << c.what;
            EXPECT_EQ(result, 0) << c.what;
            ASSERT_NE(word, 0) << c.what;
            EXPECT_TRUE(IsOwnBlock(word)) << c.what;
            EXPECT_EQ(BlockParagraphs(word), c.paragraphs) << c.what;
            EXPECT_EQ(sim::ReadBytes(word, 0, static_cast<uint16_t>(c.paragraphs * 16)),
                      before.bytes)
                << c.what;
            if (c.where == Same) EXPECT_EQ(word, before.segment) << c.what;
            else EXPECT_NE(word, before.segment) << c.what;
            const bool told = c.deed != Deed::Nothing && c.deed != Deed::WritesItsBytes;
            EXPECT_EQ(EndsWith(out, moved + HexOf(word) + "\r\n"), told) << c.what << ": " << out;
            EXPECT_EQ(out.find("***"), told ? out.size() - moved.size() - 6 : std::string::npos)
                << c.what;
        }
        // Another owner's block is as that owner left it.
        if (c.deed == Deed::GivesItToDos || c.deed == Deed::TakesAllMemory) {
            EXPECT_EQ(sim::ReadBytes(static_cast<uint16_t>(before.segment - 1), 0, 16), header)
                << c.what;
            EXPECT_EQ(sim::ReadBytes(before.segment, 0, static_cast<uint16_t>(c.paragraphs * 16)),
                      std::string(c.paragraphs * 16u, static_cast<char>(DosFill)))
                << c.what;
        }
        // Only blocks of the program's own were given back, and every block
        // DOS granted but the environment's new one.
        for (const sim::ReleaseCall& release : sim::M().releaseCalls) {
            EXPECT_EQ(release.owner, PrefixSeg) << c.what << ": " << release.segment;
        }
        const std::vector<sim::Allocation>& blocks = sim::M().allocations;
        const bool newBlock = c.where == Elsewhere || (c.where == Same && blocks.size() > 1);
        for (size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].released, !(newBlock && i == blocks.size() - 1))
                << c.what << ": " << blocks[i].segment;
        }
        if (newBlock) {
            EXPECT_EQ(blocks.back().segment, word) << c.what;
        }
        EXPECT_TRUE(sim::M().swap.files.empty()) << c.what;
    }
}

// The copy's own block, where the copy stays while the shell runs, is
// given back after it only while it is still the program's: a shell that
// freed it, or whose freed block another owner took, leaves nothing of the
// program's to give back, and no other owner's block is freed.
TEST_F(SwapTest, TheCopysBlockIsGivenBackOnlyWhileItIsStillTheProgramsAfterTheShell) {
    for (const Deed deed : {Deed::Nothing, Deed::FreesIt, Deed::GivesItToDos}) {
        sim::Reset();
        // No medium, and an own block too small for the copy.
        Start({"TEMP=C:\\TEMP"}, 0x05);
        sim::M().swap.readOnlyDrives = {2};
        DeleteEnvVar(S("PROMPT"), Context.CurrentEnvSeg);
        ASSERT_TRUE(SetEnvVar(S("X"), S(std::string(13, 'x')), Context.CurrentEnvSeg));
        uint16_t copy = 0;
        std::string header;
        sim::M().child = [&](const sim::ExecCall& exec) -> int16_t {
            copy = exec.environmentSegment;
            Do(deed, copy);
            header = sim::ReadBytes(static_cast<uint16_t>(copy - 1), 0, 16);
            return 0;
        };
        int16_t result = -2;
        EXPECT_EQ(HaltCode([&] { result = Shell(S("")); }), Returned) << static_cast<int>(deed);
        EXPECT_EQ(result, 0);
        ASSERT_EQ(sim::M().allocations.size(), 1u);
        EXPECT_EQ(copy, sim::M().allocations[0].segment);
        for (const sim::ReleaseCall& release : sim::M().releaseCalls) {
            EXPECT_EQ(release.owner, PrefixSeg) << static_cast<int>(deed) << ": " << release.segment;
        }
        EXPECT_EQ(std::count(sim::M().releases.begin(), sim::M().releases.end(), copy),
                  deed == Deed::Nothing ? 1 : 0)
            << static_cast<int>(deed);
        if (deed == Deed::GivesItToDos) {
            EXPECT_EQ(sim::ReadBytes(static_cast<uint16_t>(copy - 1), 0, 16), header);
        }
        EXPECT_EQ(PeekWord(PrefixSeg, PspEnvironmentOffset), Context.CurrentEnvSeg);
        EXPECT_EQ(sim::M().standardOutput.find("***"), std::string::npos);
    }
}

// A PSP word that named no block of the program's at the start names the
// same segment after the shell, whatever the shell did to that block; the
// resident part's way out would not look at its header.
TEST_F(SwapTest, AWordThatNamedAnotherOwnersBlockStaysAsItWas) {
    for (const Deed deed : {Deed::Nothing, Deed::FreesIt, Deed::ShrinksIt}) {
        sim::Reset();
        sim::LayoutOptions options;
        options.programStrings = {"COMSPEC=C:\\COMMAND.COM", "TEMP=C:\\TEMP"};
        const sim::Layout layout = sim::BuildDos(options);
        PokeWord(layout.programPsp, PspEnvironmentOffset, layout.shellEnvironment);
        RuntimeStart();
        InitProcessContext();
        sim::M().swap.directories = {"C:\\", "C:\\TEMP\\"};
        sim::ExecCall call;
        sim::M().child = [&](const sim::ExecCall& exec) -> int16_t {
            call = exec;
            Do(deed, layout.shellEnvironment);
            return 0;
        };
        const size_t allocations = sim::M().allocations.size();
        EXPECT_EQ(HaltCode([] { EXPECT_EQ(Shell(S("")), 0); }), Returned);
        EXPECT_EQ(PeekWord(PrefixSeg, PspEnvironmentOffset), layout.shellEnvironment);
        EXPECT_EQ(call.ownEnvironment, layout.shellEnvironment);
        EXPECT_FALSE(call.ownBlock);
        EXPECT_EQ(sim::M().standardOutput.find("***"), std::string::npos);
        EXPECT_EQ(sim::M().allocations.size(), allocations + 1);  // the copy alone
        EXPECT_EQ(std::count(sim::M().releases.begin(), sim::M().releases.end(),
                             layout.shellEnvironment),
                  0);
    }
}

}  // namespace
