#!/usr/bin/env python3
"""Builds the FreeDOS-style package build/dos/ARENA.ZIP:

    APPINFO/ARENA.LSM           the package's metadata (LSM form)
    BIN/ARENA.COM               the program
    DOC/ARENA/ARENA.TXT         the manual
    DOC/ARENA/LICENSE.TXT       the licence (MIT)
    SOURCE/ARENA/SOURCES.ZIP    the sources: every file that git tracks but
                                the tests' FreeDOS boot floppy, long names
                                and all, each with the mode git records

Every path in the package itself is a DOS 8.3 name in upper case.
Without --com it first builds ARENA.COM with the dos preset; a file given
with --com must be a build of ARENA of this version.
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


def text(name):
    """A text of front/texts.h, such as VersionText."""
    with open(os.path.join(REPO, "front", "texts.h"), encoding="ascii") as f:
        found = re.search(r'%s\[\] = "([^"\\]*)";' % name, f.read())
    if not found:
        raise PackageError("no %s in front/texts.h" % name)
    return found.group(1)


def version():
    """The version of the sign-off line, " v1.00 Written ..." -> "1.00"."""
    found = re.match(r" v([0-9.]+) ", text("VersionText"))
    if not found:
        raise PackageError("no version in the VersionText of front/texts.h")
    return found.group(1)


# DOS loads a .COM program at offset 100h of a 64 KiB segment.
COM_LIMIT = 0x10000 - 0x100


def check_com(path, com):
    """Raises unless COM, read from PATH, is a build of ARENA of this
    version: a .COM image that begins with a jump and holds the chain
    report's title and the sign-off's version text."""
    fault = None
    if not 0 < len(com) <= COM_LIMIT:
        fault = "it holds %d bytes, and a .COM program 1 to %d" % (len(com), COM_LIMIT)
    elif com[0] not in (0xE9, 0xEB):
        fault = "it does not begin with a jump (E9h or EBh)"
    else:
        for name in ("ChainTitle", "VersionText"):
            if text(name).encode("ascii") not in com:
                fault = 'it lacks the %s "%s" of front/texts.h' % (name, text(name))
                break
    if fault:
        raise PackageError("%s is not a build of ARENA: %s" % (path, fault))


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


def zip_entry(archive, name, data, when, mode=None):
    """An entry made on MS-DOS, or with MODE on Unix, where unzip gives
    the file that mode."""
    info = zipfile.ZipInfo(name, when)
    info.compress_type = zipfile.ZIP_DEFLATED
    if mode is None:
        info.create_system = 0  # MS-DOS
    else:
        info.create_system = 3  # Unix
        info.external_attr = mode << 16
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


def tracked_files():
    """(path, mode) of every file git tracks, the mode as its index holds it
    (100644, or 100755 for a program); the tests' floppy left out."""
    files = []
    for line in git("ls-files", "-s", "-z").split("\0"):
        if not line:
            continue
        mode, _, path = line.partition("\t")
        if path not in NOT_SOURCES:
            files.append((path, int(mode.split()[0], 8)))
    return files


def sources_zip(sources, when):
    """SOURCES.ZIP in memory: the tracked files under their own names, with
    their modes."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, mode in sources:
            zip_entry(archive, name, read(os.path.join(REPO, name)), when, mode)
    return buffer.getvalue()


def package(com_path, output):
    if not os.path.isfile(com_path):
        raise PackageError("no ARENA.COM at %s: build it (cmake --preset dos && "
                           "cmake --build --preset dos) or give --com FILE" % com_path)
    com = read(com_path)
    check_com(com_path, com)
    sources = tracked_files()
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
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--com", metavar="FILE",
                        help="the ARENA.COM to pack instead of building one")
    parser.add_argument("--output", metavar="ZIP",
                        default=os.path.join(REPO, "build", "dos", "ARENA.ZIP"),
                        help="where the package goes (default: build/dos/ARENA.ZIP)")
    args = parser.parse_args()
    try:
        package(args.com or build_com(), args.output)
    except (PackageError, OSError, subprocess.CalledProcessError) as error:
        sys.exit("package: %s" % error)
    print(args.output)


if __name__ == "__main__":
    main()
