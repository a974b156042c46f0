/*
 * Builds each box line in a local buffer from its zero-ended head, pads and closes it by the
 * head's first character, and sends it through WriteText.
 */
#include "shell/banner.h"
#include "runtime/text_output.h"
#include "shell/shell_texts.h"

namespace {

const uint8_t BoxWidth = 70;
const uint8_t BoxLines = 8;

const char TopLeft = '\xC9';
const char BottomLeft = '\xC8';

}  // namespace

void WriteShellBanner() {
    const char* head = BannerHeads;
    for (uint8_t row = 0; row < BoxLines; ++row) {
        char line[BoxWidth];
        const char left = *head;
        // A head may hold at most 69 characters: the copy checks no bound, and column 70 takes the
        // closing piece.
        uint8_t i = 0;
        while (*head != 0) line[i++] = *head++;
        ++head;
        // The top and bottom lines are double bars up to their corner.
        const bool edge = left == TopLeft || left == BottomLeft;
        for (; i < BoxWidth - 1; ++i) line[i] = edge ? '\xCD' : ' ';
        line[BoxWidth - 1] = left == TopLeft ? '\xBB' : left == BottomLeft ? '\xBC' : '\xBA';
        WriteText(line, BoxWidth);
        WriteLineEnd();
    }
}
