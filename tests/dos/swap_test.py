"""ARENA.COM swapped out while its temporary shell runs, on real DOS.

SWAPKID.COM (dosrig/tools/swapkid.asm) stands in for the shell: it reports
the largest free block, how much of its parent's resident stack is in use
and the first file in TEMP's directory, and, as the variable KID says,
damages that file (CORRUPT, SWAP), cuts it short (TRUNC), makes it
read-only (RDONLY), waits for a key (WAIT) or stays resident (TSR).  One
session per system and medium runs ARENA KID ... a few times and records
around each run the XMS free size, the vectors ARENA hooks and the files
in TEMP's directory.  The runs:

  1  KID NONE     the rest saved to XMS or a file in TEMP
  2  KID CORRUPT  the saved file damaged by the shell (file sessions)
  3  KID NONE     no medium: XMS off, TEMP missing, the current drive
                  write-protected (DOSBox's Z:, a write-protected B: on
                  FreeDOS: the INT 24h handler fails the call) or full (a
                  full B: on FreeDOS); the shell runs with ARENA whole
  5  KID SWAP     two unequal words of the saved file exchanged: a plain
                  sum of the words would not see it (file sessions)
  6  KID RDONLY   the saved file made read-only by the shell (FreeDOS,
                  which does not delete a read-only file)
  7  KID LAST     the last byte of the saved file flipped: the check covers
                  the saved part to its last word (file sessions)
  8  KID RDBAD    the saved file damaged and made read-only: the way out
                  clears its attributes and deletes it (FreeDOS)
  9  KID DELETE   the saved file deleted by the shell: the reload reads
                  nothing, and ARENA's standard error stays the console
                  (FreeDOS, where nobody types: reading the console would
                  wait for ever)
 11  KID TRUNC    the saved file cut to its first 2 KiB by the shell: the
                  reload reads less than was saved (file sessions)
 10  ABC.DEF X    ARENA's own first FCB holds a name and an extension (run
                  from the batch, not under STKPEEK); the shell's is blank
                  to its last byte
  4  KID TSR      the shell stays resident above the resident part (last:
                  it leaves memory taken)

Every run runs under STKPEEK.COM, which finds in ARENA's freed memory how
much of the resident stack the whole swap used, the reload included, and
the environment word ARENA's PSP was left with.  FreeDosDiskRemoved takes
the disk that holds the saved file out while the shell runs.
"""

import os
import re
import subprocess
import tempfile
import unittest

import env_judge
from dosrig import rig

# While the shell runs ARENA keeps its resident part and its own
# environment block, which holds the shell's copy; the shell's environment
# grows by the bracketed prompt.  A session's `environment` is what ARENA's
# own block and that growth may take: the shell gets at most the resident
# part (with its MCB) and that much less than a program started from the
# prompt.
ENVIRONMENT = 512
# A whole ARENA.COM costs the shell its block of about 20 KB.
WHOLE_AT_LEAST = 17000
CANNOT = b"ARENA cannot come back: "
NO_ROOM = CANNOT + b"the shell left a resident program above it\r\n"
BAD_SUM = CANNOT + b"the saved part fails its check\r\n"
NO_READ = CANNOT + b"the saved part cannot be read back\r\n"
CLOSING = b"\r\nShell() returned DOS code 0\r\n"
SIGN_OFF = b"ARENA v1.00 Written Jan 17 1996\r\n"
# The runs that end with exit code 250, with standard error to a file.
FAILING = (2, 4, 5, 7, 8, 11)
# The run whose ARENA is started from the batch, not under STKPEEK.
FCB_RUN = 10
# What follows ARENA.COM in each run.
ARGUMENTS = {1: "KID NONE", 2: "KID CORRUPT", 3: "KID NONE", 4: "KID TSR", 5: "KID SWAP",
             6: "KID RDONLY", 7: "KID LAST", 8: "KID RDBAD", 9: "KID DELETE", 10: "ABC.DEF X",
             11: "KID TRUNC"}


def report(data):
    """SWAPKID's report: {"FREE": paragraphs, "STACK": bytes, "ENV": its
    parent's environment word, "XMS": free KB or None, "FCB": 12 bytes,
    "FILE": name or None}."""
    fields = dict(line.split(b" ", 1) for line in data.split(b"\r\n") if line)
    return {"FREE": int(fields[b"FREE"], 16), "STACK": int(fields[b"STACK"], 16),
            "ENV": int(fields[b"ENV"], 16),
            "XMS": None if fields[b"XMS"] == b"NONE" else int(fields[b"XMS"], 16),
            "FCB": bytes.fromhex(fields[b"FCB"].decode()),
            "FILE": None if fields[b"FILE"] == b"-" else fields[b"FILE"].decode()}


arena_map = env_judge.arena_map


def map_symbol(pattern):
    """A value of the linker map: the hex number before PATTERN."""
    return int(re.search(r"0x([0-9a-f]+) +" + pattern, arena_map()).group(1), 16)


resident_end = env_judge.resident_end


def resident_stack_bytes():
    """The size of ARENA.COM's resident stack."""
    return int(re.search(r"\n \.resident\.stack\n +0x[0-9a-f]+ +0x([0-9a-f]+) ",
                         arena_map()).group(1), 16)


def swap_kilobytes():
    """The KB of XMS that ARENA's rest takes: __swap_bytes, rounded up."""
    return (map_symbol(r"__swap_bytes = ") + 1023) // 1024


def xms_pages_kilobytes():
    """The KB that XMS's free memory loses to them: DOSBox's driver (and
    DOSBox-X's) hands out whole pages of 4 KB."""
    return (swap_kilobytes() + 3) // 4 * 4


def full_floppy(path):
    """A 1.44 MB floppy image with not one byte free."""
    rig.empty_floppy(path)
    with tempfile.TemporaryDirectory(prefix="arena-fill-") as tmp:
        fill = os.path.join(tmp, "FILL.BIN")
        with open(fill, "wb") as f:
            f.write(bytes(2847 * 512))  # every cluster of the FAT12 floppy
        subprocess.run(["mcopy", "-i", path, fill, "::FILL.BIN"], check=True, timeout=60)


class SwapJudge:
    """What judges a session's runs: self.dos, self.outputs by run, and
    the files that state() names."""

    @classmethod
    def state(cls, n):
        """Lines that record, after run N, the XMS free size, the vectors
        ARENA hooks, the cursor shape and the first file in TEMP's
        directory."""
        lines = ["XMSFREE >XMS%d.TXT" % n, "VECTOR 1B >V%d.TXT" % n,
                 "VECTOR 23 >>V%d.TXT" % n, "VECTOR 24 >>V%d.TXT" % n, "CURSOR >C%d.TXT" % n]
        return lines + ["SET KID=", "SWAPKID", "REN KID.TXT LIST%d.TXT" % n]

    def kid(self, n):
        return report(self.dos.files["KID%d.TXT" % n])

    def environment_word(self, n):
        """The word 2Ch of ARENA's PSP as run N left it (STKPEEK)."""
        lines = self.dos.files["STACK%d.TXT" % n].split(b"\r\n")
        self.assertEqual(lines[1][:4], b"ENV ")
        return int(lines[1][4:], 16)

    def stack_in_use(self, n):
        """The bytes of the resident stack that run N used in all (STKPEEK)."""
        return int(self.dos.files["STACK%d.TXT" % n].split()[1], 16)

    def own_environment(self, n):
        """The environment segment that run N's heading names."""
        return int(re.search(rb"The environment segment is ([0-9A-F]{4})\r\n",
                             self.outputs[n]).group(1), 16)

    def expect_the_way_out(self, n, error):
        """Run N ended with 250 and ERROR on standard error, after the
        banner and nothing else of the program's; ARENA's PSP names its
        own environment, which never left its place."""
        self.assertEqual(rig.exit_code(self.dos.files, "RC%d.TXT" % n), 250)
        self.assertEqual(self.dos.files["ERR%d.TXT" % n], error)
        self.assertTrue(self.outputs[n].endswith(env_judge.BANNER))
        self.assertEqual(self.environment_word(n), self.own_environment(n))
        self.expect_nothing_left(n)

    def expect_nothing_left(self, n):
        """After run N: the XMS free size, the vectors and the cursor shape
        as before (the resident shell of run 4 changes the shape), no file
        in TEMP's directory."""
        self.assertEqual(self.dos.files["XMS%d.TXT" % n], self.dos.files["XMS0.TXT"])
        self.assertEqual(self.dos.files["V%d.TXT" % n], self.dos.files["V0.TXT"])
        self.assertEqual(self.dos.files["C%d.TXT" % n], self.dos.files["C0.TXT"])
        self.assertRegex(self.dos.files["C0.TXT"], rb"^[0-9A-F]{4}\r\n$")
        self.assertRegex(self.dos.files["V0.TXT"], rb"^([0-9A-F]{4}:[0-9A-F]{4}\r\n){3}$")
        self.assertIsNone(report(self.dos.files["LIST%d.TXT" % n])["FILE"])

    def expect_back_whole(self, n, environment):
        """Run N came back exactly: the shell got all but at most the
        resident part (with its MCB) and ENVIRONMENT bytes of what it gets
        from the prompt, the swap to a file or to XMS as the session's
        medium says, the shell's DOS code and the sign-off behind the
        banner, exit code 0, nothing left, and ARENA's own environment in
        its place, named by its PSP."""
        shortfall = (self.direct["FREE"] - self.kid(n)["FREE"]) * 16
        self.assertGreater(shortfall, 0)
        self.assertLessEqual(shortfall, resident_end() + 16 + environment)
        if self.file:
            self.assertIsNotNone(self.kid(n)["FILE"])
        else:
            self.assertIsNone(self.kid(n)["FILE"])
            self.assertRegex(self.dos.files["XMS0.TXT"], rb"^[0-9A-F]{4}\r\n$")
        self.assertIn(b"\r\n" + env_judge.BANNER + CLOSING, self.outputs[n])
        self.assertTrue(self.outputs[n].endswith(CLOSING + SIGN_OFF))
        self.assertEqual(rig.exit_code(self.dos.files, "RC%d.TXT" % n), 0)
        self.expect_nothing_left(n)
        self.assertEqual(self.environment_word(n), self.own_environment(n))


class SwapSession(SwapJudge):
    system = None
    drive = None
    settings = ""
    second_disk = None
    second_readonly = False
    runs = ()       # which of the runs above the session makes
    cursor = None   # a cursor shape set before anything else (CURSOR.COM)
    master = ()     # lines that fill the master environment
    config = None   # FreeDOS's CONFIG.SYS in place of the boot floppy's
    environment = ENVIRONMENT
    file = True     # the medium of run 1 is a file

    @classmethod
    def setUpClass(cls):
        d = cls.drive
        files = {name.upper() + ".COM": rig.helper(name)
                 for name in ("swapkid", "stderr", "stkpeek", "xmsfree", "vector", "cursor")}
        files["ARENA.COM"] = rig.arena_com()
        if cls.config:
            files["CONFIG.SYS"] = cls.config
        lines = ["SET PROMPT=$P$G", "MD SWAPDIR", "SET TEMP=%s\\SWAPDIR" % d,
                 "SET COMSPEC=%s\\SWAPKID.COM" % d] + list(cls.master)
        if cls.cursor:
            lines.append("CURSOR %s >NUL" % cls.cursor)
        if cls.system != rig.FREEDOS:
            # Resident before the first count: an Enter every half second.
            files["KEYFEED.COM"] = rig.helper("keyfeed")
            lines.append("KEYFEED +9 ENTER *60")
        lines += cls.state(0)
        # From the prompt, under STKPEEK as every run is.
        lines += ["%s\\STKPEEK.COM 100 %s\\SWAPKID.COM" % (d, d), "REN KID.TXT DIRECT.TXT"]
        steps = []
        for n in cls.runs:
            arena = "%s\\STKPEEK.COM %X %s\\ARENA.COM %s" % (d, resident_end(), d, ARGUMENTS[n])
            if n == FCB_RUN:
                # From the batch: STKPEEK would hand ARENA its own FCBs.
                arena = "%s\\ARENA.COM %s" % (d, ARGUMENTS[n])
            if n in FAILING:
                arena = "%s\\STDERR.COM %s\\ERR%d.TXT %s" % (d, d, n, arena)
            if cls.system != rig.FREEDOS:
                output = ">%s\\OUT%d.TXT" % (d, n)
            else:
                lines.append("ECHO RUN%d >COM1" % n)
                steps += [("RUN%d" % n, []), ("to continue... \\|/", ["ret"])]
                output = ">COM1"
            if n == 3:
                lines += ["SET TEMP=%s\\NOSUCHD" % d, cls.other_drive]
            lines.append(arena + " " + output)
            if n == 3:
                lines.append(d)
            lines += rig.exit_code_lines("RC%d.TXT" % n)
            lines += ["REN KID.TXT KID%d.TXT" % n, "SET TEMP=%s\\SWAPDIR" % d]
            if n != FCB_RUN:
                lines.append("REN STACK.TXT STACK%d.TXT" % n)
            lines += cls.state(n)
        lines.append("SET COMSPEC=%s\\COMMAND.COM" % d)
        if cls.system != rig.FREEDOS:
            cls.dos = rig.run(cls.system, lines, files, timeout=120, settings=cls.settings)
            cls.outputs = {n: cls.dos.files["OUT%d.TXT" % n] for n in cls.runs}
        else:
            cls.dos = rig.run_freedos(lines, files, timeout=150, steps=steps,
                                      second_disk=cls.second_disk,
                                      second_readonly=cls.second_readonly)
            cls.outputs = {}
            for n in cls.runs:
                # FreeDOS's ECHO keeps the blank before the ">".
                part = cls.dos.serial.split(b"RUN%d \r\n" % n, 1)[1]
                cls.outputs[n] = re.split(rb"RUN\d+ \r\n", part, 1)[0]
        cls.direct = report(cls.dos.files["DIRECT.TXT"])

    def test_the_shell_gets_all_but_the_resident_part_and_nothing_is_left(self):
        self.expect_back_whole(1, self.environment)
        kid = self.kid(1)
        xms = self.dos.files["XMS0.TXT"].strip()
        if self.file:
            self.assertEqual(kid["XMS"], None if xms == b"NONE" else int(xms, 16))
        else:
            # While the shell runs, XMS holds the rest.
            self.assertEqual(kid["XMS"], int(xms, 16) - xms_pages_kilobytes())
        # The exec ran on the resident stack, which kept fill bytes below,
        # also after the reload.
        self.assertGreater(kid["STACK"], 0)
        self.assertGreaterEqual(self.stack_in_use(1), kid["STACK"])
        self.assertLess(self.stack_in_use(1), resident_stack_bytes() - 8)

    def test_a_resident_program_above_it_ends_arena_with_250(self):
        # The banner, then nothing: no return into the program's code.
        self.expect_the_way_out(4, NO_ROOM)

    def test_a_damaged_saved_part_ends_arena_with_250(self):
        if 2 not in self.runs:
            self.skipTest("no file in this session")
        self.assertIsNotNone(self.kid(2)["FILE"])
        self.expect_the_way_out(2, BAD_SUM)

    def test_two_words_of_the_saved_part_exchanged_end_arena_with_250(self):
        if 5 not in self.runs:
            self.skipTest("no file in this session")
        self.assertIsNotNone(self.kid(5)["FILE"])
        self.expect_the_way_out(5, BAD_SUM)

    def test_a_saved_part_damaged_in_its_last_byte_ends_arena_with_250(self):
        if 7 not in self.runs:
            self.skipTest("no file in this session")
        self.assertIsNotNone(self.kid(7)["FILE"])
        self.expect_the_way_out(7, BAD_SUM)

    def test_a_saved_file_cut_short_by_the_shell_ends_arena_with_250(self):
        if 11 not in self.runs:
            self.skipTest("no file in this session")
        self.assertIsNotNone(self.kid(11)["FILE"])
        self.expect_the_way_out(11, NO_READ)

    def test_a_damaged_saved_file_made_read_only_is_deleted_on_the_way_out(self):
        if 8 not in self.runs:
            self.skipTest("not in this session")
        self.assertIsNotNone(self.kid(8)["FILE"])
        self.expect_the_way_out(8, BAD_SUM)

    def test_a_saved_file_deleted_by_the_shell_ends_arena_with_250(self):
        if 9 not in self.runs:
            self.skipTest("not in this session")
        self.assertIsNotNone(self.kid(9)["FILE"])
        self.assertEqual(rig.exit_code(self.dos.files, "RC9.TXT"), 250)
        self.assertTrue(self.outputs[9].endswith(env_judge.BANNER))
        self.assertEqual(self.environment_word(9), self.own_environment(9))
        self.expect_nothing_left(9)

    def test_the_shell_gets_a_blank_first_fcb(self):
        if 10 not in self.runs:
            self.skipTest("not in this session")
        # Drive 0 and eleven blanks, as DOS parses an empty command tail.
        self.assertEqual(self.kid(10)["FCB"], b"\0" + b" " * 11)
        self.assertEqual(rig.exit_code(self.dos.files, "RC10.TXT"), 0)

    def test_a_saved_file_made_read_only_is_deleted_all_the_same(self):
        if 6 not in self.runs:
            self.skipTest("not in this session")
        self.assertIsNotNone(self.kid(6)["FILE"])
        self.assertEqual(rig.exit_code(self.dos.files, "RC6.TXT"), 0)
        self.assertTrue(self.outputs[6].endswith(CLOSING + SIGN_OFF))
        self.expect_nothing_left(6)

    def test_without_a_medium_the_shell_runs_with_arena_whole(self):
        if 3 not in self.runs:
            self.skipTest("XMS in this session")
        # The same report and shell, whatever the spinner showed while the
        # Enter key came.
        whole, swapped = (env_judge.split_output(self.outputs[n]) for n in (3, 1))
        self.assertEqual((whole[0], whole[2]), (swapped[0], swapped[2]))
        self.assertEqual(rig.exit_code(self.dos.files, "RC3.TXT"), 0)
        self.assertGreater((self.direct["FREE"] - self.kid(3)["FREE"]) * 16, WHOLE_AT_LEAST)
        self.expect_nothing_left(3)
        # With ARENA whole, its environment stays where it is.
        self.assertEqual(self.environment_word(3), self.own_environment(3))
        # Nothing was made on the other drive either.
        self.assertEqual([name for name in self.dos.files if name.startswith("B:")],
                         ["B:FILL.BIN"] if self.second_disk is full_floppy else [])


class DosBoxXms(SwapSession, unittest.TestCase):
    system = rig.DOSBOX
    drive = "C:"
    runs = (1, 10, 4)
    file = False


class DosBoxFile(SwapSession, unittest.TestCase):
    system = rig.DOSBOX
    drive = "C:"
    settings = "[dos]\nxms=false\n"
    runs = (1, 2, 3, 5, 7, 11, 4)
    other_drive = "Z:"  # DOSBox's own drive, where no file can be made


# DOSBox-X gives every program an environment block of 1,152 bytes.
DOSBOXX_ENVIRONMENT = 1152 + 16 + 64


class DosBoxXXms(DosBoxXms):
    system = rig.DOSBOXX
    environment = DOSBOXX_ENVIRONMENT


class DosBoxXFile(DosBoxFile):
    system = rig.DOSBOXX
    environment = DOSBOXX_ENVIRONMENT


class FreeDos(SwapSession, unittest.TestCase):
    system = rig.FREEDOS
    drive = "A:"
    runs = (1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 4)
    # The way out finds the cursor shape in CX when it gives the file up:
    # 0001h would make the file read-only, were CX not cleared first.
    cursor = "0001"
    other_drive = "B:"
    second_disk = staticmethod(full_floppy)
    second_readonly = False


class FreeDosWriteProtected(FreeDos):
    runs = (1, 3, 4)
    second_disk = staticmethod(rig.empty_floppy)
    second_readonly = True


class FreeDosDiskRemoved(unittest.TestCase):
    """TEMP on B:, and the disk taken out of B: while the shell waits for a
    key.  The saved part cannot be read back, the file cannot be deleted:
    neither may ask Abort, Retry, Fail (nobody would answer in a batch
    file), and the run ends with 250 and the vectors back."""

    @classmethod
    def setUpClass(cls):
        files = {name.upper() + ".COM": rig.helper(name)
                 for name in ("swapkid", "stderr", "stkpeek", "vector")}
        files["ARENA.COM"] = rig.arena_com()
        lines = ["SET PROMPT=$P$G", "SET TEMP=B:\\", "SET COMSPEC=A:\\SWAPKID.COM",
                 "VECTOR 24 >V0.TXT", "ECHO RUN >COM1",
                 "A:\\STDERR.COM A:\\ERR.TXT A:\\STKPEEK.COM %X A:\\ARENA.COM KID WAIT >COM1"
                 % resident_end()]
        lines += rig.exit_code_lines("RC.TXT")
        lines += ["SET TEMP=", "VECTOR 24 >V1.TXT", "ECHO DONE >COM1"]
        steps = [("RUN", []), ("to continue... \\|/", ["ret"]),
                 ("KID WAITS", rig.Monitor("eject -f floppy1")), ("", ["ret"]), ("DONE", [])]
        cls.dos = rig.run_freedos(lines, files, timeout=120, steps=steps,
                                  second_disk=rig.empty_floppy)

    def test_the_run_ends_with_250_and_asks_nothing(self):
        serial = self.dos.serial
        self.assertIn(b"KID WAITS", serial)
        for asked in (b"Abort", b"Retry", b"Fail", b"Ignore"):
            self.assertNotIn(asked, serial)
        self.assertEqual(rig.exit_code(self.dos.files, "RC.TXT"), 250)
        self.assertEqual(self.dos.files["ERR.TXT"], NO_READ)
        self.assertEqual(self.dos.files["V1.TXT"], self.dos.files["V0.TXT"])
        self.assertRegex(self.dos.files["V0.TXT"], rb"^[0-9A-F]{4}:[0-9A-F]{4}\r\n$")
        # ARENA's PSP names its own environment, which kept its place.
        own = re.search(rb"The environment segment is ([0-9A-F]{4})\r\n", serial).group(1)
        self.assertEqual(self.dos.files["STACK.TXT"].split(b"\r\n")[1], b"ENV " + own)


if __name__ == "__main__":
    unittest.main()
