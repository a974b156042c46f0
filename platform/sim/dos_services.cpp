/*
 * Plays DOS for the simulated machine: the memory calls work on the real MCB chain in simulated
 * memory, while writes, drives and the strategy use fields of the current Machine. Allocation and
 * release change the headers as DOS would and also log each call in the Machine, where a test can
 * look at it. Switches there make a release or a write fail on demand. A chain, with its first MCB
 * recorded below the list of lists, and PrefixSeg must be in place before memory is allocated.
 */
#include "platform/dos_services.h"
#include "platform/memory.h"
#include "platform/sim/machine.h"

using sim::M;

uint16_t PrefixSeg = 0;

FarPointer DosListOfLists() { return FarPointer{M().listOfListsSegment, M().listOfListsOffset}; }

namespace {

// Reads the word that SetFirstMcb writes.
uint16_t FirstMcb() {
    FarPointer lol = DosListOfLists();
    return PeekWord(lol.segment, static_cast<uint16_t>(lol.offset - 2));
}

bool IsHeader(uint16_t segment) {
    uint8_t type = PeekByte(segment, McbTypeOffset);
    return type == McbTypeMore || type == McbTypeLast;
}

// Joins each free block with the free blocks behind it, as DOS does when
// it searches the chain.
void JoinFree(uint16_t segment) {
    // Repeats until the block behind is in use or the chain ends. Blocks of 10h and 20h paragraphs
    // become one of 31h, since the second header turns into ordinary memory. Taking over the type
    // of the absorbed block keeps a final 'Z' and so ends the loop.
    while (PeekByte(segment, McbTypeOffset) == McbTypeMore &&
           PeekWord(segment, McbOwnerOffset) == McbOwnerFree) {
        uint16_t next = static_cast<uint16_t>(segment + PeekWord(segment, McbSizeOffset) + 1);
        if (!IsHeader(next) || PeekWord(next, McbOwnerOffset) != McbOwnerFree) return;
        // A damaged arena can claim more than 64K paragraphs, or a block
        // that wraps round onto itself: no sound chain joins that far.
        uint32_t joined = static_cast<uint32_t>(PeekWord(segment, McbSizeOffset)) +
                          PeekWord(next, McbSizeOffset) + 1;
        if (joined > 0xFFFF) return;
        PokeByte(segment, McbTypeOffset, PeekByte(next, McbTypeOffset));
        PokeWord(segment, McbSizeOffset, static_cast<uint16_t>(joined));
    }
}

}  // namespace

// Walks the chain once, joining free blocks on the way. First fit takes the first block that is
// large enough and returns at once; last fit only remembers the candidate and splits it after the
// walk. On failure `segment` is untouched and `largest` is complete: asking for FFFFh in the
// default layout fails with 9853h. After a first-fit success `largest` covers only the blocks
// passed before.
bool DosAllocateParas(uint16_t paragraphs, uint16_t& segment, uint16_t& largest) {
    sim::DosAtWork busy;
    largest = 0;
    uint16_t mcb = FirstMcb();
    // Last fit (5801h BX=2): the highest block that fits, from its top.
    const bool lastFit = (M().allocationStrategy & 0x3F) == LastFitStrategy;
    // 0 means that no block has fitted so far.
    uint16_t lastFitting = 0;
    // The bound ends the walk when a damaged chain leads back into itself; a segment without 'M'
    // or 'Z' ends it too.
    for (int guard = 0; guard < 65536 && IsHeader(mcb); ++guard) {
        if (PeekWord(mcb, McbOwnerOffset) == McbOwnerFree) {
            JoinFree(mcb);
            uint16_t size = PeekWord(mcb, McbSizeOffset);
            if (size >= paragraphs && lastFit) {
                lastFitting = mcb;
            } else if (size >= paragraphs) {
                // An exact fit keeps its header as it is. Otherwise the block needs a second
                // header: 100h paragraphs with 10h wanted leave a free block of EFh.
                if (size > paragraphs) {  // split off the rest as a free block
                    uint16_t rest = static_cast<uint16_t>(mcb + paragraphs + 1);
                    // The rest inherits the old type before the lower block becomes 'M'; the other
                    // way round a final 'Z' would be lost.
                    PokeByte(rest, McbTypeOffset, PeekByte(mcb, McbTypeOffset));
                    PokeWord(rest, McbOwnerOffset, McbOwnerFree);
                    PokeWord(rest, McbSizeOffset, static_cast<uint16_t>(size - paragraphs - 1));
                    PokeByte(mcb, McbTypeOffset, McbTypeMore);
                    PokeWord(mcb, McbSizeOffset, paragraphs);
                }
                PokeWord(mcb, McbOwnerOffset, PrefixSeg);
                segment = static_cast<uint16_t>(mcb + 1);
                M().allocations.push_back(sim::Allocation{segment, paragraphs, false});
                return true;
            }
            if (size > largest) largest = size;
        }
        if (PeekByte(mcb, McbTypeOffset) != McbTypeMore) break;
        mcb = static_cast<uint16_t>(mcb + PeekWord(mcb, McbSizeOffset) + 1);
    }
    if (lastFitting == 0) return false;
    uint16_t size = PeekWord(lastFitting, McbSizeOffset);
    uint16_t top = lastFitting;
    if (size > paragraphs) {  // the rest stays below as a free block
        // The new header goes where the block behind it ends at the old end. With the MCB at
        // 07ACh, size 9853h and 10h wanted, it is at 9FEFh: the caller gets 9FF0h and 9842h
        // paragraphs stay free below.
        top = static_cast<uint16_t>(lastFitting + size - paragraphs);
        PokeByte(top, McbTypeOffset, PeekByte(lastFitting, McbTypeOffset));
        PokeByte(lastFitting, McbTypeOffset, McbTypeMore);
        PokeWord(lastFitting, McbSizeOffset, static_cast<uint16_t>(size - paragraphs - 1));
        PokeWord(top, McbSizeOffset, paragraphs);
    }
    PokeWord(top, McbOwnerOffset, PrefixSeg);
    segment = static_cast<uint16_t>(top + 1);
    M().allocations.push_back(sim::Allocation{segment, paragraphs, false});
    return true;
}

// Takes the block's own segment, one above its MCB. The owner is not compared with PrefixSeg, so
// the shell's blocks can be released too. Neighbouring free blocks stay separate until the next
// allocation joins them.
bool DosFree(uint16_t segment) {
    sim::DosAtWork busy;
    M().releases.push_back(segment);
    uint16_t mcb = static_cast<uint16_t>(segment - 1);
    // Records type and owner before the owner word is cleared, also for calls that then fail.
    M().releaseCalls.push_back(sim::ReleaseCall{segment, PeekByte(mcb, 0), PeekWord(mcb, 1)});
    if (M().failFree) return false;
    if (!IsHeader(mcb)) return false;
    PokeWord(mcb, McbOwnerOffset, McbOwnerFree);
    // Blocks that did not come from DosAllocateParas, such as the program's environment, have no
    // entry here.
    for (sim::Allocation& block : M().allocations)
        if (block.segment == segment) block.released = true;
    return true;
}

// Handle 2 is collected apart and neither counts as a write call nor meets the fault; every other
// handle goes to standard output.
int32_t DosWrite(uint16_t handle, const char* data, uint16_t count) {
    sim::Machine& m = M();
    if (handle == 2) {
        m.standardError.append(data, count);
        return count;
    }
    ++m.writeCalls;
    uint16_t accepted = count;
    // A negative limit turns the fault off. With a limit of 100 and 90 bytes already out, a write
    // of 20 either fails whole with -1 or, as a short write, accepts 10.
    if (m.writeFaultAfter >= 0 &&
        static_cast<int64_t>(m.standardOutput.size()) + count > m.writeFaultAfter) {
        if (!m.writeFaultIsShort) return -1;
        accepted = static_cast<uint16_t>(m.writeFaultAfter -
                                         static_cast<int64_t>(m.standardOutput.size()));
    }
    m.standardOutput.append(data, accepted);
    // Output to a device also shows on the screen and moves the cursor by the same rules as
    // BiosTeletype, the bell leaving it in place.
    if (m.standardOutputIsDevice) {
        m.screen.append(data, accepted);
        for (uint16_t i = 0; i < accepted; ++i) {
            char c = data[i];
            if (c == '\r') m.cursorColumn = 1;
            else if (c == '\n') ++m.cursorRow;
            else if (c == 7) {}
            else ++m.cursorColumn;
        }
    }
    return accepted;
}

bool DosIsCharDevice(uint16_t handle) { return handle != 1 || M().standardOutputIsDevice; }

// Standard output can be a device without being the console, as NUL is, so both flags are needed.
bool DosIsConsoleOutput(uint16_t handle) {
    return handle == 1 && M().standardOutputIsDevice && M().standardOutputIsConsole;
}

uint8_t DosCurrentDrive() { return M().swap.currentDrive; }

bool DosCurrentDirectory(uint8_t drive, char* directory) {
    const sim::SwapState& swap = M().swap;
    // DOS counts from 1 for A: here and takes 0 as the current drive, while the map is keyed from
    // 0 for A:.
    const uint8_t index = static_cast<uint8_t>(drive == 0 ? swap.currentDrive : drive - 1);
    auto found = swap.currentDirectory.find(index);
    if (found == swap.currentDirectory.end()) return false;  // invalid drive
    const std::string& text = found->second;
    // Cut to 63 characters so that the closing zero still fits the caller's 64 bytes.
    size_t n = text.size() < 63 ? text.size() : 63;
    text.copy(directory, n);
    directory[n] = 0;
    return true;
}

uint16_t DosAllocationStrategy() { return M().allocationStrategy; }

void DosSetAllocationStrategy(uint16_t strategy) {
    M().allocationStrategy = strategy;
    // Keeps the settings in order, so that a change and its later restoring can both be seen.
    M().strategySettings.push_back(strategy);
}

// Throwing keeps the promise not to return and hands the exit code to whoever runs the program on
// the simulated machine.
void DosTerminate(uint8_t exitCode) { throw sim::ExitRequest{exitCode}; }
