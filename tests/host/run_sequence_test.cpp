/*
 * Checks the start of a program run: splitting the command tail into a name and a value, the
 * heading of each mode, and the sign-off of a complete chain-mode run. The simulated DOS layout
 * has to be built first, since the tail, the PSP segments and the program path are taken from it.
 * Results are read from the strings passed in or from the captured standard output.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "environment/process_context.h"
#include "front/front.h"
#include "platform/dos_services.h"
#include "runtime/runtime.h"
#include "platform/sim/builders.h"
#include "platform/sim/machine.h"
#include "runtime/text_output.h"
#include "tests/host/support.h"

namespace {


class RunSequenceTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
};

TEST_F(RunSequenceTest, ArgumentsGiveTheNameAndTheRestJoinedBySingleBlanks) {
    struct Case { const char* tail; const char* name; const char* value; };
    const Case cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {" PATH", "PATH", ""},
        {" NAME two words", "NAME", "two words"},
        {" NAME   two \t\t  words  ", "NAME", "two words"},
        {"\tNAME\ttwo", "NAME", "two"},
        {" N \"a b\" c", "N", "\"a b\" c"},  // quotes are plain characters
        {" N a b c d e f g h", "N", "a b c d e f g h"},
    };
    for (const Case& c : cases) {
        sim::Reset();
        sim::LayoutOptions o;
        o.commandTail = c.tail;
        sim::BuildDos(o);
        EnvString name;
        EnvString value;
        // Both strings start with old text, so an empty tail must clear them actively.
        name.Assign("old", 3);
        value.Assign("old", 3);
        ParseArguments(name, value);
        EXPECT_EQ(Str(name), c.name) << "[" << c.tail << "]";
        EXPECT_EQ(Str(value), c.value) << "[" << c.tail << "]";
    }
}

TEST_F(RunSequenceTest, AValueOfManyWordsKeepsIts127FirstCharacters) {
    // The tail holds at most 127 bytes, so this comes near the limit.
    std::string tail = " N";
    while (tail.size() < 120) tail += "  ab";
    // The loop adds four characters to the initial two until the tail has 122, which makes 30
    // words. Joined by single blanks they give 30 * 2 + 29 = 89 characters.
    sim::LayoutOptions o;
    o.commandTail = tail;
    sim::BuildDos(o);
    EnvString name;
    EnvString value;
    ParseArguments(name, value);
    std::string expected;
    for (size_t i = 2; i < tail.size(); i += 4) expected += expected.empty() ? "ab" : " ab";
    EXPECT_EQ(Str(value), expected);
}

// Four upper-case digits with leading zeros, the form the heading prints segments in; the fifth
// byte holds the terminator.
std::string Hex(uint16_t v) {
    char text[5];
    snprintf(text, sizeof text, "%04X", v);
    return text;
}

TEST_F(RunSequenceTest, HeadingsOfBothModes) {
    for (bool chainMode : {true, false}) {
        sim::Reset();
        sim::Layout l = sim::BuildDos();
        // The heading prints segments of the running process, so the runtime and the process
        // context are set up before it. Without the flush, text could still sit in the output
        // buffer when it is compared.
        RuntimeStart();
        InitProcessContext();
        ShowHeading(chainMode);
        FlushOutput();
        const std::string title = chainMode
            ? "WALK MEMORY CONTROL BLOCK CHAIN\r\n" + std::string(31, '=')
            : "ENVIRONMENT MANIPULATION AND THE DOS SHELL\r\n" + std::string(43, '=');
        EXPECT_EQ(sim::M().standardOutput,
                  "\r\n" + title + "\r\n"
                  "Current PSP (PrefixSeg) is " + Hex(l.programPsp) + "\r\n"
                  "The parent PSP segment  is " + Hex(l.shellPsp) + "\r\n"
                  "The environment segment is " + Hex(l.programEnvironment) + "\r\n"
                  "\r\n");
    }
}

TEST_F(RunSequenceTest, ChainModeWithoutArgumentsSignsOff) {
    sim::LayoutOptions o;
    // The sign-off takes its name from this path, without directory and extension, so MEMWALK must
    // appear.
    o.programPath = "C:\\TOOLS\\MEMWALK.EXE";
    sim::BuildDos(o);
    EXPECT_EQ(RunProgram(), ExitDone);
    const std::string& out = sim::M().standardOutput;
    EXPECT_EQ(out.find("\r\nWALK MEMORY CONTROL BLOCK CHAIN\r\n"), 0u);
    // The sign-off is 35 characters long with its line end. The three before it, from 38 back,
    // must close a sentence.
    EXPECT_EQ(out.substr(out.size() - 35), "MEMWALK v1.00 Written Jan 17 1996\r\n");
    // No empty line stands before the sign-off.
    EXPECT_EQ(out.substr(out.size() - 38, 3), ".\r\n");
}

}  // namespace
