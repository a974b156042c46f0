"""tools/package.py builds ARENA.ZIP; unpacked at the root of a second
disk beside the FreeDOS boot floppy, BIN\\ARENA.COM runs from there and
DOS reads the manual and the licence through the tree's 8.3 names.  The
floppy has no unzip program, so the archive is unpacked on the host and
the tree copied over.  Its sources, unpacked by unzip, hold the modes git
records, and tools/run.sh builds and runs ARENA.COM from them on DOSBox."""

import functools
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import zipfile

from dosrig import rig

FIXED = ("APPINFO/ARENA.LSM", "BIN/ARENA.COM", "DOC/ARENA/ARENA.TXT", "DOC/ARENA/LICENSE.TXT")
SOURCES = "SOURCE/ARENA/SOURCES.ZIP"


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="arena-package-test-")
        cls.com = rig.arena_com()
        com_path = os.path.join(cls.folder, "ARENA.COM")
        with open(com_path, "wb") as f:
            f.write(cls.com)
        cls.zip_path = os.path.join(cls.folder, "ARENA.ZIP")
        subprocess.run([sys.executable, os.path.join(rig.REPO, "tools", "package.py"),
                        "--com", com_path, "--output", cls.zip_path],
                       check=True, timeout=120, capture_output=True)
        with zipfile.ZipFile(cls.zip_path) as archive:
            cls.names = archive.namelist()
            cls.tree = os.path.join(cls.folder, "tree")
            archive.extractall(cls.tree)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def unpacked(self, name):
        with open(os.path.join(self.tree, name), "rb") as f:
            return f.read()

    def test_the_archive_holds_program_manual_metadata_and_sources(self):
        self.assertEqual(self.names, list(FIXED) + [SOURCES])
        self.assertEqual(self.unpacked("BIN/ARENA.COM"), self.com)
        with open(os.path.join(rig.REPO, "doc", "ARENA.TXT"), "rb") as f:
            self.assertEqual(self.unpacked("DOC/ARENA/ARENA.TXT"), f.read())
        tracked = subprocess.run(["git", "-C", rig.REPO, "ls-files"], check=True,
                                 capture_output=True, text=True).stdout.split()
        # The tests' FreeDOS boot floppy is FreeDOS's own, not a source.
        self.assertIn("dosrig/freedos-boot.img", tracked)
        tracked.remove("dosrig/freedos-boot.img")
        with zipfile.ZipFile(io.BytesIO(self.unpacked(SOURCES))) as sources:
            self.assertEqual(sorted(sources.namelist()), sorted(tracked))
            self.assertIn("front/run_sequence.cpp", sources.namelist())
            for name in tracked:
                with open(os.path.join(rig.REPO, name), "rb") as f:
                    self.assertEqual(sources.read(name), f.read(), name)

    def test_the_lsm_is_in_the_usual_form(self):
        lsm = self.unpacked("APPINFO/ARENA.LSM")
        self.assertTrue(lsm.endswith(b"\r\n"))
        lines = lsm.decode("ascii").split("\r\n")[:-1]
        self.assertEqual((lines[0], lines[-1]), ("Begin3", "End"))
        fields = {}
        for line in lines[1:-1]:
            if not line.startswith(" "):
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        self.assertEqual(fields["Title"], "ARENA")
        self.assertEqual(fields["Version"], "1.00")
        self.assertEqual(fields["Copying-policy"], "MIT")
        self.assertRegex(fields["Entered-date"], r"^\d{4}-\d\d-\d\d$")
        self.assertEqual(fields["Primary-site"],
                         "none public: the sources are in SOURCE\\ARENA\\SOURCES.ZIP")
        for name in ("Description", "Keywords", "Author", "Primary-site", "Platform",
                     "Copying-policy"):
            self.assertTrue(fields.get(name), name)

    def test_one_commit_gives_the_same_archive(self):
        again = os.path.join(self.folder, "AGAIN.ZIP")
        subprocess.run([sys.executable, os.path.join(rig.REPO, "tools", "package.py"),
                        "--com", os.path.join(self.folder, "ARENA.COM"), "--output", again],
                       check=True, timeout=120, capture_output=True)
        with open(self.zip_path, "rb") as first, open(again, "rb") as second:
            self.assertEqual(first.read(), second.read())

    def test_the_unpacked_tree_runs_on_freedos(self):
        files = {}
        for name in self.names:
            if not name.endswith("/"):
                files["B:" + name] = self.unpacked(name)
        lines = (["B:\\BIN\\ARENA.COM > A:\\PKG.TXT"] + rig.exit_code_lines("RC.TXT") +
                 ["COPY B:\\DOC\\ARENA\\ARENA.TXT A:\\DOC.TXT > NUL",
                  "COPY B:\\DOC\\ARENA\\LICENSE.TXT A:\\LIC.TXT > NUL"])
        run = rig.run_freedos(lines, files, timeout=90,
                              second_disk=functools.partial(rig.empty_floppy, kilobytes=2880))
        report = run.file("PKG.TXT")
        code = rig.exit_code(run.files, "RC.TXT")
        manual = run.file("DOC.TXT")
        licence = run.file("LIC.TXT")
        self.assertEqual(code, 0)
        self.assertTrue(report.startswith(b"\r\nWALK MEMORY CONTROL BLOCK CHAIN\r\n"), report[:200])
        self.assertIn(b"\r\nMCB Block #  1: Address ", report)
        self.assertRegex(report, rb"\r\nThe last MCB in the chain is at [0-9A-F]{4}:[0-9A-F]{4}\.\r\n"
                                 rb"ARENA v1\.00 Written Jan 17 1996\r\n$")
        # DOS reads the manual through the tree's folders.
        self.assertEqual(manual, self.unpacked("DOC/ARENA/ARENA.TXT"))
        self.assertEqual(licence, self.unpacked("DOC/ARENA/LICENSE.TXT"))


class UnpackedSources(unittest.TestCase):
    """The package and its SOURCES.ZIP unpacked by unzip, as a user would,
    into a folder that is no git work tree."""

    @classmethod
    def setUpClass(cls):
        if not shutil.which("unzip"):
            raise rig.RigError("no unzip: run tools/setup.sh (Debian's unzip)")
        cls.folder = tempfile.mkdtemp(prefix="arena-package-sources-")
        com_path = os.path.join(cls.folder, "ARENA.COM")
        with open(com_path, "wb") as f:
            f.write(rig.arena_com())
        zip_path = os.path.join(cls.folder, "ARENA.ZIP")
        subprocess.run([sys.executable, os.path.join(rig.REPO, "tools", "package.py"),
                        "--com", com_path, "--output", zip_path],
                       check=True, timeout=120, capture_output=True)
        package = os.path.join(cls.folder, "package")
        cls.tree = os.path.join(cls.folder, "arena")
        for archive, into in ((zip_path, package),
                              (os.path.join(package, "SOURCE", "ARENA", "SOURCES.ZIP"), cls.tree)):
            subprocess.run(["unzip", "-q", archive, "-d", into], check=True, timeout=60)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_each_file_has_the_mode_git_records(self):
        staged = subprocess.run(["git", "-C", rig.REPO, "ls-files", "-s", "-z"], check=True,
                                capture_output=True, text=True).stdout.split("\0")
        want, got = {}, {}
        for line in filter(None, staged):
            mode, _, path = line.partition("\t")
            if path != "dosrig/freedos-boot.img":
                want[path] = int(mode.split()[0], 8) & 0o111 != 0
                got[path] = os.stat(os.path.join(self.tree, path)).st_mode & 0o111 != 0
        self.assertEqual(got, want)
        self.assertTrue(got["tools/run.sh"] and got["tools/setup.sh"] and not got["README.md"])

    def test_run_sh_builds_and_runs_arena_from_the_unpacked_tree(self):
        # Nothing of the tests' own build: the tree's own ARENA.COM and
        # filter, its own modules.
        env = {k: v for k, v in os.environ.items()
               if k not in ("ARENA_COM", "ARENA_DUMP", "CP437_UTF8", "PYTHONPATH")}
        done = subprocess.run(["./tools/run.sh"], cwd=self.tree, env=env, capture_output=True,
                              timeout=600)
        self.assertEqual(done.returncode, 0, done.stderr[-2000:])
        self.assertTrue(done.stdout.startswith(b"\nWALK MEMORY CONTROL BLOCK CHAIN\n"), done.stdout[:200])
        self.assertTrue(done.stdout.endswith(b"\nARENA v1.00 Written Jan 17 1996\n"), done.stdout[-200:])
        built = os.path.join(self.tree, "build", "dos", "ARENA.COM")
        with open(built, "rb") as f:
            self.assertEqual(f.read(), rig.arena_com())


if __name__ == "__main__":
    unittest.main()
