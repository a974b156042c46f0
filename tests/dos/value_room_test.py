"""How long a VALUE can be, as the manual tells it, on DOSBox, on FreeDOS
in QEMU and on DOSBox-X: NAME=VALUE fits when it is no longer than the size of
ARENA's environment block (the chain report's block at ENVSEG - 1) less
the used size of the environment report, less 2 (the entry's zero and the
block's closing zero).  A first boot measures both; a second boot, alike
up to ARENA's command line, sets a NAME=VALUE of exactly that length and
then one a character longer.  NAME=VALUE is also never longer than 125
characters, which the 126-byte command tail of "ARENA.COM N VALUE" can
just carry: where the block has more room (DOSBox-X), the longest value
that can be typed is set."""

import re
import unittest

from dosrig import rig

NO_ROOM = b"*** Insufficient environment space!"
# "N=" and 123 characters: " N " and the value fill the 126-byte tail.
LONGEST_VALUE = 123


def environment_room(chain, report):
    """The room for NAME=VALUE: block size - used size - 2, from the chain
    report and an environment report of the same environment."""
    segment = re.search(rb"\r\nThe environment segment is ([0-9A-F]{4})\r\n", chain).group(1)
    absolute = b"%08X" % ((int(segment, 16) - 1) * 16)
    block = re.search(rb"Absolute: " + absolute + rb"\r\n(?:.*\r\n){4}"
                      rb"   Size of MCB   : [0-9A-F]{4} paragraphs \((\d+) bytes\)\.\r\n", chain)
    used = re.search(rb"\r\nCurrent environment \(" + segment + rb"\) size is (\d+) bytes\.\r\n",
                     report)
    if not block or not used:
        raise AssertionError("no environment block %s in\n%r\n%r" % (segment, chain, report))
    return int(block.group(1)) - int(used.group(1)) - 2


class RoomCase:
    system = None
    shell = None

    @classmethod
    def boot(cls, runs):
        """RUNS: (file, arguments) pairs; each run's output in its file."""
        files = {"ARENA.COM": rig.arena_com(), "ENVSAVE.COM": rig.helper("envsave")}
        lines = ["SET COMSPEC=" + cls.shell]
        steps = []
        if cls.system != rig.FREEDOS:
            files["KEYFEED.COM"] = rig.helper("keyfeed")
            lines.append("KEYFEED +9 ENTER *60")
        for n, (name, arguments) in enumerate(runs):
            lines += ["ARENA.COM %s >%s" % (arguments, name)] + rig.exit_code_lines("RC%d.TXT" % n)
            if cls.system == rig.FREEDOS:
                lines.append("ECHO DONE%d >COM1" % n)
                if arguments:
                    steps.append(("", rig.KeysUntil("DONE%d" % n, 0.5, "ret")))
        if cls.system == rig.FREEDOS:
            session = rig.run_freedos(lines, files, timeout=150, steps=steps)
        else:
            session = rig.run(cls.system, lines, files, timeout=90)
        for n in range(len(runs)):
            if rig.exit_code(session.files, "RC%d.TXT" % n) != 0:
                raise AssertionError("run %d: %r" % (n, runs[n]))
        return {name: session.file(name) for name, _ in runs}

    @classmethod
    def setUpClass(cls):
        measured = cls.boot([("CHAIN.TXT", ""), ("MEASURE.TXT", "N x")])
        cls.room = environment_room(measured["CHAIN.TXT"], measured["MEASURE.TXT"])
        # "N=" and the value.
        cls.fits = "x" * min(cls.room - 2, LONGEST_VALUE)
        runs = [("FIT.TXT", "N " + cls.fits)]
        if cls.room - 2 <= LONGEST_VALUE:
            cls.over = cls.fits + "y"
            runs.append(("OVER.TXT", "N " + cls.over))
        cls.outputs = cls.boot(runs)

    def test_a_value_that_fills_the_room_is_set(self):
        out = self.outputs["FIT.TXT"]
        self.assertGreater(self.room, 10)
        self.assertIn(b'\r\nAfter   : N="%s"\r\n' % self.fits.encode(), out)
        self.assertNotIn(NO_ROOM, out)

    def test_one_character_more_does_not_fit_and_changes_nothing(self):
        if "OVER.TXT" not in self.outputs:
            self.skipTest("the block holds more than a command line can carry (%d bytes of room)"
                          % self.room)
        out = self.outputs["OVER.TXT"]
        self.assertIn(b"\r\n\n\r\x07" + NO_ROOM + b"\r\n", out)
        self.assertIn(b'\r\nAfter   : N=""\r\n', out)


class DosBoxRoom(RoomCase, unittest.TestCase):
    system = rig.DOSBOX
    shell = "C:\\ENVSAVE.COM"


class DosBoxXRoom(RoomCase, unittest.TestCase):
    system = rig.DOSBOXX
    shell = "C:\\ENVSAVE.COM"


class FreeDosRoom(RoomCase, unittest.TestCase):
    system = rig.FREEDOS
    shell = "A:\\ENVSAVE.COM"


if __name__ == "__main__":
    unittest.main()
