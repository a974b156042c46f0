// The whole program in environment mode, with a test child as the command
// interpreter.  The program may write only its own environment block
// (within its capacity), the blocks DOS granted it while it holds them,
// the BIOS keyboard buffer, the PSP's environment word and the vector
// table; at every way out the vectors, the cursor shape and the PSP word
// are what they were, and every block DOS granted has been given back.
#include <algorithm>

#include "environment/path_parts.h"
#include "environment/process_context.h"
#include "front/front.h"
#include "front/texts.h"
#include "fuzz/env_model.h"
#include "fuzz/phases.h"
#include "platform/dos_services.h"
#include "platform/swap.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"

namespace {

const std::string PromptRoomMessage = "\n\r\a*** Insufficient environment space for custom prompt!\r\n";
const size_t BannerBytes = 8 * 72;
// The BIOS keyboard buffer's head and tail words and the buffer itself.
const sim::Window KeyboardBuffer{0x41A, 0x24};

struct Range {
    uint32_t start;
    uint32_t length;
};

bool Overlap(const Range& a, const Range& b) {
    return sim::InWindow(sim::Window{a.start, a.length}, b.start) ||
           sim::InWindow(sim::Window{b.start, b.length}, a.start);
}

// EnvUsedSize as DOS memory gives it: the scan for a pair of zero bytes
// from offset 0, whatever the first byte.
uint32_t UsedSize(const EnvImage& image) {
    uint32_t i = 0;
    while (i < 32768 && (image.bytes[i] != 0 || image.bytes[i + 1] != 0)) ++i;
    return i + 1;
}


// The KB of XMS the rest of the program takes.
uint16_t SwapKilobytes(const sim::SwapState& swap) {
    return static_cast<uint16_t>((swap.imageBytes + 1023u) / 1024u);
}

// The current directory of the current drive takes a new file: the last
// place the swap-out tries.
bool CurrentDirectoryTakesAFile(const sim::SwapState& swap) {
    auto current = swap.currentDirectory.find(swap.currentDrive);
    if (current == swap.currentDirectory.end()) return false;
    std::string path = std::string(1, static_cast<char>('A' + swap.currentDrive)) + ":\\" + current->second;
    if (!current->second.empty()) path += '\\';
    return path.size() <= SwapDirectoryMax && swap.directories.count(path) &&
           !swap.readOnlyDrives.count(swap.currentDrive);
}

// The save of the rest to a file made on `drive` goes through.
bool FileTakesTheRest(const sim::SwapState& swap, uint8_t drive) {
    auto room = swap.freeBytes.find(drive);
    return !swap.failingWriteDrives.count(drive) &&
           (room == swap.freeBytes.end() || room->second >= swap.imageBytes);
}

// What the exec did with the media the input laid out: the rest goes to
// XMS when the driver grants the block, else to a file, which must be made
// when the current directory takes one (TEMP's or TMP's may come first); a
// save that fails runs the shell with the program whole; the interpreter's
// path reaches DOS cut to 63 characters; and nothing is left behind.
void CheckMedia(const sim::SwapState& before, int code) {
    const sim::Machine& m = sim::M();
    const sim::SwapState& after = m.swap;
    const std::string exit = "exit code " + std::to_string(code);
    if (!after.files.empty()) Fail(exit + " left the swap file " + *after.files.begin() + " behind");
    if (after.xmsFreeKilobytes != before.xmsFreeKilobytes)
        Fail(exit + " kept " + std::to_string(before.xmsFreeKilobytes - after.xmsFreeKilobytes) + " KB of XMS");
    if (after.medium != sim::SwapMedium::None || after.freeBytes != before.freeBytes)
        Fail(exit + " left the swap medium in use");
    for (const sim::ExecCall& call : m.execCalls) {
        const std::string interpreter(Context.ComSpecPath.text, Context.ComSpecPath.length);
        if (call.path != interpreter.substr(0, 63))
            Fail("the interpreter's path reached DOS as \"" + Escape(call.path) + "\"");
        const bool xms = before.xmsPresent && before.xmsFreeKilobytes >= SwapKilobytes(before);
        sim::SwapMedium expected = sim::SwapMedium::None;
        if (xms) {
            if (!after.filesMade.empty()) Fail("a swap file made though XMS granted the block");
            expected = before.xmsMoveFails ? sim::SwapMedium::None : sim::SwapMedium::Xms;
        } else if (!after.filesMade.empty()) {
            const std::string& file = after.filesMade.back();
            if (FileTakesTheRest(before, static_cast<uint8_t>(file[0] - 'A'))) expected = sim::SwapMedium::File;
            if (expected == sim::SwapMedium::File && call.swapFile != file)
                Fail("the shell ran with the rest in " + call.swapFile + ", not in " + file);
        } else if (CurrentDirectoryTakesAFile(before)) {
            Fail("no swap file made, though the current directory takes one");
        }
        if (call.medium != expected)
            Fail(std::string("the shell ran with the rest ") +
                 (call.medium == sim::SwapMedium::Xms    ? "in XMS"
                  : call.medium == sim::SwapMedium::File ? "in a file"
                                                         : "in memory") +
                 (expected == sim::SwapMedium::Xms    ? ", not in XMS"
                  : expected == sim::SwapMedium::File ? ", not in its file"
                                                      : ", not in memory (the save fails)"));
    }
}

struct Demo {
    const Plan& plan;
    std::vector<uint8_t>& before;  // the memory at the start
    sim::SwapState swapBefore;
    uint16_t own;
    EnvImage ownBefore;
    Range ownRange;
    Range pspRange;
    int execs = 0;

    // The interpreter: it checks the environment copy it was handed.
    int16_t Child(const sim::ExecCall& call) {
        ++execs;
        sim::Machine& m = sim::M();
        if (call.medium == sim::SwapMedium::File && !m.swap.files.count(call.swapFile))
            Fail("the shell runs, and the swap file " + call.swapFile + " is not there");
        if (call.medium == sim::SwapMedium::Xms &&
            m.swap.xmsFreeKilobytes != swapBefore.xmsFreeKilobytes - SwapKilobytes(swapBefore))
            Fail("the shell runs, and the program's XMS block is not held");
        const sim::Allocation* copy = nullptr;
        for (const sim::Allocation& block : m.allocations)
            if (block.segment == call.environmentSegment && !block.released) copy = &block;
        if (!copy) Fail("the interpreter's environment " + Hex(call.environmentSegment) +
                        " is not a block DOS granted the program");
        const uint32_t granted = static_cast<uint32_t>(copy->paragraphs) << 4;
        const EnvImage ownNow = ReadEnvImage(own);
        const uint32_t copyLength = UsedSize(ownNow) + 1;
        // A PSP word inside the program's block changes there when the
        // shell points it at the copy, after the copy is taken: the block
        // as it is now is not the block that was copied.
        const Range pspWord{(pspRange.start + PspEnvironmentOffset) & (sim::MemorySize - 1), 2};
        if (Overlap(pspWord, ownRange) || Overlap(pspWord, Range{ownRange.start, copyLength}))
            return plan.childCode;
        if (copyLength > granted) Fail("the interpreter ran with a copy larger than its block");
        const Range copyRange{sim::Linear(copy->segment, 0), granted};
        uint32_t ownFinal;
        // Nor is a copy that shares bytes with the keyboard buffer, which
        // the wait and the keyboard interrupt change, or with DOS's headers.
        bool shared = Overlap(copyRange, ownRange) || Overlap(copyRange, pspRange) ||
                      Overlap(copyRange, Range{KeyboardBuffer.start, KeyboardBuffer.length});
        for (uint32_t at : m.dosWrites) shared |= Overlap(copyRange, Range{at, 1});
        if (shared || !FinalZero(ownNow, ownFinal)) return plan.childCode;

        m.memory.swap(before);
        EnvImage expected = ReadEnvImage(copy->segment);
        m.memory.swap(before);
        std::copy(ownNow.bytes.begin(), ownNow.bytes.begin() + copyLength, expected.bytes.begin());
        expected.capacity = static_cast<uint16_t>(granted);
        const ShortString<64> name = PathParts(Context.ProgramPath, PathName);
        const std::string prompt =
            ("[" + std::string(name.text, name.length) + "] " + ModelGet(ownNow, "PROMPT")).substr(0, 127);
        const bool set = ModelSet(expected, "PROMPT", prompt);
        const EnvImage actual = ReadEnvImage(copy->segment);
        if (!std::equal(actual.bytes.begin(), actual.bytes.begin() + std::min<uint32_t>(granted, 0x10000),
                        expected.bytes.begin()))
            Fail("the environment copy is not the program's block with PROMPT=\"" + prompt + "\" (" +
                 (set ? "set" : "refused") + ")");
        const std::string& out = m.standardOutput;
        const bool told = out.size() >= BannerBytes + 2 + PromptRoomMessage.size() &&
                          out.compare(out.size() - BannerBytes - 2 - PromptRoomMessage.size(),
                                      PromptRoomMessage.size(), PromptRoomMessage) == 0;
        if (told == set) Fail(set ? "the prompt message came with the prompt set"
                                  : "the refused prompt went unreported");
        return plan.childCode;
    }
};

}  // namespace

void RunDemoPhase(const Plan& plan, const StartState& start) {
    if (!plan.hasTail) return;
    LoadStart(plan, start);
    sim::Machine& m = sim::M();
    const std::string tail = plan.tail.substr(0, 126);
    m.memory[sim::Linear(start.psp, PspCommandTailOffset)] = static_cast<uint8_t>(tail.size());
    for (size_t i = 0; i <= tail.size(); ++i)
        m.memory[sim::Linear(start.psp, static_cast<uint16_t>(PspCommandTailOffset + 1 + i))] =
            i < tail.size() ? static_cast<uint8_t>(tail[i]) : '\r';
    uint32_t last = 0;
    bool ctrlBreak = false;
    for (const Key& key : plan.keys) {
        if (key.ctrlBreak) sim::ScheduleCtrlBreak(key.atMs);
        else sim::ScheduleKey(key.atMs, key.ascii, key.scan);
        ctrlBreak |= key.ctrlBreak;
        last = std::max<uint32_t>(last, key.atMs);
    }
    // So the wait always ends: after the BIOS buffer has room again, as the
    // wait takes one key a turn and a full buffer drops what comes.
    sim::ScheduleKey(last + 1 + 200 * static_cast<uint64_t>(plan.keys.size()), '\r', 0x1C);

    static std::vector<uint8_t> before;
    before = m.memory;
    Demo demo{plan, before, m.swap, 0, {}, {}, {}};
    static ProgramView view;
    SeeAsTheProgram(view);
    // The PSP word is read with the runtime's vectors hooked, the block
    // edited with the console's too: a PSP or an MCB on the vector table
    // reads the hooked bytes.
    const uint32_t pspWord = sim::Linear(start.psp, PspEnvironmentOffset);
    std::copy(view.runtimeHooked.begin(), view.runtimeHooked.end(), m.memory.begin());
    demo.own = static_cast<uint16_t>(m.memory[pspWord] | m.memory[(pspWord + 1) & (sim::MemorySize - 1)] << 8);
    std::copy(view.hooked.begin(), view.hooked.end(), m.memory.begin());
    demo.ownBefore = ReadEnvImage(demo.own);
    std::copy(before.begin(), before.begin() + 0x400, m.memory.begin());
    const bool ownEditable = Editable(demo.ownBefore);
    demo.ownRange = Range{sim::Linear(demo.own, 0),
                          std::max<uint32_t>(demo.ownBefore.capacity, UsedSize(demo.ownBefore) + 1)};
    demo.pspRange = Range{sim::Linear(start.psp, 0), 0x100};
    const std::vector<uint8_t> vectors = VectorTable();
    const uint16_t shape = m.cursorShape;
    m.child = [&demo](const sim::ExecCall& call) { return demo.Child(call); };

    m.writeWatch.on = true;
    m.writeWatch.grantedBlocks = true;
    m.writeWatch.windows = {sim::Window{0, 0x400}, KeyboardBuffer, sim::Window{pspWord, 2}};
    if (ownEditable) m.writeWatch.windows.push_back(sim::Window{demo.ownRange.start, demo.ownBefore.capacity});
    const std::string& varName = view.name;
    const std::string& varValue = view.value;
    const uint8_t code = RunWholeProgram();
    m.writeWatch.on = false;

    if (m.writeWatch.violations)
        Fail("the program wrote outside its blocks at " + Hex(m.writeWatch.addresses[0]));
    const bool allowed = code == ExitDone || (code == ExitFreeFailed && (plan.flags & FlagFailFree)) ||
                         (code == ExitWriteFailed && (plan.flags & FlagWriteFault)) ||
                         (code == ExitBreak && ctrlBreak);
    if (!allowed) Fail("the program ended with exit code " + std::to_string(code));
    const std::vector<uint8_t> vectorsAfter = VectorTable();
    // An environment block on the vector table is the program's to edit,
    // so are the blocks DOS granted it there, and the memory control blocks
    // there are DOS's.
    const sim::Window ownWindow{demo.ownRange.start, ownEditable ? demo.ownBefore.capacity : 0u};
    std::vector<bool> dosWrote(0x400);
    for (uint32_t at : m.dosWrites)
        if (at < 0x400) dosWrote[at] = true;
    const auto granted = [&m](uint32_t linear) {
        for (const sim::Allocation& block : m.allocations)
            if (sim::InWindow(sim::Window{sim::Linear(block.segment, 0),
                                          static_cast<uint32_t>(block.paragraphs) << 4},
                              linear))
                return true;
        return false;
    };
    for (size_t i = 0; i < vectors.size(); ++i)
        if (vectorsAfter[i] != vectors[i] && !sim::InWindow(ownWindow, static_cast<uint32_t>(i)) &&
            !dosWrote[i] && !granted(static_cast<uint32_t>(i)))
            Fail("exit code " + std::to_string(code) + " left vector " + Hex(static_cast<uint32_t>(i / 4)) +
                 "h changed");
    if (m.cursorShape != shape) Fail("exit code " + std::to_string(code) + " left the cursor shape changed");
    // With the rest away, the program gives its own environment back to DOS
    // while the shell runs and takes a block for it again afterwards, where
    // DOS grants one (0 in the PSP word when none is left): the PSP word
    // then names that block, which the program keeps.
    const uint16_t ownAfter = static_cast<uint16_t>(m.memory[pspWord] |
                                                    m.memory[(pspWord + 1) & (sim::MemorySize - 1)] << 8);
    const bool ownGivenBack = std::find(m.releases.begin(), m.releases.end(), demo.own) != m.releases.end();
    bool ownRetaken = false;
    for (const sim::Allocation& block : m.allocations)
        ownRetaken |= ownGivenBack && !block.released && block.segment == ownAfter;
    ownRetaken |= ownGivenBack && ownAfter == 0;
    for (uint32_t i = 0; i < 2 && !ownRetaken; ++i) {
        const uint32_t at = (pspWord + i) & (sim::MemorySize - 1);
        if (m.memory[at] != demo.before[at] && !sim::InWindow(ownWindow, at) &&
            !sim::InWindow(KeyboardBuffer, at))
            Fail("exit code " + std::to_string(code) + " left the PSP's environment word changed at " + Hex(at) + ": " + Hex(demo.before[at]) + " to " + Hex(m.memory[at]));
    }
    // The vectors hooked while the program runs, the PSP word while the
    // shell runs, and DOS's headers change under an environment block laid
    // over them.
    bool ownShared = Overlap(demo.ownRange, Range{0, 0x400}) || Overlap(demo.ownRange, Range{pspWord, 2}) ||
                     Overlap(demo.ownRange, Range{KeyboardBuffer.start, KeyboardBuffer.length});
    for (uint32_t at : m.dosWrites) ownShared |= Overlap(demo.ownRange, Range{at, 1});
    for (const sim::Allocation& block : m.allocations) {
        bool asked = std::find(m.releases.begin(), m.releases.end(), block.segment) != m.releases.end();
        if (!block.released && !((plan.flags & FlagFailFree) && asked) &&
            !(ownRetaken && block.segment == ownAfter))
            Fail("exit code " + std::to_string(code) + " kept the block at " + Hex(block.segment));
        ownShared |= Overlap(Range{sim::Linear(block.segment, 0), static_cast<uint32_t>(block.paragraphs) << 4},
                             demo.ownRange);
    }

    CheckMedia(demo.swapBefore, code);
    if (varName == "/?") {
        const std::string usage = UsageText;
        if (!demo.execs && (code == ExitDone ? m.standardOutput == usage
                                      : usage.compare(0, m.standardOutput.size(), m.standardOutput) == 0))
            return;
        Fail("/? wrote \"" + Escape(m.standardOutput.substr(0, 160)) + "\", not the usage text alone");
    }
    if (varName.empty() || ownShared || (ownRetaken && ownAfter != demo.own)) return;
    EnvImage expected = demo.ownBefore;
    ModelSet(expected, varName, varValue);
    const EnvImage after = ReadEnvImage(demo.own);
    // The block as far as the edits reach; what lies behind it is others' memory.
    const auto same = [&](const EnvImage& a, const EnvImage& b) {
        return std::equal(a.bytes.begin(), a.bytes.begin() + demo.ownRange.length, b.bytes.begin());
    };
    if (!same(after, demo.ownBefore) && !same(after, expected))
        Fail("the program's own environment is neither as it was nor as SetEnvVar leaves it");
    if (code == ExitBreak && (m.screen.size() < 4 || m.screen.compare(m.screen.size() - 4, 4, "^C\r\n") != 0))
        Fail("Ctrl-Break ended the program without ^C");
    if (code == ExitWriteFailed && m.standardError != "Runtime error 101: disk write error\r\n")
        Fail("no runtime error report after a failed write: " + m.standardError);
    if (code != ExitDone) return;
    const int16_t shown = demo.execs ? plan.childCode : Context.ComSpecPath.Empty() ? -1 : 8;
    std::string signoff = "\r\nShell() returned DOS code " + std::to_string(shown) + "\r\n";
    const ShortString<64> name = PathParts(Context.ProgramPath, PathName);
    signoff += std::string(name.text, name.length) + " v1.00 Written Jan 17 1996\r\n";
    const std::string& out = m.standardOutput;
    if (out.size() < signoff.size() || out.compare(out.size() - signoff.size(), signoff.size(), signoff) != 0)
        Fail("the run does not end with \"" + signoff + "\"");
}
