// Memory control blocks (arena headers) and the walk along their chain.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

struct McbRecord {
    char BlockType;       // 'M': another block follows, 'Z': the last
    uint16_t OwnerPsp;    // 0 free, 8 DOS
    uint16_t ParentPsp;   // word 16h of the owner's PSP
    int32_t SizeParas;    // header size word, zero-extended
    ShortString<8> OwnerName;
    uint16_t McbSegment;  // the header's address, not normalised
    uint16_t McbOffset;
};

uint16_t FirstMcbSegment();
void InitMcbWalk(McbRecord& record);
void ReadMcb(McbRecord& record, bool& IsLast, bool& IsRoot);
void AdvanceMcb(McbRecord& record);
void FindRootMcb(McbRecord& record);
