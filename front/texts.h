// The texts of the headings, the reports and the sign-off.  The shell's
// texts are in shell/shell_texts.h; the Enter prompt, the runtime's error
// line and the start-up messages stand beside the code that writes them.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Marks inside report texts, each standing for the next of the values
// handed to WriteReport (front/report_lines.h).
#define FIELD_HEX_WORD "\x01"  // HexWord
#define FIELD_HEX_BYTE "\x02"  // HexByte of the low byte
#define FIELD_NUMBER "\x03"    // decimal, no leading blanks
#define FIELD_NUMBER3 "\x04"   // decimal, right-aligned in 3 columns
#define FIELD_BYTES "\x05"     // a count of paragraphs, as bytes in decimal

enum ReportField : uint8_t {
    FieldHexWord = FIELD_HEX_WORD[0],
    FieldHexByte = FIELD_HEX_BYTE[0],
    FieldNumber = FIELD_NUMBER[0],
    FieldNumber3 = FIELD_NUMBER3[0],
    FieldBytes = FIELD_BYTES[0],
};
static_assert(FieldHexWord == 1 && FieldBytes == FieldHexWord + 4,
              "the marks are the bytes 1 to 5, below every character of a text");

// How many values a report text takes.
template <size_t N>
constexpr size_t FieldCount(const char (&text)[N]) {
    size_t count = 0;
    for (size_t i = 0; i < N; ++i)
        if (text[i] >= FieldHexWord && text[i] <= FieldBytes) ++count;
    return count;
}

inline constexpr char ChainTitle[] = "WALK MEMORY CONTROL BLOCK CHAIN";
inline constexpr char EnvironmentTitle[] = "ENVIRONMENT MANIPULATION AND THE DOS SHELL";
// The chain title's underline is the first 31 of these.
inline constexpr char Underline[] = "===========================================";
inline constexpr char PspLines[] =
    "Current PSP (PrefixSeg) is " FIELD_HEX_WORD "\r\n"
    "The parent PSP segment  is " FIELD_HEX_WORD "\r\n"
    "The environment segment is " FIELD_HEX_WORD "\r\n"
    "\r\n";

// One block of the chain report: the head up to the type, then "M", "Z"
// or "ERROR", the owner, its tag, the owner name and the rest.
inline constexpr char BlockHead[] =
    "MCB Block #" FIELD_NUMBER3 ": Address " FIELD_HEX_WORD ":" FIELD_HEX_WORD
    "   Absolute: " FIELD_HEX_WORD FIELD_HEX_WORD "\r\n"
    "   Block Type    : " FIELD_HEX_BYTE "   (";
inline constexpr char BlockTypeError[] = "ERROR";
inline constexpr char BlockOwner[] = ")\r\n   PSP of Owner  : " FIELD_HEX_WORD;
// Fifteen characters each: free (owner 0), DOS (owner 8), any other owner.
inline constexpr char OwnerTags[] =
    " (free) Owner: "
    " (DOS)  Owner: "
    "        Owner: ";
inline constexpr uint8_t OwnerTagBytes = 15;
static_assert(sizeof OwnerTags - 1 == 3 * OwnerTagBytes, "three tags of the same width");
inline constexpr char BlockTail[] =
    "\r\n"
    "   PSP PARENT_ID : " FIELD_HEX_WORD "\r\n"
    "   ENVSEG        : " FIELD_HEX_WORD "\r\n"
    "   Size of MCB   : " FIELD_HEX_WORD " paragraphs (" FIELD_BYTES " bytes).\r\n"
    "\r\n";
inline constexpr char LastMcbLabel[] = "The last MCB in the chain is at ";

// ARENA /C: one row per owner, its hooked vectors below it, then the
// totals of each region the chain covers.  Owner: four hex digits and
// the first seven characters of its OwnerTags entry, then two blanks.
inline constexpr char ProgramsTitle[] = "PROGRAMS IN MEMORY";
inline constexpr char ProgramsHead[] =
    "Owner        Name      Blocks   Below A000h    From A000h         Total\r\n";
inline constexpr char OthersOwner[] = "others       ";
inline constexpr char VectorsLabel[] = "             Vectors:";
inline constexpr char TotalsHead[] =
    "Memory        In the chain          Used          Free  Largest free\r\n";
inline constexpr char ConventionalLabel[] = "Conventional";
inline constexpr char UpperLabel[] = "Upper       ";
inline constexpr char DamagedStopLabel[] = "The totals stop at the damaged header at ";
inline constexpr char TopStopLabel[] = "The totals stop at 1 MiB, inside the block at ";

// ARENA /D: the device drivers, then the sub-blocks of DOS's system data.
inline constexpr char DosDataTitle[] = "DEVICE DRIVERS AND DOS SYSTEM DATA";
inline constexpr char DevicesHead[] =
    "Device drivers, from the NUL header in DOS's list of lists:\r\n"
    "  Address    Type       Name\r\n";
inline constexpr char DeviceAddress[] = "  " FIELD_HEX_WORD ":" FIELD_HEX_WORD "  ";
inline constexpr char CharacterDevice[] = "character  ";
inline constexpr char BlockDevice[] = "block      ";
inline constexpr char UnitsText[] = " unit";
inline constexpr char DevicesCut[] =
    "The chain goes on past " FIELD_NUMBER " drivers: no more are listed.\r\n";
inline constexpr char SubBlocksHead[] =
    "\r\nSub-blocks of DOS's system data block (SD) at " FIELD_HEX_WORD ":" FIELD_HEX_WORD ":\r\n"
    "  Type             Start         Bytes  Name\r\n";
// Fourteen characters each, in the order of SubBlockLetters
// (arena/dos_data.h).
inline constexpr char SubBlockKinds[] =
    "DEVICE=       "
    "DEVICE= more  "
    "IFS=          "
    "FILES=        "
    "FCBS=         "
    "BUFFERS= /X   "
    "BUFFERS=      "
    "LASTDRIVE=    "
    "STACKS=       "
    "INSTALL=      ";
inline constexpr char SubBlockStart[] = FIELD_HEX_WORD ":0000";
inline constexpr char NoSubBlocks[] =
    "\r\nNo system data block (owner 0008h, name SD) holds sub-blocks.\r\n";

// ARENA /X: the line for a switch that is none, which shows at most
// MaxSwitchShown characters of it.
inline constexpr char UnknownSwitchLabel[] = "Unknown switch ";
inline constexpr char UnknownSwitchTail[] = "; try ARENA /?\r\n";
inline constexpr uint8_t MaxSwitchShown = 48;
// The pause of /P, on the screen's last row.
inline constexpr char PausePrompt[] = "Press any key to continue, Ctrl-C to stop . . .";
inline constexpr char AddressLineTail[] = FIELD_HEX_WORD ":" FIELD_HEX_WORD ".\r\n";

inline constexpr char VersionText[] = " v1.00 Written Jan 17 1996";

inline constexpr char EnvironmentSizes[] =
    "The master (root) Memory Control Block is at " FIELD_HEX_WORD ":" FIELD_HEX_WORD ".\r\n"
    "The root environment is at " FIELD_HEX_WORD ":0000 and its maximum size is "
    FIELD_NUMBER " bytes.\r\n"
    "The master environment size is " FIELD_NUMBER " bytes.\r\n"
    "Current environment (" FIELD_HEX_WORD ") size is " FIELD_NUMBER " bytes.\r\n";
// Ten characters each, so that the name stands in column 11.
inline constexpr char MasterValueLabel[] = "Master  : ";
inline constexpr char CurrentValueLabel[] = "Current : ";
inline constexpr char AfterValueLabel[] = "After   : ";
inline constexpr char ValueOpen[] = "=\"";
inline constexpr char ValueClose[] = "\"\r\n";
// Line feed, carriage return and bell, then the message.
inline constexpr char NoRoomMessage[] = "\n\r\a*** Insufficient environment space!\r\n";
// The same for a name holding "=", which nothing can set (NAME=x y).
inline constexpr char NameEqualsMessage[] = "\n\r\a*** A variable name cannot hold \"=\"!\r\n";
inline constexpr char ShellResultLabel[] = "\r\nShell() returned DOS code ";

// ARENA /? writes this and nothing else; doc/ARENA.TXT shows it indented by
// four columns, so no line is over 75.
inline constexpr char UsageText[] =
    "ARENA: the DOS memory chain and the DOS environment\r\n"
    "\r\n"
    "ARENA [/P]              chain mode: reports each memory control block (MCB)\r\n"
    "ARENA /C [/P]           each program: its blocks, bytes and hooked vectors\r\n"
    "ARENA /D [/P]           DOS's device drivers and system data sub-blocks\r\n"
    "ARENA NAME [VALUE ...]  environment mode: shows NAME in the master and in\r\n"
    "                        ARENA's own environment, sets it to VALUE there\r\n"
    "                        (deletes it without VALUE), waits for Enter and\r\n"
    "                        runs a temporary DOS shell with the change\r\n"
    "ARENA /?, /H or -?      this text; /P pauses each screen on the console\r\n"
    "NAME is set in ARENA's own environment, never in the master environment.\r\n"
    "NAME cannot hold \"=\" nor begin with \"/\", which starts a switch.\r\n"
    "NAME=VALUE can have at most 125 characters (less in a full environment).\r\n"
    "\r\n"
    "Exit codes:\r\n"
    "    0  done\r\n"
    "    1  an unknown switch: ARENA names it and changes nothing\r\n"
    "    7  the shell's environment copy could not be released\r\n"
    "    8  not enough memory to start\r\n"
    "   10  the shell changed ARENA's environment block, and it is lost\r\n"
    "   86  the processor is older than a 386\r\n"
    "  101  standard output could not be written\r\n"
    "  250  ARENA could not come back after the temporary shell\r\n"
    "  255  Ctrl-Break at the Enter prompt, Ctrl-Break or Ctrl-C at a pause\r\n";
