"""Fault runs of ARENA.COM on FreeDOS in QEMU and on DOSBox-X, all in one
boot per system:

1. the chain report redirected to B:, a small floppy that mtools filled up
   to its last cluster: the runtime's error report and exit code 101;
2. no COMSPEC in the master environment: "Shell() returned DOS code -1";
3. COMSPEC naming a file that does not exist: code 2.

Around each run VSTATE saves the vectors 09h, 1Bh, 1Ch, 23h and 24h, the
BIOS cursor type word and the largest free block; after the run they must
be what they were before it.  On FreeDOS standard error goes to COM1
through CTTY, where the runtime's report can be read, and Enter comes
through QEMU's keyboard; on DOSBox-X, STDERR.COM sends it to a file, B:
is a floppy image that IMGMOUNT mounts, and KEYFEED types Enter.
"""

import os
import re
import subprocess
import tempfile
import unittest

import env_judge
from dosrig import rig

# One cluster left on B:, two of the runtime's 512-byte writes.
ROOM = 1024
STATE = re.compile(rb"^09=(\S+) 1B=(\S+) 1C=(\S+) 23=(\S+) 24=(\S+) CURSOR=([0-9A-F]{4}) "
                   rb"FREE=([0-9A-F]{4})\r\n$")


def nearly_full_floppy(path):
    """A 720 KB floppy image whose free space mtools has filled but ROOM bytes."""
    subprocess.run(["mformat", "-C", "-f", "720", "-v", "FULL", "-i", path, "::"],
                   check=True, timeout=60)
    listing = subprocess.run(["mdir", "-i", path, "::"], check=True, timeout=60,
                             capture_output=True, text=True).stdout
    free = int(re.search(r"([\d ]+) bytes free", listing).group(1).replace(" ", ""))
    with tempfile.TemporaryDirectory(prefix="arena-fill-") as tmp:
        filler = os.path.join(tmp, "FILLER.BIN")
        with open(filler, "wb") as f:
            f.write(b"\xF6" * (free - ROOM))
        subprocess.run(["mcopy", "-i", path, filler, "::FILLER.BIN"], check=True, timeout=60)
    listing = subprocess.run(["mdir", "-i", path, "::"], check=True, timeout=60,
                             capture_output=True, text=True).stdout
    left = int(re.search(r"([\d ]+) bytes free", listing).group(1).replace(" ", ""))
    if left != ROOM:
        raise rig.RigError("B: has %d bytes free, not %d" % (left, ROOM))


class FaultsCase:
    """Set by setUpClass: DOS (the run), SERIAL (RUNn and ENDn marks with
    each run's output, or standard error for run 1, between them) and
    FULL_DISK_OUTPUT (what B:OUT.TXT holds)."""
    dos = None
    serial = None
    full_disk_output = None

    def section(self, start, end):
        text = self.serial
        begin = text.index(start) + len(start)
        return text[begin:text.index(end, begin)] if end else text[begin:]

    def assertStateKept(self, n):
        before = self.dos.files["S%dA.TXT" % n]
        self.assertRegex(before, STATE)
        self.assertEqual(self.dos.files["S%dB.TXT" % n], before)

    def test_the_helper_sees_a_changed_cursor(self):
        state = STATE.match(self.dos.files["S4.TXT"])
        self.assertIsNotNone(state)
        self.assertEqual(state.group(6), b"0D0E")
        self.assertNotEqual(self.dos.files["S3B.TXT"], self.dos.files["S4.TXT"])

    def test_a_full_disk_gives_the_runtime_error_report_and_101(self):
        self.assertEqual(rig.exit_code(self.dos.files, "RC1.TXT"), 101)
        self.assertIn(b"Runtime error 101: disk write error\r\n", self.section(b"RUN1", b"END1"))
        full = self.dos.files["FULL.TXT"]
        written = self.full_disk_output
        self.assertEqual(len(written), ROOM)
        self.assertEqual(written, full[:ROOM])
        self.assertGreater(len(full), ROOM)
        self.assertStateKept(1)

    def test_no_interpreter_variable_gives_minus_1(self):
        self.assertIn(b"\r\nShell() returned DOS code -1\r\nARENA v1.00 Written Jan 17 1996\r\n",
                      self.section(b"RUN2", b"RUN3"))
        self.assertEqual(rig.exit_code(self.dos.files, "RC2.TXT"), 0)
        self.assertStateKept(2)

    def test_a_missing_interpreter_gives_2(self):
        self.assertIn(b"\r\nShell() returned DOS code 2\r\nARENA v1.00 Written Jan 17 1996\r\n",
                      self.section(b"RUN3", None))
        self.assertEqual(rig.exit_code(self.dos.files, "RC3.TXT"), 0)
        self.assertStateKept(3)


class FreeDosFaults(FaultsCase, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        files = {"ARENA.COM": rig.arena_com(), "VSTATE.COM": rig.helper("vstate"),
                 "CURSOR.COM": rig.helper("cursor")}
        lines = ["SET PROMPT=$P$G", "ARENA >FULL.TXT"]
        # 1: the disk fills up under the report.
        lines += ["VSTATE S1A.TXT", "CTTY COM1", "ECHO RUN1", "ARENA >B:OUT.TXT"]
        lines += rig.exit_code_lines("RC1.TXT")
        lines += ["ECHO END1", "CTTY CON", "VSTATE S1B.TXT"]
        # 2: no COMSPEC; 3: an interpreter that does not exist.
        for n, comspec in ((2, ""), (3, "A:\\NOSUCH.COM")):
            lines += ["SET COMSPEC=%s" % comspec, "VSTATE S%dA.TXT" % n, "ECHO RUN%d >COM1" % n,
                      "ARENA NAME VALUE >COM1"]
            lines += rig.exit_code_lines("RC%d.TXT" % n)
            lines += ["VSTATE S%dB.TXT" % n, "SET COMSPEC=A:\\COMMAND.COM"]
        # VSTATE reads the live cursor word: a shape set on purpose shows.
        lines += ["CURSOR 0D0E >NUL", "VSTATE S4.TXT", "CURSOR 0607 >NUL"]
        turning = env_judge.TURNING
        steps = [("RUN2", []), (turning, ["ret"]), ("RUN3", []), (turning, ["ret"])]
        cls.dos = rig.run_freedos(lines, files, timeout=120, steps=steps,
                                  second_disk=nearly_full_floppy)
        cls.full_disk_output = cls.dos.files.get("B:OUT.TXT")
        cls.serial = cls.dos.serial


class DosBoxXFaults(FaultsCase, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with tempfile.TemporaryDirectory(prefix="arena-faults-") as tmp:
            image = os.path.join(tmp, "B.IMG")
            nearly_full_floppy(image)
            with open(image, "rb") as f:
                floppy = f.read()
        files = {"ARENA.COM": rig.arena_com(), "VSTATE.COM": rig.helper("vstate"),
                 "CURSOR.COM": rig.helper("cursor"), "STDERR.COM": rig.helper("stderr"),
                 "KEYFEED.COM": rig.helper("keyfeed"), "B.IMG": floppy}
        # Resident before the first state: an Enter every half second.
        lines = ["SET PROMPT=$P$G", "IMGMOUNT B C:\\B.IMG -t floppy >NUL",
                 "KEYFEED +9 ENTER *60"]
        # The report as run 1 makes it, under STDERR.COM as well.
        lines += ["C:\\STDERR.COM C:\\ERR0.TXT C:\\ARENA.COM >FULL.TXT"]
        # 1: the disk fills up under the report.
        lines += ["VSTATE S1A.TXT", "C:\\STDERR.COM C:\\ERR1.TXT C:\\ARENA.COM >B:OUT.TXT"]
        lines += rig.exit_code_lines("RC1.TXT")
        lines += ["VSTATE S1B.TXT"]
        # 2: no COMSPEC; 3: an interpreter that does not exist.
        for n, comspec in ((2, ""), (3, "C:\\NOSUCH.COM")):
            lines += ["SET COMSPEC=%s" % comspec, "VSTATE S%dA.TXT" % n,
                      "ARENA NAME VALUE >OUT%d.TXT" % n]
            lines += rig.exit_code_lines("RC%d.TXT" % n)
            lines += ["VSTATE S%dB.TXT" % n, "SET COMSPEC=Z:\\COMMAND.COM"]
        lines += ["CURSOR 0D0E >NUL", "VSTATE S4.TXT", "CURSOR 0607 >NUL"]
        cls.dos = rig.run_dosboxx(lines, files, timeout=120)
        with tempfile.TemporaryDirectory(prefix="arena-faults-") as tmp:
            image = os.path.join(tmp, "B.IMG")
            with open(image, "wb") as f:
                f.write(cls.dos.files["B.IMG"])
            out = os.path.join(tmp, "OUT.TXT")
            subprocess.run(["mcopy", "-n", "-i", image, "::OUT.TXT", out], check=True, timeout=60)
            with open(out, "rb") as f:
                cls.full_disk_output = f.read()
        files = cls.dos.files
        cls.serial = (b"RUN1" + files["ERR1.TXT"] + b"END1" + b"RUN2" + files["OUT2.TXT"]
                      + b"RUN3" + files["OUT3.TXT"])

if __name__ == "__main__":
    unittest.main()
