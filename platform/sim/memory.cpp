/*
 * Reads and writes the simulated machine's memory by segment and offset. Words, moves and fills
 * are all built from PeekByte and PokeByte, so those two are where a watch counts an access and
 * the simulated DOS's writes are logged. A watch only records: the access goes ahead whether or
 * not it falls in a window.
 */
#include "platform/memory.h"
#include "platform/sim/machine.h"

using sim::Linear;
using sim::M;

namespace {

// Every access of the program's goes through here: the machine is looked
// up once, and the windows only while a watch is on.
void Watch(sim::Machine& m, sim::AccessWatch& watch, uint32_t linear) {
    if (!watch.on || m.dosAtWork != 0) return;
    for (const sim::Window& window : watch.windows)
        if (sim::InWindow(window, linear)) return;
    // Released blocks stay in the list, hence the test of the flag. The size is widened before the
    // shift because 1000h paragraphs are 10000h bytes, too many for 16 bits.
    if (watch.grantedBlocks)
        for (const sim::Allocation& block : m.allocations)
            if (!block.released &&
                sim::InWindow(sim::Window{sim::Linear(block.segment, 0),
                                          static_cast<uint32_t>(block.paragraphs) << 4},
                              linear))
                return;
    ++watch.violations;
    // The count goes on after the 16th address; only the list stops.
    if (watch.addresses.size() < 16) watch.addresses.push_back(linear);
}

}  // namespace

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
    sim::Machine& m = M();
    const uint32_t linear = Linear(segment, offset);
    if (m.readWatch.on) Watch(m, m.readWatch, linear);
    return m.memory[linear];
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
    // The second offset wraps within the segment: a word at FFFFh takes its high byte from offset
    // 0.
    return static_cast<uint16_t>(PeekByte(segment, offset) |
                                 PeekByte(segment, static_cast<uint16_t>(offset + 1)) << 8);
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
    sim::Machine& m = M();
    const uint32_t linear = Linear(segment, offset);
    if (m.writeWatch.on) Watch(m, m.writeWatch, linear);
    if (m.dosAtWork != 0) m.dosWrites.push_back(linear);
    m.memory[linear] = value;
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
    PokeByte(segment, offset, static_cast<uint8_t>(value));
    PokeByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void MoveBytes(uint16_t fromSegment, uint16_t fromOffset, uint16_t toSegment, uint16_t toOffset,
               uint16_t count) {
    // The whole source is read before the first write, so overlapping ranges copy intact in either
    // direction.
    std::vector<uint8_t> copy(count);
    for (uint16_t i = 0; i < count; ++i)
        copy[i] = PeekByte(fromSegment, static_cast<uint16_t>(fromOffset + i));
    for (uint16_t i = 0; i < count; ++i)
        PokeByte(toSegment, static_cast<uint16_t>(toOffset + i), copy[i]);
}

void FillBytes(uint16_t segment, uint16_t offset, uint16_t count, uint8_t value) {
    for (uint16_t i = 0; i < count; ++i)
        PokeByte(segment, static_cast<uint16_t>(offset + i), value);
}
