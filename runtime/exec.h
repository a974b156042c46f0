// The exec service's strings: what INT 21h AX=4B00h takes to run a child.
#pragma once
#include <stdint.h>
#include "platform/swap_layout.h"
#include "runtime/short_string.h"

// The path cut to ExecPathMax characters as ASCIIZ, the tail cut to
// ExecTailMax as the length byte, the text and CR.
void ExecStrings(const EnvString& path, const EnvString& tail, char (&asciizPath)[ExecPathBytes],
                 uint8_t (&commandTail)[ExecTailBytes]);
