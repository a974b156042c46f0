"""tools/package.py: every path in ARENA.ZIP is a DOS 8.3 name, the
licence is in the package and in its LSM, the sources go in whole as
SOURCE/ARENA/SOURCES.ZIP with the modes git records, a missing ARENA.COM
or a file that is no build of ARENA ends the run with one line and exit
code 1, leaving nothing behind, and --help tells the whole of it."""

import io
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PACKAGE = os.path.join(REPO, "tools", "package.py")
FLOPPY = "dosrig/freedos-boot.img"

# The characters DOS takes in a short name besides letters and digits.
NAME_PART = r"[A-Z0-9!#$%&'()@^_`{}~-]"
SHORT_NAME = re.compile(r"^%s{1,8}(\.%s{1,3})?$" % (NAME_PART, NAME_PART))


def short_name_faults(paths):
    """What is wrong with PATHS as DOS paths, one text per fault."""
    faults = []
    seen = {}
    for path in paths:
        for part in path.rstrip("/").split("/"):
            if not SHORT_NAME.match(part) or part.upper() in ("CON", "PRN", "AUX", "NUL") \
                    or re.match(r"^(COM|LPT)[1-9]$", part.upper()):
                faults.append("%s: %r is not an upper-case 8.3 name" % (path, part))
        key = path.upper()
        if key in seen:
            faults.append("%s and %s are one name on DOS" % (seen[key], path))
        seen[key] = path
    return faults


def texts_h(name):
    with open(os.path.join(REPO, "front", "texts.h"), encoding="ascii") as f:
        return re.search(r'%s\[\] = "([^"]*)";' % name, f.read()).group(1).encode("ascii")


def stand_in_com():
    """What package.py takes for a build of ARENA: a jump, then the chain
    report's title and the sign-off's version text."""
    return b"\xEB\xFE" + texts_h("ChainTitle") + b"\0" + texts_h("VersionText") + b"\0"


def run_package(*args):
    return subprocess.run([sys.executable, PACKAGE] + list(args), capture_output=True,
                          text=True, timeout=120)


class ShortNames(unittest.TestCase):
    def test_the_check_catches_what_dos_cannot_hold(self):
        cases = [
            (["BIN/ARENA.COM", "DOC/ARENA/ARENA.TXT"], 0),
            ([".ci/RUN"], 1),                       # a leading dot
            (["SOURCE/ARENA/front/texts.h"], 2),     # lower case
            (["SOURCE/ENVIRONM.CPP"], 0),
            (["SOURCE/ENVIRONMENT.CPP"], 1),         # nine before the dot
            (["DOC/README.HTML"], 1),                # four after it
            (["DOC/A.B.C"], 1),
            (["DOC/NUL", "DOC/COM1.TXT"], 1),        # a device name
            (["DOC/A B.TXT"], 1),
            (["DOC/X.TXT", "doc/x.txt"], 3),         # lower case twice, and one name
        ]
        for paths, count in cases:
            with self.subTest(paths):
                self.assertEqual(len(short_name_faults(paths)), count, short_name_faults(paths))


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="arena-package-names-")
        cls.com = stand_in_com()
        com_path = os.path.join(cls.folder, "ARENA.COM")
        with open(com_path, "wb") as f:
            f.write(cls.com)
        cls.zip_path = os.path.join(cls.folder, "ARENA.ZIP")
        run = run_package("--com", com_path, "--output", cls.zip_path)
        if run.returncode != 0:
            raise AssertionError(run.stderr)
        with zipfile.ZipFile(cls.zip_path) as archive:
            cls.names = archive.namelist()
            cls.entries = {name: archive.read(name) for name in cls.names}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_every_path_is_a_unique_upper_case_8_3_name(self):
        self.assertEqual(short_name_faults(self.names), [])
        self.assertEqual(self.names, ["APPINFO/ARENA.LSM", "BIN/ARENA.COM", "DOC/ARENA/ARENA.TXT",
                                      "DOC/ARENA/LICENSE.TXT", "SOURCE/ARENA/SOURCES.ZIP"])
        self.assertEqual(self.entries["BIN/ARENA.COM"], self.com)

    def test_the_licence_is_mit_in_the_package_and_its_lsm(self):
        with open(os.path.join(REPO, "LICENSE"), "rb") as f:
            licence = f.read()
        self.assertTrue(licence.startswith(b"MIT License\n"))
        self.assertNotIn(b"\r", licence)
        self.assertEqual(self.entries["DOC/ARENA/LICENSE.TXT"], licence.replace(b"\n", b"\r\n"))
        lsm = self.entries["APPINFO/ARENA.LSM"].decode("ascii").split("\r\n")
        self.assertIn("Copying-policy: MIT", lsm)

    def test_the_lsm_names_where_the_sources_are(self):
        lsm = self.entries["APPINFO/ARENA.LSM"].decode("ascii").split("\r\n")
        self.assertIn("Primary-site:   none public: the sources are in SOURCE\\ARENA\\SOURCES.ZIP",
                      lsm)
        self.assertIn("SOURCE/ARENA/SOURCES.ZIP", self.names)

    def test_each_source_keeps_the_mode_git_records(self):
        staged = subprocess.run(["git", "-C", REPO, "ls-files", "-s", "-z"], check=True,
                                capture_output=True, text=True).stdout.split("\0")
        modes = {}
        for line in filter(None, staged):
            mode, _, path = line.partition("\t")
            modes[path] = int(mode.split()[0], 8)
        self.assertEqual(modes["tools/run.sh"], 0o100755)
        self.assertEqual(modes["README.md"], 0o100644)
        del modes[FLOPPY]
        with zipfile.ZipFile(io.BytesIO(self.entries["SOURCE/ARENA/SOURCES.ZIP"])) as sources:
            # Made on Unix (3), where unzip gives each file its mode.
            got = {info.filename: (info.create_system, info.external_attr >> 16)
                   for info in sources.infolist()}
        self.assertEqual(got, {path: (3, mode) for path, mode in modes.items()})

    def test_the_sources_archive_holds_every_tracked_file_but_the_floppy(self):
        tracked = subprocess.run(["git", "-C", REPO, "ls-files", "-z"], check=True,
                                 capture_output=True, text=True).stdout.split("\0")
        tracked = [name for name in tracked if name]
        self.assertIn(FLOPPY, tracked)
        self.assertIn("LICENSE", tracked)
        with zipfile.ZipFile(io.BytesIO(self.entries["SOURCE/ARENA/SOURCES.ZIP"])) as sources:
            self.assertEqual(sorted(sources.namelist()), sorted(set(tracked) - {FLOPPY}))
            for name in sources.namelist():
                with open(os.path.join(REPO, name), "rb") as f:
                    self.assertEqual(sources.read(name), f.read(), name)


class MissingProgram(unittest.TestCase):
    def test_one_line_exit_code_1_and_nothing_left_behind(self):
        with tempfile.TemporaryDirectory(prefix="arena-package-missing-") as folder:
            output = os.path.join(folder, "ARENA.ZIP")
            run = run_package("--com", os.path.join(folder, "NONE.COM"), "--output", output)
            self.assertEqual(run.returncode, 1)
            self.assertEqual(run.stdout, "")
            self.assertRegex(run.stderr, r"^package: no ARENA\.COM at .*NONE\.COM: .*\n$")
            self.assertEqual(os.listdir(folder), [])

    def test_a_file_that_is_no_build_of_arena_is_refused(self):
        version = texts_h("VersionText")
        cases = [
            (b"junk!", "it does not begin with a jump (E9h or EBh)"),
            (b"", "it holds 0 bytes, and a .COM program 1 to 65280"),
            (stand_in_com() + bytes(65280),
             "it holds %d bytes, and a .COM program 1 to 65280" % (len(stand_in_com()) + 65280)),
            (b"\xE9\x00\x00" + texts_h("ChainTitle"), 'it lacks the VersionText "%s"' % version.decode()),
            # Another version of ARENA.
            (b"\xEB\xFE" + texts_h("ChainTitle") + version.replace(b"1.00", b"0.99"),
             'it lacks the VersionText "%s" of front/texts.h' % version.decode()),
            (b"\xEB\xFE" + version, 'it lacks the ChainTitle "WALK MEMORY CONTROL BLOCK CHAIN"'),
        ]
        for com, fault in cases:
            with self.subTest(fault), tempfile.TemporaryDirectory(prefix="arena-package-junk-") as folder:
                com_path = os.path.join(folder, "JUNK.COM")
                with open(com_path, "wb") as f:
                    f.write(com)
                output = os.path.join(folder, "ARENA.ZIP")
                run = run_package("--com", com_path, "--output", output)
                self.assertEqual((run.returncode, run.stdout), (1, ""))
                self.assertTrue(run.stderr.startswith("package: %s is not a build of ARENA: " % com_path),
                                run.stderr)
                self.assertIn(fault, run.stderr)
                self.assertEqual(run.stderr.count("\n"), 1)
                self.assertEqual(os.listdir(folder), ["JUNK.COM"])


class Help(unittest.TestCase):
    def test_the_help_holds_the_whole_description_and_every_option(self):
        run = run_package("--help")
        self.assertEqual((run.returncode, run.stderr), (0, ""))
        with open(PACKAGE, encoding="utf-8") as f:
            docstring = re.search(r'^"""(.*?)"""', f.read(), re.M | re.S).group(1)
        self.assertIn(docstring.strip(), run.stdout)
        for option in ("--com FILE", "--output ZIP"):
            with self.subTest(option):
                self.assertRegex(run.stdout, r"\n  %s +\S" % re.escape(option))


if __name__ == "__main__":
    unittest.main()
