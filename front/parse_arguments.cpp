#include "front/front.h"
#include "runtime/arguments.h"

void ParseArguments(EnvString& name, EnvString& value) {
    // Named, not a temporary: a temporary struct copied into `name` makes
    // g++ realign the stack for it.
    const EnvString first = Argument(1);
    name = first;
    value.Clear();
    for (uint8_t i = 2;; ++i) {
        const EnvString argument = Argument(i);
        if (argument.Empty()) return;
        if (i > 2) value.Append(' ');
        value.Append(argument);
    }
}
