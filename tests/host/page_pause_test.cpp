// /P: on the console, the prompt after each screenful but the last, on the
// screen's last row (the BIOS row count, 25 without one), answered by any
// key and then cleared; redirected to a file or to a device that is not
// the console, no pause and no prompt.  Ctrl-C and Ctrl-Break at the pause
// end the run with exit code 255, the vectors put back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "front/texts.h"
#include "platform/console.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "tests/host/support.h"

namespace {

enum class Output { File, Console, OtherDevice };

struct PagedRun {
    int code;
    std::string out;
    std::string screen;
    std::vector<std::string> log;
    uint64_t clockMs;
    bool vectorsKept;
};

// ARENA with `tail` on BuildDos's layout; `keys` are typed a second apart
// from t = 1 s.
PagedRun RunPaged(const std::string& tail, Output output, uint8_t biosLastRow,
                  const std::vector<std::pair<uint8_t, uint8_t>>& keys) {
    sim::Reset();
    sim::LayoutOptions o;
    o.commandTail = tail;
    sim::BuildDos(o);
    sim::M().standardOutputIsDevice = output != Output::File;
    sim::M().standardOutputIsConsole = output == Output::Console;
    PokeByte(BiosDataSegment, BiosRowsOffset, biosLastRow);
    uint64_t at = 1000;
    for (const auto& key : keys) {
        if (key.first == 0 && key.second == 0) sim::ScheduleCtrlBreak(at);
        else sim::ScheduleKey(at, key.first, key.second);
        at += 1000;
    }
    const std::vector<uint8_t> vectors(sim::M().memory.begin(), sim::M().memory.begin() + 0x400);
    PagedRun run;
    run.code = RunProgram();
    run.out = sim::M().standardOutput;
    run.screen = sim::M().screen;
    run.log = sim::M().consoleLog;
    run.clockMs = sim::M().clockMs;
    run.vectorsKept =
        std::equal(vectors.begin(), vectors.end(), sim::M().memory.begin());
    return run;
}

const std::pair<uint8_t, uint8_t> Space{' ', 0x39};
const std::vector<std::pair<uint8_t, uint8_t>> Spaces(8, Space);

std::string WithoutPrompts(std::string text) {
    const std::string prompt = PausePrompt;
    for (size_t at = text.find(prompt); at != std::string::npos; at = text.find(prompt, at))
        text.erase(at, prompt.size());
    return text;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A prompt stands right after every `page`-th line feed that more output
// follows, and nowhere else; each is answered, then its row is cleared.
TEST(PagePauseTest, OnTheConsoleAPromptAfterEachScreenful) {
    struct Case {
        const char* tail;
        const char* plainTail;  // the same without /P
        uint8_t biosLastRow;    // 0040:0084h
        size_t page;            // lines a screen holds above the prompt
    };
    const Case cases[] = {
        {" /P", "", 0, 24},  // no EGA: 25 rows
        {" /P", "", 24, 24},  // 25 rows
        {" /p", "", 13, 13},  // 14 rows
        {" /P", "", 49, 49},  // 50 rows
        {" /C /P", " /C", 13, 13},
        {" /D/p", " /D", 9, 9},
        {" /P /D /C", " /C /D", 13, 13},
    };
    for (const Case& c : cases) {
        const PagedRun plain = RunPaged(c.plainTail, Output::File, c.biosLastRow, {});
        const PagedRun run = RunPaged(c.tail, Output::Console, c.biosLastRow, Spaces);
        EXPECT_EQ(run.code, ExitDone) << c.tail;
        const std::string out = WithoutPrompts(run.out);
        const size_t lines = Count(out, "\n");
        const size_t pauses = (lines - 1) / c.page;
        EXPECT_EQ(Count(run.out, PausePrompt), pauses) << c.tail << " " << int(c.biosLastRow);
        // Each prompt right behind the line feed that fills its screen.
        size_t feeds = 0;
        size_t prompts = 0;
        for (size_t i = 0; i < run.out.size(); ++i) {
            if (run.out.compare(i, sizeof PausePrompt - 1, PausePrompt) == 0) {
                ++prompts;
                EXPECT_EQ(feeds, prompts * c.page) << c.tail;
                i += sizeof PausePrompt - 2;
            } else if (run.out[i] == '\n') {
                ++feeds;
            }
        }
        // The row of each prompt cleared from column 1 once its key came.
        for (size_t k = 1; k <= pauses; ++k) {
            const std::string row = "GotoXY 1," + std::to_string(k * c.page + 1);
            const auto at = std::find(run.log.begin(), run.log.end(), row);
            ASSERT_NE(at, run.log.end()) << c.tail << " " << row;
            ASSERT_NE(at + 1, run.log.end());
            EXPECT_EQ(*(at + 1), "ClearToEndOfLine") << c.tail;
        }
        EXPECT_EQ(run.clockMs >= pauses * 1000, true) << c.tail;
        // But for the prompts, the output is that of a run without /P.
        EXPECT_EQ(out, plain.out) << c.tail;
    }
}

// A file, NUL or COM1: no pause and no prompt, the same bytes as without /P.
TEST(PagePauseTest, RedirectedNothingPauses) {
    const PagedRun plain = RunPaged("", Output::File, 24, {});
    for (const Output output : {Output::File, Output::OtherDevice}) {
        const PagedRun run = RunPaged(" /P", output, 13, {});
        EXPECT_EQ(run.code, ExitDone);
        EXPECT_EQ(run.out, plain.out);
        EXPECT_EQ(run.out.find(PausePrompt), std::string::npos);
        EXPECT_EQ(run.clockMs, 0u) << "no key was waited for";
    }
}

// Any key goes on, a key without a character code (F1) too; a key typed
// before the prompt showed does not answer it.  Ctrl-C and Ctrl-Break end
// the run: ^C on the screen, exit code 255, the vectors back.
TEST(PagePauseTest, AnyKeyGoesOnCtrlCAndCtrlBreakEnd) {
    struct Case {
        const char* what;
        std::pair<uint8_t, uint8_t> key;
        int code;
    };
    const Case cases[] = {
        {"space", Space, ExitDone},
        {"Enter", {'\r', 0x1C}, ExitDone},
        {"Esc", {0x1B, 0x01}, ExitDone},
        {"F1", {0, 0x3B}, ExitDone},
        {"Ctrl-C", {0x03, 0x2E}, ExitBreak},
        {"Ctrl-Break", {0, 0}, ExitBreak},
    };
    for (const Case& c : cases) {
        sim::Reset();
        // 51 lines on 50 rows: one pause.
        const PagedRun run = RunPaged(" /P", Output::Console, 49, {c.key, Space});
        EXPECT_EQ(run.code, c.code) << c.what;
        EXPECT_TRUE(run.vectorsKept) << c.what;
        EXPECT_EQ(Count(run.out, PausePrompt), 1u) << c.what;
        if (c.code == ExitBreak) {
            ASSERT_GE(run.screen.size(), 4u);
            EXPECT_EQ(run.screen.substr(run.screen.size() - 4), "^C\r\n") << c.what;
            EXPECT_EQ(run.out.find("ARENA v1.00"), std::string::npos) << c.what;
        } else {
            EXPECT_NE(run.out.find("ARENA v1.00"), std::string::npos) << c.what;
        }
        // The first key answered the pause: it came at 1 s.
        EXPECT_EQ(run.clockMs, 1000u) << c.what;
    }
}

TEST(PagePauseTest, AKeyTypedBeforeThePromptDoesNotAnswerIt) {
    sim::Reset();
    sim::LayoutOptions o;
    o.commandTail = " /P";
    sim::BuildDos(o);
    sim::M().standardOutputIsDevice = true;
    sim::M().standardOutputIsConsole = true;
    PokeByte(BiosDataSegment, BiosRowsOffset, 49);  // one pause
    sim::PushBiosKey(' ', 0x39);
    sim::ScheduleKey(5000, ' ', 0x39);
    EXPECT_EQ(RunProgram(), ExitDone);
    EXPECT_EQ(sim::M().clockMs, 5000u);
}

}  // namespace
