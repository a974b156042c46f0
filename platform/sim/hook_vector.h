#pragma once
#include <cstdint>

namespace sim {
// Hooks one vector for the run; RestoreHookedVectors puts it back.
void HookVector(uint8_t number);
}
