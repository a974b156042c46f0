// The names that the map and the JSON give owners and blocks.  A
// program's name stands in the header of the block that holds its PSP; an
// owner whose PSP block is not in the chain is named by the header of one
// of its own blocks, or by its PSP when those hold no name.
#include "tools/arena-dump/arena_dump.h"

namespace {

bool IsFree(const McbRecord& r) {
    return r.OwnerPsp == McbOwnerFree;
}
bool IsDos(const McbRecord& r) {
    return r.OwnerPsp == McbOwnerDos;
}

}  // namespace

std::string DumpNameText(const McbRecord& record) {
    std::string utf8;
    for (uint8_t i = 0; i < record.OwnerName.length && record.OwnerName.text[i] != '\0'; ++i)
        utf8 += Cp437ToUtf8(std::string(1, record.OwnerName.text[i]));
    while (!utf8.empty() && utf8.back() == ' ') utf8.pop_back();
    return utf8;
}

DumpOwnerNames NameDumpOwners(const DumpChain& chain) {
    DumpOwnerNames names;
    for (const DumpBlock& block : chain.blocks) {
        const McbRecord& r = block.record;
        if (!IsMcbType(r.BlockType)) continue;
        if (IsFree(r))
            names[0] = "free";
        else if (IsDos(r))
            names[8] = "DOS";
        else if (HeaderParagraph(r) + 1 == r.OwnerPsp)
            names[r.OwnerPsp] = DumpNameText(r);
        else
            names.emplace(r.OwnerPsp, "");
    }
    for (const DumpBlock& block : chain.blocks) {
        const McbRecord& r = block.record;
        if (!IsMcbType(r.BlockType) || IsFree(r) || IsDos(r)) continue;
        std::string& name = names.at(r.OwnerPsp);
        if (name.empty()) name = DumpNameText(r);
    }
    for (auto& entry : names)
        if (entry.second.empty()) entry.second = "PSP " + DumpHex(entry.first, 4) + "h";
    return names;
}

std::string DumpBlockName(const DumpBlock& block, const DumpOwnerNames& names) {
    const McbRecord& r = block.record;
    if (IsFree(r)) return "free";
    if (IsDos(r)) {
        const std::string own = DumpNameText(r);
        return own.empty() ? "DOS" : "DOS " + own;
    }
    std::string name = names.at(r.OwnerPsp);
    if (HeaderParagraph(r) + 1 != r.OwnerPsp && HeaderParagraph(r) + 1 == block.environment)
        name += " env";
    return name;
}
