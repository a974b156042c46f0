// Limits that must never be passed: checked in the host build, where the
// tests and the fuzz target run; compiled out of ARENA.COM.
#pragma once

#ifdef ARENA_DOS
#define ARENA_CHECK(condition) ((void)sizeof(!(condition)))  // not evaluated
#else
#include <assert.h>
#define ARENA_CHECK(condition) assert(condition)
#endif
