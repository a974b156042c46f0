/*
 * Turns the command line into a DumpOptions and holds the usage text that goes with it.
 * ParseDumpOptions goes through the arguments once, left to right, and stops at the first one it
 * cannot use, with the reason in error. Segment values pass through ParseSegment, which reads hex
 * only. RunArenaDump answers -h and --help before it calls the parser, so here they would count as
 * unknown options.
 */
#include "tools/arena-dump/arena_dump.h"

const char DumpUsageText[] =
    "usage: arena-dump FILE [--first-mcb SEG] [--psp SEG] [--utf8] [--svg MAP.SVG] [--json]\n"
    "                  [--summary]\n"
    "  FILE             raw dump of the first MiB (1,048,576 bytes)\n"
    "                   or MDUMP.COM's file (ARENADMP header, 640 KiB)\n"
    "  --first-mcb SEG  segment of the first MCB (hex); default: the one DOS\n"
    "                   reports (the file's header, the dump's list of lists),\n"
    "                   else searched\n"
    "  --psp SEG        the program's PSP (hex), for the heading and sign-off;\n"
    "                   its blocks are outlined on the map\n"
    "  --utf8           write UTF-8 instead of code page 437\n"
    "  --svg MAP.SVG    draw the chain as a map of the first MiB into MAP.SVG\n"
    "  --json           write the chain as JSON in place of the report\n"
    "  --summary        write ARENA /C's report of the programs in place of the\n"
    "                   chain report\n";

namespace {

// A segment as the reports write it: one to four hex digits, with an
// optional 0x in front or h behind.
bool ParseSegment(std::string text, uint16_t& value) {
    // Only one of the two marks is taken off: 0x12h becomes 12h and then fails on the h. The size
    // checks leave a bare 0x or h as it is, and the digit loop refuses it.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
    else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) text.pop_back();
    // At most four digits keep v within FFFFh, so the cast to 16 bits loses nothing. 00B8F is
    // refused although its value would fit.
    if (text.empty() || text.size() > 4) return false;
    uint32_t v = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return false;
        // For 2F3, v goes 2, 2 * 16 + 15 = 47, 47 * 16 + 3 = 755, which is 02F3h.
        v = v * 16 + static_cast<uint32_t>(digit);
    }
    value = static_cast<uint16_t>(v);
    return true;
}

}  // namespace

bool ParseDumpOptions(const std::vector<std::string>& args, DumpOptions& options,
                      std::string& error) {
    options = DumpOptions();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Only arguments with two dashes are split at their first =, so a FILE such as A=B.BIN
        // stays whole.
        if (arg.compare(0, 2, "--") == 0) {
            size_t equals = arg.find('=');
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
                arg.erase(equals);
                inlineValue = true;
            }
        }
        if (arg == "--first-mcb" || arg == "--psp") {
            if (!inlineValue) {
                if (i + 1 == args.size()) {
                    error = arg + " needs a segment";
                    return false;
                }
                // Takes the next argument whatever it looks like and steps over it: in --psp
                // --json the second word is read as the segment and refused.
                value = args[++i];
            }
            uint16_t segment;
            if (!ParseSegment(value, segment)) {
                error = arg + ": '" + value + "' is not a segment (1 to 4 hex digits)";
                return false;
            }
            if (arg == "--psp") {
                options.havePsp = true;
                options.psp = segment;
            } else {
                options.haveFirstMcb = true;
                options.firstMcb = segment;
            }
        } else if (arg == "--svg") {
            if (!inlineValue) {
                if (i + 1 == args.size()) {
                    error = "--svg needs a file name";
                    return false;
                }
                value = args[++i];
            }
            if (value.empty()) {
                error = "--svg needs a file name";
                return false;
            }
            options.svgFile = value;
        } else if (arg == "--json" && !inlineValue) {
            options.json = true;
        } else if (arg == "--summary" && !inlineValue) {
            options.summary = true;
        } else if (arg == "--utf8" && !inlineValue) {
            options.utf8 = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A switch given a value, such as --json=1, ends here too. The message can show it
            // whole because only the copy in arg was cut.
            error = "unknown option " + args[i];
            return false;
        } else if (options.file.empty()) {
            // A lone - arrives here as a file name. An empty argument leaves file empty, so the
            // check after the loop reports it if no FILE follows.
            options.file = arg;
        } else {
            error = "more than one FILE: " + options.file + ", " + arg;
            return false;
        }
    }
    if (options.file.empty()) {
        error = "no FILE given";
        return false;
    }
    return true;
}
