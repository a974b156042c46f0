// Direct edits of any block the input names, each held against the model:
// the whole memory afterwards must be what the model says (a refused edit
// changes nothing): writes stay inside the block's capacity, the block's
// segment holds what the model holds, and reads
// stay in the block and its MCB (on a refused damaged block, within the
// 32 KiB scan bound).  Segment 0 is no block at all.
#include <algorithm>

#include "environment/environment.h"
#include "environment/process_context.h"
#include "fuzz/env_model.h"
#include "fuzz/phases.h"
#include "platform/sim/machine.h"

namespace {

EnvString Short(const std::string& text) {
    EnvString s;
    s.Assign(text.data(), static_cast<uint16_t>(text.size()));
    return s;
}

// Segment 0 (a PSP word 2Ch of 0) is no block: nothing is read or
// written, a set with a value finds no room, a deletion has nothing to do.
void CheckNoEnvironment(const Edit& edit) {
    sim::Machine& m = sim::M();
    m.readWatch = sim::AccessWatch{};
    m.readWatch.on = true;
    m.writeWatch = sim::AccessWatch{};
    m.writeWatch.on = true;
    bool result = true;
    if (edit.set) result = SetEnvVar(Short(edit.name), Short(edit.value), NoEnvironment);
    else DeleteEnvVar(Short(edit.name), NoEnvironment);
    const bool found = !GetEnvVar(Short(edit.name), NoEnvironment).Empty();
    m.readWatch.on = false;
    m.writeWatch.on = false;
    const std::string what = std::string(edit.set ? "SetEnvVar" : "DeleteEnvVar") + " on segment 0";
    if (m.readWatch.violations) Fail(what + " read memory at " + Hex(m.readWatch.addresses[0]));
    if (m.writeWatch.violations) Fail(what + " wrote memory at " + Hex(m.writeWatch.addresses[0]));
    if (result != (!edit.set || edit.value.empty()))
        Fail(what + " returned " + (result ? "true" : "false"));
    if (found) Fail("GetEnvVar found a variable in segment 0");
}

void Check(const Edit& edit, uint16_t segment) {
    if (segment == NoEnvironment) return CheckNoEnvironment(edit);
    sim::Machine& m = sim::M();
    EnvImage model = ReadEnvImage(segment);
    uint32_t final = 0;
    const bool editable = Editable(model);
    const bool hasFinal = FinalZero(model, final);
    const uint32_t base = sim::Linear(segment, 0);
    const uint32_t readable = editable ? std::max<uint32_t>(model.capacity, final + 1) : 32769;
    const uint32_t mcb = (base - 16) & (sim::MemorySize - 1);

    bool expected = true;
    if (edit.set) expected = ModelSet(model, edit.name, edit.value);
    else ModelDelete(model, edit.name);

    m.readWatch = sim::AccessWatch{};
    m.readWatch.on = true;
    m.readWatch.windows = {sim::Window{mcb, 16 + readable}};
    m.writeWatch = sim::AccessWatch{};
    m.writeWatch.on = true;
    if (editable) m.writeWatch.windows = {sim::Window{base, model.capacity}};
    bool result = true;
    if (edit.set) result = SetEnvVar(Short(edit.name), Short(edit.value), segment);
    else DeleteEnvVar(Short(edit.name), segment);
    m.readWatch.on = false;
    m.writeWatch.on = false;

    const std::string what =
        std::string(edit.set ? "SetEnvVar" : "DeleteEnvVar") + " on " + Hex(segment) +
        " (capacity " + std::to_string(model.capacity) +
        (hasFinal ? ", final zero at " + std::to_string(final) : ", no final zero") + ")";
    if (m.readWatch.violations)
        Fail(what + " read outside the block at " + Hex(m.readWatch.addresses[0]));
    if (m.writeWatch.violations)
        Fail(what + " wrote outside the block at " + Hex(m.writeWatch.addresses[0]));
    if (result != expected) Fail(what + " returned " + (result ? "true" : "false"));
    // Every write lands in the block's window or is a violation above, so
    // the block's 64 KiB segment is all that can differ from the model.
    if (ReadEnvImage(segment).bytes != model.bytes)
        Fail(what + " left the block other than the model");
    if (!editable) return;
    EnvImage after = ReadEnvImage(segment);
    uint32_t end;
    if (!FinalZero(after, end) ||
        (result && edit.set && !edit.value.empty() && end >= after.capacity))
        Fail(what + " left no final zero inside the block");
    if (!(GetEnvVar(Short(edit.name), segment) == Short(ModelGet(after, edit.name))))
        Fail(what + ": GetEnvVar afterwards differs from the block's first entry of the name");
}

}  // namespace

void RunEditPhase(const Plan& plan, const StartState& start) {
    if (plan.edits.empty()) return;
    LoadStart(plan, start);
    InitProcessContext();
    for (const Edit& edit : plan.edits) {
        uint16_t segment = edit.segment == 0   ? Context.CurrentEnvSeg
                           : edit.segment == 1 ? Context.MasterEnvSeg
                                               : edit.segment;
        Check(edit, segment);
    }
}
