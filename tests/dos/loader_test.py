"""ARENA.COM started by a program of another kind, on real DOS: LOADER.COM
(dosrig/tools/loader.asm) loads it with INT 21h AX=4B01h, sets the word 2Ch
of its PSP and starts it itself.

  ZERO  LOADER 0 ARENA NAME x: no environment at all.  The report shows
        segment 0000 and size 0, NAME finds no room, the shell's
        environment holds only the PROMPT entry ARENA makes, the sign-off
        names ARENA, and the word is 0 again when ARENA ends.
  COPY  LOADER COPY ARENA NOPE: a block the loader owns, a copy of its own
        environment.
  OWN   LOADER OWN ARENA NOPE: the loader's own environment block.

ARENA never frees, moves or writes a block it does not own: after COPY and
OWN the block still belongs to the loader, at its segment, with every byte
as before, and ARENA's PSP names it again.  NOPE is in no environment, so
nothing is set.  Each session saves ARENA's rest to XMS or to a file in
TEMP, where the environment step of the swap-out runs; ENVSAVE.COM stands
in for the shell.
"""

import unittest

import env_judge
from dosrig import rig

RUNS = (("ZERO", "0", "NAME x"), ("COPY", "COPY", "NOPE"), ("OWN", "OWN", "NOPE"))
SIGN_OFF = b"ARENA v1.00 Written Jan 17 1996\r\n"


def report(data):
    """LOADER.TXT as {NAME: value}, the values hex."""
    return {name.decode(): int(value, 16)
            for name, value in (line.split(b" ") for line in data.split(b"\r\n") if line)
            if name != b"SAME"} | {"SAME": data.split(b"SAME ")[1][:1] == b"Y"}


class LoaderSession:
    system = None
    drive = None
    settings = ""

    @classmethod
    def setUpClass(cls):
        d = cls.drive
        files = {"ARENA.COM": rig.arena_com(), "LOADER.COM": rig.helper("loader"),
                 "ENVSAVE.COM": rig.helper("envsave")}
        lines = ["SET PROMPT=$P$G", "MD SWAPDIR", "SET TEMP=%s\\SWAPDIR" % d,
                 "SET COMSPEC=%s\\ENVSAVE.COM" % d]
        steps = []
        if cls.system != rig.FREEDOS:
            files["KEYFEED.COM"] = rig.helper("keyfeed")
            lines.append("KEYFEED +9 ENTER *60")
        for key, mode, arguments in RUNS:
            command = "%s\\LOADER.COM %s %s\\ARENA.COM %s" % (d, mode, d, arguments)
            if cls.system != rig.FREEDOS:
                lines.append(command + " >%s.TXT" % key)
            else:
                lines.append("ECHO %s >COM1" % key)
                steps += [(key, []), (env_judge.TURNING, ["ret"])]
                lines.append(command + " >COM1")
            lines += rig.exit_code_lines("%s.RC" % key)
            lines += ["REN LOADER.TXT %s.LDR" % key, "REN ENV.BIN %s.ENV" % key]
        if cls.system != rig.FREEDOS:
            cls.dos = rig.run(cls.system, lines, files, timeout=120, settings=cls.settings)
            cls.outputs = {key: cls.dos.files["%s.TXT" % key] for key, _, _ in RUNS}
        else:
            lines.append("ECHO END >COM1")
            cls.dos = rig.run_freedos(lines, files, timeout=150, steps=steps)
            serial = cls.dos.serial
            cls.outputs = {}
            for n, (key, _, _) in enumerate(RUNS):
                after = RUNS[n + 1][0] if n + 1 < len(RUNS) else "END"
                cls.outputs[key] = serial.split(b"%s \r\n" % key.encode(), 1)[1].split(
                    after.encode(), 1)[0]

    def loader(self, key):
        return report(self.dos.files["%s.LDR" % key])

    def test_every_run_shows_the_shell_ends_with_0_and_leaves_no_swap_file(self):
        for key, _, _ in RUNS:
            with self.subTest(key):
                self.assertEqual(rig.exit_code(self.dos.files, "%s.RC" % key), 0)
                self.assertEqual(self.loader(key)["CODE"], 0)
                self.assertIn(b"\r\n" + env_judge.BANNER, self.outputs[key])
        self.assertEqual([n for n in self.dos.files if n.startswith("SWAPDIR/")], [])

    def test_without_an_environment_nothing_is_read_or_set_and_the_shell_gets_only_the_prompt(self):
        out = self.outputs["ZERO"]
        lines = out.split(b"\r\n")
        self.assertIn(b"The environment segment is 0000", lines)
        self.assertIn(b"Current environment (0000) size is 0 bytes.", lines)
        self.assertIn(b"Current : NAME=\"\"\r\n" + env_judge.NO_ROOM + b"\r\nAfter   : NAME=\"\"\r\n", out)
        self.assertEqual(self.dos.files["ZERO.ENV"], b"PROMPT=[ARENA] \0\0")
        self.assertTrue(out.endswith(b"\r\nShell() returned DOS code 0\r\n" + SIGN_OFF), out[-200:])
        self.assertEqual(self.loader("ZERO")["ENV"], 0)

    def test_a_block_the_loader_owns_is_never_freed_moved_or_written(self):
        for key in ("COPY", "OWN"):
            with self.subTest(key):
                loader = self.loader(key)
                self.assertIn(loader["TYPE"], (0x4D, 0x5A))
                self.assertEqual(loader["OWNER"], loader["LOADER"])
                self.assertTrue(loader["SAME"])
                # ARENA's PSP names the block again, and its report named it.
                self.assertEqual(loader["ENV"], loader["BLOCK"])
                self.assertIn(b"\r\nThe environment segment is %04X\r\n" % loader["BLOCK"],
                              self.outputs[key])
                # The shell got the block's strings, PROMPT led by the
                # loader's name from the block's trailer.
                self.assertIn(b"\0PROMPT=[LOADER] $P$G\0\0", self.dos.files["%s.ENV" % key])


class DosBoxXms(LoaderSession, unittest.TestCase):
    system = rig.DOSBOX
    drive = "C:"


class DosBoxFile(LoaderSession, unittest.TestCase):
    system = rig.DOSBOX
    drive = "C:"
    settings = "[dos]\nxms=false\n"


class DosBoxXXms(DosBoxXms):
    system = rig.DOSBOXX


class DosBoxXFile(DosBoxFile):
    system = rig.DOSBOXX


class FreeDos(LoaderSession, unittest.TestCase):
    system = rig.FREEDOS
    drive = "A:"


if __name__ == "__main__":
    unittest.main()
