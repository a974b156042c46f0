// The shell launcher's texts, code page 437.
#pragma once

// Line feed, carriage return and bell, then the message.
inline constexpr char NoPromptRoomMessage[] =
    "\n\r\a*** Insufficient environment space for custom prompt!";
inline constexpr char FreeFailedMessage[] = "\a*** Memory deallocation problem. Aborting....";
// The child changed the program's own environment block
// (shell/swap_exec.h): the first ahead of the new block's segment.
inline constexpr char EnvironmentMovedMessage[] =
    "*** The shell changed ARENA's environment block: it had to move to ";
inline constexpr char EnvironmentLostMessage[] =
    "\a*** The shell changed ARENA's environment block: it is lost.";

// The heads of the banner box's eight lines, each ended by a zero byte.
// The box fills each line to its width and closes it with the corner or
// bar that goes with the head's first character.
inline constexpr char BannerHeads[] =
    "\xC9\xCD\xCD\xB5 DOS Shell \xC6\0"
    "\xBA\0"
    "\xBA    You are in a temporary DOS Shell.  Do not load any resident\0"
    "\xBA   programs (such as PRINT or DOSKEY) while you are in this shell.\0"
    "\xBA\0"
    "\xBA       When done, type EXIT\x11\xD9 to return to your application.\0"
    "\xBA\0"
    "\xC8";
