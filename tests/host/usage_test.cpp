// ARENA /?: a first argument of exactly "/?" writes the usage text to
// standard output and exits 0, touching no environment and running no
// shell; every command line that is no switch runs its mode (the other
// switches: switches_test.cpp).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "platform/dos_layout.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

// What one run of the program left behind, copied out of the simulated machine so that it outlives
// the next reset.
struct CommandRun {
    int code;
    std::string out;
    std::string screen;
    // The number of program starts the machine recorded during the run.
    size_t shells;
    bool environmentKept;  // the program's own environment block unchanged
};

// Runs the whole program once on a newly built DOS memory layout with `tail` as its command tail.
// The tail is passed on exactly as given, so the caller supplies the leading blank that DOS would
// normally leave there.
CommandRun RunWithTail(const std::string& tail) {
    sim::Reset();
    sim::M().standardOutputIsDevice = false;  // redirected to a file
    sim::LayoutOptions o;
    o.commandTail = tail;
    const sim::Layout layout = sim::BuildDos(o);
    // Taken before the run and compared with the same 128 bytes after it; a change beyond them
    // would go unnoticed.
    const std::string before = sim::ReadBytes(layout.programEnvironment, 0, 128);
    // An Enter key (scan code 1Ch) is queued so that a mode that waits for a key can go on and
    // end.
    sim::ScheduleKey(1000, '\r', 0x1C);
    // No real shell runs: each start of a child program returns 0 at once.
    sim::M().child = [](const sim::ExecCall&) { return int16_t{0}; };
    CommandRun run;
    run.code = RunProgram();
    run.out = sim::M().standardOutput;
    run.screen = sim::M().screen;
    run.shells = sim::M().execCalls.size();
    run.environmentKept = sim::ReadBytes(layout.programEnvironment, 0, 128) == before;
    return run;
}

TEST(UsageTest, SlashQuestionMarkFirstWritesTheUsageAndNothingElse) {
    // Blanks and tabs around the argument do not matter, nor does a missing blank before it, and
    // whatever follows it is ignored.
    for (const char* tail : {" /?", "/?", "\t/?  ", " /? NAME value", " /? /?"}) {
        const CommandRun run = RunWithTail(tail);
        EXPECT_EQ(run.code, ExitDone) << tail;
        EXPECT_EQ(run.shells, 0u) << tail;
        EXPECT_TRUE(run.environmentKept) << tail;
        EXPECT_EQ(run.out.compare(0, 7, "ARENA: "), 0) << tail << "\n" << run.out;
        // This title, the key prompt and the version text below belong to the modes, so finding
        // one of them would mean that a mode ran as well.
        EXPECT_EQ(run.out.find("ENVIRONMENT MANIPULATION"), std::string::npos) << tail;
        EXPECT_EQ(run.out.find("Press Enter"), std::string::npos) << tail;
        EXPECT_EQ(run.out.find(" v1.00 "), std::string::npos) << tail;
        EXPECT_EQ(run.screen, "") << tail;  // all of it went to the file
    }
}

TEST(UsageTest, TheTextFitsTheScreenAndTellsTheModesTheMasterAndEveryExitCode) {
    const CommandRun run = RunWithTail(" /?");
    ASSERT_GE(run.out.size(), 2u);
    // With a closing CR LF, the loop below meets no unfinished last line.
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n");
    std::istringstream lines(run.out);
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line, '\n')) {
        ++count;
        // getline takes off the LF only, so even a blank line still holds its CR. An empty string
        // here would make back() and pop_back() undefined, hence ASSERT and not EXPECT.
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(line.back(), '\r') << count;
        line.pop_back();
        // Below 80, so that no line wraps on an 80-column screen; at most
        // 75, as the manual shows the text indented by four within 79.
        EXPECT_LT(line.size(), 80u) << line;
        EXPECT_LE(line.size(), 75u) << line;
        for (char c : line) EXPECT_TRUE(c >= ' ' && c < 0x7F) << line;
    }
    // 24 lines leave one row of a 25-row screen for the DOS prompt.
    EXPECT_LE(count, 24u) << "one screen";
    // Each phrase must stand within one line of the text; a line break inside it would make the
    // search fail.
    for (const char* words : {"chain mode", "environment mode", "ARENA NAME [VALUE ...]",
                              "never in the master", "NAME=VALUE can have at most 125 characters",
                              "NAME cannot hold \"=\""})
        EXPECT_NE(run.out.find(words), std::string::npos) << words;
    // The leading line feed ties each code to the start of a line, so that "7" cannot match inside
    // another number. The entry for 250 runs up to its CR and so fixes the whole line.
    for (const char* code : {"\n    0  ", "\n    7  ", "\n    8  ", "\n   86  ", "\n  101  ",
                             "\n  250  ARENA could not come back after the temporary shell\r",
                             "\n  255  "})
        EXPECT_NE(run.out.find(code), std::string::npos) << code;
}

// The codes the usage text lists, one a line below "Exit codes:", are the
// codes of platform/dos_layout.h, no more and no fewer.
TEST(UsageTest, TheTextListsExactlyTheExitCodesTheProgramEndsWith) {
    const CommandRun run = RunWithTail(" /?");
    const size_t list = run.out.find("Exit codes:\r\n");
    ASSERT_NE(list, std::string::npos);
    // 13 is the length of the heading, 11 characters plus CR LF. The ASSERT above matters here:
    // npos + 13 would wrap round to 12 and read from the wrong place.
    std::istringstream lines(run.out.substr(list + 13));
    std::set<int> listed;
    std::string line;
    // The list runs to the end of the text, so a closing remark after the last code would fail the
    // checks below.
    while (std::getline(lines, line, '\n')) {
        // "  101  standard output ...": the code right-aligned in 5 columns.
        ASSERT_GE(line.size(), 8u) << line;
        EXPECT_EQ(line.substr(5, 2), "  ") << line;
        // stoi skips the padding, so "  101" gives 101. The insert reports false for a code that
        // is already in the set, which catches one listed twice.
        EXPECT_TRUE(listed.insert(std::stoi(line.substr(0, 5))).second) << line;
    }
    const std::set<int> codes(std::begin(ExitCodes), std::end(ExitCodes));
    EXPECT_EQ(listed, codes);
    // sizeof counts bytes, so this holds only while ExitCodes has one-byte elements and no value
    // twice.
    EXPECT_EQ(codes.size(), sizeof ExitCodes);
}

TEST(UsageTest, EveryOtherCommandLineRunsItsMode) {
    struct Case { const char* tail; const char* title; const char* name; };
    const Case cases[] = {
        {"", "WALK MEMORY CONTROL BLOCK CHAIN", nullptr},
        {" ?", "ENVIRONMENT MANIPULATION AND THE DOS SHELL", "?"},
        {" -h", "ENVIRONMENT MANIPULATION AND THE DOS SHELL", "-h"},
        {" ?/", "ENVIRONMENT MANIPULATION AND THE DOS SHELL", "?/"},
        {" NAME /?", "ENVIRONMENT MANIPULATION AND THE DOS SHELL", "NAME"},
    };
    for (const Case& c : cases) {
        const CommandRun run = RunWithTail(c.tail);
        EXPECT_EQ(run.code, ExitDone) << c.tail;
        EXPECT_EQ(run.out.find("ARENA: "), std::string::npos) << c.tail;
        EXPECT_EQ(
            run.out.compare(0, 2 + std::string(c.title).size(), std::string("\r\n") + c.title), 0)
            << c.tail;
        EXPECT_NE(run.out.find("ARENA v1.00 Written Jan 17 1996\r\n"), std::string::npos) << c.tail;
        if (c.name) {
            EXPECT_NE(run.out.find(std::string("Current : ") + c.name + "=\""), std::string::npos)
                << c.tail;
            EXPECT_EQ(run.shells, 1u) << c.tail;
        }
    }
    const CommandRun value = RunWithTail(" NAME /?");
    EXPECT_NE(value.out.find("After   : NAME=\"/?\"\r\n"), std::string::npos);
}

}  // namespace
