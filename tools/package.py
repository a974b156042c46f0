#!/usr/bin/env python3
"""Builds the FreeDOS-style package build/dos/ARENA.ZIP:

    APPINFO/ARENA.LSM           the package's metadata (LSM form)
    BIN/ARENA.COM               the program
    DOC/ARENA/ARENA.TXT         the manual
    DOC/ARENA/LICENSE.TXT       the licence (MIT)
    SOURCE/ARENA/SOURCES.ZIP    the sources: every file that git tracks but
                                the tests' FreeDOS boot floppy, long names
                                and all

Every path in the package itself is a DOS 8.3 name in upper case.
Without --com it first builds ARENA.COM with the dos preset.
"""

import argparse
import datetime
import io
import os
import re
import subprocess
import sys
import zipfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


# The FreeDOS boot floppy of the tests is FreeDOS's, not a source of the
# program, and it would not fit on a floppy beside the package.  Its note,
# dosrig/freedos-boot.txt, stays: it tells which floppy the FreeDOS tests
# boot, so that one can be had to run them.
NOT_SOURCES = {"dosrig/freedos-boot.img"}


class PackageError(Exception):
    """Ends the run with its one-line message and exit code 1."""


def git(*args):
    return subprocess.run(["git", "-C", REPO] + list(args), check=True,
                          capture_output=True, text=True).stdout


def version():
    """The version of the sign-off line, " v1.00 Written ..." -> "1.00"."""
    with open(os.path.join(REPO, "front", "texts.h"), encoding="ascii") as f:
        found = re.search(r'VersionText\[\] = " v([0-9.]+) ', f.read())
    if not found:
        raise PackageError("no version text in front/texts.h")
    return found.group(1)


def lsm(entered):
    fields = [
        ("Title", "ARENA"),
        ("Version", version()),
        ("Entered-date", entered.isoformat()),
        ("Description", "Shows the DOS memory control block chain; edits the environment"),
        ("Summary", "Walks the MCB chain and reports every block's owner and size; sets"),
        ("", "a variable in its own environment and opens a temporary shell."),
        ("Keywords", "mcb, memory, arena, environment, psp, shell"),
        ("Author", "the arena project"),
        ("Maintained-by", "the arena project"),
        ("Primary-site", "none public: the sources are in SOURCE\\ARENA\\SOURCES.ZIP"),
        ("Platform", "DOS, 386 or later"),
        ("Copying-policy", "MIT"),
    ]
    lines = ["Begin3"]
    lines += [("%-16s%s" % (name + ":", value)) if name else " " * 16 + value
              for name, value in fields]
    lines.append("End")
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def build_com():
    for step in (["cmake", "--preset", "dos"], ["cmake", "--build", "--preset", "dos"]):
        if subprocess.run(step, cwd=REPO).returncode != 0:
            raise PackageError("the build failed: %s" % " ".join(step))
    return os.path.join(REPO, "build", "dos", "ARENA.COM")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def zip_entry(archive, name, data, when):
    info = zipfile.ZipInfo(name, when)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 0  # MS-DOS
    archive.writestr(info, data)


def write_zip(path, entries, when):
    """The archive of ENTRIES, (name, bytes) pairs, at PATH; written beside
    it first, so that a failed run leaves nothing behind."""
    partial = path + ".part"
    try:
        with zipfile.ZipFile(partial, "w") as archive:
            for name, data in entries:
                zip_entry(archive, name, data, when)
        os.replace(partial, path)
    finally:
        if os.path.exists(partial):
            os.remove(partial)


def sources_zip(sources, when):
    """SOURCES.ZIP in memory: the tracked files under their own names."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name in sources:
            zip_entry(archive, name, read(os.path.join(REPO, name)), when)
    return buffer.getvalue()


def package(com_path, output):
    if not os.path.isfile(com_path):
        raise PackageError("no ARENA.COM at %s: build it (cmake --preset dos && "
                           "cmake --build --preset dos) or give --com FILE" % com_path)
    com = read(com_path)
    sources = git("ls-files", "-z").split("\0")
    sources = [name for name in sources if name and name not in NOT_SOURCES]
    if not sources:
        raise PackageError("git tracks no files in %s" % REPO)
    # Every entry carries the date of the last commit, so one commit always
    # gives the same archive.
    stamp = datetime.datetime.fromtimestamp(int(git("log", "-1", "--format=%ct").strip()),
                                            datetime.timezone.utc)
    when = stamp.timetuple()[:6]
    entries = [
        ("APPINFO/ARENA.LSM", lsm(stamp.date())),
        ("BIN/ARENA.COM", com),
        ("DOC/ARENA/ARENA.TXT", read(os.path.join(REPO, "doc", "ARENA.TXT"))),
        ("DOC/ARENA/LICENSE.TXT", dos_text(read(os.path.join(REPO, "LICENSE")))),
        ("SOURCE/ARENA/SOURCES.ZIP", sources_zip(sources, when)),
    ]
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    write_zip(output, entries, when)


def dos_text(data):
    """Text with CR LF line ends, for TYPE on DOS."""
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--com", help="ARENA.COM to pack instead of building it")
    parser.add_argument("--output", default=os.path.join(REPO, "build", "dos", "ARENA.ZIP"))
    args = parser.parse_args()
    try:
        package(args.com or build_com(), args.output)
    except (PackageError, OSError, subprocess.CalledProcessError) as error:
        sys.exit("package: %s" % error)
    print(args.output)


if __name__ == "__main__":
    main()
