"""doc/ARENA.TXT is a DOS text file: code page 437, CR LF line ends, lines
of at most 79 columns, and it covers what the program prints."""

import os
import re
import unittest

from dosrig import rig

MANUAL = os.path.join(rig.REPO, "doc", "ARENA.TXT")


class Manual(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(MANUAL, "rb") as f:
            cls.data = f.read()
        cls.lines = cls.data.split(b"\r\n")

    def test_lines_end_in_cr_lf(self):
        self.assertTrue(self.data.endswith(b"\r\n"))
        self.assertEqual(self.lines[-1], b"")
        for number, line in enumerate(self.lines, 1):
            self.assertNotIn(b"\r", line, "line %d has a lone CR" % number)
            self.assertNotIn(b"\n", line, "line %d has a lone LF" % number)

    def test_lines_fit_in_79_columns(self):
        # A line of 80 fills the screen's row: TYPE on FreeDOS then shows
        # its line end as an empty row.
        for number, line in enumerate(self.lines, 1):
            self.assertLessEqual(len(line), 79, "line %d: %r" % (number, line))

    def test_text_is_code_page_437_without_control_bytes(self):
        # Tabs, zero bytes, Ctrl-Z and the glyph bytes below 20h would show
        # differently in TYPE, an editor and a viewer; DEL likewise.
        for number, line in enumerate(self.lines, 1):
            bad = [b for b in line if b < 0x20 or b == 0x7F]
            self.assertEqual(bad, [], "line %d: %r" % (number, line))
        # UTF-8 text read as code page 437 would still pass the test above:
        # a file that decodes as UTF-8 with non-ASCII in it is the wrong code.
        if any(b >= 0x80 for b in self.data):
            with self.assertRaises(UnicodeDecodeError):
                self.data.decode("utf-8")

    def test_it_covers_the_modes_exit_codes_and_needs(self):
        text = self.data.decode("cp437")
        for code in ("0", "7", "101", "250", "255"):
            self.assertRegex(text, r"\n +%s  \S" % code, "exit code %s" % code)
        for words in ("CHAIN MODE", "ENVIRONMENT MODE", "386", "DOS", "TEMP", "TMP", "XMS"):
            self.assertIn(words, text)

    def test_it_names_every_message_of_the_program(self):
        # The "*** " messages of the reports and the shell, each whole.
        text = " ".join(self.data.decode("cp437").split())
        messages = []
        for header in ("front/texts.h", "shell/shell_texts.h"):
            with open(os.path.join(rig.REPO, header), encoding="ascii") as f:
                for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', f.read()):
                    if "***" in literal:
                        message = literal[literal.index("***"):].split("\\r")[0]
                        messages.append(message.replace('\\"', '"'))
        self.assertGreaterEqual(len(messages), 4, messages)
        for message in messages:
            self.assertTrue(message in text, "the manual lacks %r" % message)

    def test_samples_are_the_programs_own_texts(self):
        text = self.data.decode("cp437")
        with open(os.path.join(rig.REPO, "front", "texts.h"), encoding="ascii") as f:
            version = re.search(r'VersionText\[\] = "([^"]+)"', f.read()).group(1)
        # One sign-off line per sample report: the chain, the environment,
        # /C and /D.
        self.assertEqual(text.count("\r\n    ARENA" + version + "\r\n"), 4)
        for line in ("    WALK MEMORY CONTROL BLOCK CHAIN", "    ===============================",
                     "    ENVIRONMENT MANIPULATION AND THE DOS SHELL",
                     "    " + "=" * 43, "    Shell() returned DOS code 0",
                     "    PROGRAMS IN MEMORY", "    " + "=" * 18,
                     "    DEVICE DRIVERS AND DOS SYSTEM DATA", "    " + "=" * 34,
                     "    Press any key to continue, Ctrl-C to stop . . .",
                     "  Unknown switch /X; try ARENA /?"):
            self.assertIn("\r\n" + line + "\r\n", text)
        self.assertRegex(text, r"\r\n    The last MCB in the chain is at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n")
        self.assertIn("\u2554\u2550\u2550\u2561 DOS Shell \u255e", text)


if __name__ == "__main__":
    unittest.main()
