#!/usr/bin/env python3
"""Builds the FreeDOS-style package build/dos/ARENA.ZIP:

    APPINFO/ARENA.LSM     the package's metadata (LSM form)
    BIN/ARENA.COM         the program
    DOC/ARENA/ARENA.TXT   the manual
    SOURCE/ARENA/...      the sources: every file that git tracks

Without --com it first builds ARENA.COM with the dos preset.
"""

import argparse
import datetime
import os
import re
import subprocess
import sys
import zipfile

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


NOT_SOURCES = {"dosrig/freedos-boot.img"}


def git(*args):
    return subprocess.run(["git", "-C", REPO] + list(args), check=True,
                          capture_output=True, text=True).stdout


def version():
    """The version of the sign-off line, " v1.00 Written ..." -> "1.00"."""
    with open(os.path.join(REPO, "front", "texts.h"), encoding="ascii") as f:
        found = re.search(r'VersionText\[\] = " v([0-9.]+) ', f.read())
    if not found:
        sys.exit("package: no version text in front/texts.h")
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
        ("Platform", "DOS, 386 or later"),
        ("Copying-policy", "not stated in the sources"),
    ]
    lines = ["Begin3"]
    lines += [("%-16s%s" % (name + ":", value)) if name else " " * 16 + value
              for name, value in fields]
    lines.append("End")
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def build_com():
    for step in (["cmake", "--preset", "dos"], ["cmake", "--build", "--preset", "dos"]):
        subprocess.run(step, cwd=REPO, check=True)
    return os.path.join(REPO, "build", "dos", "ARENA.COM")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--com", help="ARENA.COM to pack instead of building it")
    parser.add_argument("--output", default=os.path.join(REPO, "build", "dos", "ARENA.ZIP"))
    args = parser.parse_args()

    com = args.com or build_com()
    sources = git("ls-files", "-z").split("\0")
    # The FreeDOS boot floppy of the tests is FreeDOS's, not a source of
    # the program; it would not fit on a floppy beside the package either.
    sources = [name for name in sources if name and name not in NOT_SOURCES]
    if not sources:
        sys.exit("package: git tracks no files in %s" % REPO)
    # Every entry carries the date of the last commit, so one commit always
    # gives the same archive.
    stamp = datetime.datetime.fromtimestamp(int(git("log", "-1", "--format=%ct").strip()),
                                            datetime.timezone.utc)
    when = stamp.timetuple()[:6]

    def add(archive, name, data):
        info = zipfile.ZipInfo(name, when)
        info.compress_type = zipfile.ZIP_DEFLATED
        info.create_system = 0  # MS-DOS
        archive.writestr(info, data)

    def read(path):
        with open(path, "rb") as f:
            return f.read()

    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    partial = args.output + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        add(archive, "APPINFO/ARENA.LSM", lsm(stamp.date()))
        add(archive, "BIN/ARENA.COM", read(com))
        add(archive, "DOC/ARENA/ARENA.TXT", read(os.path.join(REPO, "doc", "ARENA.TXT")))
        for name in sources:
            add(archive, "SOURCE/ARENA/" + name, read(os.path.join(REPO, name)))
    os.replace(partial, args.output)
    print(args.output)


if __name__ == "__main__":
    main()
