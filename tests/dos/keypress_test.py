"""The Enter prompt of ARENA.COM NAME VALUE on real DOS, keys typed by
KEYFEED on the DOSBoxes and through QEMU's keyboard on FreeDOS.  One session
has two runs, other keys and then Enter, and Enter with the cursor hidden
before; Ctrl-Break has a session of its own.  COMSPEC names CURSOR.COM,
so the temporary shell shows the cursor shape the wait left behind;
CURSOR and VECTOR also read the shape and the INT 1Bh vector around the
runs."""

import re
import unittest

import env_judge
from dosrig import rig

PROMPT = env_judge.PROMPT
CYCLE = env_judge.CYCLE

# Keys go in three turns after the prompt, when the wait has emptied the
# keyboard buffer; each later step waits for 21 more turns on COM1.
SHOWN = env_judge.TURNING
TURNS = (CYCLE * 3).decode("cp437")

# Per run: the cursor shape put in force before it (hidden by bit 5, or a
# visible one unlike any BIOS default), the KEYFEED script for DOSBox in
# ticks of 55 ms, and the QEMU key steps for FreeDOS.  Run 1's first Enter
# is type-ahead, in the buffer before ARENA starts.  Ctrl+Pause is
# Ctrl-Break.
RUNS = {
    1: (None, 'KEYFEED ENTER +18 "x" +6 #3B00 +18 ENTER',
        [(SHOWN, ["x"]), (TURNS, ["f1"]), (TURNS, ["ret"])]),
    2: ("2D0E", "KEYFEED +9 ENTER", [(SHOWN, ["ret"])]),
    3: ("0C0D", 'KEYFEED +18 "q" +9 BREAK', [(SHOWN, ["x"]), (TURNS, ["ctrl-pause"])]),
}


def spinner_run(output):
    """The characters drawn behind the one prompt in OUTPUT, and the rest."""
    return env_judge.split_output(output)[1:]


class Session:
    """What one DOS session of RUNS left: exit codes, shapes, vectors and
    each run's standard output."""

    def __init__(self, system, runs, timeout):
        dosbox = system != rig.FREEDOS
        drive = "C:" if dosbox else "A:"
        files = {"ARENA.COM": rig.arena_com(), "CURSOR.COM": rig.helper("cursor"),
                 "VECTOR.COM": rig.helper("vector"), "KEYFEED.COM": rig.helper("keyfeed")}
        lines = ["SET COMSPEC=%s\\CURSOR.COM" % drive,
                 "CURSOR >SHAPE0.TXT", "VECTOR 1B >VECTOR0.TXT"]
        script = []
        for n in runs:
            before, feed, steps = RUNS[n]
            if before:
                lines.append("CURSOR %s >NUL" % before)
            if dosbox:
                lines.append(feed)
            else:
                lines.append("ECHO RUN%d >COM1" % n)
                script += [("RUN%d" % n, [])] + steps
            lines.append("ARENA.COM KEY PRESS " + (">OUT%d.TXT" % n if dosbox else ">COM1"))
            lines += rig.exit_code_lines("RC%d.TXT" % n)
            lines.append("CURSOR >SHAPE%d.TXT" % n)
        lines.append("VECTOR 1B >VECTOR9.TXT")
        if dosbox:
            self.dos = rig.run(system, lines, files, timeout=timeout)
            self.outputs = {n: self.dos.files["OUT%d.TXT" % n] for n in runs}
        else:
            self.dos = rig.run_freedos(lines, files, timeout=timeout, steps=script)
            serial = self.dos.serial
            starts = [serial.index(b"RUN%d" % n) for n in runs] + [len(serial)]
            self.outputs = {n: serial[starts[i]:starts[i + 1]] for i, n in enumerate(runs)}

    def code(self, n):
        return rig.exit_code(self.dos.files, "RC%d.TXT" % n)

    def shape(self, n):
        return self.dos.files["SHAPE%d.TXT" % n].decode("ascii").strip()

    def vectors_before_and_after(self):
        return self.dos.files["VECTOR0.TXT"], self.dos.files["VECTOR9.TXT"]

    def shape_in_shell(self, n):
        """The shape CURSOR.COM, run as the shell, found after run N's wait."""
        found = re.search(rb"\r\n([0-9A-F]{4})(?:\r\n)+Shell\(\) returned DOS code 0\r\n",
                          self.outputs[n])
        return found.group(1).decode("ascii") if found else None


class KeypressCase:
    system = None
    session = None

    @classmethod
    def setUpClass(cls):
        cls.session = Session(cls.system, (1, 2), timeout=120)

    def test_prompt_is_31_bytes_and_each_turn_writes_the_next_spinner_character(self):
        self.assertEqual(len(PROMPT), 31)
        for n, output in self.session.outputs.items():
            drawn, _ = spinner_run(output)
            self.assertGreaterEqual(len(drawn), 3, "run %d" % n)
            self.assertEqual(drawn, env_judge.in_phase(len(drawn)), "run %d" % n)

    def test_other_keys_are_beeped_at_and_only_enter_ends_the_wait(self):
        self.assertEqual(self.session.code(1), 0)
        drawn, after = spinner_run(self.session.outputs[1])
        # The DOSBoxes: Enter comes 43 ticks (2.4 s) after the start, F1 at 25
        # and x at 19, and the type-ahead Enter is there at once.  FreeDOS:
        # 21 turns passed after x and after F1 before Enter was pressed.
        self.assertGreaterEqual(len(drawn), 30 if self.system != rig.FREEDOS else 42)
        # The temporary shell ran after the wait.
        self.assertTrue(after.startswith(b"\r\n\xc9\xcd\xcd\xb5 DOS Shell "), after[:40])

    def test_cursor_comes_back_with_its_scan_lines_and_visible(self):
        self.assertEqual(self.session.shape_in_shell(1), self.session.shape(0))
        self.assertEqual(self.session.shape(1), self.session.shape(0))
        self.assertEqual(self.session.code(2), 0)
        self.assertEqual(self.session.shape_in_shell(2), "0D0E", "hidden 2D0E before")

    def test_ctrl_break_ends_with_255_and_puts_back_cursor_and_break_vector(self):
        # Should DOS act on the break as well, the shell stops the batch to
        # ask whether to end it, and the session times out.
        broken = Session(self.system, (3,), timeout=60)
        self.assertEqual(broken.code(3), 255)
        drawn, after = spinner_run(broken.outputs[3])
        self.assertGreater(len(drawn), 7)
        self.assertNotIn(b"DOS Shell", after)
        self.assertNotIn(b"Shell() returned", after)
        self.assertEqual(broken.shape(3), RUNS[3][0])
        before, after = broken.vectors_before_and_after()
        self.assertEqual(after, before)


class DosBoxKeypress(KeypressCase, unittest.TestCase):
    system = rig.DOSBOX


class DosBoxXKeypress(KeypressCase, unittest.TestCase):
    system = rig.DOSBOXX


class FreeDosKeypress(KeypressCase, unittest.TestCase):
    system = rig.FREEDOS


class KeyFeed(unittest.TestCase):
    """KEYFEED itself on DOSBox: items before the first +N are type-ahead
    for the next program, then one key per tick; *N repeats the items since
    the previous *N; a bad script, or one of more than 128 items, is
    refused."""

    def test_script_items_reach_the_bios_buffer_in_order(self):
        files = {"KEYFEED.COM": rig.helper("keyfeed"), "GETKEY.COM": rig.helper("getkey")}
        lines = ['KEYFEED "q" #3B00 +4 TAB +9 esc +9 BREAK +9 "Z"']
        for n in range(6):
            lines += ["GETKEY"] + rig.exit_code_lines("KEY%d.TXT" % n)
        lines += ['KEYFEED +4 "a" *3 +4 "b" "c" *2']
        for n in range(6, 13):
            lines += ["GETKEY"] + rig.exit_code_lines("KEY%d.TXT" % n)
        bad = ("+4 ENTER nosuch", "+4 ENTER *0", "*2", "+1 ENTER *65", "+1 ENTER *64 ESC")
        for n, script in enumerate(bad):
            lines += ["KEYFEED %s >USAGE%d.TXT" % (script, n)]
            lines += rig.exit_code_lines("BAD%d.TXT" % n)
        # 128 items fill the table; the Enters come after the batch has ended.
        lines += ["KEYFEED +99 ENTER *64"] + rig.exit_code_lines("FULL.TXT")
        run = rig.run_dosbox(lines, files)
        # GETKEY ends with the character code: F1 and Ctrl-Break have none.
        self.assertEqual([rig.exit_code(run.files, "KEY%d.TXT" % n) for n in range(13)],
                         [ord("q"), 0, 9, 27, 0, ord("Z")] + [ord(c) for c in "aaabcbc"])
        for n in range(len(bad)):
            self.assertEqual(rig.exit_code(run.files, "BAD%d.TXT" % n), 1, bad[n])
            self.assertTrue(run.files["USAGE%d.TXT" % n].startswith(b"KEYFEED +N "), bad[n])
        self.assertEqual(rig.exit_code(run.files, "FULL.TXT"), 0)


if __name__ == "__main__":
    unittest.main()
