#include "shell/dos_memory.h"
#include "platform/dos_services.h"

void DosAllocate(int32_t& byteCount, uint16_t& segment) {
    // The second refusal ends it: with no free memory at all DOS reports a
    // largest block of 0 paragraphs, and asking for that is refused again.
    for (uint8_t request = 0; request < 2; ++request) {
        const uint16_t paragraphs = static_cast<uint16_t>((byteCount + 15) >> 4);
        uint16_t largest;
        if (DosAllocateParas(paragraphs, segment, largest)) {
            byteCount = static_cast<int32_t>(paragraphs) << 4;
            return;
        }
        byteCount = static_cast<int32_t>(largest) << 4;
    }
    segment = 0;
}
