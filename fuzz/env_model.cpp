/*
 * Copies a 64 KiB segment of simulated memory into an image and applies environment edits to that
 * copy, so a caller can compare it with what the real edit left behind. Lookups and edits rely on
 * FinalZero to bound the walk over the entries. A set is a delete followed by an append at the
 * final zero, so a replaced variable moves to the end.
 */
#include "fuzz/env_model.h"

#include <algorithm>

#include "platform/dos_layout.h"
#include "platform/sim/machine.h"

namespace {

const uint32_t ScanLimit = 32768;

// The entry that carries the name: `start` is its first byte, `next` the
// byte behind its zero.
bool FindEntry(const EnvImage& image, const std::string& name, uint32_t& start, uint32_t& next) {
    uint32_t final;
    if (!FinalZero(image, final)) return false;
    for (uint32_t at = 0; at < final;) {
        uint32_t end = at;
        while (image.bytes[end] != 0) ++end;
        uint32_t length = end - at;
        // The length test comes first, so the '=' lies inside this entry: for the name A, the
        // entry AB=1 has B at offset 1 and is passed over. Letter case counts.
        if (length > name.size() && image.bytes[at + name.size()] == '=' &&
            name.compare(0, name.size(), reinterpret_cast<const char*>(&image.bytes[at]),
                         name.size()) == 0) {
            start = at;
            next = end + 1;
            return true;
        }
        at = end + 1;
    }
    return false;
}

}  // namespace

EnvImage ReadEnvImage(uint16_t segment) {
    const sim::Machine& m = sim::M();
    EnvImage image;
    image.bytes.resize(0x10000);
    // 64 KiB from segment:0, in two pieces when it runs over the top of memory.
    const uint32_t base = sim::Linear(segment, 0);
    // If only 400h bytes remain above base, those are copied first and the other FC00h come from
    // address 0; otherwise the second copy has length zero.
    const uint32_t first = std::min<uint32_t>(0x10000, sim::MemorySize - base);
    std::copy_n(m.memory.begin() + base, first, image.bytes.begin());
    std::copy_n(m.memory.begin(), 0x10000 - first, image.bytes.begin() + first);
    uint16_t mcb = static_cast<uint16_t>(segment - 1);
    // A size word of 0020h gives 512 bytes; the cast keeps 16 bits, so 1000h paragraphs give 0.
    image.capacity = static_cast<uint16_t>((m.memory[sim::Linear(mcb, McbSizeOffset)] |
                                            m.memory[sim::Linear(mcb, McbSizeOffset + 1)] << 8)
                                           << 4);
    return image;
}

void WriteEnvImage(uint16_t segment, const EnvImage& image) {
    sim::Machine& m = sim::M();
    const uint32_t base = sim::Linear(segment, 0);
    const uint32_t first = std::min<uint32_t>(0x10000, sim::MemorySize - base);
    std::copy_n(image.bytes.begin(), first, m.memory.begin() + base);
    std::copy_n(image.bytes.begin() + first, 0x10000 - first, m.memory.begin());
}

// For a block holding just A=1 the zeros lie at 3 and 4, and final becomes 4. It is set only when
// the result is true.
bool FinalZero(const EnvImage& image, uint32_t& final) {
    if (image.bytes[0] == 0) {
        final = 0;
        return true;
    }
    for (uint32_t i = 0; i < ScanLimit; ++i) {
        if (image.bytes[i] == 0 && image.bytes[i + 1] == 0) {
            final = i + 1;
            return true;
        }
    }
    return false;
}

bool Editable(const EnvImage& image) {
    uint32_t final;
    return FinalZero(image, final) && final <= image.capacity;
}

std::vector<std::string> Entries(const EnvImage& image) {
    std::vector<std::string> entries;
    uint32_t final;
    if (!FinalZero(image, final)) return entries;
    for (uint32_t at = 0; at < final;) {
        std::string entry;
        while (image.bytes[at] != 0) entry += static_cast<char>(image.bytes[at++]);
        entries.push_back(entry);
        ++at;
    }
    return entries;
}

std::string ModelGet(const EnvImage& image, const std::string& name) {
    uint32_t start;
    uint32_t next;
    if (!FindEntry(image, name, start, next)) return "";
    std::string value(reinterpret_cast<const char*>(&image.bytes[start + name.size() + 1]),
                      next - 1 - (start + name.size() + 1));
    return value.substr(0, 127);
}

// Removes the first entry of the name only; a later duplicate stays and is what ModelGet finds
// next.
void ModelDelete(EnvImage& image, const std::string& name) {
    uint32_t final;
    uint32_t start;
    uint32_t next;
    if (!Editable(image) || !FindEntry(image, name, start, next)) return;
    FinalZero(image, final);
    // Everything from the following entry up to the final zero moves down;
    // the bytes behind the new final zero keep what they held.
    for (uint32_t i = next; i <= final; ++i) image.bytes[start + (i - next)] = image.bytes[i];
}

bool ModelSet(EnvImage& image, const std::string& name, const std::string& value) {
    if (value.empty()) {
        ModelDelete(image, name);
        return true;
    }
    if (name.size() + value.size() > 124 || !Editable(image)) return false;
    uint32_t final;
    FinalZero(image, final);
    uint32_t old = 0;
    uint32_t start;
    uint32_t next;
    if (FindEntry(image, name, start, next)) old = name.size() + ModelGet(image, name).size() + 2;
    const uint32_t length = name.size() + 1 + value.size() + 2;
    // The new final zero within the scans' 32 KiB.
    const int64_t room = std::min<int64_t>(image.capacity, ScanLimit + 1);
    // Replacing A=1 by A=23 where final is 4: old is 4 and length 6, so 6 bytes are needed and the
    // new final zero lands at 5. The test precedes the delete, so a refused set leaves the image
    // unchanged.
    if (room < static_cast<int64_t>(final) - old + length) return false;
    ModelDelete(image, name);
    // The delete may have moved the final zero, and the new entry has to start exactly on it.
    FinalZero(image, final);
    std::string entry = name + "=" + value + std::string(2, '\0');
    for (uint32_t i = 0; i < entry.size(); ++i)
        image.bytes[final + i] = static_cast<uint8_t>(entry[i]);
    return true;
}
