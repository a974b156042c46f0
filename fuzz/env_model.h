// A model of one environment block, kept apart from the code under test:
// the 64 KiB of its segment as bytes, and its capacity from the MCB below
// it.  The edits follow the DOS rules and the project's choices: a block
// whose first byte is zero holds no strings; a block without a pair of
// zero bytes below offset 32768, or whose final zero lies past its
// capacity, is refused; an entry must keep both zero bytes within 127
// characters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct EnvImage {
    std::vector<uint8_t> bytes;  // offsets 0 to FFFFh of the segment
    uint16_t capacity;           // MCB size word * 16, in 16 bits
};

EnvImage ReadEnvImage(uint16_t segment);
// Puts the image's bytes back at the segment (the capacity is not written).
void WriteEnvImage(uint16_t segment, const EnvImage& image);

// The offset of the final zero, when the block has one below the scan bound.
bool FinalZero(const EnvImage& image, uint32_t& final);
// The edits touch the block: it has a final zero within its capacity.
bool Editable(const EnvImage& image);
std::vector<std::string> Entries(const EnvImage& image);
// The value of the first entry with the name, its first 127 characters.
std::string ModelGet(const EnvImage& image, const std::string& name);

void ModelDelete(EnvImage& image, const std::string& name);
bool ModelSet(EnvImage& image, const std::string& name, const std::string& value);
