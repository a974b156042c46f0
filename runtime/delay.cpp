#include "platform/console.h"

void Delay(uint16_t milliseconds) {
    const uint16_t start = BiosTicks();
    if (BiosWait(static_cast<uint32_t>(milliseconds) * 1000u)) return;
    // Carry set: the BIOS did not wait, or waited and says it did not.
    // Wait only for what has not passed since `start`, in 55 ms ticks.  At
    // midnight the count starts again at 0; the wait then ends at once.
    const uint16_t ticks = static_cast<uint16_t>((milliseconds + 54u) / 55u);
    while (static_cast<uint16_t>(BiosTicks() - start) < ticks) {
    }
}
