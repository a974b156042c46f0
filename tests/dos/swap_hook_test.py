"""ARENA.COM swapped out under a resident program that hooks INT 21h, on
real DOS.

HOOK21.COM (dosrig/tools/hook21.asm), loaded before ARENA, takes N bytes
of its caller's stack on each INT 21h call that ARENA makes, writing 5Ah
into them: the old handler runs N bytes deeper than without the hook.
While the shell runs, the resident part makes its calls (the shrink, the
save, the exec, the grow, the reload, the delete, the way out) on its own
stack, and below that stack lie its failure texts, the handle, the XMS
entry point and the medium.  Each session is one run of DOS, one system,
one medium and one N, as swap_test.py's first run: SWAPKID.COM as the
shell, ARENA KID NONE under STKPEEK.COM, the XMS free size, the vectors,
the cursor shape and TEMP's directory recorded before and after, then
HOOK21 0, which makes the hook harmless and reports the calls it took
bytes on and the lowest SP it saw.

  PROMISED  the deepest hook that the resident part holds within its own
            stack: ARENA comes back exactly, and the whole swap, the hook's
            bytes and what DOS pushed below them included, left fill bytes
            at the bottom of the stack, so nothing below it was reached
  256       ARENA comes back exactly
  400       no hang (the rig's timeout does not fire); ARENA comes back
            exactly, or ends with 250 and one of its own reasons, the XMS
            block freed or the file deleted and the vectors back
"""

import unittest

import swap_test
from dosrig import rig

# The deepest hook that the 160-byte resident stack holds within itself
# on every system here (measured: the hook's bytes and DOS's below them).
PROMISED = 64
# Every call of the resident part holds a hook of this many bytes.
HOLDS = 256
# A hook this deep must not hang ARENA.
NO_HANG = 400
REASONS = (swap_test.NO_ROOM, swap_test.BAD_SUM,
           swap_test.CANNOT + b"the saved part cannot be read back\r\n")
TIMEOUT = {rig.DOSBOX: 60, rig.DOSBOXX: 60, rig.FREEDOS: 90}


def hook_report(data):
    """HOOK21's report: {"CALLS": count, "LOWEST": SP}."""
    fields = dict(line.split(b" ", 1) for line in data.split(b"\r\n") if line)
    return {name: int(fields[name.encode()], 16) for name in ("CALLS", "LOWEST")}


def hooked_run(system, settings, depth):
    """One run of ARENA KID NONE on SYSTEM (DOSBox SETTINGS) with HOOK21
    taking DEPTH bytes on each of ARENA's calls, in the files and lines of
    swap_test's run 1.  Gives the Run and ARENA's output."""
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
    lines.append("HOOK21 %d ARENA" % depth)
    lines += swap_test.SwapJudge.state(0)
    # From the prompt, under STDERR and STKPEEK as the run is.
    lines += ["%s\\STDERR.COM %s\\ERR0.TXT %s\\STKPEEK.COM 100 %s\\SWAPKID.COM" % (d, d, d, d),
              "REN KID.TXT DIRECT.TXT"]
    arena = "%s\\STDERR.COM %s\\ERR1.TXT %s\\STKPEEK.COM %X %s\\ARENA.COM KID NONE" % (
        d, d, d, swap_test.resident_end(), d)
    steps = []
    if system == rig.FREEDOS:
        lines.append("ECHO RUN1 >COM1")
        steps = [("RUN1", []), ("to continue... \\|/", ["ret"])]
        lines.append(arena + " >COM1")
        lines.append("ECHO DONE >COM1")
    else:
        lines.append(arena + " >%s\\OUT1.TXT" % d)
    lines += rig.exit_code_lines("RC1.TXT")
    lines += ["HOOK21 0 >HOOK.TXT", "REN KID.TXT KID1.TXT", "REN STACK.TXT STACK1.TXT"]
    lines += swap_test.SwapJudge.state(1)
    lines.append("SET COMSPEC=%s\\COMMAND.COM" % d)
    if system == rig.FREEDOS:
        dos = rig.run_freedos(lines, files, timeout=TIMEOUT[system], steps=steps)
        # FreeDOS's ECHO keeps the blank before the ">".
        output = dos.serial.split(b"RUN1 \r\n", 1)[1].split(b"DONE \r\n", 1)[0]
    else:
        dos = rig.run(system, lines, files, timeout=TIMEOUT[system], settings=settings)
        output = dos.files["OUT1.TXT"]
    return dos, output


class HookSession(swap_test.SwapJudge):
    system = None
    settings = ""
    file = True
    depth = None
    target = swap_test.TARGET

    @classmethod
    def setUpClass(cls):
        cls.dos, output = hooked_run(cls.system, cls.settings, cls.depth)
        cls.outputs = {1: output}
        cls.direct = swap_test.report(cls.dos.files["DIRECT.TXT"])

    def test_the_hook_took_its_bytes_on_the_resident_stack(self):
        hook = hook_report(self.dos.files["HOOK.TXT"])
        self.assertGreater(hook["CALLS"], 0)
        end = swap_test.resident_end()
        self.assertGreaterEqual(hook["LOWEST"], end - swap_test.resident_stack_bytes())
        self.assertLess(hook["LOWEST"], end)

    def test_arena_comes_back_or_ends_with_250(self):
        if rig.exit_code(self.dos.files, "RC1.TXT") == 0 or self.depth <= HOLDS:
            self.expect_back_whole(1, self.target)
        else:
            self.assertIn(self.dos.files["ERR1.TXT"], REASONS)
            self.expect_the_way_out(1, self.dos.files["ERR1.TXT"])

    def test_the_promised_hook_stays_within_the_stack(self):
        if self.depth > PROMISED:
            self.skipTest("deeper than promised")
        self.assertLess(self.stack_in_use(1), swap_test.resident_stack_bytes() - 8)


# System, DOSBox settings, the medium of the swap, the target.
SYSTEMS = {
    "DosBoxXms": (rig.DOSBOX, "", False, swap_test.TARGET),
    "DosBoxFile": (rig.DOSBOX, "[dos]\nxms=false\n", True, swap_test.TARGET),
    "FreeDos": (rig.FREEDOS, "", True, swap_test.TARGET),
    "DosBoxXXms": (rig.DOSBOXX, "", False, swap_test.DOSBOXX_TARGET),
    "DosBoxXFile": (rig.DOSBOXX, "[dos]\nxms=false\n", True, swap_test.DOSBOXX_TARGET),
}

for _name, (_system, _settings, _file, _target) in SYSTEMS.items():
    for _depth in sorted({PROMISED, HOLDS, NO_HANG}):
        _class = "%sHook%d" % (_name, _depth)
        globals()[_class] = type(_class, (HookSession, unittest.TestCase), {
            "system": _system, "settings": _settings, "file": _file, "target": _target,
            "depth": _depth})


if __name__ == "__main__":
    unittest.main()
