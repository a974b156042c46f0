#include "environment/env_scan.h"
#include "environment/environment.h"
#include "platform/memory.h"

namespace {

// The longest entry an edit writes, counted with its "=" and both zero
// bytes (its own and the block's final one).
const uint8_t EntryBytesMax = 127;

// The offset of the block's final zero, as the edits see it: a block whose
// first byte is zero holds no strings, whatever follows.  False for a block
// the edits keep their hands off: no pair of zero bytes within the scan
// bound, or strings reaching past what its MCB grants, or no block at all.
bool EditableEnd(uint16_t segment, uint16_t& end) {
    if (segment == NoEnvironment) return false;
    end = PeekByte(segment, 0) == 0 ? 0 : EnvUsedSize(segment);
    return end <= EnvScanLimit && EnvMaxSize(segment) >= end;
}

// The room an edit may fill: the block's bytes, but no more than the
// scans read, so that the final zero stays where they find it (DOS's own
// bound for an environment is 32 KiB too).
uint16_t EditRoom(uint16_t segment) {
    const uint16_t bytes = EnvMaxSize(segment);
    return bytes < EnvScanLimit + 1 ? bytes : static_cast<uint16_t>(EnvScanLimit + 1);
}

// Moves everything from the following entry up to and including the final
// zero down over the entry.  An entry found below the final zero ends at
// or before it, so at least the final zero moves.
void RemoveEntry(uint16_t segment, uint16_t start, uint16_t next, uint16_t end) {
    MoveBytes(segment, next, segment, start, static_cast<uint16_t>(end + 1 - next));
}

}  // namespace

void DeleteEnvVar(const EnvString& name, uint16_t segment) {
    uint16_t end;
    uint16_t start;
    uint16_t next;
    if (EditableEnd(segment, end) && FindEntry(name, segment, end, start, next))
        RemoveEntry(segment, start, next, end);
}

bool SetEnvVar(const EnvString& name, const EnvString& value, uint16_t segment) {
    if (value.Empty()) {
        DeleteEnvVar(name, segment);
        return true;
    }
    uint16_t end;
    // The entry with its "=" and both zero bytes.
    if (name.length + value.length > EntryBytesMax - 3 || !EditableEnd(segment, end)) return false;
    // Counting an old value over 127 characters as 127 would change no
    // outcome: the new entry is shorter than such an old one either way.
    uint16_t start;
    uint16_t next;
    const bool found = FindEntry(name, segment, end, start, next);
    const uint16_t old = found ? static_cast<uint16_t>(next - start) : 0;
    // No wrap: the end lies within 32 KiB, the old entry below it.
    // The new entry: name, "=", value and two zero bytes.
    if (EditRoom(segment) < static_cast<uint16_t>(end - old + name.length + value.length + 3))
        return false;

    if (found) RemoveEntry(segment, start, next, end);
    // The entry goes where the final zero now stands.
    uint16_t at = static_cast<uint16_t>(end - old);
    for (uint8_t i = 0; i < name.length; ++i)
        PokeByte(segment, at++, static_cast<uint8_t>(name.text[i]));
    PokeByte(segment, at++, '=');
    for (uint8_t i = 0; i < value.length; ++i)
        PokeByte(segment, at++, static_cast<uint8_t>(value.text[i]));
    // The entry's zero and the new final zero.
    PokeWord(segment, at, 0);
    return true;
}
