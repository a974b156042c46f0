/*
 * Runs the program with a variable name and value on its command tail and checks what it reports,
 * what it changes in its own environment block and what the shell it starts receives. A run builds
 * a DOS layout, schedules the Enter key that ends the program's wait, installs a child hook that
 * stands for the shell, and then calls RunProgram. The expected text is derived from the segments
 * of that layout, so the tests do not depend on fixed addresses. The later cases refuse names
 * holding an equals sign and cover PSPs whose environment word names no block the program owns.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "front/front.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

// Four digits and the closing zero fill the five characters exactly, and a 16-bit value never
// needs more. The padding matches the report, which prints segments as four upper-case digits.
std::string Hex(uint16_t v) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", v);
    return text;
}


bool Holds(const std::vector<std::string>& strings, const std::string& entry) {
    for (const std::string& s : strings)
        if (s == entry) return true;
    return false;
}

// The layout is kept beside the results because the expected report is computed from its segments
// after the run.
struct DemoRun {
    sim::Layout layout;
    int code = -1;
    std::string out;
    std::vector<std::string> childStrings;  // empty when no child ran
};

// Runs the program with `tail`, Enter pressed after a second, the child
// keeping a copy of the environment it was handed and giving `childCode`.
DemoRun RunDemo(sim::LayoutOptions options, const std::string& tail, int16_t childCode = 0) {
    // The reset must come first, since it would undo a layout built or a key scheduled before it.
    // Any machine setting made before calling RunDemo is lost for the same reason.
    sim::Reset();
    options.commandTail = tail;
    DemoRun run;
    run.layout = sim::BuildDos(options);
    sim::ScheduleKey(1000, '\r', 0x1C);
    // The hook reads the environment at the moment of the call, from the segment the program
    // passes to the child. It captures run by reference, so it must not be called after RunDemo
    // returns.
    sim::M().child = [&run, childCode](const sim::ExecCall& call) {
        run.childStrings = EnvStrings(call.environmentSegment);
        return childCode;
    };
    run.code = RunProgram();
    run.out = sim::M().standardOutput;
    return run;
}

// The heading and the lines up to "After", as the run's layout gives them.
std::string Report(const DemoRun& run, uint16_t masterUsed, uint16_t currentUsed,
                   const std::string& lines) {
    const sim::Layout& l = run.layout;
    // The shell's header is one paragraph below its PSP, and the report gives it as an offset from
    // the first header. With a first header at 0253h and a shell PSP at 1155h this is 0F01h
    // paragraphs, or F010h bytes. The cast holds the result only while the distance stays below
    // 1000h paragraphs.
    const uint16_t rootOffset = static_cast<uint16_t>((l.shellPsp - 1 - l.firstMcb) * 16);
    return "\r\nENVIRONMENT MANIPULATION AND THE DOS SHELL\r\n" + std::string(43, '=') +
           "\r\n"
           "Current PSP (PrefixSeg) is " +
           Hex(l.programPsp) +
           "\r\n"
           "The parent PSP segment  is " +
           Hex(l.shellPsp) +
           "\r\n"
           "The environment segment is " +
           Hex(l.programEnvironment) +
           "\r\n"
           "\r\n"
           "The master (root) Memory Control Block is at " +
           Hex(l.firstMcb) + ":" + Hex(rootOffset) +
           ".\r\n"
           "The root environment is at " +
           Hex(l.shellEnvironment) +
           ":0000 and its maximum size is 512 bytes.\r\n"
           "The master environment size is " +
           std::to_string(masterUsed) +
           " bytes.\r\n"
           "Current environment (" +
           Hex(l.programEnvironment) + ") size is " + std::to_string(currentUsed) + " bytes.\r\n" +
           lines;
}

const char SignOff[] = "ARENA v1.00 Written Jan 17 1996\r\n";

// The size test guards the subtraction: with a shorter s it would wrap, and compare would throw
// for a position past the end.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The default layout's strings take 47 bytes in both environments.
const uint16_t DefaultUsed = 47;

TEST(EnvironmentDemoTest, AWholeRunReportsSetsWaitsRunsTheShellAndSignsOff) {
    // The two spaces inside the value become one, because the words after the name are joined
    // again with a single space.
    DemoRun run = RunDemo(sim::LayoutOptions(), " NAME two  words");
    EXPECT_EQ(run.code, ExitDone);
    // Both sizes are 47 because they are printed before the change: 23 bytes for COMSPEC, 12 for
    // PATH and 12 for PROMPT, each with its closing zero but without the zero that ends the block.
    const std::string report = Report(run, DefaultUsed, DefaultUsed,
                                      "Master  : NAME=\"\"\r\n"
                                      "Current : NAME=\"\"\r\n"
                                      "After   : NAME=\"two words\"\r\n");
    EXPECT_EQ(run.out.substr(0, report.size()), report);
    // The prompt of the wait follows at once; the shell's lines after it.
    EXPECT_EQ(run.out.substr(report.size(), 16), "\n\rPress Enter\x11\xD9 ");
    EXPECT_TRUE(
        EndsWith(run.out, std::string("\r\n\r\nShell() returned DOS code 0\r\n") + SignOff));
    EXPECT_TRUE(Holds(run.childStrings, "NAME=two words"));
    // The program's own block keeps the change; the master is only read.
    EXPECT_EQ(EnvStrings(run.layout.programEnvironment).back(), "NAME=two words");
    // The master must still hold exactly its starting strings, in their order, although the child
    // has already seen the new entry.
    EXPECT_EQ(EnvStrings(run.layout.shellEnvironment),
              (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS", "PROMPT=$p$g"}));
}

TEST(EnvironmentDemoTest, ReportedCases) {
    struct Case {
        const char* what;
        std::vector<std::string> master;
        const char* tail;
        std::string lines;            // from "Master" to "After"
        // An empty absent string means there is nothing to look for, and the loop then skips that
        // check.
        std::string present, absent;  // in the child's environment
    };
    const std::string longValue(200, 'L');
    const std::vector<std::string> master = sim::LayoutOptions().masterStrings;
    std::vector<std::string> withLong = master;
    withLong.push_back("LONG=" + longValue);
    // In the last row NAME= with 18 characters and its zero takes 24 bytes. With the 47 in use and
    // the final zero that makes 72, more than the 64 of the program's block, so the entry is
    // refused and the run goes on to the shell.
    const Case cases[] = {
        {"a single argument deletes the variable", master, " PATH",
         "Master  : PATH=\"C:\\DOS\"\r\nCurrent : PATH=\"C:\\DOS\"\r\nAfter   : PATH=\"\"\r\n",
         "COMSPEC=C:\\COMMAND.COM", "PATH=C:\\DOS"},
        {"a lower-case name stands beside the upper-case one", master, " path D:\\",
         "Master  : path=\"\"\r\nCurrent : path=\"\"\r\nAfter   : path=\"D:\\\"\r\n", "path=D:\\",
         "PATH=D:\\"},
        {"a master value over 127 characters shows its first 127", withLong, " LONG x",
         "Master  : LONG=\"" + longValue.substr(0, 127) +
             "\"\r\nCurrent : LONG=\"\"\r\nAfter   : LONG=\"x\"\r\n",
         "LONG=x", ""},
        {"no room in the program's own block", master, " NAME 123456789012345678",
         "Master  : NAME=\"\"\r\nCurrent : NAME=\"\"\r\n\n\r\a*** Insufficient environment "
         "space!\r\n"
         "After   : NAME=\"\"\r\n",
         "PATH=C:\\DOS", "NAME=123456789012345678"},
    };
    for (const Case& c : cases) {
        sim::LayoutOptions o;
        o.masterStrings = c.master;
        DemoRun run = RunDemo(o, c.tail);
        // Counts each master string with its closing zero, as the program does. The row with the
        // long value gives 47 + 206 = 253, while the program's own block stays at DefaultUsed.
        uint16_t masterUsed = 0;
        for (const std::string& s : c.master)
            masterUsed = static_cast<uint16_t>(masterUsed + s.size() + 1);
        const std::string report = Report(run, masterUsed, DefaultUsed, c.lines);
        EXPECT_EQ(run.out.substr(0, report.size()), report) << c.what;
        EXPECT_TRUE(EndsWith(run.out, std::string("\r\nShell() returned DOS code 0\r\n") + SignOff))
            << c.what;
        EXPECT_EQ(run.code, ExitDone) << c.what;
        EXPECT_TRUE(Holds(run.childStrings, c.present)) << c.what;
        if (!c.absent.empty()) {
            EXPECT_FALSE(Holds(run.childStrings, c.absent)) << c.what;
        }
    }
}

TEST(EnvironmentDemoTest, AChangeThatJustFitsFillsTheOwnBlock) {
    // 47 bytes of strings in 64: NAME= and 10 characters take the other 17.
    DemoRun run = RunDemo(sim::LayoutOptions(), " NAME 1234567890");
    // The 17 bytes are 5 for NAME=, 10 for the value, 1 for its zero and 1 for the zero that ends
    // the block. One more character, in the next run, needs 65 bytes and is refused.
    EXPECT_NE(run.out.find("After   : NAME=\"1234567890\"\r\n"), std::string::npos);
    run = RunDemo(sim::LayoutOptions(), " NAME 12345678901");
    EXPECT_NE(run.out.find("*** Insufficient environment space!\r\nAfter   : NAME=\"\"\r\n"),
              std::string::npos);
}

TEST(EnvironmentDemoTest, TheShellsResultIsReportedSigned) {
    sim::LayoutOptions noComspec;
    // Taking COMSPEC out of the master strings alone is enough to keep the shell from starting, so
    // the hook is not called and childStrings stays empty. The result is printed as -1, not as
    // 65535.
    noComspec.masterStrings = {"PATH=C:\\DOS"};
    DemoRun run = RunDemo(noComspec, " NAME x");
    EXPECT_TRUE(run.childStrings.empty());
    EXPECT_TRUE(EndsWith(run.out, std::string("\r\nShell() returned DOS code -1\r\n") + SignOff))
        << run.out.substr(run.out.size() - 120);
    EXPECT_EQ(run.code, ExitDone);

    // A child's nonzero code appears in the report but does not become the program's own exit
    // code, which is ExitDone here too.
    run = RunDemo(sim::LayoutOptions(), " NAME x", 2);
    EXPECT_TRUE(EndsWith(run.out, std::string("\r\nShell() returned DOS code 2\r\n") + SignOff));
    EXPECT_EQ(run.code, ExitDone);
}

TEST(EnvironmentDemoTest, RedirectedOutputTakesEveryLineControlBytesIncluded) {
    sim::Reset();
    // RunDemo resets the machine itself and leaves no point at which to redirect the output, so
    // this test does the setup by hand.
    sim::M().standardOutputIsDevice = false;
    sim::LayoutOptions o;
    o.commandTail = " NAME 123456789012345678";
    sim::BuildDos(o);
    sim::ScheduleKey(1000, '\r', 0x1C);
    sim::M().child = [](const sim::ExecCall&) -> int16_t { return 0; };
    EXPECT_EQ(RunProgram(), ExitDone);
    const std::string& out = sim::M().standardOutput;
    // The first line break ends the Current line; the rest belongs to the message, whose bell and
    // reversed line break must reach the file unchanged.
    EXPECT_NE(out.find("\r\n\n\r\a*** Insufficient environment space!\r\n"), std::string::npos);
    EXPECT_TRUE(EndsWith(out, std::string("Shell() returned DOS code 0\r\n") + SignOff));
    EXPECT_EQ(sim::M().screen.find("Master  : "), std::string::npos);
}

// Both messages start with their own line break and bell and end with a line break, so the After
// line that follows starts cleanly.
const char NameEquals[] = "\n\r\a*** A variable name cannot hold \"=\"!\r\n";
const char NoRoom[] = "\n\r\a*** Insufficient environment space!\r\n";

// ARENA NAME=x y, the SET habit: no name holds "=".  The block is left as
// it was, even where the name would find an entry (NAME=x=1 is NAME with
// the value x=1), and the run goes on as after a block without room.
TEST(EnvironmentDemoTest, ANameHoldingEqualsIsRefusedAndTheBlockStaysAsItWas) {
    struct Case {
        const char* tail;
        std::string lines;  // from "Current" to "After"
    };
    // The first word of the tail is the whole name, equals sign included. NAME=x is looked up as
    // NAME=x= and so meets the entry NAME=x=1 and shows the value 1, while NAME= and =A match
    // nothing and show an empty value. The second row has no value and would be a deletion, and it
    // is refused as well.
    const Case cases[] = {
        {" NAME=x y",
         "Current : NAME=x=\"1\"\r\n" + std::string(NameEquals) + "After   : NAME=x=\"1\"\r\n"},
        {" NAME=x",
         "Current : NAME=x=\"1\"\r\n" + std::string(NameEquals) + "After   : NAME=x=\"1\"\r\n"},
        {" NAME= y",
         "Current : NAME==\"\"\r\n" + std::string(NameEquals) + "After   : NAME==\"\"\r\n"},
        {" =A b", "Current : =A=\"\"\r\n" + std::string(NameEquals) + "After   : =A=\"\"\r\n"},
    };
    for (const Case& c : cases) {
        sim::LayoutOptions o;
        o.programStrings = {"COMSPEC=C:\\COMMAND.COM", "NAME=x=1", "PATH=C:\\DOS"};
        o.programEnvironmentParagraphs = 8;  // room for any of these
        sim::Reset();
        o.commandTail = c.tail;
        const sim::Layout layout = sim::BuildDos(o);
        // 128 bytes are the whole block of 8 paragraphs, so a change behind the strings would show
        // up too.
        const std::string before = sim::ReadBytes(layout.programEnvironment, 0, 128);
        sim::ScheduleKey(1000, '\r', 0x1C);
        std::vector<std::string> child;
        sim::M().child = [&child](const sim::ExecCall& call) {
            child = EnvStrings(call.environmentSegment);
            return int16_t{0};
        };
        EXPECT_EQ(RunProgram(), 0) << c.tail;
        const std::string& out = sim::M().standardOutput;
        EXPECT_NE(out.find(c.lines + "\n\rPress Enter"), std::string::npos) << c.tail << "\n"
                                                                            << out;
        EXPECT_EQ(sim::ReadBytes(layout.programEnvironment, 0, 128), before) << c.tail;
        // The block has no PROMPT here, so the entry made for the shell is the bare prefix. The
        // refused name appears nowhere in the child's copy.
        EXPECT_EQ(child, (std::vector<std::string>{"COMSPEC=C:\\COMMAND.COM", "NAME=x=1",
                                                   "PATH=C:\\DOS", "PROMPT=[ARENA] "}))
            << c.tail;
        EXPECT_TRUE(EndsWith(out, std::string("\r\nShell() returned DOS code 0\r\n") + SignOff))
            << c.tail;
    }
}

// A loader may start ARENA with AX=4B01h and then set its PSP's word 2Ch
// to 0 (no environment), or to a block of its own.  ARENA writes no block
// it does not own, reads nothing at segment 0 as an environment, and runs
// the shell all the same.
TEST(EnvironmentDemoTest, WithoutAnEnvironmentOfItsOwnNothingIsSetAndTheShellRuns) {
    enum Word { Zero, ParentsBlock, OwnedByTheParent, FreeBlock, DamagedHeader };
    struct Case {
        const char* what;
        Word word;
        const char* tail;
        bool refused;  // the no-room line
    };
    // The refusal depends on whether the block would have to be written. Deleting PATH from the
    // parent's block needs a write and is refused, while deleting NOPE, or anything without an
    // environment, finds no entry and prints no message.
    const Case cases[] = {
        {"word 0, a set", Zero, " NAME x", true},
        {"word 0, a deletion", Zero, " PATH", false},
        {"the parent's own environment, a set", ParentsBlock, " NAME x", true},
        {"the parent's own environment, a deletion", ParentsBlock, " PATH", true},
        {"the parent's own environment, nothing to delete", ParentsBlock, " NOPE", false},
        {"a copy the parent owns", OwnedByTheParent, " NAME x", true},
        {"a free block", FreeBlock, " NAME x", true},
        {"a header that is not M or Z", DamagedHeader, " NAME x", true},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::LayoutOptions o;
        o.commandTail = c.tail;
        const sim::Layout layout = sim::BuildDos(o);
        uint16_t named = layout.programEnvironment;
        // The header lies one paragraph below the block, and the word at its offset 1 is the
        // owner. Two of the cases keep the program's usual segment and change just that word, to
        // the shell's PSP or to 0 for a free block.
        const uint16_t mcb = static_cast<uint16_t>(layout.programEnvironment - 1);
        if (c.word == Zero) named = 0;
        if (c.word == ParentsBlock) named = layout.shellEnvironment;
        if (c.word == OwnedByTheParent) PokeWord(mcb, 1, layout.shellPsp);
        if (c.word == FreeBlock) PokeWord(mcb, 1, 0);
        if (c.word == DamagedHeader) {
            // A segment inside the free block, whose paragraph below is no header.
            named = static_cast<uint16_t>(layout.freeMcb + 0x100);
            // The owner is the program's own PSP, so the type byte Q is all that disqualifies this
            // block. A check of the owner alone would let the write through.
            sim::PutMcb(static_cast<uint16_t>(named - 1), 'Q', layout.programPsp, 4);
            sim::PutEnvironment(named, o.programStrings, o.programPath);
        }
        PokeWord(layout.programPsp, PspEnvironmentOffset, named);
        // What would read as strings at 0000:0000.
        for (uint16_t i = 0; i < 16; ++i) PokeByte(0, i, static_cast<uint8_t>('A' + i));
        // Taken after the letters are poked at segment 0, so that the comparison after the run
        // expects them to be there still.
        const std::string before = sim::ReadBytes(0, 0, 0xA000);
        const std::string blockBefore = sim::ReadBytes(named, 0, 512);
        sim::ScheduleKey(1000, '\r', 0x1C);
        std::vector<std::string> child;
        std::vector<std::string> namedStrings =
            named ? EnvStrings(named) : std::vector<std::string>{};
        sim::M().child = [&child](const sim::ExecCall& call) {
            child = EnvStrings(call.environmentSegment);
            return int16_t{0};
        };
        sim::AccessWatch& reads = sim::M().readWatch;
        reads.on = true;
        // Reads are allowed from linear 10h upwards, so a violation is a read of the 16 bytes
        // filled with letters above. The watch goes on after the snapshots, which read those bytes
        // themselves, and off again before the checks.
        reads.windows = {{0x10, sim::MemorySize - 0x10}};
        EXPECT_EQ(RunProgram(), 0) << c.what;
        reads.on = false;
        EXPECT_EQ(reads.violations, 0u) << c.what;
        const std::string& out = sim::M().standardOutput;
        EXPECT_EQ(out.find(NoRoom) != std::string::npos, c.refused) << c.what << "\n" << out;
        EXPECT_NE(out.find("Current environment (" + Hex(named) + ") size is " +
                           std::to_string(named ? 47 : 0) + " bytes.\r\n"),
                  std::string::npos)
            << c.what << "\n" << out;
        // The block the word names is left as it was, and so is the vector table.
        EXPECT_EQ(sim::ReadBytes(named, 0, 512), blockBefore) << c.what;
        // 400h bytes are the whole interrupt vector table, 256 entries of 4 bytes.
        EXPECT_EQ(sim::ReadBytes(0, 0, 0x400), before.substr(0, 0x400)) << c.what;
        EXPECT_EQ(PeekWord(layout.programPsp, PspEnvironmentOffset), named) << c.what;
        // The shell's copy: the strings of the block the word names, and the
        // PROMPT entry ARENA makes; only that entry without an environment.
        namedStrings.push_back(named ? "PROMPT=[ARENA] $p$g" : "PROMPT=[ARENA] ");
        std::vector<std::string> expected;
        // Drops the PROMPT entry that came from the block and keeps the one just added at the end.
        // The address tells the last element apart, since both start with the same text. COMSPEC,
        // PATH, PROMPT=$p$g thus becomes COMSPEC, PATH, PROMPT=[ARENA] $p$g.
        for (const std::string& s : namedStrings)
            if (s.compare(0, 7, "PROMPT=") != 0 || &s == &namedStrings.back())
                expected.push_back(s);
        EXPECT_EQ(child, expected) << c.what;
        EXPECT_TRUE(EndsWith(out, std::string("\r\nShell() returned DOS code 0\r\n") + SignOff))
            << c.what;
    }
}

}  // namespace
