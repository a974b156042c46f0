// The box that tells the user they are in a temporary shell.
#pragma once

// Eight lines of 70 characters, each ended by CR LF.
void WriteShellBanner();
