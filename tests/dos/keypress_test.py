"""The Enter prompt of ARENA.COM NAME VALUE on real DOS, keys typed by
KEYFEED on DOSBox and through QEMU's keyboard on FreeDOS.  Three runs in
one session: other keys and then Enter; Enter with the cursor hidden
before; Ctrl-Break.  COMSPEC names CURSOR.COM, so the temporary shell
shows the cursor shape the wait left behind; CURSOR and VECTOR also read
the shape and the INT 1Bh vector between the runs."""

import re
import unittest

import rig

PROMPT = b"\n\rPress Enter\x11\xd9 to continue... "
# The spinner's first turn draws entry 1, and its turns repeat every 7.
CYCLE = b"\\|/-\\|-"
SPINNER = set(CYCLE)

# Shapes put in force before runs 2 and 3: hidden (bit 5), and a visible
# one unlike any BIOS default.
HIDDEN_BEFORE = "2D0E"
BREAK_BEFORE = "0C0D"


def spinner_run(output):
    """The characters drawn behind the one prompt in OUTPUT."""
    assert output.count(PROMPT) == 1, output
    rest = output[output.index(PROMPT) + len(PROMPT):]
    end = 0
    while end < len(rest) and rest[end] in SPINNER:
        end += 1
    return rest[:end], rest[end:]


def in_phase(count):
    return (CYCLE * (count // 7 + 1))[:count]


class KeypressCase:
    system = None
    dos = None
    outputs = None

    @classmethod
    def setUpClass(cls):
        files = {"ARENA.COM": rig.arena_com(), "CURSOR.COM": rig.helper("cursor"),
                 "VECTOR.COM": rig.helper("vector")}
        dosbox = cls.system == rig.DOSBOX
        drive = "C:" if dosbox else "A:"
        # DOSBox: keys from KEYFEED, in ticks of 55 ms after each run starts.
        # The Enter before run 1 is type-ahead, in the buffer before ARENA
        # starts; x and F1 come while the prompt shows, then Enter.
        feeds = ['KEYFEED ENTER +18 "x" +6 #3B00 +18 ENTER',
                 'KEYFEED +9 ENTER',
                 'KEYFEED +18 "q" +9 BREAK']
        lines = ["SET COMSPEC=%s\\CURSOR.COM" % drive,
                 "CURSOR >SHAPE0.TXT", "VECTOR 1B >VECTOR0.TXT"]
        for n in (1, 2, 3):
            if n == 2:
                lines.append("CURSOR %s >NUL" % HIDDEN_BEFORE)
            if n == 3:
                lines.append("CURSOR %s >NUL" % BREAK_BEFORE)
            lines.append(feeds[n - 1] if dosbox else "ECHO RUN%d >COM1" % n)
            lines.append("ARENA.COM KEY PRESS " + (">OUT%d.TXT" % n if dosbox else ">COM1"))
            lines += rig.exit_code_lines("RC%d.TXT" % n)
            lines.append("CURSOR >SHAPE%d.TXT" % n)
        lines.append("VECTOR 1B >VECTOR3.TXT")
        if dosbox:
            files["KEYFEED.COM"] = rig.helper("keyfeed")
            cls.dos = rig.run_dosbox(lines, files, timeout=120)
            cls.outputs = [cls.dos.files["OUT%d.TXT" % n] for n in (1, 2, 3)]
        else:
            # Each step waits for its text on COM1 after the last one: three
            # more rounds of the spinner are 21 turns of the wait.  Ctrl+Pause
            # is Ctrl-Break.  Should DOS act on that break as well, the shell
            # stops the batch to ask whether to end it, and the run times out.
            # Keys go in three turns after the prompt, when the wait has
            # emptied the keyboard buffer.
            prompt = (PROMPT + CYCLE[:3]).decode("cp437")
            turns = (CYCLE * 3).decode("cp437")
            keys = [("RUN1", []), (prompt, ["x"]), (turns, ["f1"]), (turns, ["ret"]),
                    ("RUN2", []), (prompt, ["ret"]),
                    ("RUN3", []), (prompt, ["x"]),
                    (turns, ["ctrl-pause"])]
            cls.dos = rig.run_freedos(lines, files, timeout=90, keys=keys)
            serial = cls.dos.serial
            starts = [serial.index(b"RUN%d" % n) for n in (1, 2, 3)] + [len(serial)]
            cls.outputs = [serial[starts[i]:starts[i + 1]] for i in range(3)]

    def code(self, n):
        return rig.exit_code(self.dos.files, "RC%d.TXT" % n)

    def shape(self, n):
        return self.dos.files["SHAPE%d.TXT" % n].decode("ascii").strip()

    def shape_in_shell(self, n):
        """The shape CURSOR.COM, run as the shell, found after run N's wait."""
        found = re.search(rb"\r\n([0-9A-F]{4})(?:\r\n)+Shell\(\) returned DOS code 0\r\n",
                          self.outputs[n - 1])
        self.assertIsNotNone(found, "run %d: no shell after the wait" % n)
        return found.group(1).decode("ascii")

    def test_prompt_is_31_bytes_and_each_turn_writes_the_next_spinner_character(self):
        self.assertEqual(len(PROMPT), 31)
        for n, output in enumerate(self.outputs, 1):
            drawn, _ = spinner_run(output)
            self.assertGreaterEqual(len(drawn), 3, "run %d" % n)
            self.assertEqual(drawn, in_phase(len(drawn)), "run %d" % n)

    def test_other_keys_are_beeped_at_and_only_enter_ends_the_wait(self):
        self.assertEqual(self.code(1), 0)
        drawn, after = spinner_run(self.outputs[0])
        # DOSBox: Enter comes 43 ticks (2.4 s) after the start, F1 at 25
        # and x at 19, and the type-ahead Enter is there at once.  FreeDOS:
        # 21 turns passed after x and after F1 before Enter was pressed.
        self.assertGreaterEqual(len(drawn), 30 if self.system == rig.DOSBOX else 42)
        # The temporary shell ran after the wait.
        self.assertTrue(after.startswith(b"\r\n\xc9\xcd\xcd\xb5 DOS Shell "), after[:40])

    def test_cursor_comes_back_with_its_scan_lines_and_visible(self):
        self.assertEqual(self.shape_in_shell(1), self.shape(0))
        self.assertEqual(self.shape(1), self.shape(0))
        self.assertEqual(self.code(2), 0)
        self.assertEqual(self.shape_in_shell(2), "0D0E", "hidden %s before" % HIDDEN_BEFORE)

    def test_ctrl_break_ends_with_255_and_puts_back_cursor_and_break_vector(self):
        self.assertEqual(self.code(3), 255)
        drawn, after = spinner_run(self.outputs[2])
        self.assertGreater(len(drawn), 7)
        self.assertNotIn(b"DOS Shell", after)
        self.assertNotIn(b"Shell() returned", after)
        self.assertEqual(self.shape(3), BREAK_BEFORE)
        self.assertEqual(self.dos.files["VECTOR3.TXT"], self.dos.files["VECTOR0.TXT"])


class DosBoxKeypress(KeypressCase, unittest.TestCase):
    system = rig.DOSBOX


class FreeDosKeypress(KeypressCase, unittest.TestCase):
    system = rig.FREEDOS


class KeyFeed(unittest.TestCase):
    """KEYFEED itself on DOSBox: items before the first +N are type-ahead
    for the next program, then one key per tick; a bad script is refused."""

    def test_script_items_reach_the_bios_buffer_in_order(self):
        files = {"KEYFEED.COM": rig.helper("keyfeed"), "GETKEY.COM": rig.helper("getkey")}
        lines = ['KEYFEED "q" #3B00 +4 TAB +9 esc +9 BREAK +9 "Z"']
        for n in range(6):
            lines += ["GETKEY"] + rig.exit_code_lines("KEY%d.TXT" % n)
        lines += ["KEYFEED +4 ENTER nosuch >USAGE.TXT"] + rig.exit_code_lines("BAD.TXT")
        run = rig.run_dosbox(lines, files)
        # GETKEY ends with the character code: F1 and Ctrl-Break have none.
        self.assertEqual([rig.exit_code(run.files, "KEY%d.TXT" % n) for n in range(6)],
                         [ord("q"), 0, 9, 27, 0, ord("Z")])
        self.assertEqual(rig.exit_code(run.files, "BAD.TXT"), 1)
        self.assertTrue(run.files["USAGE.TXT"].startswith(b"KEYFEED +N "))


if __name__ == "__main__":
    unittest.main()
