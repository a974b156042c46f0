// The whole program in environment mode, with a test child as the command
// interpreter.  The program may write only its own environment block
// (within its capacity, and only when its header is sound and names the
// program's PSP), the blocks DOS granted it while it holds them, the BIOS
// keyboard buffer, the PSP's environment word and the vector table; it
// gives back to DOS only blocks of its own; at every way out the vectors,
// the cursor shape and the PSP word are what they were, and every block
// DOS granted has been given back.  Each check below is a function of its
// own; where a check lets something pass, the comment says why and names
// the seed (fuzz/make_seeds.py) that needs it.
#include <algorithm>

#include "arena/mcb.h"
#include "environment/environment.h"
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
#include "runtime/hex.h"

namespace {

const std::string PromptRoomMessage =
    "\n\r\a*** Insufficient environment space for custom prompt!\r\n";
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
    std::string path =
        std::string(1, static_cast<char>('A' + swap.currentDrive)) + ":\\" + current->second;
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
    if (!after.files.empty())
        Fail(exit + " left the swap file " + *after.files.begin() + " behind");
    if (after.xmsFreeKilobytes != before.xmsFreeKilobytes)
        Fail(exit + " kept " + std::to_string(before.xmsFreeKilobytes - after.xmsFreeKilobytes) +
             " KB of XMS");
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
            if (FileTakesTheRest(before, static_cast<uint8_t>(file[0] - 'A')))
                expected = sim::SwapMedium::File;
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
    uint16_t psp = 0;
    uint32_t pspWord = 0;  // the linear address of the PSP's word 2Ch
    // The segment the word names at the start, and whether that is a block
    // of the program's own (its header sound, its owner the PSP) as the
    // program reads it.
    uint16_t own = 0;
    bool owned = false;
    EnvImage ownBefore;
    bool ownEditable = false;  // owned, and the edits take it
    Range ownRange{0, 0};      // the block as far as its capacity or its strings reach
    Range pspRange{0, 0};
    bool ctrlBreak = false;
    std::string varName;
    std::string varValue;
    uint8_t code = 0;
    int execs = 0;
    // What the interpreter's deed did to the block the word names (none
    // when it did nothing): its header's owner or size changed, its bytes
    // were written, 0008h took it.
    uint16_t ownParagraphs = 0;  // the block's size word at the start
    // The vectors the runtime and the console hook while the program runs.
    std::vector<Range> hookedVectors;
    bool changed = false;
    bool written = false;
    bool takenByDos = false;

    std::string Exit() const { return "exit code " + std::to_string(code); }

    // The interpreter: it checks the environment copy it was handed, then
    // does its deed.
    int16_t Child(const sim::ExecCall& call) {
        const int16_t result = CheckCopy(call);
        DoDeed();
        return result;
    }

    void DoDeed();

    int16_t CheckCopy(const sim::ExecCall& call) {
        ++execs;
        sim::Machine& m = sim::M();
        if (call.medium == sim::SwapMedium::File && !m.swap.files.count(call.swapFile))
            Fail("the shell runs, and the swap file " + call.swapFile + " is not there");
        if (call.medium == sim::SwapMedium::Xms &&
            m.swap.xmsFreeKilobytes != swapBefore.xmsFreeKilobytes - SwapKilobytes(swapBefore))
            Fail("the shell runs, and the program's XMS block is not held");
        // The copy's block is the last one the program was granted; it may
        // have been given back once the copy went where the child finds it:
        // into the program's own block, or behind the resident part while
        // the rest is away.
        if (m.allocations.empty()) Fail("the interpreter ran without an environment copy");
        const sim::Allocation* copy = &m.allocations.back();
        const uint16_t behind = static_cast<uint16_t>(psp + m.swap.residentParagraphs);
        const uint16_t at = call.environmentSegment;
        const bool inCopy = at == copy->segment && !copy->released;
        const bool inOwn = at == own && owned;
        const bool inBehind = at == behind && call.medium != sim::SwapMedium::None;
        const uint32_t granted = static_cast<uint32_t>(copy->paragraphs) << 4;
        // A copy that DOS granted over the PSP's word 2Ch (a PSP that lies
        // in a free block) holds that word among its strings once PROMPT is
        // set there: where the child's environment lies is not judged
        // (seed demo_copy_over_the_psp_word).
        if (Overlap(Range{sim::Linear(copy->segment, 0), granted}, Range{pspWord, 2}))
            return plan.childCode;
        if (!inCopy && !inOwn && !inBehind)
            Fail("the interpreter's environment " + Hex(at) +
                 " is neither the copy's block nor a place of the program's own");
        // The resident part's way out would check the header of a block of
        // the program's own only: the copy's block, even named by the word
        // at the start, is not its environment.
        if (call.ownBlock != (owned && copy->segment != own))
            Fail(std::string("the way out would ") + (call.ownBlock ? "" : "not ") +
                 "check the header of " + Hex(own) + " after the shell");
        // Unless DOS refused to take it back (seed demo_free_refused).
        if (!inCopy && !copy->released && !(plan.flags & FlagFailFree))
            Fail("the copy's block is kept though the copy moved");
        // The copy's block keeps its bytes when DOS takes it back; a move
        // takes its strings and final zero, to the paragraph.
        if (!inCopy) {
            const EnvImage moved = ReadEnvImage(at);
            const EnvImage source = ReadEnvImage(copy->segment);
            const uint32_t bytes = std::min<uint32_t>((UsedSize(source) + 1 + 15) & ~15u, granted);
            bool dosWroteThere = false;
            for (uint32_t linear : m.dosWrites)
                dosWroteThere |=
                    Overlap(Range{sim::Linear(copy->segment, 0), granted}, Range{linear, 1});
            if (!dosWroteThere &&
                !std::equal(moved.bytes.begin(), moved.bytes.begin() + bytes, source.bytes.begin()))
                Fail("the environment moved to " + Hex(at) + " is not the copy");
            // In the program's own block the strings the copy was made from
            // are away until the child ends, and behind the resident part
            // they may lie under the moved copy (no seed needs the rest).
            if (inOwn || dosWroteThere ||
                Overlap(Range{sim::Linear(at, 0), bytes}, ownRange))
                return plan.childCode;
        }
        // Without an environment the copy starts as two zero bytes.
        EnvImage ownNow;
        if (own != 0) ownNow = ReadEnvImage(own);
        else ownNow.bytes.assign(0x10000, 0);
        const uint32_t copyLength = own != 0 ? UsedSize(ownNow) + 1 : 2;
        // A PSP word inside the program's block changes there when the
        // shell points it at the copy, after the copy is taken: the block
        // as it is now is not the block that was copied.  Seed
        // demo_psp_word_in_own_environment.
        const Range word{pspWord, 2};
        if (own != 0 &&
            (Overlap(word, ownRange) || Overlap(word, Range{ownRange.start, copyLength})))
            return plan.childCode;
        const Range copyRange{sim::Linear(copy->segment, 0), granted};
        uint32_t ownFinal;
        // Nor is a copy that shares bytes with the block it was made from
        // (DOS may grant it over a free block the PSP's word names, and its
        // header then changes that block: seed
        // demo_copy_over_the_environment_it_copies), its PSP, the keyboard
        // buffer (the wait and the keyboard interrupt change it) or DOS's
        // headers: found by long runs; nor one on a vector the runtime or
        // the console hooked, which held the handler when the copy was made
        // (seed demo_copy_over_a_hooked_vector).
        bool shared = Overlap(copyRange, ownRange) || Overlap(copyRange, pspRange) ||
                      Overlap(copyRange, Range{KeyboardBuffer.start, KeyboardBuffer.length});
        for (uint32_t at : m.dosWrites) shared |= Overlap(copyRange, Range{at, 1});
        for (const Range& vector : hookedVectors) shared |= Overlap(copyRange, vector);
        if (shared || !FinalZero(ownNow, ownFinal)) return plan.childCode;
        if (copyLength > granted) Fail("the interpreter ran with a copy larger than its block");

        m.memory.swap(before);
        EnvImage expected = ReadEnvImage(copy->segment);
        m.memory.swap(before);
        std::copy(ownNow.bytes.begin(), ownNow.bytes.begin() + copyLength, expected.bytes.begin());
        expected.capacity = static_cast<uint16_t>(granted);
        const ShortString<64> name = PathParts(Context.ProgramPath, PathName);
        const std::string prompt =
            ("[" + std::string(name.text, name.length) + "] " + ModelGet(ownNow, "PROMPT"))
                .substr(0, 127);
        const bool set = ModelSet(expected, "PROMPT", prompt);
        const EnvImage actual = ReadEnvImage(copy->segment);
        if (!std::equal(actual.bytes.begin(),
                        actual.bytes.begin() + std::min<uint32_t>(granted, 0x10000),
                        expected.bytes.begin()))
            Fail("the environment copy is not the program's block with PROMPT=\"" + prompt +
                 "\" (" + (set ? "set" : "refused") + ")");
        const std::string& out = m.standardOutput;
        const bool told = out.size() >= BannerBytes + 2 + PromptRoomMessage.size() &&
                          out.compare(out.size() - BannerBytes - 2 - PromptRoomMessage.size(),
                                      PromptRoomMessage.size(), PromptRoomMessage) == 0;
        if (told == set) Fail(set ? "the prompt message came with the prompt set"
                                  : "the refused prompt went unreported");
        return plan.childCode;
    }
};

uint16_t WordAt(const std::vector<uint8_t>& memory, uint32_t linear) {
    return static_cast<uint16_t>(memory[linear] | memory[(linear + 1) & (sim::MemorySize - 1)]
                                                      << 8);
}

// The interpreter's deed on the block the PSP's word named at the start,
// as a program in the shell does it through DOS: straight into memory,
// another program's writes, not the program's.  Only a block whose header
// is M or Z, that lies away from the vector table, the BIOS data and the
// PSP and ends below 1 MiB.
void Demo::DoDeed() {
    sim::Machine& m = sim::M();
    if (plan.deed == Deed::Nothing || own == 0) return;
    const uint32_t header = sim::Linear(static_cast<uint16_t>(own - 1), 0);
    const uint16_t paragraphs = WordAt(m.memory, header + McbSizeOffset);
    const uint32_t end = header + 16 + (static_cast<uint32_t>(paragraphs) << 4);
    const uint8_t type = m.memory[header];
    if ((type != McbTypeMore && type != McbTypeLast) || header < 0x500 || end > sim::MemorySize ||
        Overlap(Range{header, end - header}, pspRange))
        return;
    const auto poke = [&m](uint32_t at, uint16_t word) {
        m.memory[at] = static_cast<uint8_t>(word);
        m.memory[at + 1] = static_cast<uint8_t>(word >> 8);
    };
    const auto fill = [&](uint8_t value) {
        std::fill(m.memory.begin() + header + 16, m.memory.begin() + end, value);
        written = true;
    };
    const uint16_t ownerBefore = WordAt(m.memory, header + McbOwnerOffset);
    switch (plan.deed) {
    case Deed::Nothing: break;
    case Deed::Writes: fill(0x57); break;
    case Deed::Shrinks:
        if (paragraphs < 2) return;
        m.memory[header + 32] = type;
        poke(header + 32 + McbOwnerOffset, McbOwnerFree);
        poke(header + 32 + McbSizeOffset, static_cast<uint16_t>(paragraphs - 2));
        m.memory[header] = McbTypeMore;
        poke(header + McbSizeOffset, 1);
        break;
    case Deed::Frees: poke(header + McbOwnerOffset, McbOwnerFree); break;
    case Deed::TakesAllMemory: {
        // Every free block of the chain as far as a walk of DOS's gets.
        uint32_t at = sim::Linear(FirstMcbSegment(), 0);
        for (int step = 0; step < 4096 && at >= 0x500 && at + 16 <= sim::MemorySize; ++step) {
            const uint8_t kind = m.memory[at];
            if (kind != McbTypeMore && kind != McbTypeLast) break;
            if (WordAt(m.memory, at + McbOwnerOffset) == McbOwnerFree &&
                !Overlap(Range{at, 16}, pspRange))
                poke(at + McbOwnerOffset, McbOwnerDos);
            if (kind == McbTypeLast) break;
            at += 16 + (static_cast<uint32_t>(WordAt(m.memory, at + McbSizeOffset)) << 4);
        }
    }
        [[fallthrough]];
    case Deed::GivesToDos:
        poke(header + McbOwnerOffset, McbOwnerDos);
        fill(0x5A);
        takenByDos = true;
        break;
    case Deed::Grows: {
        const uint8_t next = end + 16 <= sim::MemorySize ? m.memory[end] : 0;
        const uint32_t joined =
            paragraphs + 1u + (next ? WordAt(m.memory, end + McbSizeOffset) : 0u);
        if ((next != McbTypeMore && next != McbTypeLast) ||
            WordAt(m.memory, end + McbOwnerOffset) != McbOwnerFree || joined > 0xFFFF ||
            header + 16 + (joined << 4) > sim::MemorySize ||
            Overlap(Range{end, static_cast<uint32_t>(joined - paragraphs) << 4}, pspRange))
            return;
        m.memory[header] = next;
        poke(header + McbSizeOffset, static_cast<uint16_t>(joined));
        break;
    }
    }
    changed = WordAt(m.memory, header + McbOwnerOffset) != ownerBefore ||
              WordAt(m.memory, header + McbSizeOffset) != paragraphs;
}

// The command tail of the run and the keys; an Enter always comes last.
void PrepareRun(const Plan& plan, const StartState& start, Demo& demo) {
    sim::Machine& m = sim::M();
    const std::string tail = plan.tail.substr(0, 126);
    m.memory[sim::Linear(start.psp, PspCommandTailOffset)] = static_cast<uint8_t>(tail.size());
    for (size_t i = 0; i <= tail.size(); ++i)
        m.memory[sim::Linear(start.psp, static_cast<uint16_t>(PspCommandTailOffset + 1 + i))] =
            i < tail.size() ? static_cast<uint8_t>(tail[i]) : '\r';
    uint32_t last = 0;
    for (const Key& key : plan.keys) {
        if (key.ctrlBreak) sim::ScheduleCtrlBreak(key.atMs);
        else sim::ScheduleKey(key.atMs, key.ascii, key.scan);
        demo.ctrlBreak |= key.ctrlBreak;
        last = std::max<uint32_t>(last, key.atMs);
    }
    // So the wait always ends: after the BIOS buffer has room again, as the
    // wait takes one key a turn and a full buffer drops what comes.
    sim::ScheduleKey(last + 1 + 200 * static_cast<uint64_t>(plan.keys.size()), '\r', 0x1C);
}

// The program's own environment as the program sees it: the PSP word is
// read with the runtime's vectors hooked, the block and its header with
// the console's too, so a PSP or an MCB on the vector table reads the
// hooked bytes.
void SeeTheOwnEnvironment(const ProgramView& view, Demo& demo) {
    sim::Machine& m = sim::M();
    std::copy(view.runtimeHooked.begin(), view.runtimeHooked.end(), m.memory.begin());
    demo.own = WordAt(m.memory, demo.pspWord);
    std::copy(view.hooked.begin(), view.hooked.end(), m.memory.begin());
    if (demo.own != 0) {
        demo.ownParagraphs = WordAt(m.memory, sim::Linear(static_cast<uint16_t>(demo.own - 1),
                                                          McbSizeOffset));
        demo.ownBefore = ReadEnvImage(demo.own);
        demo.owned = IsOwnBlock(demo.own);
        demo.ownRange =
            Range{sim::Linear(demo.own, 0),
                  std::max<uint32_t>(demo.ownBefore.capacity, UsedSize(demo.ownBefore) + 1)};
    }
    std::copy(demo.before.begin(), demo.before.begin() + 0x400, m.memory.begin());
    demo.ownEditable = demo.owned && Editable(demo.ownBefore);
}

// What a command line is, as the usage text tells it: the usage text
// (/?, /H, /h or -? as the first argument), a switch that is none (in
// `unknown`, cut as the program cuts it), the reports of the switches, or
// no switch at all.
enum class Switches { None, Usage, Unknown, Reports };

Switches ModelSwitches(const Demo& demo, std::string& unknown) {
    const std::string& name = demo.varName;
    if (name == "/?" || name == "/H" || name == "/h" || name == "-?") return Switches::Usage;
    if (name.empty() || name[0] != '/') return Switches::None;
    std::vector<std::string> arguments{name};
    for (size_t at = 0; at < demo.varValue.size();) {
        const size_t blank = std::min(demo.varValue.find(' ', at), demo.varValue.size());
        arguments.push_back(demo.varValue.substr(at, blank - at));
        at = blank + 1;
    }
    bool help = false;
    for (const std::string& argument : arguments) {
        for (size_t at = 0; at < argument.size();) {
            const size_t end = std::min(argument.find('/', at + 1), argument.size());
            const std::string piece = argument.substr(at, end - at);
            const bool known = piece.size() == 2 && piece[0] == '/' &&
                               std::string("cCdDpPhH?").find(piece[1]) != std::string::npos;
            if (!known) {
                unknown = piece.size() > 48 ? piece.substr(0, 45) + "..." : piece;
                return Switches::Unknown;
            }
            help |= piece[1] == 'h' || piece[1] == 'H' || piece[1] == '?';
            at = end;
        }
    }
    return help ? Switches::Usage : Switches::Reports;
}

// The program's own block shares bytes with what changes under it.
bool SharesWhatChanges(const Demo& demo) {
    const sim::Machine& m = sim::M();
    bool shared = Overlap(demo.ownRange, Range{0, 0x400}) ||
                  Overlap(demo.ownRange, Range{demo.pspWord, 2}) ||
                  Overlap(demo.ownRange, Range{KeyboardBuffer.start, KeyboardBuffer.length});
    for (uint32_t at : m.dosWrites) shared |= Overlap(demo.ownRange, Range{at, 1});
    for (const sim::Allocation& block : m.allocations)
        shared |= Overlap(
            Range{sim::Linear(block.segment, 0), static_cast<uint32_t>(block.paragraphs) << 4},
            demo.ownRange);
    return shared;
}

void CheckNoStrayWrites() {
    const sim::AccessWatch& watch = sim::M().writeWatch;
    if (watch.violations)
        Fail("the program wrote outside its blocks at " + Hex(watch.addresses[0]));
}

void CheckExitCode(const Demo& demo) {
    const uint8_t flags = demo.plan.flags;
    const uint8_t code = demo.code;
    std::string unknown;
    const bool allowed = code == ExitDone || (code == ExitFreeFailed && (flags & FlagFailFree)) ||
                         (code == ExitWriteFailed && (flags & FlagWriteFault)) ||
                         (code == ExitBreak && demo.ctrlBreak) ||
                         (code == ExitEnvironmentLost && demo.owned && demo.changed) ||
                         (code == ExitUnknownSwitch &&
                          ModelSwitches(demo, unknown) == Switches::Unknown);
    if (!allowed) Fail("the program ended with " + demo.Exit());
}

// Only a block whose header is sound and names the program's PSP is ever
// given back: not a loader's block that the PSP's word names, another
// program's, a free one, a damaged header or segment 0.  A release asked
// for counts, whether DOS did it or not.
void CheckNoForeignBlockReleased(const Demo& demo) {
    for (const sim::ReleaseCall& call : sim::M().releaseCalls)
        if (call.segment == 0 || !IsMcbType(static_cast<char>(call.type)) || call.owner != demo.psp)
            Fail(demo.Exit() + ": the program gave back the block at " + Hex(call.segment) +
                 ", not its own (header type " + Hex(call.type) + ", owner " + Hex(call.owner) +
                 ")");
}

// At every way out the vectors are as they were, but for bytes the program
// may change there: the headers DOS wrote itself (dosWrote) and the blocks
// DOS granted the program there (granted), both needed by seed
// demo_copy_on_the_vector_table, and an environment block of its own laid
// on the table (found by a long run, no seed needs it now).
void CheckVectors(const Demo& demo, const std::vector<uint8_t>& vectors) {
    const sim::Machine& m = sim::M();
    const std::vector<uint8_t> after = VectorTable();
    const sim::Window ownWindow{demo.ownRange.start,
                                demo.ownEditable ? demo.ownBefore.capacity : 0u};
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
    for (uint32_t i = 0; i < vectors.size(); ++i)
        if (after[i] != vectors[i] && !sim::InWindow(ownWindow, i) && !dosWrote[i] && !granted(i))
            Fail(demo.Exit() + " left vector " + Hex(i / 4) + "h changed");
}

void CheckCursorShape(const Demo& demo, uint16_t shape) {
    if (sim::M().cursorShape != shape) Fail(demo.Exit() + " left the cursor shape changed");
}

// The PSP's word 2Ch is as it was, unless the interpreter changed the
// program's own block (CheckEnvironmentAfter).  Bytes of the word inside the
// program's block or the keyboard buffer change with them (found by long
// runs, no seed needs it now).
void CheckPspWord(const Demo& demo) {
    if (demo.owned && demo.changed) return;  // CheckEnvironmentAfter
    const sim::Machine& m = sim::M();
    const sim::Window ownWindow{demo.ownRange.start,
                                demo.ownEditable ? demo.ownBefore.capacity : 0u};
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t at = (demo.pspWord + i) & (sim::MemorySize - 1);
        if (m.memory[at] != demo.before[at] && !sim::InWindow(ownWindow, at) &&
            !sim::InWindow(KeyboardBuffer, at))
            Fail(demo.Exit() + " left the PSP's environment word changed at " + Hex(at) + ": " +
                 Hex(demo.before[at]) + " to " + Hex(m.memory[at]));
    }
}

// Every block DOS granted is given back, but for one DOS refused to take
// (seed demo_free_refused), one that the walk from the first MCB does not
// reach (a chain that wraps round 1 MiB: seed demo_copy_over_a_hooked_vector;
// nothing proves it the program's) and the program's environment's new
// block.
void CheckBlocksGivenBack(const Demo& demo) {
    const sim::Machine& m = sim::M();
    // The program's environment in a new block stays (CheckEnvironmentAfter).
    const uint16_t environment =
        demo.owned && demo.changed ? WordAt(m.memory, demo.pspWord) : uint16_t{0};
    for (const sim::Allocation& block : m.allocations) {
        const bool asked =
            std::find(m.releases.begin(), m.releases.end(), block.segment) != m.releases.end();
        if (!block.released && block.segment != environment &&
            !((demo.plan.flags & FlagFailFree) && asked) && IsOwnBlock(block.segment))
            Fail(demo.Exit() + " kept the block at " + Hex(block.segment));
    }
}

// A switch runs no shell and changes no environment.  The usage text and
// the line of a switch that is none stand alone, the reports end with the
// sign-off.  True when the run was one of switches.
bool CheckSwitches(const Demo& demo) {
    std::string unknown;
    const Switches switches = ModelSwitches(demo, unknown);
    if (switches == Switches::None) return false;
    const std::string& out = sim::M().standardOutput;
    if (demo.execs) Fail(demo.varName + " ran a shell");
    std::string alone;
    if (switches == Switches::Usage) alone = UsageText;
    if (switches == Switches::Unknown) alone = "Unknown switch " + unknown + "; try ARENA /?\r\n";
    if (!alone.empty() &&
        (demo.code == ExitDone || demo.code == ExitUnknownSwitch
             ? out != alone
             : alone.compare(0, out.size(), out) != 0))
        Fail(demo.varName + " wrote \"" + Escape(out.substr(0, 160)) + "\", not \"" +
             Escape(alone) + "\" alone");
    if (switches == Switches::Unknown && demo.code != ExitUnknownSwitch &&
        demo.code != ExitWriteFailed)
        Fail("a switch that is none ended with " + demo.Exit());
    const ShortString<64> name = PathParts(Context.ProgramPath, PathName);
    const std::string signOff =
        std::string(name.text, name.length) + " v1.00 Written Jan 17 1996\r\n";
    if (switches == Switches::Reports && demo.code == ExitDone &&
        (out.size() < signOff.size() ||
         out.compare(out.size() - signOff.size(), signOff.size(), signOff) != 0))
        Fail(demo.varName + " does not end with the sign-off");
    // The own environment as it was (not as SetEnvVar would leave it).
    if (demo.own != 0 && !SharesWhatChanges(demo)) {
        const EnvImage after = ReadEnvImage(demo.own);
        if (!std::equal(after.bytes.begin(), after.bytes.begin() + demo.ownRange.length,
                        demo.ownBefore.bytes.begin()))
            Fail(demo.varName + " changed the program's own environment");
    }
    return true;
}

// The program's own block as SetEnvVar leaves it, the bytes that wait
// while the shell runs.
EnvImage Edited(const Demo& demo) {
    EnvImage expected = demo.ownBefore;
    if (demo.owned && demo.varName.find('=') == std::string::npos)
        ModelSet(expected, demo.varName, demo.varValue);
    return expected;
}

// The program's bytes come back over the interpreter's only in a block of
// the program's own of at most 2,048 bytes.
bool Kept(const Demo& demo) { return demo.owned && demo.ownParagraphs <= 0x80; }

// The program's own block afterwards is as it was, or as SetEnvVar leaves
// it; a block the program does not own, and a name holding "=", leave it
// as it was.  Not judged: a block that shares bytes with what changes
// under it (SharesWhatChanges: the vectors hooked while the program runs,
// the PSP word while the shell runs, the keyboard buffer, DOS's headers, a
// block DOS granted; seeds demo_environment_over_bios_data,
// demo_psp_word_in_own_environment, demo_own_environment_over_dos_header).
void CheckOwnEnvironment(const Demo& demo) {
    if (demo.own == 0 || demo.changed || (demo.written && !Kept(demo)) || SharesWhatChanges(demo))
        return;
    const EnvImage expected = Edited(demo);
    const EnvImage after = ReadEnvImage(demo.own);
    // The block as far as the edits reach; what lies behind it is others' memory.
    const auto same = [&](const EnvImage& a, const EnvImage& b) {
        return std::equal(a.bytes.begin(), a.bytes.begin() + demo.ownRange.length, b.bytes.begin());
    };
    if (!same(after, demo.ownBefore) && !same(after, expected))
        Fail(std::string(demo.owned ? "the program's own environment"
                                    : "the block the PSP's word names, not the program's,") +
             " is neither as it was nor as SetEnvVar leaves it");
}

// After an interpreter that changed the program's own block, the PSP's
// word names a block of the program's own of that block's size holding
// its bytes, and the program said where; or it is 0, the program said so
// and ended with 10, and DOS has no room for such a block even now.  A
// block 0008h took keeps the interpreter's header and bytes.
void CheckEnvironmentAfter(const Demo& demo) {
    sim::Machine& m = sim::M();
    const std::string said = "*** The shell changed ARENA's environment block: it ";
    const std::string& out = m.standardOutput;
    if (!(demo.owned && demo.changed)) {
        if (out.find(said) != std::string::npos)
            Fail(demo.Exit() + ": the program says its block changed, and it did not");
        return;
    }
    if (demo.takenByDos) {
        const uint32_t header = sim::Linear(static_cast<uint16_t>(demo.own - 1), 0);
        const uint32_t end = header + 16 + (static_cast<uint32_t>(demo.ownParagraphs) << 4);
        if (WordAt(m.memory, header + McbOwnerOffset) != McbOwnerDos ||
            std::any_of(m.memory.begin() + header + 16, m.memory.begin() + end,
                        [](uint8_t b) { return b != 0x5A; }))
            Fail(demo.Exit() + ": the block 0008h took at " + Hex(demo.own) + " changed");
    }
    const uint16_t word = WordAt(m.memory, demo.pspWord);
    if (word != 0) {
        if (!Kept(demo)) Fail(demo.Exit() + ": a block over 2,048 bytes came back at " + Hex(word));
        if (!IsOwnBlock(word) || BlockParagraphs(word) != demo.ownParagraphs)
            Fail(demo.Exit() + ": the PSP's word names " + Hex(word) +
                 ", not a block of the program's own of " + Hex(demo.ownParagraphs) +
                 " paragraphs");
        if (!SharesWhatChanges(demo)) {
            const EnvImage after = ReadEnvImage(word);
            const EnvImage expected = Edited(demo);
            const uint32_t bytes = static_cast<uint32_t>(demo.ownParagraphs) << 4;
            if (!std::equal(after.bytes.begin(), after.bytes.begin() + bytes,
                            expected.bytes.begin()) &&
                !std::equal(after.bytes.begin(), after.bytes.begin() + bytes,
                            demo.ownBefore.bytes.begin()))
                Fail(demo.Exit() + ": the environment at " + Hex(word) +
                     " is not the program's block as it was");
        }
        const ShortString<4> digits = HexWord(word);
        if (demo.code == ExitDone &&
            out.find(said + "had to move to " + std::string(digits.text, 4) + "\r\n") ==
                std::string::npos)
            Fail("the program's environment moved to " + Hex(word) + " unsaid");
        return;
    }
    if (demo.code != ExitEnvironmentLost && demo.code != ExitFreeFailed &&
        demo.code != ExitWriteFailed)
        Fail(demo.Exit() + ": the program's environment is lost");
    const std::string lost = "\a" + said + "is lost.\r\n";
    if (demo.code == ExitEnvironmentLost &&
        (out.size() < lost.size() || out.compare(out.size() - lost.size(), lost.size(), lost)))
        Fail("the lost environment went unsaid");
    uint16_t segment, largest;
    if (Kept(demo) && DosAllocateParas(demo.ownParagraphs, segment, largest))
        Fail(demo.Exit() + ": the environment is lost, and DOS has room for it at " +
             Hex(segment));
}

// Ctrl-Break ends with ^C on the screen, a failed write with the runtime's
// error report.
void CheckWayOut(const Demo& demo) {
    const sim::Machine& m = sim::M();
    if (demo.code == ExitBreak &&
        (m.screen.size() < 4 || m.screen.compare(m.screen.size() - 4, 4, "^C\r\n") != 0))
        Fail("Ctrl-Break ended the program without ^C");
    if (demo.code == ExitWriteFailed &&
        m.standardError != "Runtime error 101: disk write error\r\n")
        Fail("no runtime error report after a failed write: " + m.standardError);
}

// A run that ends with 0 reports the shell's code, then signs off with
// the program's name.
void CheckSignOff(const Demo& demo) {
    const int16_t shown = demo.execs ? demo.plan.childCode : Context.ComSpecPath.Empty() ? -1 : 8;
    std::string signoff = "\r\nShell() returned DOS code " + std::to_string(shown) + "\r\n";
    const ShortString<64> name = PathParts(Context.ProgramPath, PathName);
    signoff += std::string(name.text, name.length) + " v1.00 Written Jan 17 1996\r\n";
    const std::string& out = sim::M().standardOutput;
    if (out.size() < signoff.size() ||
        out.compare(out.size() - signoff.size(), signoff.size(), signoff) != 0)
        Fail("the run does not end with \"" + signoff + "\"");
}

}  // namespace

void RunDemoPhase(const Plan& plan, StartState& start) {
    if (!plan.hasTail) return;
    LoadStart(plan, start);
    sim::Machine& m = sim::M();
    Demo demo{plan, start.memory, m.swap};
    PrepareRun(plan, start, demo);
    // The last run of the input: the start state becomes the memory at the
    // start of this run, which differs from it only in the PSP (the command
    // tail) and the BIOS data (the keyboard's words).
    for (const uint32_t at : {sim::Linear(start.psp, 0), sim::Linear(0x40, 0)})
        for (uint32_t i = 0; i < 0x100; ++i)
            start.memory[(at + i) & (sim::MemorySize - 1)] =
                m.memory[(at + i) & (sim::MemorySize - 1)];
    demo.psp = start.psp;
    demo.pspWord = sim::Linear(start.psp, PspEnvironmentOffset);
    demo.pspRange = Range{sim::Linear(start.psp, 0), 0x100};
    static ProgramView view;
    SeeAsTheProgram(view);
    demo.varName = view.name;
    demo.varValue = view.value;
    SeeTheOwnEnvironment(view, demo);
    for (uint32_t at = 0; at < 0x400; at += 4)
        if (!std::equal(view.hooked.begin() + at, view.hooked.begin() + at + 4,
                        demo.before.begin() + at))
            demo.hookedVectors.push_back(Range{at, 4});
    const std::vector<uint8_t> vectors = VectorTable();
    const uint16_t shape = m.cursorShape;
    m.child = [&demo](const sim::ExecCall& call) { return demo.Child(call); };

    m.writeWatch.on = true;
    m.writeWatch.grantedBlocks = true;
    m.writeWatch.windows = {sim::Window{0, 0x400}, KeyboardBuffer, sim::Window{demo.pspWord, 2}};
    // The program's own environment block holds the shell's copy while the
    // shell runs, and the copy may move behind the resident part.
    if (demo.owned)
        m.writeWatch.windows.push_back(sim::Window{demo.ownRange.start, demo.ownBefore.capacity});
    m.writeWatch.windows.push_back(
        sim::Window{sim::Linear(static_cast<uint16_t>(demo.psp + m.swap.residentParagraphs), 0),
                    m.swap.imageBytes});
    demo.code = RunWholeProgram();
    m.writeWatch.on = false;

    CheckNoStrayWrites();
    CheckExitCode(demo);
    CheckNoForeignBlockReleased(demo);
    CheckVectors(demo, vectors);
    CheckCursorShape(demo, shape);
    CheckPspWord(demo);
    CheckBlocksGivenBack(demo);
    CheckMedia(demo.swapBefore, demo.code);
    if (CheckSwitches(demo) || demo.varName.empty()) return;
    CheckOwnEnvironment(demo);
    CheckEnvironmentAfter(demo);
    CheckWayOut(demo);
    if (demo.code == ExitDone) CheckSignOff(demo);
}
