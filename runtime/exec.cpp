/*
 * Turns a path and a tail into the fixed-size buffers that SwapExec takes.
 */
#include "runtime/exec.h"

void ExecStrings(const EnvString& path, const EnvString& tail, char (&asciizPath)[ExecPathBytes],
                 uint8_t (&commandTail)[ExecTailBytes]) {
    const uint8_t pathLength = path.length < ExecPathMax ? path.length : ExecPathMax;
    for (uint8_t i = 0; i < pathLength; ++i) asciizPath[i] = path.text[i];
    asciizPath[pathLength] = 0;

    const uint8_t tailLength = tail.length < ExecTailMax ? tail.length : ExecTailMax;
    commandTail[0] = tailLength;
    for (uint8_t i = 0; i < tailLength; ++i)
        commandTail[1 + i] = static_cast<uint8_t>(tail.text[i]);
    // The length byte leaves the CR out: a tail of 6 characters has it at index 7, the buffer's
    // last.
    commandTail[1 + tailLength] = '\r';
}
