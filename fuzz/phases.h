// The runs made on each fuzz input, and what they share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"

// The machine as the input lays it out, before any run.  One is kept for
// all inputs and filled in place.
struct StartState {
    std::vector<uint8_t> memory;
    uint16_t psp;
    // The machine's memory is the start state but for the vector table,
    // the BIOS data segment (0040:0000h to FFFFh, wherever the keyboard's
    // words send the keys) and the PSP: the next load restores only those.
    mutable bool machineNearlyStart = false;
};

void BuildStart(const Plan& plan, StartState& start);
// A fresh simulated machine holding the start state, with a sane BIOS
// keyboard buffer and the plan's output faults.
void LoadStart(const Plan& plan, const StartState& start);

// Runs the whole program; gives its exit code.  A hang is a failure.
uint8_t RunWholeProgram();

// Memory as the program sees it: the vector table once the runtime has
// hooked its vectors (when the process context is read) and once the
// console has hooked its own too (from then on), and the name and value
// the program parses from the arguments in memory as it then stands.
// The hooks write only the vector table; it is put back as it was.
struct ProgramView {
    std::vector<uint8_t> runtimeHooked;
    std::vector<uint8_t> hooked;
    std::string name;
    std::string value;
};
void SeeAsTheProgram(ProgramView& view);

// Ends the run with a crash report that libFuzzer keeps.
[[noreturn]] void Fail(const std::string& what);
std::string Hex(uint32_t value);
// Control and non-ASCII bytes as \xHH.
std::string Escape(const std::string& bytes);

// The machine's memory into `to`; a vector's own copy goes through the
// sanitizer's slow memmove.
void CopyMemory(std::vector<uint8_t>& to);

// The vector table, 0000:0000 to 0000:03FFh.
std::vector<uint8_t> VectorTable();

// The start state with an empty command tail, for the runs without arguments.
void LoadWithoutArguments(const Plan& plan, const StartState& start);
void RunChainPhase(const Plan& plan, const StartState& start);
// ARENA /C on the same memory (programs_phase.cpp).
void RunProgramsPhase(const Plan& plan, const StartState& start);
void RunEditPhase(const Plan& plan, const StartState& start);
// The last run: it takes the start state for its own.
void RunDemoPhase(const Plan& plan, StartState& start);
