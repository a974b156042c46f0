// The shell launcher's texts, code page 437.
#pragma once

// Line feed, carriage return and bell, then the message.
inline constexpr char NoPromptRoomMessage[] =
    "\n\r\a*** Insufficient environment space for custom prompt!";
inline constexpr char FreeFailedMessage[] = "\a*** Memory deallocation problem. Aborting....";

// Heads of the banner box's lines; the box fills each line to its width.
inline constexpr char BannerTop[] = "\xC9\xCD\xCD\xB5 DOS Shell \xC6";
inline constexpr char BannerSide[] = "\xBA";
inline constexpr char BannerLine3[] = "\xBA    You are in a temporary DOS Shell.  Do not load any resident";
inline constexpr char BannerLine4[] = "\xBA   programs (such as PRINT or DOSKEY) while you are in this shell.";
inline constexpr char BannerLine6[] =
    "\xBA       When done, type EXIT\x11\xD9 to return to your application.";
inline constexpr char BannerBottom[] = "\xC8";
