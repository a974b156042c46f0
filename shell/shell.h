// Runs COMSPEC as a temporary shell on an enlarged copy of the program's
// environment, with PROMPT set in the copy.
#pragma once
#include <stdint.h>
#include "runtime/short_string.h"

int16_t Shell(const EnvString& prompt);
