"""The temporary shell on real DOS: ARENA.COM AT X run with COMSPEC naming
ENVSAVE.COM, a stand-in interpreter that saves the environment it was
given, and then with COMSPEC naming a file that does not exist."""

import unittest

import env_judge
from dosrig import rig


def without(strings, name):
    return [s for s in strings if not s.startswith(name + b"=")]


class ShellCase:
    system = None
    drive = None
    dos = None  # what the run left

    @classmethod
    def setUpClass(cls):
        files = {"ARENA.COM": rig.arena_com(), "ENVSAVE.COM": rig.helper("envsave"),
                 "MAXFREE.COM": rig.helper("maxfree")}
        lines = ["SET PROMPT=$P$G"]
        for n, interpreter in ((1, "ENVSAVE.COM"), (2, "NOSUCH.COM")):
            lines.append("SET COMSPEC=%s\\%s" % (cls.drive, interpreter))
            if n == 1:
                lines.append("ENVSAVE OWN.BIN")
            if cls.system != rig.FREEDOS:
                # Resident, and so before the first count of free memory: an
                # Enter every half second for 30 s.  The wait discards those
                # typed before it begins and takes the first that comes after.
                lines.append("KEYFEED +9 ENTER *60")
            else:
                lines.append("ECHO RUN%d >COM1" % n)
            lines += ["MAXFREE >FREE%dA.TXT" % n, "ARENA AT X " + cls.output(n)]
            lines += rig.exit_code_lines("RC%d.TXT" % n)
            lines.append("MAXFREE >FREE%dB.TXT" % n)
        lines.append("SET COMSPEC=%s\\COMMAND.COM" % cls.drive)
        if cls.system != rig.FREEDOS:
            files["KEYFEED.COM"] = rig.helper("keyfeed")
            cls.dos = rig.run(cls.system, lines, files, timeout=90)
            cls.outputs = [cls.dos.files["OUT1.TXT"], cls.dos.files["OUT2.TXT"]]
        else:
            turning = env_judge.TURNING
            cls.dos = rig.run_freedos(lines, files, timeout=90,
                                      steps=[("RUN1", []), (turning, ["ret"]),
                                             ("RUN2", []), (turning, ["ret"])])
            cls.outputs = cls.dos.serial.split(b"RUN2")

    @classmethod
    def output(cls, n):
        # FreeDOS: on COM1, where the rig watches for the Enter prompt.
        return ">OUT%d.TXT" % n if cls.system != rig.FREEDOS else ">COM1"

    def test_the_child_gets_the_own_environment_with_the_variable_and_the_prompt_last(self):
        own = env_judge.list_strings(self.dos.files["OWN.BIN"])
        prompt = [s for s in own if s.startswith(b"PROMPT=")]
        self.assertEqual(prompt, [b"PROMPT=$P$G"])
        expected = without(without(own, b"AT") + [b"AT=X"], b"PROMPT")
        expected.append(b"PROMPT=[ARENA] $P$G")
        self.assertEqual(self.dos.files["ENV.BIN"], env_judge.block_bytes(expected))

    def test_the_banner_comes_before_the_shell_and_code_0_after_it(self):
        self.assertIn(b"\r\n" + env_judge.BANNER + b"\r\nShell() returned DOS code 0\r\n",
                      self.outputs[0])
        self.assertEqual(rig.exit_code(self.dos.files, "RC1.TXT"), 0)

    def test_a_missing_interpreter_gives_code_2(self):
        self.assertIn(b"\r\n" + env_judge.BANNER + b"\r\nShell() returned DOS code 2\r\n",
                      self.outputs[1])
        self.assertEqual(rig.exit_code(self.dos.files, "RC2.TXT"), 0)

    def test_no_memory_is_left_taken(self):
        for n in (1, 2):
            before = self.dos.files["FREE%dA.TXT" % n]
            self.assertRegex(before, rb"^[0-9A-F]{4}\r\n$")
            self.assertEqual(self.dos.files["FREE%dB.TXT" % n], before)


class DosBoxShell(ShellCase, unittest.TestCase):
    system = rig.DOSBOX
    drive = "C:"


class DosBoxXShell(ShellCase, unittest.TestCase):
    system = rig.DOSBOXX
    drive = "C:"


class FreeDosShell(ShellCase, unittest.TestCase):
    system = rig.FREEDOS
    drive = "A:"


if __name__ == "__main__":
    unittest.main()
