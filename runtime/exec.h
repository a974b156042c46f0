// The runtime's exec service: runs a program as a child of this one.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

// The exec service: cuts the path to 63 characters and the tail to 126,
// ends the tail with CR and runs DosExecRaw.
int16_t ExecProgram(const EnvString& path, const EnvString& tail);
