"""FreeDOS in QEMU driven by a script of steps, as a person at the machine
would drive it: wait for a text on COM1, then type keys, or save the
machine's memory through the monitor while the program waits, or press a
key again and again until a text shows.  One monitor connection serves the
whole script, since QEMU's monitor socket takes one client at a time.
Builds on floppy_session for the floppy and rig for QEMU, its monitor,
batch text and exit codes; standard library only.
"""

import functools
import os

from dosrig import floppy_session
from dosrig import rig

# QEMU key names for the characters a script types (US layout).
_SHIFTED = {">": "shift-dot", "<": "shift-comma", ":": "shift-semicolon", "$": "shift-4",
            "_": "shift-minus", "\"": "shift-apostrophe", "%": "shift-5", "|": "shift-backslash"}
_PLAIN = {" ": "spc", "\r": "ret", "\\": "backslash", ".": "dot", "=": "equal", "-": "minus",
          ";": "semicolon", ",": "comma", "/": "slash"}


def key_names(text):
    """The QEMU sendkey names that type TEXT."""
    names = []
    for char in text:
        if char in _PLAIN:
            names.append(_PLAIN[char])
        elif char in _SHIFTED:
            names.append(_SHIFTED[char])
        elif char.isdigit() or char.islower():
            names.append(char)
        elif char.isupper():
            names.append("shift-" + char.lower())
        else:
            raise ValueError("no key for %r" % char)
    return names


class Keys:
    """Type these QEMU key names, one after the other."""

    def __init__(self, *names):
        self.names = list(names)


def typed(text):
    return Keys(*key_names(text))


class Dump:
    """Save the first MiB of memory; the bytes come back under NAME."""

    def __init__(self, name):
        self.name = name


class KeysUntil:
    """Type NAMES every PERIOD seconds until TEXT comes out of COM1.  For a
    program whose output does not go to COM1: a key typed before it is
    ready is thrown away, so the next one comes a little later."""

    def __init__(self, text, period, *names):
        self.text = text
        self.period = period
        self.names = list(names)


class Session:
    """What a scripted boot left: SERIAL (COM1 bytes), DUMPS (name to 1 MiB
    of memory), FILES (name on A:\\ to bytes, read on demand), and for each
    step the offset in SERIAL at which its text ended (MARKS)."""

    def __init__(self, image, serial, dumps, marks):
        self.image = image
        self.serial = serial
        self.dumps = dumps
        self.marks = marks

    def file(self, name):
        return floppy_session.read_file(self.image, name)


def _play(steps, folder, dumps, marks, monitor, serial_path, stop):
    seen = 0
    for text, action in steps:
        seen = rig.wait_for_serial(serial_path, text, seen, stop)
        if seen is None:
            raise rig.RigError("never saw %r on COM1" % text)
        marks.append(seen)
        if stop.wait(rig.SETTLE):
            return
        if isinstance(action, Keys):
            rig.monitor_keys(monitor, action.names)
        elif isinstance(action, Dump):
            # The file name is relative to QEMU's working directory: a "/"
            # in this line would be read as a division.
            rig.monitor_command(monitor, "pmemsave 0 0x100000 dump.bin")
            path = os.path.join(folder, "dump.bin")
            with open(path, "rb") as f:
                dumps[action.name] = f.read()
            os.remove(path)
        elif isinstance(action, KeysUntil):
            until = action.text.encode("cp437")
            while until not in rig.file_bytes(serial_path)[seen:]:
                rig.monitor_keys(monitor, action.names)
                if stop.wait(action.period):
                    raise rig.RigError("never saw %r on COM1" % action.text)


def run(folder, lines, files, steps, timeout=120):
    """Boots a copy of the FreeDOS floppy in FOLDER with LINES as its
    AUTOEXEC.BAT (QEXIT added as its last line) and FILES (DOS paths to
    bytes) on A:, and plays STEPS: (text on COM1, Keys | Dump | KeysUntil),
    each text looked for behind the previous step's.  Returns a Session."""
    image = floppy_session.floppy_copy(folder)
    put = dict(files)
    put["QEXIT.COM"] = rig.helper("qexit")
    put["AUTOEXEC.BAT"] = rig.dos_text(["@ECHO OFF"] + list(lines) + ["QEXIT"])
    floppy_session.put_files(image, put)
    dumps, marks = {}, []
    play = functools.partial(_play, steps, folder, dumps, marks)
    _, serial, failures = rig.run_qemu(image, folder, timeout, play=play)
    if failures or len(marks) != len(steps):
        raise rig.RigError("; ".join(failures) or "QEMU ended after %d of %d steps"
                           % (len(marks), len(steps)))
    return Session(image, serial, dumps, marks)
