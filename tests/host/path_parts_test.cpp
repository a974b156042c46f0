/*
 * Checks how PathParts cuts a path into drive, directory, name and extension and joins the parts
 * its flag bits select, using a table of paths, flags and expected results.
 */
#include <gtest/gtest.h>

#include <string>

#include "environment/path_parts.h"

namespace {

// Builds the result from its stored length, so an empty result compares equal to an empty literal.
std::string Parts(const std::string& path, uint8_t flags) {
    ShortString<64> p;
    p.Assign(path.data(), static_cast<uint16_t>(path.size()));
    ShortString<64> r = PathParts(p, flags);
    return std::string(r.text, r.length);
}

TEST(PathPartsTest, PicksTheSelectedPartsInOrder) {
    struct Case { const char* path; uint8_t flags; const char* result; };
    // Bit 8 selects the drive, 4 the directory, 2 the name and 1 the extension; 10 is 8 + 2 and
    // gives C:TOOL. With none of the four set the whole path comes back. The drive is simply the
    // first two characters, even A\, and the name is cut to eight, which turns ARCHIVE.TAR into
    // ARCHIVE. with its dot.
    const Case cases[] = {
        {"C:\\UTIL\\TOOL.EXE", 2, "TOOL"},
        {"C:\\UTIL\\TOOL.EXE", 1, ".EXE"},
        {"C:\\UTIL\\TOOL.EXE", 3, "TOOL.EXE"},
        {"C:\\UTIL\\TOOL.EXE", 8, "C:"},
        {"C:\\UTIL\\TOOL.EXE", 4, "\\UTIL\\"},
        {"C:\\UTIL\\TOOL.EXE", 12, "C:\\UTIL\\"},
        {"C:\\UTIL\\TOOL.EXE", 10, "C:TOOL"},
        {"C:\\UTIL\\TOOL.EXE", 0, "C:\\UTIL\\TOOL.EXE"},
        {"C:\\UTIL\\TOOL.EXE", 15, "C:\\UTIL\\TOOL.EXE"},
        {"C:\\UTIL\\TOOL.EXE", 16, "C:\\UTIL\\TOOL.EXE"},
        {"C:\\UTIL\\TOOL.EXE", 0x12, "TOOL"},  // only the low four bits count
        {"C:\\UTIL\\LONGFILENAME.TEXT", 3, "LONGFILE.TEX"},
        {"ARCHIVE.TAR.GZ", 2, "ARCHIVE."},
        {"ARCHIVE.TAR.GZ", 1, ".GZ"},
        {"C:\\DIR.X\\FILE", 3, "FILE"},
        {"C:\\UTIL\\", 3, ""},
        {"TOOL.EXE", 4, ""},
        {"TOOL.EXE", 2, "TOOL"},
        {"A\\B.TXT", 8, "A\\"},
        {"A\\B.TXT", 4, ""},
        {"A\\B.TXT", 2, "B"},
        {"A", 8, ""},
        {"A", 2, "A"},
        {"", 2, ""},
        {"", 15, ""},
        {"\\\\SERVER\\SHARE\\X.COM", 8, "\\\\"},
        {"\\\\SERVER\\SHARE\\X.COM", 4, "SERVER\\SHARE\\"},
        // A drive without a backslash: the name does not take in the drive.
        {"C:FOO.TXT", 2, "FOO"},
        {"C:FOO.TXT", 8, "C:"},
        {"C:FOO.TXT", 4, ""},
        {"C:FOO.TXT", 11, "C:FOO.TXT"},
        {"C:FOO", 2, "FOO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Parts(c.path, c.flags), c.result) << c.path << " flags " << int(c.flags);
}

}  // namespace
