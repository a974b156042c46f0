// The chain as JSON: one object per block the walk read, in its order,
// then why the walk stopped.  Numbers are JSON numbers, and segments and
// addresses also hex strings as the report writes them; the owner names
// are their eight bytes as the --utf8 report writes them, and the bytes as
// they stand.
#include "tools/arena-dump/arena_dump.h"

namespace {

const char* JsonBool(bool value) { return value ? "true" : "false"; }

// Writes each byte as an unsigned number; without the cast, a byte from 80h up would come out
// negative where char is signed. The name AB gives [65, 66], and a name of length 0 gives [].
std::string JsonBytes(const ShortString<8>& name) {
    std::string out = "[";
    for (uint8_t i = 0; i < name.length; ++i)
        out += (i ? ", " : "") + std::to_string(static_cast<uint8_t>(name.text[i]));
    return out + "]";
}

// A damaged block's type byte need not be a printable character, so the text is the word ERROR and
// the byte itself goes out as type_byte.
std::string TypeName(char type) {
    if (IsMcbType(type)) return std::string(1, type);
    return "ERROR";
}

const char* StopReason(DumpStop stop) {
    switch (stop) {
    case DumpStop::LastBlock: return "last block";
    case DumpStop::Damaged: return "damaged header";
    case DumpStop::LeavesDump: return "leaves the dump";
    }
    // Reached only when stop holds none of the values the switch names.
    return "";
}

}  // namespace

// The chain must hold at least one block, since back() is called on it below. The psp argument is
// read only when havePsp is set; otherwise the member is null, which keeps "no PSP given" apart
// from a PSP of 0.
std::string DumpJson(const DumpChain& chain, bool havePsp, uint16_t psp) {
    std::string out = "{\n";
    out += "  \"first_mcb\": " + std::to_string(chain.firstMcb) + ",\n";
    out += "  \"psp\": " + (havePsp ? std::to_string(psp) : std::string("null")) + ",\n";
    out += "  \"blocks\": [\n";
    const DumpOwnerNames names = NameDumpOwners(chain);
    uint32_t number = 0;
    for (const DumpBlock& block : chain.blocks) {
        const McbRecord& r = block.record;
        const std::string name(r.OwnerName.text, r.OwnerName.length);
        const std::string address = DumpHex(r.McbSegment, 4) + ":" + DumpHex(r.McbOffset, 4);
        const std::string absolute = DumpHex(LinearAddress(r.McbSegment, r.McbOffset), 8);
        // NameDumpOwners skips blocks with a bad type byte, so their owner may have no entry and
        // the lookup in DumpBlockName would throw. Such a block gets null instead.
        const std::string label =
            IsMcbType(r.BlockType) ? JsonString(DumpBlockName(block, names)) : std::string("null");
        out += "    {\"number\": " + std::to_string(++number) +
               ", \"segment\": " + std::to_string(HeaderParagraph(r)) +
               ", \"segment_hex\": " + JsonString(DumpHex(HeaderParagraph(r), 4)) +
               ", \"address\": " + JsonString(address) + ", \"absolute\": " + JsonString(absolute) +
               ", \"type\": " + JsonString(TypeName(r.BlockType)) +
               ", \"type_byte\": " + std::to_string(static_cast<uint8_t>(r.BlockType)) +
               ", \"owner\": " + std::to_string(r.OwnerPsp) +
               ", \"owner_hex\": " + JsonString(DumpHex(r.OwnerPsp, 4)) +
               ", \"owner_name\": " + JsonString(Cp437ToUtf8(name)) +
               ", \"owner_name_bytes\": " + JsonBytes(r.OwnerName) + ", \"name\": " + label +
               ", \"parent\": " + std::to_string(r.ParentPsp) +
               ", \"parent_hex\": " + JsonString(DumpHex(r.ParentPsp, 4)) +
               ", \"environment\": " + std::to_string(block.environment) +
               ", \"environment_hex\": " + JsonString(DumpHex(block.environment, 4)) +
               ", \"paragraphs\": " + std::to_string(r.SizeParas) +
               ", \"bytes\": " + std::to_string(BlockBytes(r)) +
               ", \"free\": " + JsonBool(r.OwnerPsp == 0) +
               ", \"dos\": " + JsonBool(r.OwnerPsp == 8) +
               ", \"last\": " + JsonBool(r.BlockType == McbTypeLast) +
               ", \"damaged\": " + JsonBool(!IsMcbType(r.BlockType)) + "}";
        // The number was raised while the object was written, so it now counts this block too: of
        // three blocks, 1 and 2 end in a comma and 3 does not.
        out += number == chain.blocks.size() ? "\n" : ",\n";
    }
    const McbRecord& last = chain.blocks.back().record;
    out += "  ],\n";
    // This text ends in a comma, so another member has to follow it.
    out += DumpProgramsJson();
    out += "  \"stop\": {\"reason\": " + JsonString(StopReason(chain.stop)) +
           ", \"segment\": " + std::to_string(HeaderParagraph(last)) +
           ", \"end\": " + std::to_string(McbEnd(last)) +
           ", \"text\": " + JsonString(DumpStopText(chain)) + "}\n";
    out += "}\n";
    return out;
}
