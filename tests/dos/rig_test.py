"""The rig itself on the three systems: exit codes through the batch ladder,
files in and out, keys typed by KEYFEED.COM and through QEMU's monitor,
memory saved by it, the outer timeout, and no trace left in the temporary
directory."""

import functools
import os
import shutil
import tempfile
import time
import unittest

from dosrig import rig

# The ladder's edges: the first and the last group of ten, a group's first
# and last code, three digits, and 255, which has no code above it.
CODES = (0, 9, 10, 101, 250, 255)


class RigCase:
    system = None

    def setUp(self):
        self.saved_tempdir = tempfile.tempdir
        self.scratch = tempfile.mkdtemp(prefix="arena-rig-test-")
        tempfile.tempdir = self.scratch

    def tearDown(self):
        tempfile.tempdir = self.saved_tempdir
        left = os.listdir(self.scratch)
        shutil.rmtree(self.scratch)
        self.assertEqual(left, [], "a run left files behind")

    def run_dos(self, lines, files=None, timeout=60):
        return rig.run(self.system, lines, files, timeout=timeout)

    def test_exit_codes_reach_the_ladder(self):
        lines = []
        for code in CODES:
            lines += ["EXITCODE %d" % code] + rig.exit_code_lines("RC%d.TXT" % code)
        run = self.run_dos(lines, {"EXITCODE.COM": rig.helper("exitcode")})
        self.assertEqual([rig.exit_code(run.files, "RC%d.TXT" % code) for code in CODES],
                         list(CODES))

    def test_files_go_in_and_come_back_with_their_folders(self):
        data = bytes(range(256)) * 3
        run = self.run_dos(["COPY IN.BIN OUT.BIN >NUL", "COPY SUB\\DEEP\\IN.BIN SUB\\OUT.BIN >NUL"],
                           {"in.bin": data, "sub/deep/in.bin": data[::-1]})
        self.assertEqual(run.files["IN.BIN"], data)
        self.assertEqual(run.files["OUT.BIN"], data)
        self.assertEqual(run.file("sub/deep/in.bin"), data[::-1])
        self.assertEqual(run.files["SUB/OUT.BIN"], data[::-1])
        self.assertIsNone(run.file("NOSUCH.BIN"))

    def test_a_hung_program_is_killed(self):
        start = time.monotonic()
        with self.assertRaises(rig.RigTimeout):
            self.run_dos(["GETKEY"], {"GETKEY.COM": rig.helper("getkey")}, timeout=4)
        self.assertLess(time.monotonic() - start, 15)

    def test_keyfeed_types_keys_and_pauses_while_programs_run(self):
        lines = ['KEYFEED +9 "A" +9 "b" ENTER']
        for n in range(3):
            lines += ["GETKEY"] + rig.exit_code_lines("K%d.TXT" % n)
        run = self.run_dos(lines, {"KEYFEED.COM": rig.helper("keyfeed"),
                                   "GETKEY.COM": rig.helper("getkey")})
        self.assertEqual([rig.exit_code(run.files, "K%d.TXT" % n) for n in range(3)],
                         [ord("A"), ord("b"), 13])

    def test_a_ladder_for_a_program_that_never_ran_is_refused(self):
        run = self.run_dos(["REM"])
        with self.assertRaises(rig.RigError):
            rig.exit_code(run.files, "RC.TXT")


class DosBoxRig(RigCase, unittest.TestCase):
    system = rig.DOSBOX


class DosBoxXRig(RigCase, unittest.TestCase):
    system = rig.DOSBOXX

    def test_settings_reach_the_machine(self):
        files = {"XMSFREE.COM": rig.helper("xmsfree")}
        default = self.run_dos(["XMSFREE >XMS.TXT"], files)
        self.assertRegex(default.files["XMS.TXT"], rb"^[0-9A-F]{4}\r\n$")
        off = rig.run(self.system, ["XMSFREE >XMS.TXT"], files, settings="[dos]\nxms=false\n")
        self.assertEqual(off.files["XMS.TXT"], b"NONE\r\n")

    def test_small_files_arrive_with_their_own_length(self):
        # Node's small Buffers share one pool; a file of a few bytes must
        # not reach the drive padded.
        run = self.run_dos(["COPY ONE.BIN TWO.BIN >NUL"], {"ONE.BIN": b"xyz"})
        self.assertEqual(run.files["TWO.BIN"], b"xyz")


class FreeDosRig(RigCase, unittest.TestCase):
    system = rig.FREEDOS

    def test_keys_are_typed_after_their_prompt(self):
        lines = ["ECHO first >COM1", "GETKEY"] + rig.exit_code_lines("K1.TXT")
        lines += ["ECHO second >COM1", "GETKEY"] + rig.exit_code_lines("K2.TXT")
        # Steps with plain lists of key names.
        run = rig.run_freedos(lines, {"GETKEY.COM": rig.helper("getkey")},
                              steps=[("first", ["shift-a"]), ("second", ["ret"])])
        self.assertEqual(rig.exit_code(run.files, "K1.TXT"), ord("A"))
        self.assertEqual(rig.exit_code(run.files, "K2.TXT"), 13)
        self.assertEqual(run.serial, b"first \r\nsecond \r\n")
        self.assertEqual(run.marks, [len(b"first"), len(b"first \r\nsecond")])

    def test_a_dump_step_saves_memory_while_the_program_waits(self):
        # The batch's own environment holds the mark; GETKEY's output does
        # not go to COM1, so the last key is typed until the batch goes on.
        mark = "RIGMARK=%s" % os.getpid()
        lines = ["SET " + mark, "ECHO ready >COM1", "GETKEY"] + rig.exit_code_lines("K1.TXT")
        lines += ["GETKEY"] + rig.exit_code_lines("K2.TXT") + ["ECHO done >COM1"]
        steps = [("ready", rig.Dump("waiting")), ("", rig.typed("Q")),
                 ("", rig.KeysUntil("done", 0.5, "x"))]
        run = rig.run_freedos(lines, {"GETKEY.COM": rig.helper("getkey")}, steps=steps)
        self.assertEqual(len(run.dumps["waiting"]), 1 << 20)
        self.assertIn(b"\0" + mark.encode("ascii") + b"\0", run.dumps["waiting"])
        self.assertEqual(rig.exit_code(run.files, "K1.TXT"), ord("Q"))
        self.assertEqual(rig.exit_code(run.files, "K2.TXT"), ord("x"))
        self.assertEqual(len(run.marks), 3)
        self.assertEqual(run.serial[run.marks[2] - 4:run.marks[2]], b"done")

    def test_a_prompt_that_never_comes_fails_the_run(self):
        with self.assertRaises(rig.RigError):
            rig.run_freedos(["ECHO other >COM1"], steps=[("never", ["ret"])])

    def test_a_machine_that_waits_for_a_step_that_never_comes_ends_early(self):
        # GETKEY waits for the Enter of a step whose text never comes: the
        # run ends after the step's wait, not after its timeout.
        start = time.monotonic()
        with self.assertRaises(rig.RigError) as raised:
            rig.run_freedos(["ECHO other >COM1", "GETKEY"], {"GETKEY.COM": rig.helper("getkey")},
                            timeout=120, steps=[("other", []), ("never", ["ret"])], step_wait=3)
        self.assertNotIsInstance(raised.exception, rig.RigTimeout)
        self.assertIn("never saw 'never' on COM1 within 3 s", str(raised.exception))
        self.assertLess(time.monotonic() - start, 30)

    def test_the_second_disk_takes_what_the_floppy_cannot(self):
        # Two copies of 700 KB do not fit beside the system on the boot
        # floppy; on a disk of 2.88 MB a third one put there first does.
        data = os.urandom(700 * 1024)
        run = rig.run_freedos(["COPY BIG.BIN B:\\ONE.BIN >NUL", "COPY BIG.BIN B:\\TWO.BIN >NUL",
                               "COPY B:\\IN\\SEED.BIN B:\\THREE.BIN >NUL"],
                              {"BIG.BIN": data, "B:IN/SEED.BIN": data[::-1]},
                              second_disk=functools.partial(rig.empty_floppy, kilobytes=2880))
        self.assertEqual(run.files["B:ONE.BIN"], data)
        self.assertEqual(run.files["B:TWO.BIN"], data)
        self.assertEqual(run.files["B:THREE.BIN"], data[::-1])
        self.assertEqual(run.files["B:IN/SEED.BIN"], data[::-1])


if __name__ == "__main__":
    unittest.main()
