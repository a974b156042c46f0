#include "environment/env_scan.h"
#include "environment/environment.h"
#include "platform/memory.h"

namespace {

// The offset of the block's final zero, as the edits see it: a block whose
// first byte is zero holds no strings, whatever follows.  False for a block
// the edits keep their hands off: no pair of zero bytes within the scan
// bound, or strings reaching past what its MCB grants.
bool EditableEnd(uint16_t segment, uint16_t& end) {
    end = PeekByte(segment, 0) == 0 ? 0 : EnvUsedSize(segment);
    return end <= EnvScanLimit && EnvMaxSize(segment) >= end;
}

// Finds the first entry carrying the name: `start` is its first byte and
// `next` the byte behind its zero.  Entries start before the final zero at
// `end`, so a match never lies behind it, whatever the name holds.
bool FindEntry(const ShortString<127>& name, uint16_t segment, uint16_t end,
               uint16_t& start, uint16_t& next) {
    uint16_t offset = 0;
    while (offset < end && EnvByte(segment, offset) != 0) {
        const uint16_t entry = offset;
        bool match = NameMatches(name, segment, offset);
        offset = static_cast<uint16_t>(EnvStringEnd(segment, offset) + 1);
        if (match) {
            start = entry;
            next = offset;
            return true;
        }
    }
    return false;
}

}  // namespace

void DeleteEnvVar(const ShortString<127>& name, uint16_t segment) {
    uint16_t end;
    uint16_t start;
    uint16_t next;
    if (!EditableEnd(segment, end) || !FindEntry(name, segment, end, start, next)) return;
    if (next <= end) {
        // Everything from the following entry up to and including the final zero.
        MoveBytes(segment, next, segment, start, static_cast<uint16_t>(end + 1 - next));
    } else {
        PokeWord(segment, start, 0);
    }
}

bool SetEnvVar(const ShortString<127>& name, const ShortString<127>& value, uint16_t segment) {
    if (value.Empty()) {
        DeleteEnvVar(name, segment);
        return true;
    }
    uint16_t end;
    // The entry and both its zero bytes must fit in 127 characters.
    if (name.length + value.length > 124 || !EditableEnd(segment, end)) return false;
    // Counting an old value over 127 characters as 127 would change no
    // outcome: the new entry is shorter than such an old one either way.
    uint16_t start = 0;
    uint16_t next = 0;
    FindEntry(name, segment, end, start, next);
    // No wrap: the end lies within 32 KiB, the old entry below it.
    const uint8_t text = static_cast<uint8_t>(name.length + 1 + value.length);
    if (EnvMaxSize(segment) < static_cast<uint16_t>(end - (next - start) + text + 2)) return false;

    DeleteEnvVar(name, segment);
    EditableEnd(segment, end);
    for (uint8_t i = 0; i < text; ++i) {
        char c = i < name.length ? name.text[i] : i == name.length ? '=' : value.text[i - name.length - 1];
        PokeByte(segment, static_cast<uint16_t>(end + i), static_cast<uint8_t>(c));
    }
    // The entry's zero and the new final zero.
    PokeWord(segment, static_cast<uint16_t>(end + text), 0);
    return true;
}
