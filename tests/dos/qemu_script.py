"""FreeDOS in QEMU driven by a script of steps, as a person at the machine
would drive it: wait for a text on COM1, then type keys, or save the
machine's memory through the monitor while the program waits, or press a
key again and again until a text shows.  One monitor connection serves the
whole script, since QEMU's monitor socket takes one client at a time.
Builds on floppy_session for the floppy and rig for batch text and exit
codes; standard library only.
"""

import os
import signal
import socket
import subprocess
import threading
import time

import floppy_session
import rig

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


# A program may write its text before it empties the keyboard buffer.
SETTLE = 0.1
# A key is pressed and released over about 100 ms.
KEY_GAP = 0.15


class _Monitor:
    def __init__(self, path, stop):
        self.sock = None
        for _ in range(500):
            sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                sock.connect(path)
                self.sock = sock
                break
            except OSError:
                sock.close()
                if stop.wait(0.01):
                    break
        if self.sock is None:
            raise rig.RigError("no QEMU monitor at " + path)
        self.sock.settimeout(60)
        self._reply()

    def _reply(self):
        seen = b""
        while not seen.endswith(b"(qemu) "):
            chunk = self.sock.recv(4096)
            if not chunk:
                raise rig.RigError("the QEMU monitor closed: %r" % seen[-500:])
            seen += chunk
        return seen

    def command(self, line):
        self.sock.sendall(line.encode("ascii") + b"\n")
        return self._reply()

    def keys(self, names):
        for name in names:
            self.command("sendkey " + name)
            time.sleep(KEY_GAP)

    def close(self):
        self.sock.close()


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


def _play(steps, serial_path, monitor_path, folder, stop, dumps, marks, failures):
    try:
        monitor = _Monitor(monitor_path, stop)
    except (OSError, rig.RigError) as error:
        failures.append(str(error))
        return
    try:
        seen = 0
        for text, action in steps:
            wanted = text.encode("cp437")
            while True:
                found = _read(serial_path).find(wanted, seen)
                if found >= 0:
                    seen = found + len(wanted)
                    break
                if stop.wait(0.02):
                    failures.append("never saw %r on COM1" % text)
                    return
            marks.append(seen)
            if stop.wait(SETTLE):
                return
            if isinstance(action, Keys):
                monitor.keys(action.names)
            elif isinstance(action, Dump):
                # The file name is relative to QEMU's working directory: a
                # "/" in this line would be read as a division.
                monitor.command("pmemsave 0 0x100000 dump.bin")
                path = os.path.join(folder, "dump.bin")
                with open(path, "rb") as f:
                    dumps[action.name] = f.read()
                os.remove(path)
            elif isinstance(action, KeysUntil):
                until = action.text.encode("cp437")
                while until not in _read(serial_path)[seen:]:
                    monitor.keys(action.names)
                    if stop.wait(action.period):
                        failures.append("never saw %r on COM1" % action.text)
                        return
    except (OSError, rig.RigError) as error:
        failures.append("monitor: %s" % error)
    finally:
        monitor.close()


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
    serial_path = os.path.join(folder, "serial.txt")
    monitor_path = os.path.join(folder, "monitor.sock")
    command = ["qemu-system-i386", "-display", "none", "-m", "16", "-no-reboot",
               "-drive", "file=%s,format=raw,if=floppy,index=0" % image, "-boot", "a",
               "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
               "-serial", "file:" + serial_path,
               "-monitor", "unix:%s,server,nowait" % monitor_path]
    stop = threading.Event()
    dumps, marks, failures = {}, [], []
    player = threading.Thread(target=_play, args=(steps, serial_path, monitor_path, folder,
                                                  stop, dumps, marks, failures))
    proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, cwd=folder, start_new_session=True)
    player.start()
    try:
        log, _ = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        stop.set()
        player.join()
        raise rig.RigTimeout("QEMU still running after %ss; %s; COM1: %r"
                             % (timeout, "; ".join(failures) or "every step played",
                                _read(serial_path)[-1500:]))
    stop.set()
    player.join()
    # isa-debug-exit gives (0 << 1) | 1 from QEXIT.
    if proc.returncode != 1:
        raise rig.RigError("QEMU ended with status %d before QEXIT:\n%s"
                           % (proc.returncode, log.decode("latin-1")))
    if failures or len(marks) != len(steps):
        raise rig.RigError("; ".join(failures) or "QEMU ended after %d of %d steps"
                           % (len(marks), len(steps)))
    return Session(image, _read(serial_path), dumps, marks)


def _read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""
