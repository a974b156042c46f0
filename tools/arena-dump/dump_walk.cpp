// The walk that the report, the map and the JSON share: the core's own
// steps along the chain (arena/mcb_walk.cpp), ended where the chain
// report ends it.
#include <cstdio>

#include "platform/dos_services.h"
#include "platform/memory.h"
#include "tools/arena-dump/arena_dump.h"

std::string DumpHex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

DumpChain WalkDumpChain(uint32_t dumpEnd) {
    DumpChain chain;
    chain.dumpEnd = dumpEnd;
    McbRecord record;
    const ChainEnd end = WalkMcbChain(
        record,
        [](const McbRecord& block, void* blocks) {
            static_cast<std::vector<DumpBlock>*>(blocks)->push_back(
                DumpBlock{block, PeekWord(block.OwnerPsp, PspEnvironmentOffset)});
        },
        &chain.blocks);
    chain.firstMcb = chain.blocks.front().record.McbSegment;
    chain.stop = end == ChainEnd::LastBlock ? DumpStop::LastBlock
                 : end == ChainEnd::Damaged ? DumpStop::Damaged
                                            : DumpStop::LeavesDump;
    // A dump that ends below 1 MiB (MDUMP.COM's) ends the walk where it
    // ends: what the walk read behind it is no memory of the machine's.
    for (size_t i = 0; i < chain.blocks.size(); ++i) {
        const McbRecord& block = chain.blocks[i].record;
        if (block.BlockType == McbTypeMore && McbEnd(block) >= dumpEnd) {
            chain.blocks.resize(i + 1);
            chain.stop = DumpStop::LeavesDump;
            break;
        }
    }
    return chain;
}

std::string DumpStopText(const DumpChain& chain) {
    const McbRecord& last = chain.blocks.back().record;
    const std::string address = DumpHex(last.McbSegment, 4) + ":" + DumpHex(last.McbOffset, 4);
    switch (chain.stop) {
    case DumpStop::LastBlock:
        return "the chain ends at the \"Z\" header at " + address;
    case DumpStop::LeavesDump: {
        const std::string ends = "the chain leaves the dump: the block at " + address +
                                 " ends at " + DumpHex(McbEnd(last), 6) + "h, ";
        if (chain.dumpEnd == 0x100000) return ends + "beyond 1 MiB";
        if (McbEnd(last) == chain.dumpEnd) return ends + "where the dump ends";
        return ends + "beyond the dump's end at " + DumpHex(chain.dumpEnd, 6) + "h";
    }
    case DumpStop::Damaged:
        break;
    }
    return "the chain ends at a damaged header at " + address + " (type byte " +
           DumpHex(static_cast<uint8_t>(last.BlockType), 2) + "h)";
}
