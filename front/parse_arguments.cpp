#include "front/front.h"
#include "runtime/arguments.h"

void ParseArguments(ShortString<127>& name, ShortString<127>& value) {
    // Named, not a temporary: a temporary struct copied into `name` makes
    // g++ realign the stack for it.
    const ShortString<127> first = Argument(1);
    name = first;
    value.Clear();
    for (uint8_t i = 2;; ++i) {
        const ShortString<127> argument = Argument(i);
        if (argument.Empty()) return;
        if (i > 2) value.Append(' ');
        value.Append(argument);
    }
}
