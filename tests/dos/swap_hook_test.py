"""ARENA.COM swapped out under a resident program that hooks INT 21h, on
real DOS.

HOOK21.COM (dosrig/tools/hook21.asm), loaded before ARENA, takes N bytes
of its caller's stack on each INT 21h call that ARENA makes, writing 5Ah
into them: the old handler runs N bytes deeper than without the hook.
While the shell runs, the resident part makes its calls (the shrink, the
save, the exec, the grow, the reload, the delete, the way out) on its own
stack, and below that stack lie its failure texts, then the data the way
back needs (the handle, the XMS entry point, the medium).  Each session is one run of DOS, one system,
one medium and one N, with two of swap_test.py's runs (SWAPKID.COM as the
shell, ARENA under STKPEEK.COM, the XMS free size, the vectors, the cursor
shape and TEMP's directory recorded before and after each): KID NONE, the
shell ends; KID TSR, the shell stays resident above the resident part.
HOOK21 is set to N before each run and to 0 after it, which reports the
calls it took bytes on and the lowest SP it saw.

  256       the deepest hook that the resident part holds within its own
            stack: both runs, the hook's bytes and what DOS pushed below
            them included, left fill bytes at the bottom of the stack, so
            nothing below it was reached; ARENA comes back exactly from
            the shell, and ends with 250 and "the shell left a resident
            program above it" after the resident one
  400       no hang (the rig's timeout does not fire); ARENA comes back
            exactly, or ends with 250 and one of its own reasons, the XMS
            block freed or the file deleted and the vectors back
"""

import unittest

import swap_test
from dosrig import rig

# The deepest hook that the resident stack holds within itself, as
# README states it.  The swap uses at most 42 bytes of the stack without
# a hook (FreeDOS's way out), and a hook of N bytes adds exactly N: 256 in
# StackBytes = 400 leaves 102 bytes for hardware interrupts.
PROMISED = 256
# Every call of the resident part holds a hook of this many bytes.
HOLDS = 256
# A hook this deep must not hang ARENA.
NO_HANG = 400
REASONS = (swap_test.NO_ROOM, swap_test.BAD_SUM, swap_test.NO_READ)
TIMEOUT = {rig.DOSBOX: 60, rig.DOSBOXX: 60, rig.FREEDOS: 90}


def hook_report(data):
    """HOOK21's report: {"CALLS": count, "LOWEST": SP}."""
    fields = dict(line.split(b" ", 1) for line in data.split(b"\r\n") if line)
    return {name: int(fields[name.encode()], 16) for name in ("CALLS", "LOWEST")}


# The runs of a session, as swap_test numbers them: the shell ends
# (KID NONE), then the shell stays resident above ARENA (KID TSR: last, it
# leaves memory taken).
RUNS = {1: "NONE", 4: "TSR"}


def hooked_run(system, settings, depth):
    """A session on SYSTEM (DOSBox SETTINGS) with HOOK21 taking DEPTH bytes
    on each of ARENA's calls: the runs of RUNS, in the files and lines of
    swap_test's sessions, each under STDERR.COM.  Gives the Run and
    ARENA's output by run."""
    d = "A:" if system == rig.FREEDOS else "C:"
    files = {name.upper() + ".COM": rig.helper(name)
             for name in ("swapkid", "stderr", "stkpeek", "xmsfree", "vector", "cursor",
                          "hook21")}
    files["ARENA.COM"] = rig.arena_com()
    lines = ["SET PROMPT=$P$G", "MD SWAPDIR", "SET TEMP=%s\\SWAPDIR" % d,
             "SET COMSPEC=%s\\SWAPKID.COM" % d]
    if system != rig.FREEDOS:
        files["KEYFEED.COM"] = rig.helper("keyfeed")
        lines.append("KEYFEED +9 ENTER *60")
    lines.append("HOOK21 0 ARENA")
    lines += swap_test.SwapJudge.state(0)
    # From the prompt, under STDERR and STKPEEK as each run is.
    lines += ["%s\\STDERR.COM %s\\ERR0.TXT %s\\STKPEEK.COM 100 %s\\SWAPKID.COM" % (d, d, d, d),
              "REN KID.TXT DIRECT.TXT"]
    steps = []
    for n, kid in RUNS.items():
        arena = "%s\\STDERR.COM %s\\ERR%d.TXT %s\\STKPEEK.COM %X %s\\ARENA.COM KID %s" % (
            d, d, n, d, swap_test.resident_end(), d, kid)
        lines.append("HOOK21 %d ARENA" % depth)
        if system == rig.FREEDOS:
            lines += ["ECHO RUN%d >COM1" % n, arena + " >COM1", "ECHO DONE >COM1"]
            steps += [("RUN%d" % n, []), ("to continue... \\|/", ["ret"])]
        else:
            lines.append(arena + " >%s\\OUT%d.TXT" % (d, n))
        lines += rig.exit_code_lines("RC%d.TXT" % n)
        lines += ["HOOK21 0 >HOOK%d.TXT" % n, "REN KID.TXT KID%d.TXT" % n,
                  "REN STACK.TXT STACK%d.TXT" % n]
        lines += swap_test.SwapJudge.state(n)
    lines.append("SET COMSPEC=%s\\COMMAND.COM" % d)
    if system == rig.FREEDOS:
        dos = rig.run_freedos(lines, files, timeout=TIMEOUT[system], steps=steps)
        # FreeDOS's ECHO keeps the blank before the ">".
        outputs = {n: dos.serial.split(b"RUN%d \r\n" % n, 1)[1].split(b"DONE \r\n", 1)[0]
                   for n in RUNS}
    else:
        dos = rig.run(system, lines, files, timeout=TIMEOUT[system], settings=settings)
        outputs = {n: dos.files["OUT%d.TXT" % n] for n in RUNS}
    return dos, outputs


class HookSession(swap_test.SwapJudge):
    system = None
    settings = ""
    file = True
    depth = None
    environment = swap_test.ENVIRONMENT

    @classmethod
    def setUpClass(cls):
        cls.dos, cls.outputs = hooked_run(cls.system, cls.settings, cls.depth)
        cls.direct = swap_test.report(cls.dos.files["DIRECT.TXT"])

    def expect_hooked(self, n):
        """The hook took its bytes on calls that run N made on the
        resident stack."""
        hook = hook_report(self.dos.files["HOOK%d.TXT" % n])
        self.assertGreater(hook["CALLS"], 0)
        end = swap_test.resident_end()
        self.assertGreaterEqual(hook["LOWEST"], end - swap_test.resident_stack_bytes())
        self.assertLess(hook["LOWEST"], end)

    def expect_a_way_out(self, n):
        """Run N ended with 250 and one of the resident part's own
        reasons, everything given back."""
        self.assertIn(self.dos.files["ERR%d.TXT" % n], REASONS)
        self.expect_the_way_out(n, self.dos.files["ERR%d.TXT" % n])

    def test_the_shell_ends_and_arena_comes_back_or_ends_with_250(self):
        self.expect_hooked(1)
        if rig.exit_code(self.dos.files, "RC1.TXT") == 0 or self.depth <= HOLDS:
            self.expect_back_whole(1, self.environment)
        else:
            self.expect_a_way_out(1)

    def test_a_resident_shell_above_it_ends_arena_with_250(self):
        self.expect_hooked(4)
        if self.depth <= HOLDS:
            self.expect_the_way_out(4, swap_test.NO_ROOM)
        else:
            self.expect_a_way_out(4)

    def test_the_promised_hook_stays_within_the_stack(self):
        if self.depth > PROMISED:
            self.skipTest("deeper than promised")
        for n in RUNS:
            self.assertLess(self.stack_in_use(n), swap_test.resident_stack_bytes() - 8)


# System, DOSBox settings, the medium of the swap, what ARENA's environment
# may take of the shell's memory.
SYSTEMS = {
    "DosBoxXms": (rig.DOSBOX, "", False, swap_test.ENVIRONMENT),
    "DosBoxFile": (rig.DOSBOX, "[dos]\nxms=false\n", True, swap_test.ENVIRONMENT),
    "FreeDos": (rig.FREEDOS, "", True, swap_test.ENVIRONMENT),
    "DosBoxXXms": (rig.DOSBOXX, "", False, swap_test.DOSBOXX_ENVIRONMENT),
    "DosBoxXFile": (rig.DOSBOXX, "[dos]\nxms=false\n", True, swap_test.DOSBOXX_ENVIRONMENT),
}

for _name, (_system, _settings, _file, _environment) in SYSTEMS.items():
    for _depth in sorted({PROMISED, HOLDS, NO_HANG}):
        _class = "%sHook%d" % (_name, _depth)
        globals()[_class] = type(_class, (HookSession, unittest.TestCase), {
            "system": _system, "settings": _settings, "file": _file, "environment": _environment,
            "depth": _depth})


if __name__ == "__main__":
    unittest.main()
