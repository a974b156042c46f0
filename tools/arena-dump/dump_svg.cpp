// The chain as a map of the first MiB: one vertical axis in KiB from 0 at
// the top to 1024, conventional memory (0 to 640 KiB) above upper memory
// (A000h to FFFFh), each block drawn to scale from its header to its end.
// A block tall enough carries its owner's name and size inside; the rest
// are labelled beside the bar, each label pushed below the one before so
// that none overlap, with a line to its block.  Nothing is drawn where
// the chain does not reach.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/memory.h"
#include "tools/arena-dump/arena_dump.h"

namespace {

// Geometry, in pixels.
const double PixelsPerKib = 1.0;
const double AxisTop = 48;
const double BarX = 96, BarWidth = 170;
// The columns are chained from left to right, so a wider bar moves the rest along: labels start at
// 96 + 170 + 40 = 306, the legend at 506, and the picture is 836 wide.
const double LabelX = BarX + BarWidth + 40;
const double LegendX = LabelX + 200;
const double LineHeight = 13;
const double InsideMin = 14;  // a block at least this tall holds its label
const double Width = LegendX + 330;
const uint32_t Mib = 0x100000;
const uint32_t ConventionalEnd = 0xA0000;

const char Background[] = "#ffffff";
const char FreeColour[] = "#e3f1d4";
const char DosColour[] = "#a6a6a6";
const char ErrorColour[] = "#d62728";
// Handed out in the order the chain meets the programs; Colour computes further ones when these
// run out.
const char* const OwnerColours[] = {
    "#4e79a7", "#f28e2b", "#76b7b2", "#edc948", "#b07aa1",
    "#ff9da7", "#9c755f", "#59a14f", "#a0cbe8", "#ffbe7d",
};
const size_t OwnerColourCount = sizeof OwnerColours / sizeof OwnerColours[0];

// Maps a linear address to a height in the picture. A0000h is 640 KiB and lands at 48 + 640 = 688;
// the end of the first MiB lands at 1072. Dividing by 1024.0 keeps the fraction, without which
// blocks under 1 KiB would have no height.
double Y(uint32_t linear) { return AxisTop + linear / 1024.0 * PixelsPerKib; }

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    // "%.2f" puts a point in the text, and the stripping of zeros stops there at the latest, so
    // whole numbers keep their own zeros: 100.00 becomes 100. and then 100, while 12.50 becomes
    // 12.5.
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// Owner names come from the dump and may hold markup characters, which would break the XML. Quotes
// are replaced as well, so the result also fits inside an attribute. Escape a text once only: a
// second pass would turn &amp; into &amp;amp;.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string SizeText(uint32_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    // Dividing by 102.4 gives tenths of a KB, which are rounded and then brought back to whole
    // ones: 1536 bytes are 15 tenths, shown as 1.5 KB.
    return Number(std::round(bytes / 102.4) / 10) + " KB";
}

std::string Colour(size_t index) {
    if (index < OwnerColourCount) return OwnerColours[index];
    // Further owners: hues a golden angle apart, at mid lightness.
    const double hue = std::fmod(index * 137.508, 360.0) / 60.0;
    // The strongest channel reaches 0.3 + 0.5 = 0.8 and the weakest stays at 0.3, so each value
    // fits two hex digits. Index 10 has hue 295.08 degrees, or 4.918 sixths: sector 4, x = 0.459,
    // which makes blue 0.8, red 0.759 and green 0.3.
    const double chroma = 0.5, low = 0.3;
    const double x = chroma * (1 - std::fabs(std::fmod(hue, 2.0) - 1));
    double rgb[3] = {low, low, low};
    const int sector = static_cast<int>(hue);
    // For each sixth of the colour circle, the channel (0 red, 1 green, 2 blue) that gets the full
    // chroma and the one that gets x. The hue is below 6, so sector stays within the tables.
    const int big[] = {0, 1, 1, 2, 2, 0}, small[] = {1, 0, 2, 1, 0, 2};
    rgb[big[sector]] += chroma;
    rgb[small[sector]] += x;
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(rgb[0] * 255),
                  static_cast<int>(rgb[1] * 255), static_cast<int>(rgb[2] * 255));
    return text;
}

// What the legend knows of one owner.
struct Owner {
    uint16_t psp;
    std::string name;
    std::string colour;
    uint32_t blocks = 0;
    uint32_t bytes = 0;
};

bool IsFree(const McbRecord& r) { return r.OwnerPsp == 0; }
bool IsDos(const McbRecord& r) { return r.OwnerPsp == 8; }

// Draws one picture. The members gather owners and label positions while drawing, so a second Draw
// on the same object would count blocks twice and start its labels below the old ones. The chain
// is held by reference and must outlive the object.
class Map {
public:
    Map(const DumpChain& chain, bool havePsp, uint16_t psp)
        : chain_(chain), havePsp_(havePsp), psp_(psp) {}

    std::string Draw() {
        // Has to come first: Blocks and Legend look up names and colours that it collects.
        CollectOwners();
        std::string body;
        body += Axis();
        body += Blocks();
        body += Legend();
        // Known only after the body is built, because Blocks moves labelBottom_ and Legend sets
        // legendBottom_. The axis alone needs 1072 + 24 = 1096; many side labels or owners make
        // the picture taller.
        const double height =
            std::ceil(std::max({Y(Mib) + 24, labelBottom_ + 16, legendBottom_ + 16}));
        std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(Width) +
               "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(Width) + " " +
               Number(height) +
               "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"11\">\n";
        svg += "<rect id=\"background\" x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" fill=\"" +
               std::string(Background) + "\"/>\n";
        std::string stop = DumpStopText(chain_) + ".";
        // Raises the first letter by arithmetic, which holds only while DumpStopText begins with a
        // lower-case ASCII letter.
        stop[0] = static_cast<char>(stop[0] - 'a' + 'A');
        svg += Text(BarX, 18, "The MCB chain from " + DumpHex(chain_.firstMcb, 4) + ":0000",
                    "font-size=\"13\" font-weight=\"bold\"");
        svg += Text(BarX, 34, Escape(stop));
        svg += body;
        svg += "</svg>\n";
        return svg;
    }

private:
    // The text goes in as it is, so names and other free text must have passed through Escape. The
    // y is the baseline, which is why callers add about 4 to centre a line on a point.
    static std::string Text(double x, double y, const std::string& escaped,
                            const std::string& extra = "") {
        return "<text x=\"" + Number(x) + "\" y=\"" + Number(y) + "\"" +
               (extra.empty() ? "" : " " + extra) + ">" + escaped + "</text>\n";
    }

    // Ends without a line break, so that it can stand inside a group; callers add the break where
    // they want one.
    static std::string Rect(double x, double y, double w, double h, const std::string& extra) {
        return "<rect x=\"" + Number(x) + "\" y=\"" + Number(y) + "\" width=\"" + Number(w) +
               "\" height=\"" + Number(h) + "\" " + extra + "/>";
    }

    // The blocks that a damaged header ends are not drawn: their size
    // word is not to be trusted.
    bool Drawn(const McbRecord& r) const { return IsMcbType(r.BlockType); }

    void CollectOwners() {
        // NameDumpOwners leaves out blocks by the same type test as Drawn, so at() below finds a
        // name for each owner that gets that far.
        names_ = NameDumpOwners(chain_);
        for (const DumpBlock& block : chain_.blocks) {
            const McbRecord& r = block.record;
            if (!Drawn(r)) continue;
            auto found = owners_.find(r.OwnerPsp);
            if (found == owners_.end()) {
                Owner owner;
                owner.psp = r.OwnerPsp;
                owner.name = names_.at(r.OwnerPsp);
                // programs_ advances only when a program is met for the first time, so free memory
                // and DOS use up no entry of the palette.
                owner.colour = IsFree(r) ? FreeColour : IsDos(r) ? DosColour : Colour(programs_++);
                found = owners_.emplace(r.OwnerPsp, owner).first;
                order_.push_back(r.OwnerPsp);
            }
            ++found->second.blocks;
            // Sums whole blocks, even one that runs past the dump and is drawn shorter, so the
            // legend can show more than the bar does.
            found->second.bytes += BlockBytes(r);
        }
    }

    std::string Axis() {
        std::string out;
        const double regions[][2] = {{0, ConventionalEnd}, {ConventionalEnd, Mib}};
        const char* names[] = {"conventional memory, 0000h-9FFFh", "upper memory, A000h-FFFFh"};
        for (int i = 0; i < 2; ++i) {
            const double top = Y(static_cast<uint32_t>(regions[i][0]));
            const double bottom = Y(static_cast<uint32_t>(regions[i][1]));
            out += Rect(BarX - 0.5, top, BarWidth + 1, bottom - top,
                        "fill=\"none\" stroke=\"#808080\" stroke-width=\"1\"") + "\n";
            const double middle = (top + bottom) / 2;
            // The text is turned about its own anchor point, so it stays centred on the middle of
            // its region and reads upwards.
            out += Text(22, middle, names[i],
                        "text-anchor=\"middle\" fill=\"#505050\" transform=\"rotate(-90 22 " +
                            Number(middle) + ")\"");
        }
        // The end is included, which gives 17 marks from 0 to 1024 KB, 64 pixels apart.
        for (uint32_t kib = 0; kib <= 1024; kib += 64) {
            const double y = Y(kib * 1024);
            out += "<line x1=\"" + Number(BarX - 6) + "\" y1=\"" + Number(y) + "\" x2=\"" +
                   Number(BarX - 1) + "\" y2=\"" + Number(y) + "\" stroke=\"#808080\"/>\n";
            out += Text(BarX - 9, y + 4, std::to_string(kib) + " KB",
                        "text-anchor=\"end\" fill=\"#505050\"");
        }
        return out;
    }

    // A label beside the bar for the point at Y, below the labels before it.
    std::string Beside(double y, const std::string& escaped, const std::string& extra) {
        // The label sits level with its point unless the one before is in the way. Points at 100
        // and 102 give baselines 104 and max(106, 104 + 13) = 117. This relies on calls coming
        // from top to bottom: a point further up would still be labelled below all earlier ones.
        const double at = std::max(y + 4, labelBottom_ + LineHeight);
        labelBottom_ = at;
        return "<line x1=\"" + Number(BarX + BarWidth + 2) + "\" y1=\"" + Number(y) + "\" x2=\"" +
               Number(LabelX - 4) + "\" y2=\"" + Number(at - 4) +
               "\" stroke=\"#707070\" stroke-width=\"0.75\"/>\n" + Text(LabelX, at, escaped, extra);
    }

    // Walks the chain once but gathers three layers, because SVG paints later elements over
    // earlier ones. Were an outline written along with its block, the next block would cover its
    // lower edge.
    std::string Blocks() {
        std::string out;
        std::string outlines;
        std::string damaged;  // drawn last: an outline ends where the header lies
        for (const DumpBlock& block : chain_.blocks) {
            const McbRecord& r = block.record;
            const uint32_t start = LinearAddress(r.McbSegment, r.McbOffset);
            const std::string address = DumpHex(r.McbSegment, 4) + ":" + DumpHex(r.McbOffset, 4);
            if (!Drawn(r)) {
                // Only the header's place is known, so the mark is a bar 3 pixels high centred on
                // it, a little wider than the map.
                const double y = Y(start);
                damaged += "<g class=\"damaged\" data-mcb=\"" + address + "\" data-type-byte=\"" +
                           DumpHex(static_cast<uint8_t>(r.BlockType), 2) + "\">";
                damaged += "<title>damaged header at " + address + ": type byte " +
                           DumpHex(static_cast<uint8_t>(r.BlockType), 2) +
                           "h, the walk stops</title>";
                damaged += Rect(BarX - 4, y - 1.5, BarWidth + 8, 3,
                                "fill=\"" + std::string(ErrorColour) + "\"");
                damaged += "</g>\n";
                out += Beside(y, "ERROR: damaged header at " + address + " (type byte " +
                                     DumpHex(static_cast<uint8_t>(r.BlockType), 2) + "h)",
                              "fill=\"" + std::string(ErrorColour) + "\" font-weight=\"bold\"");
                // Leaves before the owner lookup: CollectOwners skipped this block, so owners_.at
                // could throw.
                continue;
            }
            // A block that runs past the dump is drawn up to the dump's end.
            const uint32_t end = std::min(McbEnd(r), chain_.dumpEnd);
            // A block that ends exactly at the dump's end is not past it and gets no remark.
            const std::string past = McbEnd(r) <= chain_.dumpEnd ? ""
                                     : chain_.dumpEnd == Mib     ? "past 1 MiB"
                                                                 : "past the dump's end";
            // A pixel is 1 KiB, so a block of 64 paragraphs is 1 pixel high and smaller ones are
            // thinner still; the title text keeps their exact size readable.
            const double top = Y(start), height = Y(end) - top;
            const Owner& owner = owners_.at(r.OwnerPsp);
            // Escaped here once, for the title and the label alike.
            const std::string name = Escape(DumpBlockName(block, names_));
            const std::string size = SizeText(BlockBytes(r));
            const char* kind = IsFree(r) ? "free" : IsDos(r) ? "dos" : "program";
            out += "<g class=\"block " + std::string(kind) + "\" data-mcb=\"" + address +
                   "\" data-type=\"" + std::string(1, r.BlockType) + "\" data-owner=\"" +
                   DumpHex(r.OwnerPsp, 4) + "\" data-paragraphs=\"" + std::to_string(r.SizeParas) +
                   "\">";
            out += "<title>MCB " + address + " (" + std::string(1, r.BlockType) + "), owner " +
                   DumpHex(r.OwnerPsp, 4) + "h " + name + ", " + std::to_string(BlockBytes(r)) +
                   " bytes" + (past.empty() ? "" : ", runs " + past) + "</title>";
            // The white border is centred on the edge and takes half a pixel inside at top and
            // bottom. On a block 1 pixel high it would cover the whole fill, so it is left out
            // below 4 pixels.
            out += Rect(BarX, top, BarWidth, height,
                        "fill=\"" + owner.colour + "\"" +
                            (height >= 4 ? " stroke=\"#ffffff\" stroke-width=\"1\"" : ""));
            out += "</g>\n";
            const std::string label = name + "  " + size + (past.empty() ? "" : ", " + past);
            // With 1 pixel to the KiB, blocks from 14 KiB up hold their label. The others hang
            // theirs beside the bar, level with the middle of the block.
            if (height >= InsideMin) out += Text(BarX + 6, top + height / 2 + 4, label);
            else out += Beside(top + height / 2, label, "");
            // Without havePsp_ the value of psp_ means nothing, so it must be tested first.
            // Damaged blocks were left out above and get no outline.
            if (havePsp_ && r.OwnerPsp == psp_)
                outlines += Rect(BarX - 3, top - 1.5, BarWidth + 6, height + 3,
                                 "class=\"outline\" data-mcb=\"" + address +
                                     "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"") +
                            "\n";
        }
        // The order of painting: blocks and labels, then outlines, then damage marks on top.
        return out + outlines + damaged;
    }

    // The y moves down as rows are added. The column heads stand at 48 + 4 + 6 + 16 = 74, the
    // first owner at 92, and each further one 18 lower.
    std::string Legend() {
        std::string out;
        double y = AxisTop + 4;
        out += Text(LegendX, y, "Owners", "font-weight=\"bold\"");
        y += 6;
        // The last column is the right edge of the totals, which are anchored at their end so that
        // they line up on the right.
        const double columns[] = {LegendX + 18, LegendX + 96, LegendX + 170, LegendX + 320};
        y += 16;
        out += Text(columns[0], y, "name", "fill=\"#505050\"") +
               Text(columns[1], y, "PSP", "fill=\"#505050\"") +
               Text(columns[2], y, "blocks", "fill=\"#505050\"") +
               Text(columns[3], y, "total", "fill=\"#505050\" text-anchor=\"end\"");
        // Follows order_ rather than the map, which would sort by PSP, so the rows run as the
        // owners appear down the bar.
        for (uint16_t psp : order_) {
            const Owner& owner = owners_.at(psp);
            y += 18;
            const bool outlined = havePsp_ && psp == psp_;
            out += "<g class=\"legend\" data-owner=\"" + DumpHex(psp, 4) + "\" data-blocks=\"" +
                   std::to_string(owner.blocks) + "\" data-bytes=\"" + std::to_string(owner.bytes) +
                   "\">";
            out += Rect(LegendX, y - 10, 12, 12,
                        "fill=\"" + owner.colour + "\" stroke=\"" +
                            (outlined ? "#000000" : "#808080") + "\" stroke-width=\"" +
                            (outlined ? "2" : "0.5") + "\"");
            out += "\n" +
                   Text(columns[0], y, Escape(owner.name), outlined ? "font-weight=\"bold\"" : "");
            out += Text(columns[1], y, DumpHex(psp, 4) + "h");
            out += Text(columns[2], y,
                        std::to_string(owner.blocks) + (owner.blocks == 1 ? " block" : " blocks"));
            out += Text(columns[3], y, SizeText(owner.bytes), "text-anchor=\"end\"");
            out += "</g>\n";
        }
        // Shown whenever a PSP was given, even if no block in the chain belongs to it.
        if (havePsp_) {
            y += 24;
            out += Rect(LegendX, y - 10, 12, 12,
                        "fill=\"none\" stroke=\"#000000\" stroke-width=\"2\"") +
                   "\n";
            out += Text(columns[0], y, "outlined: the blocks of PSP " + DumpHex(psp_, 4) + "h");
        }
        // The baseline of the last row; Draw adds the margin below it.
        legendBottom_ = y;
        return out;
    }

    const DumpChain& chain_;
    const bool havePsp_;
    const uint16_t psp_;
    DumpOwnerNames names_;
    // Keyed by the owner word for lookup; blocks of one owner share an entry wherever they lie in
    // the chain.
    std::map<uint16_t, Owner> owners_;
    std::vector<uint16_t> order_;  // owners in the order the chain meets them
    // How many programs have a colour so far, which is also the index for the next one.
    size_t programs_ = 0;
    // Baseline of the lowest side label so far. It starts at 0, above the axis, so the first label
    // is not pushed down.
    double labelBottom_ = 0;
    double legendBottom_ = 0;
};

}  // namespace

// A new Map for each call, so no labels or owners carry over from an earlier picture. The text is
// returned whole, and RunArenaDump writes it to the file.
std::string DumpSvg(const DumpChain& chain, bool havePsp, uint16_t psp) {
    return Map(chain, havePsp, psp).Draw();
}
