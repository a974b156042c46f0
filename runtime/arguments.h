// The command line: argument i (from 1) is the i-th run of bytes above
// 20h in the PSP's command tail; empty beyond the last.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

EnvString Argument(uint8_t index);
