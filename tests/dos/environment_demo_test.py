"""ARENA.COM NAME two  words as a person runs it, with PROMPT and NAME set
in the master environment, every line judged against memory dumps of the
same session.

FreeDOS in QEMU: the real FreeDOS shell is the temporary shell.  The output
goes to COM1; a wrong key and then Enter are typed through QEMU's keyboard,
and in the temporary shell SET > A:\\SET.TXT and EXIT.  MDUMP.COM dumps
memory before the run (it gets the same PSP and environment block as
ARENA.COM), the QEMU monitor while the Enter prompt waits.

DOSBox and DOSBox-X: KEYFEED.COM types the wrong key and Enter, the output goes to a
file, and SHELLDMP.COM stands in for the interpreter: it saves the
environment block it received and dumps memory while ARENA.COM waits for
it inside the exec call.
"""

import unittest

import chain_judge as judge
import env_judge
from dosrig import rig

NAME = b"NAME"
OLD = b"old value"
PROMPT_BEFORE = b"$P$G"
MASTER_SET = ["SET PROMPT=%s" % PROMPT_BEFORE.decode(), "SET NAME=%s" % OLD.decode()]
COMMAND = "ARENA.COM NAME two  words"
VALUE = b"two words"


def set_lines(entries):
    """Entries as SET prints them."""
    return b"".join(entry + b"\r\n" for entry in entries)


class WholeRun:
    """Set by setUpClass: OUTPUT (ARENA's bytes), BEFORE (the dump before
    the run), DURING (a dump while ARENA.COM runs), CODE (its exit code),
    MASTER_AFTER (SET's output after the run)."""
    system = None

    @classmethod
    def judge_run(cls):
        cls.psp = env_judge.program_psp(cls.during)
        cls.current = env_judge.own_environment(cls.during, cls.psp)
        cls.started_with, _ = env_judge.strings(cls.before, cls.before.word(cls.before.psp, 0x2C))
        cls.expected = env_judge.Expected(cls.during, cls.psp, cls.current, cls.started_with,
                                          NAME, VALUE)
        cls.report, cls.spinner, cls.rest = env_judge.split_output(cls.output)

    def test_the_dump_before_shows_the_same_psp_and_environment_block(self):
        self.assertEqual(self.before.psp, self.psp)
        self.assertEqual(self.before.word(self.psp, 0x2C), self.current)
        # DOS gave the program a copy of its parent's environment, the master.
        self.assertEqual(self.started_with, self.expected.master)

    def test_every_report_line_is_that_of_memory(self):
        self.assertEqual(judge.differences(self.expected.lines, self.report.split(b"\r\n")[:-1]),
                         [])
        self.assertEqual(self.report, self.expected.report())

    def test_master_and_current_show_the_old_value_and_after_the_new_one(self):
        self.assertIn(b"\r\nMaster  : NAME=\"old value\"\r\nCurrent : NAME=\"old value\"\r\n"
                      b"After   : NAME=\"two words\"\r\n", self.report)

    def test_the_own_environment_holds_what_after_shows(self):
        self.assertTrue(self.expected.changed)
        entries, away = env_judge.own_entries(self.during, self.psp, self.current)
        after = env_judge.without_prompt(self.expected.after) if away else self.expected.after
        self.assertEqual(entries, after)

    def test_the_spinner_turns_until_enter_and_the_banner_follows(self):
        self.assertGreaterEqual(len(self.spinner), self.least_turns)
        self.assertEqual(self.spinner, env_judge.in_phase(len(self.spinner)))
        self.assertTrue(self.rest.startswith(b"\r\n" + env_judge.BANNER), self.rest[:100])

    def test_shell_code_0_sign_off_and_exit_code_0(self):
        self.assertTrue(self.rest.endswith(env_judge.closing(0)), self.rest[-100:])
        self.assertEqual(self.code, 0)

    def test_the_master_environment_is_unchanged(self):
        segment = self.expected.master_segment
        self.assertEqual(env_judge.strings(self.before, segment), env_judge.strings(self.during, segment))
        self.assertEqual(self.master_after, set_lines(self.expected.master))
        self.assertIn(b"NAME=old value\r\n", self.master_after)
        self.assertIn(b"PROMPT=$P$G\r\n", self.master_after)


class FreeDosWithItsShell(WholeRun, unittest.TestCase):
    system = rig.FREEDOS
    # Three turns before the wrong key, 21 after it.
    least_turns = 24

    @classmethod
    def setUpClass(cls):
        lines = MASTER_SET + ["MDUMP.COM BEFORE.BIN >COM1", COMMAND + " >COM1"]
        lines += rig.exit_code_lines("RC.TXT") + ["SET >A:\\AFTER.TXT"]
        # Keys go in when the spinner has turned, so the wait has emptied
        # the keyboard buffer; the memory is taken at the same moment.
        steps = [(env_judge.TURNING, rig.Dump("wait")),
                 ("", rig.Keys("x")),
                 ((env_judge.CYCLE * 3).decode("cp437"), rig.Keys("ret")),
                 ("[ARENA] A:\\>", rig.typed("set > a:\\set.txt\r")),
                 ("[ARENA] A:\\>", rig.typed("exit\r"))]
        session = rig.run_freedos(lines, {"ARENA.COM": rig.arena_com(),
                                          "MDUMP.COM": rig.helper("mdump")},
                                  timeout=120, steps=steps)
        cls.session = session
        cls.output = session.serial
        cls.before = judge.Dump(session.file("BEFORE.BIN"))
        cls.during = env_judge.pmem_dump(session.dumps["wait"], cls.before.first_mcb, cls.before.psp)
        cls.code = rig.exit_code(session.files, "RC.TXT")
        cls.master_after = session.file("AFTER.TXT")
        cls.judge_run()

    def test_the_prompt_word_still_names_the_own_environment_while_waiting(self):
        self.assertEqual(self.during.word(self.psp, 0x2C), self.current)

    def test_the_temporary_shell_has_the_new_value_and_the_bracketed_prompt(self):
        shown = self.session.file("SET.TXT")
        self.assertIn(b"NAME=two words\r\n", shown)
        self.assertIn(b"PROMPT=[ARENA] $P$G\r\n", shown)
        self.assertEqual(shown, set_lines(self.expected.child_environment()[:-2].split(b"\0")))

    def test_the_shell_prompted_and_took_the_typed_commands(self):
        shell = self.rest[len(b"\r\n" + env_judge.BANNER):-len(env_judge.closing(0))]
        typed = b"[ARENA] A:\\>set > a:\\set.txt\r\n"
        self.assertIn(typed, shell)
        self.assertIn(b"[ARENA] A:\\>exit\r\n", shell[shell.index(typed):])


class DosBoxWithAStandIn(WholeRun, unittest.TestCase):
    system = rig.DOSBOX
    # The wrong key comes 27 ticks after KEYFEED starts, Enter 27 later:
    # more turns than 36 (2 s) show that the wrong key did not end the wait.
    least_turns = 36

    @classmethod
    def setUpClass(cls):
        files = {"ARENA.COM": rig.arena_com(), "MDUMP.COM": rig.helper("mdump"),
                 "SHELLDMP.COM": rig.helper("shelldmp"), "KEYFEED.COM": rig.helper("keyfeed")}
        # KEYFEED stays resident: before MDUMP, so that both programs get
        # the same blocks.
        lines = MASTER_SET + ["SET COMSPEC=C:\\SHELLDMP.COM", 'KEYFEED +27 "x" +27 ENTER',
                              "MDUMP.COM BEFORE.BIN >OUT.TXT", COMMAND + " >OUT.TXT"]
        lines += rig.exit_code_lines("RC.TXT") + ["SET >AFTER.TXT"]
        run = rig.run(cls.system, lines, files, timeout=90)
        cls.files = run.files
        cls.output = run.files["OUT.TXT"]
        cls.before = judge.Dump(run.files["BEFORE.BIN"])
        cls.during = judge.Dump(run.files["MEM.BIN"])
        cls.code = rig.exit_code(run.files, "RC.TXT")
        cls.master_after = run.files["AFTER.TXT"]
        cls.judge_run()

    def test_the_stand_in_is_a_child_of_the_program(self):
        self.assertEqual(self.during.word(self.during.psp, 0x16), self.psp)

    def test_the_stand_in_receives_the_changed_environment_byte_for_byte(self):
        received = self.files["ENV.BIN"]
        self.assertIn(b"\0NAME=two words\0", received)
        self.assertTrue(received.endswith(b"\0PROMPT=[ARENA] $P$G\0\0"), received[-40:])
        self.assertEqual(received, self.expected.child_environment())
        # The program's PSP names the copy while the child runs, in memory
        # the program holds: its own environment block, which keeps its
        # place, or behind its resident part.
        copy = self.during.word(self.psp, 0x2C)
        self.assertIn(copy, (self.current, self.psp + env_judge.resident_end() // 16))
        self.assertEqual(self.during.bytes_at(copy, 0, len(received)), received)
        self.assertEqual(self.during.word(self.current - 1, 1), self.psp)

    def test_nothing_but_the_banner_between_the_wait_and_the_code(self):
        self.assertEqual(self.rest, b"\r\n" + env_judge.BANNER + env_judge.closing(0))


class DosBoxXWithAStandIn(DosBoxWithAStandIn):
    system = rig.DOSBOXX


if __name__ == "__main__":
    unittest.main()
