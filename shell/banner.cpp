#include "shell/banner.h"
#include "platform/text_output.h"
#include "shell/shell_texts.h"

namespace {

const uint8_t BoxWidth = 70;

// A line of the box: its head, then `fill` up to the last column, then `right`.
struct BoxLine {
    const char* head;
    uint8_t headLength;
    char fill;
    char right;
};

#define BOX_HEAD(text) text, sizeof text - 1

const BoxLine Box[] = {
    {BOX_HEAD(BannerTop), '\xCD', '\xBB'},
    {BOX_HEAD(BannerSide), ' ', '\xBA'},
    {BOX_HEAD(BannerLine3), ' ', '\xBA'},
    {BOX_HEAD(BannerLine4), ' ', '\xBA'},
    {BOX_HEAD(BannerSide), ' ', '\xBA'},
    {BOX_HEAD(BannerLine6), ' ', '\xBA'},
    {BOX_HEAD(BannerSide), ' ', '\xBA'},
    {BOX_HEAD(BannerBottom), '\xCD', '\xBC'},
};

}  // namespace

void WriteShellBanner() {
    for (const BoxLine& box : Box) {
        char line[BoxWidth];
        uint8_t i = 0;
        for (; i < box.headLength; ++i) line[i] = box.head[i];
        for (; i < BoxWidth - 1; ++i) line[i] = box.fill;
        line[BoxWidth - 1] = box.right;
        WriteText(line, BoxWidth);
        WriteLineEnd();
    }
}
