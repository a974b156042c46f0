"""Runs batch lines on real DOS, headless: DOSBox, and FreeDOS in QEMU.

Each run works in a fresh temporary directory that is removed when the run
ends, has an outer timeout after which the emulator is killed, and hands
back the files that DOS left behind.  Standard library only.
"""

import functools
import itertools
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)
TOOLS = os.path.join(HERE, "tools")


class RigError(Exception):
    pass


class RigTimeout(RigError):
    pass


class Run:
    """What a run left: FILES (C:\\ on DOSBox; A:\\ by name and B:\\ as
    "B:NAME" on FreeDOS), SERIAL (bytes sent to COM1 on FreeDOS) and STATUS
    (QEMU's exit status)."""

    def __init__(self, files, serial, status):
        self.files = files
        self.serial = serial
        self.status = status


def freedos_image():
    """The FreeDOS boot floppy beside this file, or the image that
    ARENA_FREEDOS_IMAGE names."""
    path = os.environ.get("ARENA_FREEDOS_IMAGE") or os.path.join(HERE, "freedos-boot.img")
    if not os.path.isfile(path):
        raise RigError("no FreeDOS boot floppy at %s (set ARENA_FREEDOS_IMAGE)" % path)
    return path


def arena_com_path():
    """ARENA_COM when set, else build/dos/ARENA.COM."""
    return os.environ.get("ARENA_COM") or os.path.join(REPO, "build", "dos", "ARENA.COM")


def arena_com():
    with open(arena_com_path(), "rb") as f:
        return f.read()


_assembled = {}


def helper(name):
    """The bytes of dosrig/tools/NAME.asm assembled by NASM as a .COM;
    its %include files come from the same folder."""
    if name not in _assembled:
        source = os.path.join(TOOLS, name.lower() + ".asm")
        with tempfile.TemporaryDirectory(prefix="arena-nasm-") as tmp:
            out = os.path.join(tmp, "out.com")
            subprocess.run(["nasm", "-f", "bin", "-i", TOOLS + os.sep, "-o", out, source],
                           check=True, timeout=60)
            with open(out, "rb") as f:
                _assembled[name] = f.read()
    return _assembled[name]


DOSBOX = "dosbox"
FREEDOS = "freedos"
SYSTEMS = (DOSBOX, FREEDOS)

_ladders = itertools.count(1)


def exit_code_lines(rc_file):
    """Batch lines that save the last program's exit code in RC_FILE, a name
    not used before in the run; exit_code reads it back.

    IF ERRORLEVEL n is true for every code >= n.  The tens are found by a
    falling ladder of GOTOs, then ten lines for that group's codes, of which
    exactly one is true.  A redirection belongs to the whole line and opens
    its file even when the IF is false, so the lines append (>>).  Shells
    spend a few ms a line (FreeDOS), so few lines run: at most 26 + 10.
    Labels differ from ladder to ladder, 1000 of them in one batch file, and
    stay within the 8 characters that DOS reads of a label.
    """
    label = "R%d_" % (next(_ladders) % 1000)
    lines = ["ECHO RC >>%s" % rc_file]
    lines += ["IF ERRORLEVEL %d0 GOTO %s%d" % (g, label, g) for g in range(25, 0, -1)]
    for g in range(26):
        lines.append(":%s%d" % (label, g))
        for n in range(g * 10, min(g * 10 + 10, 256)):
            below = "IF NOT ERRORLEVEL %d " % (n + 1) if n < 255 else ""
            lines.append("%sIF ERRORLEVEL %d ECHO %d >>%s" % (below, n, n, rc_file))
        lines.append("GOTO %sE" % label)
    lines.append(":%sE" % label)
    return lines


def exit_code(files, rc_file):
    """The exit code that exit_code_lines saved in RC_FILE."""
    words = files.get(rc_file.upper(), b"").decode("ascii").split()
    if len(words) != 2 or words[0] != "RC":
        raise RigError("%s holds %r: the program never ended?" % (rc_file, words))
    return int(words[1])


def dos_text(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def run_process(command, timeout, env=None, cwd=None):
    """Runs an emulator in its own process group and gives its exit status
    and output; kills the group and raises RigTimeout after TIMEOUT s."""
    proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, env=env, cwd=cwd,
                            start_new_session=True)
    try:
        log, _ = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        log, _ = proc.communicate()
        raise RigTimeout("%s still running after %ss:\n%s"
                         % (command[0], timeout, log.decode("latin-1")[-2000:]))
    return proc.returncode, log.decode("latin-1")


def _put(folder, files):
    for name, data in (files or {}).items():
        with open(os.path.join(folder, name.upper()), "wb") as f:
            f.write(data)


DOSBOX_CONF = """\
[sdl]
output=surface
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
{settings}[autoexec]
mount c "{folder}"
c:
CALL RUN.BAT
exit
"""


def run_dosbox(lines, files=None, timeout=60, settings=""):
    """Runs LINES as C:\\RUN.BAT in DOSBox, with a temporary folder as C:.

    FILES maps DOS file names to bytes put into C:\\ first.  SETTINGS are
    lines of DOSBox configuration added before the autoexec section, such
    as "[dos]\\nxms=false\\n".  Returns a Run
    with every file of C:\\ afterwards, keyed by upper-case name.  DOSBox
    keeps its autoexec section in a small fixed buffer, hence the batch file.
    """
    with tempfile.TemporaryDirectory(prefix="arena-dosbox-") as tmp:
        folder = os.path.join(tmp, "c")
        os.mkdir(folder)
        _put(folder, dict(files or {}, **{"RUN.BAT": dos_text(["@ECHO OFF"] + list(lines))}))
        conf = os.path.join(tmp, "dosbox.conf")
        with open(conf, "w") as f:
            f.write(DOSBOX_CONF.format(folder=folder, settings=settings))
        # DOSBox keeps its own settings under $HOME: give it the temporary one.
        env = dict(os.environ, HOME=tmp, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        status, log = run_process(["dosbox", "-conf", conf, "-noconsole"], timeout,
                                  env=env, cwd=tmp)
        if status != 0:
            raise RigError("DOSBox ended with status %d:\n%s" % (status, log[-2000:]))
        result = {}
        _read_folder(folder, "", result)
        return Run(result, b"", None)


# A program may write its prompt before it empties the keyboard buffer,
# so keys follow a text after SETTLE seconds; a text written after the
# program is ready for keys is the safer choice.
SETTLE = 0.1
# A key is pressed and released over about 100 ms.
KEY_GAP = 0.15


def file_bytes(path):
    """The bytes of the file at PATH, b"" when there is none."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def wait_for_serial(serial_path, text, seen, stop):
    """Waits until TEXT has come out of COM1 (the file SERIAL_PATH) at or
    after offset SEEN; gives the offset just after it, or None when STOP is
    set first."""
    wanted = text.encode("cp437")
    while True:
        found = file_bytes(serial_path).find(wanted, seen)
        if found >= 0:
            return found + len(wanted)
        if stop.wait(0.02):
            return None


def open_monitor(path, stop):
    """A connection to the QEMU monitor socket at PATH, its banner read.
    QEMU opens the socket a moment after it starts; gives up after 5 s or
    when STOP is set.  The monitor takes one client at a time."""
    for _ in range(500):
        sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            sock.connect(path)
        except OSError:
            sock.close()
            if stop.wait(0.01):
                break
            continue
        sock.settimeout(60)
        _monitor_reply(sock)
        return sock
    raise RigError("no QEMU monitor at " + path)


def _monitor_reply(sock):
    seen = b""
    while not seen.endswith(b"(qemu) "):
        chunk = sock.recv(4096)
        if not chunk:
            raise RigError("the QEMU monitor closed: %r" % seen[-500:])
        seen += chunk
    return seen


def monitor_command(sock, line):
    """Sends one monitor command and gives what it printed up to the next prompt."""
    sock.sendall(line.encode("ascii") + b"\n")
    return _monitor_reply(sock)


def monitor_keys(sock, names):
    """Presses the keys of NAMES (QEMU sendkey names) one after the other."""
    for name in names:
        monitor_command(sock, "sendkey " + name)
        time.sleep(KEY_GAP)


def _send_keys(steps, monitor, serial_path, stop):
    """For each (text, keys) step: wait until TEXT has come out of COM1 after
    the previous step's text, then type KEYS through the QEMU monitor."""
    seen = 0
    for text, keys in steps:
        seen = wait_for_serial(serial_path, text, seen, stop)
        if seen is None:
            raise RigError("never saw %r on COM1" % text)
        if stop.wait(SETTLE):
            return
        monitor_keys(monitor, keys)


def _read_folder(folder, prefix, result):
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                result[prefix + name.upper()] = f.read()


def _mcopy_out(image, folder, prefix, result):
    os.mkdir(folder)
    subprocess.run(["mcopy", "-s", "-n", "-i", image, "::/", folder], check=True, timeout=60)
    _read_folder(folder, prefix, result)


def boot_floppy(path):
    """A writable copy of the FreeDOS boot floppy at PATH."""
    shutil.copyfile(freedos_image(), path)
    os.chmod(path, 0o644)
    return path


def empty_floppy(path):
    """An empty 1.44 MB floppy image at PATH, for run_freedos's SECOND_DISK."""
    subprocess.run(["mformat", "-C", "-f", "1440", "-v", "BIG", "-i", path, "::"],
                   check=True, timeout=60)


def run_qemu(boot, folder, timeout, second=None, play=None, qexit=True, second_readonly=False):
    """Boots the floppy image BOOT (SECOND as B:, write-protected with
    SECOND_READONLY) in QEMU, in FOLDER, with
    COM1 going into FOLDER/serial.txt.  PLAY(monitor, serial_path, stop),
    when given, drives the machine through the QEMU monitor from a thread;
    STOP is set once QEMU has ended, and what PLAY raises is a failure.
    With QEXIT the run must end through QEXIT.  Gives QEMU's exit status,
    the COM1 bytes and the failures; the RigTimeout raised after TIMEOUT s
    tells those failures and the last of COM1."""
    serial_path = os.path.join(folder, "serial.txt")
    command = ["qemu-system-i386", "-display", "none", "-m", "16", "-no-reboot",
               "-drive", "file=%s,format=raw,if=floppy,index=0" % boot]
    if second:
        command += ["-drive", "file=%s,format=raw,if=floppy,index=1%s"
                    % (second, ",readonly=on" if second_readonly else "")]
    command += ["-boot", "a", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
                "-serial", "file:" + serial_path]
    stop = threading.Event()
    failures = []
    player = None
    if play:
        monitor_path = os.path.join(folder, "monitor.sock")
        command += ["-monitor", "unix:%s,server,nowait" % monitor_path]
        player = threading.Thread(target=_play,
                                  args=(play, monitor_path, serial_path, stop, failures))
        player.start()
    try:
        status, log = run_process(command, timeout, cwd=folder)
    except RigTimeout as error:
        raise RigTimeout("%s\nCOM1: %r\n%s" % (error, file_bytes(serial_path)[-2000:],
                                               "; ".join(failures)))
    finally:
        stop.set()
        if player:
            player.join()
    # isa-debug-exit gives (0 << 1) | 1; anything else means QEXIT never ran.
    if qexit and status != 1:
        raise RigError("QEMU ended with status %d before QEXIT:\n%s" % (status, log))
    return status, file_bytes(serial_path), failures


def _play(play, monitor_path, serial_path, stop, failures):
    try:
        monitor = open_monitor(monitor_path, stop)
        try:
            play(monitor, serial_path, stop)
        finally:
            monitor.close()
    except RigError as error:
        failures.append(str(error))
    except OSError as error:
        failures.append("QEMU monitor: %s" % error)


def run_freedos(lines, files=None, timeout=60, keys=None, second_disk=None,
                second_readonly=False):
    """Boots a copy of the FreeDOS floppy with LINES as AUTOEXEC.BAT.

    FILES maps names to bytes put on A:\\.  QEXIT ends the run as the batch's
    last line.  KEYS is a list of (text, [QEMU key names]) steps for
    _send_keys.  SECOND_DISK makes the image of B: at the path it is given
    (empty_floppy, for outputs the boot floppy has no room for); with
    SECOND_READONLY the drive is write-protected.  Returns a Run.
    """
    with tempfile.TemporaryDirectory(prefix="arena-freedos-") as tmp:
        boot = boot_floppy(os.path.join(tmp, "a.img"))
        put = dict(files or {})
        put["QEXIT.COM"] = helper("qexit")
        # On FreeDOS echoing a batch line takes about as long as running it.
        put["AUTOEXEC.BAT"] = dos_text(["@ECHO OFF"] + list(lines) + ["QEXIT"])
        folder = os.path.join(tmp, "in")
        os.mkdir(folder)
        _put(folder, put)
        subprocess.run(["mcopy", "-o", "-i", boot] + [os.path.join(folder, n) for n in
                                                      sorted(os.listdir(folder))] + ["::"],
                       check=True, timeout=60)
        second = None
        if second_disk:
            second = os.path.join(tmp, "b.img")
            second_disk(second)
        play = functools.partial(_send_keys, keys) if keys else None
        status, serial, failures = run_qemu(boot, tmp, timeout, second, play,
                                            second_readonly=second_readonly)
        result = {}
        _mcopy_out(boot, os.path.join(tmp, "a"), "", result)
        if second:
            _mcopy_out(second, os.path.join(tmp, "b"), "B:", result)
        if failures:
            raise RigError("; ".join(failures))
        return Run(result, serial, status)


def run(system, lines, files=None, timeout=60):
    """run_dosbox or run_freedos, by SYSTEM."""
    if system == DOSBOX:
        return run_dosbox(lines, files, timeout=timeout)
    return run_freedos(lines, files, timeout=timeout)
