"""Fault runs of ARENA.COM on FreeDOS in QEMU, all in one boot:

1. the chain report redirected to B:, a small floppy that mtools filled up
   to its last cluster: the runtime's error report and exit code 101;
2. no COMSPEC in the master environment: "Shell() returned DOS code -1";
3. COMSPEC naming a file that does not exist: code 2.

Around each run VSTATE saves the vectors 09h, 1Bh, 1Ch, 23h and 24h, the
BIOS cursor type word and the largest free block; after the run they must
be what they were before it.  Standard error goes to COM1 through CTTY,
where the runtime's report can be read.
"""

import os
import re
import shutil
import subprocess
import tempfile
import threading
import unittest

import rig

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


def run_freedos_with_floppy(lines, files, keys, timeout=120):
    """rig.run_freedos with a nearly full floppy as B:; gives the Run and the
    bytes of B:'s OUT.TXT (None when there is none)."""
    with tempfile.TemporaryDirectory(prefix="arena-faults-") as tmp:
        boot = os.path.join(tmp, "a.img")
        shutil.copyfile(os.path.join(rig.shared_dir(), "dos", "freedos-boot.img"), boot)
        os.chmod(boot, 0o644)
        second = os.path.join(tmp, "b.img")
        nearly_full_floppy(second)
        put = dict(files, **{"QEXIT.COM": rig.helper("qexit"),
                             "AUTOEXEC.BAT": rig.dos_text(["@ECHO OFF"] + lines + ["QEXIT"])})
        folder = os.path.join(tmp, "in")
        os.mkdir(folder)
        for name, data in put.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        subprocess.run(["mcopy", "-o", "-i", boot] + [os.path.join(folder, n) for n in sorted(put)]
                       + ["::"], check=True, timeout=60)
        serial = os.path.join(tmp, "serial.txt")
        monitor = os.path.join(tmp, "monitor.sock")
        command = ["qemu-system-i386", "-display", "none", "-m", "16", "-no-reboot",
                   "-drive", "file=%s,format=raw,if=floppy,index=0" % boot,
                   "-drive", "file=%s,format=raw,if=floppy,index=1" % second,
                   "-boot", "a", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
                   "-serial", "file:" + serial, "-monitor", "unix:%s,server,nowait" % monitor]
        stop = threading.Event()
        failures = []
        typist = threading.Thread(target=rig._send_keys, args=(keys, serial, monitor, stop, failures))
        typist.start()
        try:
            status, log = rig._run(command, timeout, cwd=tmp)
        finally:
            stop.set()
            typist.join()
        if status != 1:
            raise rig.RigError("QEMU ended with status %d before QEXIT:\n%s" % (status, log))
        if failures:
            raise rig.RigError("; ".join(failures))
        result = {}
        rig._mcopy_out(boot, os.path.join(tmp, "a"), "", result)
        out = subprocess.run(["mtype", "-i", second, "::OUT.TXT"], timeout=60, capture_output=True)
        with open(serial, "rb") as f:
            return rig.Run(result, f.read(), status), out.stdout if out.returncode == 0 else None


class FreeDosFaults(unittest.TestCase):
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
        # Behind the prompt the spinner's first turns: the wait has emptied
        # the keyboard buffer by then.
        spinning = "to continue... \\|/"
        keys = [("RUN2", []), (spinning, ["ret"]), ("RUN3", []), (spinning, ["ret"])]
        cls.dos, cls.full_disk_output = run_freedos_with_floppy(lines, files, keys)
        cls.serial = cls.dos.serial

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

    def test_no_comspec_gives_minus_1(self):
        self.assertIn(b"\r\nShell() returned DOS code -1\r\nARENA v1.00 Written Jan 17 1996\r\n",
                      self.section(b"RUN2", b"RUN3"))
        self.assertEqual(rig.exit_code(self.dos.files, "RC2.TXT"), 0)
        self.assertStateKept(2)

    def test_a_missing_interpreter_gives_2(self):
        self.assertIn(b"\r\nShell() returned DOS code 2\r\nARENA v1.00 Written Jan 17 1996\r\n",
                      self.section(b"RUN3", None))
        self.assertEqual(rig.exit_code(self.dos.files, "RC3.TXT"), 0)
        self.assertStateKept(3)


if __name__ == "__main__":
    unittest.main()
