"""The cases of environment mode that matter, on DOSBox, on FreeDOS in
QEMU and on DOSBox-X, one boot each, every run judged against a memory dump of the same
boot: a variable in neither environment, a single argument (delete), a
lower-case name beside the upper-case one, a value over 127 characters,
no room in the program's own block, a name holding "=" (NAME=x y), a run
from a secondary shell (its own environment is then no copy of the
master), no COMSPEC in the master
environment, and (FreeDOS) output redirected to a file while Enter comes
from QEMU's keyboard.  On the DOSBoxes every run's output goes to a file.

The temporary shell is a stand-in that saves the environment block it
received: SHELLDMP.COM on the DOSBoxes, which also dumps memory while the
program waits for it, ENVSAVE.COM on FreeDOS, whose memory the QEMU
monitor saves while the Enter prompt waits.  On the DOSBoxes the run without
COMSPEC has no shell: MDUMP.COM dumps memory just before it, and gets the
same PSP and environment block.
"""

import unittest

import chain_judge as judge
import env_judge
from dosrig import rig

LONG_PATH = ";".join("C:\\DIR%02d" % n for n in range(1, 27))
# DOS gives a program an environment block sized to its strings, and a
# program path for the trailer: 100 more characters do not fit in it.
LONG_VALUE = "x" * 100


class Case:
    def __init__(self, key, arguments, setup=(), cleanup=(), shell=True, to_file=False,
                 judged_by=None, secondary=()):
        self.key = key
        self.arguments = arguments
        words = arguments.encode("ascii").split()
        self.name = words[0]
        self.value = b" ".join(words[1:])
        self.setup = list(setup)
        self.cleanup = list(cleanup)
        self.shell = shell
        self.to_file = to_file
        # A run whose memory is not dumped is judged by the dump of an
        # earlier run that left the same blocks.
        self.judged_by = judged_by
        # Run from a batch file in a secondary shell that first runs these
        # lines, so that the program's environment is no copy of the master.
        self.secondary = list(secondary)


def run_lines(case, n, shell_path, redirect):
    """The batch lines that run CASE as run N, and the files they need:
    ARENA.COM with REDIRECT, its exit code saved in RCn.TXT, directly or
    through a secondary shell SHELL_PATH that runs INNERn.BAT."""
    lines = ["ARENA.COM %s %s" % (case.arguments, redirect)] + rig.exit_code_lines("RC%d.TXT" % n)
    if not case.secondary:
        return lines, {}
    inner = "INNER%d.BAT" % n
    return (["%s /C %s" % (shell_path, inner)],
            {inner: rig.dos_text(["@ECHO OFF"] + case.secondary + lines)})


def cases(comspec, redirected_run):
    table = [
        Case("NEITHER", "NOSUCH new value"),
        Case("DELETE", "NAME"),
        Case("LOWER", "name lower case"),
        Case("LONG", "PATH C:\\NEW", setup=["SET PATH=" + LONG_PATH], cleanup=["SET PATH="]),
        Case("NOROOM", "ROOMY " + LONG_VALUE),
        # SET's habit: NAME=x y.  NAME holds x=1, which the entry NAME=x=1
        # shows; the name NAME=x would find it.
        Case("EQUALS", "NAME=x y", setup=["SET NAME=x=1"], cleanup=["SET NAME=old value"]),
        Case("CHILD", "LOCAL changed", secondary=["SET LOCAL=only here"]),
    ]
    if redirected_run:
        table.append(Case("TOFILE", "ROOMY " + LONG_VALUE, to_file=True, judged_by="NOROOM"))
    table.append(Case("NOSHELL", "NAME gone", setup=["SET COMSPEC="],
                      cleanup=["SET COMSPEC=" + comspec], shell=False))
    return table


class Result:
    """One run: OUTPUT, CODE, ENV (the stand-in's block, or None), DUMP and
    whether it was taken while the program ran (DURING)."""


class CasesOnDos:
    system = None
    results = None

    @classmethod
    def judge(cls, case, result, dump, during):
        if during:
            psp = env_judge.program_psp(dump)
            current = env_judge.own_environment(dump, psp)
            # DOS gave the program a copy of its parent's environment, and
            # the parent, a shell, waits unchanged while the program runs.
            before = env_judge.strings(dump, dump.word(dump.word(psp, 0x16), 0x2C))[0]
        else:
            psp = dump.psp
            current = dump.word(psp, 0x2C)
            before = env_judge.strings(dump, current)[0]
        result.psp = psp
        result.current = current
        result.dump = dump
        result.during = during
        result.expected = env_judge.Expected(dump, psp, current, before, case.name, case.value)
        result.report, result.spinner, result.rest = env_judge.split_output(result.output)

    def result(self, key):
        return self.results[key]

    def lines(self, key):
        return self.result(key).report.split(b"\r\n")

    def test_every_report_line_is_that_of_memory(self):
        for key, result in self.results.items():
            with self.subTest(key):
                self.assertEqual(judge.differences(result.expected.lines,
                                                   result.report.split(b"\r\n")[:-1]), [])
                self.assertEqual(result.report, result.expected.report())

    def test_the_wait_the_shell_and_the_sign_off_follow_with_exit_code_0(self):
        for key, result in self.results.items():
            with self.subTest(key):
                self.assertGreater(len(result.spinner), 0)
                self.assertEqual(result.spinner, env_judge.in_phase(len(result.spinner)))
                banner = b"\r\n" + env_judge.BANNER if result.env is not None else b""
                self.assertEqual(result.rest, banner + env_judge.closing(0 if banner else -1))
                self.assertEqual(result.code, 0)

    def test_the_shell_receives_the_changed_environment(self):
        for key, result in self.results.items():
            if result.env is not None:
                with self.subTest(key):
                    self.assertEqual(result.env, result.expected.child_environment())

    def test_the_own_environment_holds_what_after_shows(self):
        for key, result in self.results.items():
            if result.during:
                with self.subTest(key):
                    entries, away = env_judge.own_entries(result.dump, result.psp,
                                                          result.current)
                    after = result.expected.after
                    self.assertEqual(entries, env_judge.without_prompt(after) if away else after)

    def test_a_variable_in_neither_environment_shows_empty_quotes(self):
        lines = self.lines("NEITHER")
        self.assertIn(b"Master  : NOSUCH=\"\"", lines)
        self.assertIn(b"Current : NOSUCH=\"\"", lines)
        self.assertIn(b"After   : NOSUCH=\"new value\"", lines)
        self.assertIn(b"\0NOSUCH=new value\0", self.result("NEITHER").env)

    def test_a_single_argument_deletes_the_variable_from_the_own_environment_only(self):
        lines = self.lines("DELETE")
        self.assertIn(b"Master  : NAME=\"old value\"", lines)
        self.assertIn(b"Current : NAME=\"old value\"", lines)
        self.assertIn(b"After   : NAME=\"\"", lines)
        result = self.result("DELETE")
        self.assertNotIn(b"\0NAME=", b"\0" + result.env)
        self.assertIn(b"NAME=old value", result.expected.master)

    def test_a_lower_case_name_is_a_variable_of_its_own(self):
        lines = self.lines("LOWER")
        self.assertIn(b"Master  : name=\"\"", lines)
        self.assertIn(b"Current : name=\"\"", lines)
        self.assertIn(b"After   : name=\"lower case\"", lines)
        env = self.result("LOWER").env
        self.assertIn(b"\0NAME=old value\0", b"\0" + env)
        self.assertIn(b"\0name=lower case\0", env)

    def test_a_value_over_127_characters_shows_its_first_127(self):
        self.assertGreater(len(LONG_PATH), 127)
        shown = b"PATH=\"" + LONG_PATH[:127].encode("ascii") + b"\""
        lines = self.lines("LONG")
        self.assertIn(b"Master  : " + shown, lines)
        self.assertIn(b"Current : " + shown, lines)
        self.assertIn(b"After   : PATH=\"C:\\NEW\"", lines)

    def test_no_room_in_the_own_block_rings_and_leaves_it_unchanged(self):
        result = self.result("NOROOM")
        self.assertFalse(result.expected.changed)
        self.assertIn(b"Current : ROOMY=\"\"\r\n\n\r\x07*** Insufficient environment space!\r\n"
                      b"After   : ROOMY=\"\"\r\n", result.report)
        self.assertNotIn(b"ROOMY", result.env)

    def test_a_name_holding_equals_is_refused_and_the_shell_gets_no_entry_under_it(self):
        result = self.result("EQUALS")
        self.assertFalse(result.expected.changed)
        self.assertIn(b"Current : NAME=x=\"1\"\r\n" + env_judge.NAME_EQUALS
                      + b"\r\nAfter   : NAME=x=\"1\"\r\n", result.report)
        names = [entry for entry in env_judge.list_strings(result.env) if entry.startswith(b"NAME")]
        self.assertEqual(names, [b"NAME=x=1"])

    def test_from_a_secondary_shell_the_master_and_the_own_environment_differ(self):
        result = self.result("CHILD")
        lines = self.lines("CHILD")
        self.assertIn(b"Master  : LOCAL=\"\"", lines)
        self.assertIn(b"Current : LOCAL=\"only here\"", lines)
        self.assertIn(b"After   : LOCAL=\"changed\"", lines)
        self.assertNotEqual(env_judge.used_size(result.expected.master),
                            env_judge.used_size(result.expected.before))
        # The parent is the secondary shell, not the root block's owner.
        self.assertNotEqual(result.dump.word(result.psp, 0x16),
                            env_judge.root_header(result.dump, result.psp)[2])

    def test_without_comspec_no_shell_runs_and_the_code_is_minus_1(self):
        result = self.result("NOSHELL")
        self.assertNotIn(b"COMSPEC=", b"\0".join(result.expected.master))
        self.assertNotIn(b"DOS Shell", result.output)
        self.assertTrue(result.output.endswith(b"\r\nShell() returned DOS code -1\r\n"
                                               + judge.SIGN_OFF + b"\r\n"))


class DosBoxCases(CasesOnDos, unittest.TestCase):
    system = rig.DOSBOX

    @classmethod
    def setUpClass(cls):
        comspec = "C:\\SHELLDMP.COM"
        table = cases(comspec, False)
        lines = ["SET PROMPT=$P$G", "SET NAME=old value", "SET COMSPEC=" + comspec]
        files = {"ARENA.COM": rig.arena_com(), "MDUMP.COM": rig.helper("mdump"),
                 "SHELLDMP.COM": rig.helper("shelldmp"), "KEYFEED.COM": rig.helper("keyfeed")}
        for n, case in enumerate(table):
            lines += case.setup
            # Enter four times, half a second apart: the wait throws away
            # those typed before it begins.
            lines.append("KEYFEED +9 ENTER *4")
            if not case.shell:
                lines.append("MDUMP.COM MEM%d.BIN >OUT%d.TXT" % (n, n))
            commands, inner = run_lines(case, n, "Z:\\COMMAND.COM", ">OUT%d.TXT" % n)
            lines += commands
            files.update(inner)
            if case.shell:
                lines += ["REN ENV.BIN ENV%d.BIN" % n, "REN MEM.BIN MEM%d.BIN" % n]
            lines += case.cleanup
        run = rig.run(cls.system, lines, files, timeout=120)
        cls.results = {}
        for n, case in enumerate(table):
            result = Result()
            result.output = run.files["OUT%d.TXT" % n]
            result.code = rig.exit_code(run.files, "RC%d.TXT" % n)
            result.env = run.files.get("ENV%d.BIN" % n)
            cls.judge(case, result, judge.Dump(run.files["MEM%d.BIN" % n]), case.shell)
            cls.results[case.key] = result


class DosBoxXCases(DosBoxCases):
    system = rig.DOSBOXX

    @unittest.skip("DOSBox-X gives every program an environment block of 1,152 bytes, and its "
                   "shell's environment takes about 700 bytes of strings: no command line fills "
                   "the program's block (the NOROOM run is still judged line by line)")
    def test_no_room_in_the_own_block_rings_and_leaves_it_unchanged(self):
        pass


class FreeDosCases(CasesOnDos, unittest.TestCase):
    system = rig.FREEDOS

    @classmethod
    def setUpClass(cls):
        comspec = "A:\\ENVSAVE.COM"
        table = cases(comspec, True)
        # MDUMP's header gives the first MCB for the monitor's dumps.
        lines = ["SET PROMPT=$P$G", "SET NAME=old value", "SET COMSPEC=" + comspec,
                 "MDUMP.COM FIRST.BIN >COM1"]
        files = {"ARENA.COM": rig.arena_com(), "MDUMP.COM": rig.helper("mdump"),
                 "ENVSAVE.COM": rig.helper("envsave")}
        steps = []
        for n, case in enumerate(table):
            lines += case.setup + ["ECHO CASE%d >COM1" % n]
            steps.append(("CASE%d" % n, rig.Keys()))
            commands, inner = run_lines(case, n, "A:\\COMMAND.COM",
                                   ">A:\\OUT%d.TXT" % n if case.to_file else ">COM1")
            lines += commands
            files.update(inner)
            if case.to_file:
                steps.append(("", rig.KeysUntil("DONE%d" % n, 0.5, "ret")))
            else:
                # Enter, and the memory, once the spinner has turned: the
                # wait has emptied the keyboard buffer by then.
                steps.append((env_judge.TURNING, rig.Dump(case.key)))
                steps.append(("", rig.Keys("ret")))
            lines.append("ECHO DONE%d >COM1" % n)
            if case.shell:
                lines.append("REN ENV.BIN ENV%d.BIN" % n)
            lines += case.cleanup
        session = rig.run_freedos(lines, files, timeout=180, steps=steps)
        cls.serial = session.serial
        first_mcb = judge.Dump(session.file("FIRST.BIN")).first_mcb
        cls.results = {}
        for n, case in enumerate(table):
            # Each mark is a line of its own.
            start = session.serial.index(b"\n", session.serial.index(b"CASE%d" % n)) + 1
            end = session.serial.index(b"DONE%d" % n)
            result = Result()
            result.on_com1 = session.serial[start:end]
            result.output = session.file("OUT%d.TXT" % n) if case.to_file else result.on_com1
            result.code = rig.exit_code(session.files, "RC%d.TXT" % n)
            result.env = session.file("ENV%d.BIN" % n) if case.shell else None
            raw = session.dumps[case.judged_by or case.key]
            cls.judge(case, result, env_judge.pmem_dump(raw, first_mcb), True)
            cls.results[case.key] = result

    def test_output_to_a_file_holds_every_line_and_the_key_comes_from_the_keyboard(self):
        result = self.result("TOFILE")
        self.assertEqual(result.on_com1, b"")
        self.assertIn(b"\r\n" + env_judge.NO_ROOM + b"\r\n", result.report)


if __name__ == "__main__":
    unittest.main()
