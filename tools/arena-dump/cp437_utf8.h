// Code page 437 in UTF-8, through the one table of the PC's glyphs that
// arena-dump --utf8 and the cp437-utf8 filter (tools/run.sh) share.
#pragma once
#include <string>

enum class Cp437View {
    // Every byte as the glyph the PC's font draws for it, control bytes
    // included, 00h a blank; CR LF stays.  For bytes as they stand in
    // memory, such as the owner names of a chain report.
    Glyphs,
    // What the screen shows when DOS writes the text to the console:
    // the BIOS teletype beeps at BEL (07h) and moves the cursor at BS
    // (08h) and CR (0Dh), LF (0Ah) starts a fresh line, DOS expands a tab
    // to the next multiple of 8 columns, and an ANSI driver's control
    // sequence (ESC [ ... letter) draws nothing.  Lines end in LF; every
    // other byte is its glyph.
    Screen,
};

std::string Cp437ToUtf8(const std::string& text, Cp437View view = Cp437View::Glyphs);
