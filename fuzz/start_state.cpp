/*
 * Builds the simulated machine's start state from a plan, loads it before a run, and gives the
 * phases their helpers for running the program and reporting. BuildStart writes memory in layers
 * (DOS layout, patches, PSP choice, variables, environment word), each acting on what the earlier
 * ones left, and keeps the result in StartState. LoadStart puts that memory back and sets what
 * memory does not hold: PrefixSeg, the output faults, the BIOS wait and the swap media. Failures
 * end in Fail, which aborts the process.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arena/mcb.h"
#include "front/front.h"
#include "fuzz/env_model.h"
#include "fuzz/phases.h"
#include "platform/console.h"
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/builders.h"
#include "platform/sim/console.h"
#include "platform/sim/machine.h"
#include "runtime/runtime.h"
#include "tests/host/support.h"

void BuildStart(const Plan& plan, StartState& start) {
    sim::Reset();
    // A global that would otherwise carry over from the input before.
    PrefixSeg = 0;
    if (plan.flags & FlagLayout) sim::BuildDos();
    sim::Machine& m = sim::M();
    for (const Patch& patch : plan.patches) {
        // A fill runs on linearly and wraps at the top of memory. A plain patch wraps inside its
        // segment, so offset FFFFh is followed by 0000h.
        uint32_t base = sim::Linear(patch.segment, 0);
        for (uint32_t i = 0; i < patch.count; ++i) {
            uint8_t b = patch.bytes[i % patch.bytes.size()];
            if (patch.fill)
                m.memory[(base + i) & (sim::MemorySize - 1)] = b;
            else
                m.memory[sim::Linear(patch.segment, static_cast<uint16_t>(patch.offset + i))] = b;
        }
    }
    if (plan.firstMcb) sim::SetFirstMcb(plan.firstMcb);
    if (plan.psp) PrefixSeg = plan.psp;
    // Read only now, since the patches and the PSP choice both decide which block the word names.
    const uint16_t own = PeekWord(PrefixSeg, PspEnvironmentOffset);
    if (!plan.variables.empty() && own != 0) {
        // A variable that ModelSet refuses is left out, and the others still go in.
        EnvImage image = ReadEnvImage(own);
        for (const auto& variable : plan.variables)
            ModelSet(image, variable.first, variable.second);
        WriteEnvImage(own, image);
    }
    // A loader may name another block in the word, or none.
    const uint16_t mcb = static_cast<uint16_t>(own - 1);
    switch (plan.environmentWord) {
    case EnvironmentWord::AsLaidOut: break;
    case EnvironmentWord::OwnedByTheParent:
        PokeWord(mcb, McbOwnerOffset, PeekWord(PrefixSeg, PspParentOffset));
        break;
    case EnvironmentWord::ParentsOwn:
        PokeWord(PrefixSeg, PspEnvironmentOffset,
                 PeekWord(PeekWord(PrefixSeg, PspParentOffset), PspEnvironmentOffset));
        break;
    case EnvironmentWord::Free: PokeWord(mcb, McbOwnerOffset, 0); break;
    case EnvironmentWord::DamagedHeader:
        // The paragraph below a block's segment is its MCB, so naming own + 1 turns the block's
        // first paragraph into the header: for own 1234h the word becomes 1235h and the header is
        // read at 1234h. The type byte overwrites the first byte of the block's strings, so the
        // variables have to go in before this.
        PokeByte(own, McbTypeOffset, plan.damagedType);
        PokeWord(PrefixSeg, PspEnvironmentOffset, static_cast<uint16_t>(own + 1));
        break;
    case EnvironmentWord::Zero: PokeWord(PrefixSeg, PspEnvironmentOffset, 0); break;
    }
    CopyMemory(start.memory);
    // The machine still holds just what was copied, so the next LoadStart can take the short way.
    start.machineNearlyStart = true;
    start.psp = PrefixSeg;
}

void LoadStart(const Plan& plan, const StartState& start) {
    if (start.machineNearlyStart) {
        sim::Reset(sim::M().memory.data());
        std::vector<uint8_t>& memory = sim::M().memory;
        // 10400h bytes cover the 400h of the vector table and the 64 KiB from 0040:0000h, which is
        // linear 400h to 103FFh.
        std::memcpy(memory.data(), start.memory.data(), 0x10400);
        const uint32_t psp = sim::Linear(start.psp, 0);
        // The PSP can lie across the top of memory, so the address wraps for each byte.
        for (uint32_t i = 0; i < 0x100; ++i)
            memory[(psp + i) & (sim::MemorySize - 1)] =
                start.memory[(psp + i) & (sim::MemorySize - 1)];
    } else {
        sim::Reset(start.memory.data());
    }
    // The run that follows may write anywhere, so the short way is good for one load unless the
    // flag is raised again.
    start.machineNearlyStart = false;
    sim::Machine& m = sim::M();
    PrefixSeg = start.psp;
    sim::InitBiosKeyboard();
    m.standardOutputIsDevice = plan.flags & FlagDevice;
    m.failFree = plan.flags & FlagFailFree;
    if (plan.flags & FlagWriteFault) {
        m.writeFaultAfter = plan.faultAfter;
        m.writeFaultIsShort = plan.flags & FlagShortWrite;
    }
    // With both flags set, CarryAtOnce wins.
    if (plan.flags & FlagCarryAtOnce) sim::SetBiosWait(sim::BiosWaitKind::CarryAtOnce);
    else if (plan.flags & FlagWaitCarry) sim::SetBiosWait(sim::BiosWaitKind::WaitsWithCarry);

    sim::SwapState& swap = m.swap;
    swap.xmsPresent = plan.xmsFlags & XmsPresent;
    swap.xmsFreeKilobytes = plan.xmsFreeKilobytes;
    swap.xmsMoveFails = plan.xmsFlags & XmsMovesFail;
    // Without a drive marked current, the first one given is.
    if (!plan.drives.empty()) swap.currentDrive = plan.drives.front().drive;
    for (const Drive& drive : plan.drives) {
        // As DOS gives it: upper case, without the leading and the final
        // '\', at most 63 characters.
        std::string current = sim::Upper(drive.current);
        while (!current.empty() && current.front() == '\\') current.erase(0, 1);
        while (!current.empty() && current.back() == '\\') current.pop_back();
        current = current.substr(0, 63);
        const std::string root = std::string(1, static_cast<char>('A' + drive.drive)) + ":\\";
        swap.currentDirectory[drive.drive] = current;
        swap.directories.insert(root);
        if (!current.empty()) swap.directories.insert(root + current + "\\");
        if (drive.flags & DriveWriteProtected) swap.readOnlyDrives.insert(drive.drive);
        if (drive.flags & DriveWritesFail) swap.failingWriteDrives.insert(drive.drive);
        // Of several drives marked current, the last one counts.
        if (drive.flags & DriveCurrent) swap.currentDrive = drive.drive;
        if (drive.flags & DriveRoomLimited)
            swap.freeBytes[drive.drive] = drive.freeKilobytes * 1024u;
    }
    for (const std::string& path : plan.directories) {
        std::string directory = sim::Upper(path);
        // The set holds paths with a final '\', as the drive loop enters them: C:\TEMP becomes
        // C:\TEMP\.
        if (directory.empty() || directory.back() != '\\') directory += '\\';
        swap.directories.insert(directory);
    }
}

uint8_t RunWholeProgram() {
    try {
        return static_cast<uint8_t>(RunProgram());
    } catch (const sim::HangDetected&) {
        // Fail does not return, so this path needs no exit code.
        Fail("hang: the program waits for a key that never comes");
    }
}

void SeeAsTheProgram(ProgramView& view) {
    sim::Machine& m = sim::M();
    // Taken before RuntimeStart hooks anything, as this copy is what goes back at the end.
    const std::vector<uint8_t> vectors = VectorTable();
    const uint32_t writes = m.hookedVectorWrites;
    RuntimeStart();
    view.runtimeHooked = VectorTable();
    ConsoleStart();
    view.hooked = VectorTable();
    EnvString parsedName;
    EnvString parsedValue;
    // Parsed before the table is put back: with PSP segment 0 the command tail at 80h lies inside
    // the vector table, and the hooks can change the arguments.
    ParseArguments(parsedName, parsedValue);
    std::copy(vectors.begin(), vectors.end(), m.memory.begin());
    // The counter goes back with the table, so the hooks made here do not add to its count.
    m.hookedVectorWrites = writes;
    view.name.assign(parsedName.text, parsedName.length);
    view.value.assign(parsedValue.text, parsedValue.length);
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "arena_fuzz: %s\n", what.c_str());
    std::abort();
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
}

std::string Escape(const std::string& bytes) {
    std::string out;
    // Unsigned, so that E9h prints as \xE9 and not sign-extended. A backslash in the text goes out
    // unchanged, so the result is for reading, not for converting back.
    for (unsigned char c : bytes) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += c >= 0x20 && c < 0x7F ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
}

void CopyMemory(std::vector<uint8_t>& to) {
    to.resize(sim::MemorySize);
    std::memcpy(to.data(), sim::M().memory.data(), sim::MemorySize);
}

std::vector<uint8_t> VectorTable() {
    const std::vector<uint8_t>& memory = sim::M().memory;
    // 256 vectors of 4 bytes, returned as a copy that later hooks do not change.
    return std::vector<uint8_t>(memory.begin(), memory.begin() + 0x400);
}
