// The three runs made on each fuzz input, and what they share.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"

// The machine as the input lays it out, before any run.
struct StartState {
    std::vector<uint8_t> memory;
    uint16_t psp;
};

StartState BuildStart(const Plan& plan);
// A fresh simulated machine holding the start state, with a sane BIOS
// keyboard buffer and the plan's output faults.
void LoadStart(const Plan& plan, const StartState& start);

// Runs the whole program; gives its exit code.  A hang is a failure.
uint8_t RunProgram();

// The name and value the program will parse: the arguments in memory as it
// stands once the runtime and the console have hooked their vectors.
// Memory is left as it was.
void ArgumentsAsParsed(std::string& name, std::string& value);

// Ends the run with a crash report that libFuzzer keeps.
[[noreturn]] void Fail(const std::string& what);
std::string Hex(uint32_t value);
// Control and non-ASCII bytes as \xHH.
std::string Escape(const std::string& bytes);

// The vector table, 0000:0000 to 0000:03FFh.
std::vector<uint8_t> VectorTable();

void RunChainPhase(const Plan& plan, const StartState& start);
void RunEditPhase(const Plan& plan, const StartState& start);
void RunDemoPhase(const Plan& plan, const StartState& start);
