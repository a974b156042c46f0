// ARENA_CHECK lives with the platform, which checks its own limits too.
#pragma once
#include "platform/check.h"
