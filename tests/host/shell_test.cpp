#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "environment/environment.h"
#include "environment/process_context.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "runtime/runtime.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "runtime/text_output.h"
#include "shell/dos_memory.h"
#include "shell/shell.h"
#include "tests/host/support.h"

namespace {


// The entries as DOS lays them out: each string with its zero, then the
// final zero.
std::string Entries(const std::vector<std::string>& strings) {
    std::string out;
    for (const std::string& s : strings) out += s + '\0';
    return out + '\0';
}

// The banner box, line by line as it appears on screen.
std::string Banner() {
    const std::string side = "\xBA";
    const std::string blankLine = side + std::string(68, ' ') + side;
    const std::vector<std::string> lines = {
        "\xC9\xCD\xCD\xB5 DOS Shell \xC6" + std::string(53, '\xCD') + "\xBB",
        blankLine,
        side + "    You are in a temporary DOS Shell.  Do not load any resident     " + side,
        side + "   programs (such as PRINT or DOSKEY) while you are in this shell.  " + side,
        blankLine,
        side + "       When done, type EXIT\x11\xD9 to return to your application.        " + side,
        blankLine,
        "\xC8" + std::string(68, '\xCD') + "\xBC",
    };
    std::string out;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.size(), 70u) << line;
        out += line + "\r\n";
    }
    return out;
}

const std::string NoPromptRoomLine =
    "\n\r\a*** Insufficient environment space for custom prompt!\r\n";
const std::string FreeFailedLine = "\a*** Memory deallocation problem. Aborting....\r\n";

// What the child saw when the exec service started it.
struct ChildView {
    bool ran = false;
    uint16_t environment = 0;    // the PSP's word 2Ch at the exec
    std::string entries;         // up to and including the final zero
    uint16_t blockOwner = 0;     // of the block the environment lies in
    // The copy's block as Shell allocated it (it may have been given back
    // once its entries went where the child finds them).
    uint16_t copy = 0;
    std::string copyEntries;
    std::string behind;          // the rest of the copy's block behind the final zero
    std::string outputSoFar;
};

struct ShellRun {
    int exitCode = Returned;
    int16_t result = 0;
    ChildView child;
};


std::string BlockEntries(uint16_t segment) {
    return sim::ReadBytes(segment, 0, static_cast<uint16_t>(EnvUsedSize(segment) + 1));
}

// Marks every byte of the free block at `mcb` so that stale bytes in the
// copy show.
// The whole block, in pieces of at most 4096 paragraphs.
void FillFree(uint16_t mcb, uint8_t value) {
    uint16_t segment = static_cast<uint16_t>(mcb + 1);
    for (uint32_t left = PeekWord(mcb, McbSizeOffset); left > 0;) {
        const uint16_t piece = static_cast<uint16_t>(left < 0x0FFF ? left : 0x0FFF);
        FillBytes(segment, 0, static_cast<uint16_t>(piece * 16), value);
        segment = static_cast<uint16_t>(segment + piece);
        left -= piece;
    }
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }

    // Lays out DOS, starts the runtime and the process context as start-up
    // does.  The program's environment gets room for edits.
    void Start(sim::LayoutOptions options = sim::LayoutOptions()) {
        if (options.programEnvironmentParagraphs == 0) options.programEnvironmentParagraphs = 0x10;
        layout = sim::BuildDos(options);
        if (layout.freeMcb) FillFree(layout.freeMcb, 0xEE);
        RuntimeStart();
        InitProcessContext();
        freeBefore = LargestFree();
    }

    // Runs Shell with a child that records what it was handed.
    ShellRun RunShell(const std::string& prompt = "", int16_t childCode = 0) {
        ShellRun run;
        sim::M().child = [&run, childCode](const sim::ExecCall& call) -> int16_t {
            ChildView& v = run.child;
            v.ran = true;
            v.environment = call.environmentSegment;
            v.entries = BlockEntries(call.environmentSegment);
            v.blockOwner =
                PeekWord(static_cast<uint16_t>(call.environmentSegment - 1), McbOwnerOffset);
            const sim::Allocation& copy = sim::M().allocations.back();
            v.copy = copy.segment;
            v.copyEntries = BlockEntries(copy.segment);
            v.behind =
                sim::ReadBytes(copy.segment, static_cast<uint16_t>(v.copyEntries.size()),
                               static_cast<uint16_t>(copy.paragraphs * 16 - v.copyEntries.size()));
            v.outputSoFar = sim::M().standardOutput;
            return childCode;
        };
        run.exitCode = HaltCode([&] {
            run.result = Shell(S(prompt));
            FlushOutput();
        });
        return run;
    }

    // The state every way out of Shell leaves behind.
    void ExpectPspRestoredAndCopyReleased() {
        EXPECT_EQ(PeekWord(PrefixSeg, PspEnvironmentOffset), Context.CurrentEnvSeg);
        EXPECT_EQ(LargestFree(), freeBefore);
    }

    sim::Layout layout;
    uint16_t freeBefore = 0;
};

TEST_F(ShellTest, ChildGetsTheCopyWithTheProgramsVariablesAndTheNewPromptLast) {
    Start();
    ASSERT_TRUE(SetEnvVar(S("NAME"), S("VALUE"), Context.CurrentEnvSeg));
    const std::string ownBefore = BlockEntries(Context.CurrentEnvSeg);

    ShellRun run = RunShell();

    ASSERT_TRUE(run.child.ran);
    EXPECT_EQ(run.exitCode, Returned);
    EXPECT_EQ(run.result, 0);
    // The copy's entries in the program's own block, which holds them.
    EXPECT_EQ(run.child.environment, Context.CurrentEnvSeg);
    EXPECT_EQ(run.child.blockOwner, PrefixSeg);
    EXPECT_EQ(run.child.copyEntries, run.child.entries);
    EXPECT_EQ(run.child.entries, Entries({"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS", "NAME=VALUE",
                                          "PROMPT=[ARENA] $p$g"}));
    // No trailer: behind the final zero the block holds what the memory held.
    EXPECT_EQ(run.child.behind, std::string(run.child.behind.size(), '\xEE'));
    // The block is the request: the copy, PROMPT=, the prompt and its zero.
    const size_t request = ownBefore.size() + 8 + std::string("[ARENA] $p$g").size();
    EXPECT_EQ(run.child.entries.size() + run.child.behind.size(), (request + 15) / 16 * 16);
    EXPECT_EQ(run.child.outputSoFar, "\r\n" + Banner());

    ASSERT_EQ(sim::M().execCalls.size(), 1u);
    EXPECT_EQ(sim::M().execCalls[0].path, "C:\\COMMAND.COM");
    EXPECT_EQ(sim::M().execCalls[0].tail, "");
    EXPECT_EQ(sim::M().standardOutput, "\r\n" + Banner());
    EXPECT_EQ(BlockEntries(Context.CurrentEnvSeg), ownBefore);
    ExpectPspRestoredAndCopyReleased();

    // Each call allocates and releases its own block.
    ShellRun again = RunShell();
    EXPECT_EQ(again.result, 0);
    EXPECT_EQ(again.child.entries, run.child.entries);
    ExpectPspRestoredAndCopyReleased();
}

TEST_F(ShellTest, PromptIsTheOneGivenOrTheProgramNameAheadOfTheCurrentPrompt) {
    const std::string long118(118, 'p');
    struct Case {
        std::vector<std::string> ownStrings;
        std::string programPath;
        std::string prompt;
        std::string childPrompt;  // the copy's PROMPT entry, the last entry
    };
    const Case cases[] = {
        {{"PATH=C:\\DOS", "PROMPT=$p$g"}, "C:\\ARENA.COM", "$n$g", "PROMPT=$n$g"},
        {{"PATH=C:\\DOS"}, "C:\\ARENA.COM", "", "PROMPT=[ARENA] "},
        {{"PROMPT=$n", "PATH=C:\\DOS"}, "C:\\UTIL\\LONGFILENAME.COM", "", "PROMPT=[LONGFILE] $n"},
        {{"PATH=C:\\DOS"}, "C:\\ARENA.COM", long118, "PROMPT=" + long118},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::LayoutOptions options;
        options.programStrings = c.ownStrings;
        options.programPath = c.programPath;
        Start(options);
        ShellRun run = RunShell(c.prompt);
        ASSERT_TRUE(run.child.ran) << c.childPrompt;
        std::vector<std::string> expected;
        for (const std::string& s : c.ownStrings)
            if (s.compare(0, 7, "PROMPT=") != 0) expected.push_back(s);
        expected.push_back(c.childPrompt);
        EXPECT_EQ(run.child.entries, Entries(expected)) << c.childPrompt;
        EXPECT_EQ(sim::M().standardOutput, "\r\n" + Banner());
        ExpectPspRestoredAndCopyReleased();
    }
}

TEST_F(ShellTest, PromptThatCannotBeSetLeavesTheCopysOwnPromptAndTheShellRuns) {
    // Over 118 characters the PROMPT entry cannot hold both its zeros; a full
    // request still leaves the copy as it was.
    Start();
    const std::string own = BlockEntries(Context.CurrentEnvSeg);
    ShellRun run = RunShell(std::string(119, 'p'));
    ASSERT_TRUE(run.child.ran);
    EXPECT_EQ(run.child.entries, own);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(sim::M().standardOutput, NoPromptRoomLine + "\r\n" + Banner());
    ExpectPspRestoredAndCopyReleased();
}

TEST_F(ShellTest, FallbackBlockThatHoldsTheCopyButNotThePrompt) {
    sim::LayoutOptions options;
    options.programEnvironmentParagraphs = 0x10;
    layout = sim::BuildDos(options);
    const std::string own = BlockEntries(layout.programEnvironment);
    // Leave a free block just large enough for the copy, then start.
    const uint16_t copyParagraphs = static_cast<uint16_t>((own.size() + 15) / 16);
    options.programParagraphs =
        static_cast<uint16_t>(0xA000 - layout.programPsp - 1 - copyParagraphs);
    sim::Reset();
    Start(options);
    ASSERT_EQ(PeekWord(layout.freeMcb, McbSizeOffset), copyParagraphs);

    ShellRun run = RunShell(std::string(60, 'p'));
    ASSERT_TRUE(run.child.ran);
    EXPECT_EQ(run.child.entries, own);
    EXPECT_EQ(run.child.copy, layout.freeMcb + 1);
    EXPECT_EQ(sim::M().standardOutput, NoPromptRoomLine + "\r\n" + Banner());
    ExpectPspRestoredAndCopyReleased();
}

TEST_F(ShellTest, TooLittleOrNoMemoryGivesCode8AndChangesNothing) {
    struct Case { const char* what; uint16_t freeParagraphs; };
    const Case cases[] = {
        {"block smaller than the copy", 2},
        {"no free block", 0},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::LayoutOptions options;
        sim::Layout probe = sim::BuildDos(options);
        options.programParagraphs =
            c.freeParagraphs
                ? static_cast<uint16_t>(0xA000 - probe.programPsp - 1 - c.freeParagraphs)
                : 0;
        sim::Reset();
        sim::BuildDos(options);
        RuntimeStart();
        InitProcessContext();
        const std::vector<uint8_t> memoryBefore = sim::M().memory;

        ShellRun run = RunShell();
        EXPECT_EQ(run.exitCode, Returned) << c.what;
        EXPECT_EQ(run.result, 8) << c.what;
        EXPECT_FALSE(run.child.ran) << c.what;
        EXPECT_TRUE(sim::M().execCalls.empty()) << c.what;
        EXPECT_EQ(sim::M().standardOutput, "") << c.what;
        // The block was handed back and not a byte was copied into it or past it.
        EXPECT_TRUE(sim::M().memory == memoryBefore) << c.what;
    }
}

TEST_F(ShellTest, NoCommandInterpreterGivesMinusOneAndTouchesNothing) {
    sim::LayoutOptions options;
    options.masterStrings = {"PATH=C:\\DOS", "PROMPT=$p$g"};
    Start(options);
    ASSERT_TRUE(Context.ComSpecPath.Empty());
    const std::vector<uint8_t> memoryBefore = sim::M().memory;

    ShellRun run = RunShell();
    EXPECT_EQ(run.result, -1);
    EXPECT_EQ(run.exitCode, Returned);
    EXPECT_TRUE(sim::M().execCalls.empty());
    EXPECT_EQ(sim::M().standardOutput, "");
    EXPECT_TRUE(sim::M().memory == memoryBefore);
}

TEST_F(ShellTest, ExecCodeIsReturnedAndThePspPointsBackWhateverItIs) {
    for (int16_t code : {0, 2, 8, 11}) {
        sim::Reset();
        Start();
        ShellRun run = RunShell("", code);
        EXPECT_EQ(run.result, code);
        ExpectPspRestoredAndCopyReleased();
    }
    // No program behind the path: the sim's exec reports file not found.
    sim::Reset();
    Start();
    int16_t result = Shell(S(""));
    EXPECT_EQ(result, 2);
    EXPECT_EQ(sim::M().execCalls.size(), 1u);
    ExpectPspRestoredAndCopyReleased();
}

TEST_F(ShellTest, LongComspecReachesDosCutTo63) {
    const std::string path = "C:\\" + std::string(70, 'D') + "\\COMMAND.COM";
    sim::LayoutOptions options;
    options.masterStrings = {"COMSPEC=" + path};
    Start(options);
    ShellRun run = RunShell();
    ASSERT_EQ(sim::M().execCalls.size(), 1u);
    EXPECT_EQ(sim::M().execCalls[0].path, path.substr(0, 63));
    EXPECT_EQ(run.result, 0);
}

TEST_F(ShellTest, FailedReleaseRestoresThePspThenWritesTheMessageAndExits7) {
    Start();
    sim::M().failFree = true;
    ShellRun run = RunShell();
    EXPECT_TRUE(run.child.ran);
    EXPECT_EQ(run.exitCode, ExitFreeFailed);
    EXPECT_EQ(PeekWord(PrefixSeg, PspEnvironmentOffset), Context.CurrentEnvSeg);
    EXPECT_EQ(sim::M().standardOutput, "\r\n" + Banner() + FreeFailedLine);
}

TEST_F(ShellTest, FailedWriteEndsWithError101AfterRestoringThePspAndReleasingTheCopy) {
    // Device output goes out at each write; file output in 512-byte pieces,
    // the last of them flushed just before the child starts.
    struct Case { bool device; int64_t faultAfter; bool promptTooLong; };
    const Case cases[] = {
        {true, 0, false},   {true, 300, false},  {true, 575, false},
        {false, 0, false},  {false, 560, false}, {true, 10, true},
    };
    for (const Case& c : cases) {
        sim::Reset();
        Start();
        sim::M().standardOutputIsDevice = c.device;
        sim::M().writeFaultAfter = c.faultAfter;
        ShellRun run = RunShell(c.promptTooLong ? std::string(119, 'p') : "");
        EXPECT_EQ(run.exitCode, ExitWriteFailed) << c.faultAfter;
        EXPECT_FALSE(run.child.ran) << c.faultAfter;
        EXPECT_NE(sim::M().standardError.find("Runtime error 101"), std::string::npos);
        ExpectPspRestoredAndCopyReleased();
    }
}

// The request is the copy, "PROMPT=" and the prompt's zero beyond the
// prompt: 8 bytes.  Prompts of 16 lengths meet every remainder, one of
// them a request of one byte past a paragraph boundary.
TEST_F(ShellTest, TheCopysBlockHoldsThePromptEntryForEveryRemainder) {
    bool boundaryMet = false;
    for (size_t length = 1; length <= 16; ++length) {
        sim::Reset();
        Start();
        const std::string prompt(length, 'p');
        const size_t copy = BlockEntries(Context.CurrentEnvSeg).size();
        const size_t request = copy + length + 8;
        boundaryMet |= request % 16 == 1;
        ShellRun run = RunShell(prompt);
        ASSERT_TRUE(run.child.ran) << length;
        EXPECT_EQ(run.child.entries.size() + run.child.behind.size(), (request + 15) / 16 * 16)
            << "prompt of " << length;
        EXPECT_NE(run.child.entries.find("PROMPT=" + prompt + '\0'), std::string::npos) << length;
    }
    EXPECT_TRUE(boundaryMet);
}

TEST_F(ShellTest, DosAllocateRoundsUpToParagraphs) {
    struct Case { int32_t bytes; uint16_t paragraphs; };
    const Case cases[] = {{32, 2}, {33, 3}, {1, 1}, {16, 1}, {17, 2}, {600, 38}};
    for (const Case& c : cases) {
        sim::Reset();
        Start();
        int32_t count = c.bytes;
        uint16_t segment = 0;
        DosAllocate(count, segment);
        ASSERT_NE(segment, 0) << c.bytes;
        EXPECT_EQ(count, c.paragraphs * 16) << c.bytes;
        EXPECT_EQ(PeekWord(static_cast<uint16_t>(segment - 1), McbSizeOffset), c.paragraphs)
            << c.bytes;
        EXPECT_EQ(PeekWord(static_cast<uint16_t>(segment - 1), McbOwnerOffset), PrefixSeg)
            << c.bytes;
        EXPECT_TRUE(DosFree(segment));
        EXPECT_EQ(LargestFree(), freeBefore);
    }
}

TEST_F(ShellTest, DosAllocateFallsBackToTheLargestBlockAndStopsWhenThereIsNone) {
    Start();
    const uint16_t largest = LargestFree();
    int32_t count = 0xFFFF0;  // FFFFh paragraphs, more than conventional memory holds
    uint16_t segment = 0;
    DosAllocate(count, segment);
    EXPECT_EQ(segment, layout.freeMcb + 1);
    EXPECT_EQ(count, largest * 16);
    EXPECT_EQ(LargestFree(), 0);

    // Nothing left: the fallback asks for 0 paragraphs and is refused again.
    count = 100;
    uint16_t none = 0xFFFF;
    DosAllocate(count, none);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(count, 0);

    EXPECT_TRUE(DosFree(segment));
    EXPECT_EQ(LargestFree(), largest);
    // No arena header below it: DOS refuses.
    EXPECT_FALSE(DosFree(static_cast<uint16_t>(segment + 1)));
}

}  // namespace
