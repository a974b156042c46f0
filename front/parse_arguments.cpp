#include "front/front.h"
#include "platform/arguments.h"

void ParseArguments(ShortString<127>& name, ShortString<127>& value) {
    name = Argument(1);
    value.Clear();
    for (uint8_t i = 2;; ++i) {
        const ShortString<127> argument = Argument(i);
        if (argument.Empty()) return;
        if (i > 2) value.Append(' ');
        value.Append(argument);
    }
}
