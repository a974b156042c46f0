// DOS memory blocks for the shell's environment copy.
#pragma once
#include <stdint.h>
#include "platform/dos_services.h"

// Rounds the byte count up to paragraphs and asks DOS; when refused, asks
// for the largest free block instead.  On return `byteCount` is the block's
// size in bytes; `segment` is the block's, or 0 when DOS granted none.
void DosAllocate(int32_t& byteCount, uint16_t& segment);
// DosFree, INT 21h AH=49h, is the DOS call itself (platform/dos_services.h).
