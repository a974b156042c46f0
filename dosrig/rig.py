"""Runs batch lines on real DOS, headless: DOSBox, FreeDOS in QEMU, and
DOSBox-X (WebAssembly, under Node: dosboxx.js beside this file).

Each run works in a fresh temporary directory that is removed when the run
ends, has an outer timeout after which the emulator is killed, and hands
back the files that DOS left behind.  On FreeDOS a script of steps can
drive the machine while it runs, as a person at it would: wait for a text
on COM1, then type keys or save the memory.  Standard library only.
"""

import itertools
import os
import shutil
import signal
import socket
import subprocess
import sys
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
    """What a run left.

    FILES: every file DOS left on C:\\ (the DOSBoxes) or A:\\ (FreeDOS), keyed by
    upper-case name, "DIR/NAME" in folders; B:\\ as "B:NAME".  SERIAL: the
    bytes sent to COM1 (FreeDOS).  STATUS: QEMU's exit status.  DUMPS: the
    first MiB of memory for each Dump step, by its name.  MARKS: for each
    step, the offset in SERIAL at which its text ended.
    """

    def __init__(self, files, serial=b"", status=None, dumps=None, marks=None):
        self.files = files
        self.serial = serial
        self.status = status
        self.dumps = dumps or {}
        self.marks = marks or []

    def file(self, name):
        """The bytes of the file NAME, or None when the run left none."""
        return self.files.get(name.upper())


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


def assemble(source):
    """The bytes of the NASM source file SOURCE assembled as a .COM; its
    %include files come from its own folder or from dosrig/tools."""
    source = os.path.abspath(source)
    if source not in _assembled:
        with tempfile.TemporaryDirectory(prefix="arena-nasm-") as tmp:
            out = os.path.join(tmp, "out.com")
            subprocess.run(["nasm", "-f", "bin", "-i", os.path.dirname(source) + os.sep,
                            "-i", TOOLS + os.sep, "-o", out, source], check=True, timeout=60)
            with open(out, "rb") as f:
                _assembled[source] = f.read()
    return _assembled[source]


def helper(name):
    """The bytes of dosrig/tools/NAME.asm assembled as a .COM."""
    return assemble(os.path.join(TOOLS, name.lower() + ".asm"))


DOSBOX = "dosbox"
FREEDOS = "freedos"
DOSBOXX = "dosboxx"
SYSTEMS = (DOSBOX, FREEDOS, DOSBOXX)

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
    """The exit code that exit_code_lines saved in RC_FILE; FILES is a
    run's files."""
    words = files.get(rc_file.upper(), b"").decode("ascii").split()
    if len(words) != 2 or words[0] != "RC":
        raise RigError("%s holds %r: the program never ended?" % (rc_file, words))
    return int(words[1])


def dos_text(lines):
    return "".join(line + "\r\n" for line in lines).encode("cp437")


def batch(lines, last=()):
    """The batch file of a run: echo off, LINES, then LAST.  On FreeDOS
    echoing a batch line takes about as long as running it."""
    return dos_text(["@ECHO OFF"] + list(lines) + list(last))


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
    """FILES (DOS paths, "DIR/NAME" in folders, to bytes) into FOLDER."""
    for name, data in files.items():
        if ":" in name:
            raise ValueError("%s: only FreeDOS runs have a B:" % name)
        path = os.path.join(folder, *name.upper().split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def _read_folder(folder, prefix, result):
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            _read_folder(path, prefix + name.upper() + "/", result)
        else:
            with open(path, "rb") as f:
                result[prefix + name.upper()] = f.read()


# What both DOSBoxes run with: the fastest core that every processor type
# has, and no sound.
DOSBOX_COMMON_CONF = """\
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
"""

DOSBOX_CONF = """\
[sdl]
output=surface
""" + DOSBOX_COMMON_CONF + """\
{settings}[autoexec]
mount c "{folder}"
c:
CALL RUN.BAT
exit
"""


def run_dosbox(lines, files=None, timeout=60, settings=""):
    """Runs LINES as C:\\RUN.BAT in DOSBox, with a temporary folder as C:.

    FILES maps DOS paths to bytes put onto C:\\ first.  SETTINGS are lines
    of DOSBox configuration put before the autoexec section, such as
    "[dos]\\nxms=false\\n".  Returns a Run with every file of C:\\
    afterwards.  DOSBox keeps its autoexec section in a small fixed buffer,
    hence the batch file.
    """
    with tempfile.TemporaryDirectory(prefix="arena-dosbox-") as tmp:
        folder = os.path.join(tmp, "c")
        os.mkdir(folder)
        _put(folder, dict(files or {}, **{"RUN.BAT": batch(lines)}))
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
        return Run(result)


# ---- DOSBox-X --------------------------------------------------------------

# The npm package that holds DOSBox-X, pinned; tools/setup.sh installs it
# into the same folder.
EMULATORS = "emulators@8.4.2"
RUNNER = os.path.join(HERE, "dosboxx.js")
# The autoexec makes the first file just before it calls the batch, the
# second just after: the runner knows from them that DOS has started and
# that the batch has ended.  Neither is handed back.
DOSBOXX_START = "RIGSTART.TXT"
DOSBOXX_MARKER = "RIGDONE.TXT"
# Node's start and the read-back of the drive, beyond the run's own time.
DOSBOXX_SLACK = 30
# Starts of one run, for a runtime that died without a result.
DOSBOXX_STARTS = 5


def emulators_folder():
    """Where the npm package lives: ARENA_EMULATORS, else a cache folder
    outside the repository."""
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.environ.get("ARENA_EMULATORS") or os.path.join(
        cache, "arena", EMULATORS.replace("@", "-"))


def emulators_dist():
    dist = os.path.join(emulators_folder(), "node_modules", "emulators", "dist")
    if not os.path.isfile(os.path.join(dist, "wdosbox-x.wasm")):
        raise RigError("no DOSBox-X at %s: run tools/setup.sh (or set ARENA_EMULATORS)" % dist)
    return dist + os.sep


DOSBOXX_CONF = DOSBOX_COMMON_CONF + """\
{settings}[autoexec]
mount c .
c:
ECHO start >C:\\{start}
CALL RUN.BAT
C:
ECHO done >C:\\{marker}
"""


def run_dosboxx(lines, files=None, timeout=60, settings=""):
    """Runs LINES as C:\\RUN.BAT in DOSBox-X, with FILES (DOS paths to
    bytes) on C:\\ first.  SETTINGS are lines of DOSBox-X configuration
    put before the autoexec section, such as "[cpu]\\ncputype=8086\\n".
    Returns a Run with every file of C:\\ afterwards.

    A runtime that died before DOS ran the batch, or at one of the points
    where the wasm build is seen to die now and then with the same input
    (see dosboxx.js), is started again, four times at most, with a line on
    standard error; a run that gave a result is never repeated."""
    dist = emulators_dist()
    for attempt in range(DOSBOXX_STARTS):
        with tempfile.TemporaryDirectory(prefix="arena-dosboxx-") as tmp:
            inside = os.path.join(tmp, "in")
            outside = os.path.join(tmp, "out")
            os.mkdir(inside)
            os.mkdir(outside)
            _put(inside, dict(files or {}, **{"RUN.BAT": batch(lines)}))
            conf = os.path.join(tmp, "dosbox-x.conf")
            with open(conf, "w") as f:
                f.write(DOSBOXX_CONF.format(settings=settings, start=DOSBOXX_START,
                                            marker=DOSBOXX_MARKER))
            status, log = run_process(["node", RUNNER, dist, inside, outside, conf,
                                       DOSBOXX_START, DOSBOXX_MARKER, str(timeout)],
                                      timeout + DOSBOXX_SLACK, cwd=tmp)
            ended = log.rstrip().rsplit("\n", 1)[-1]
            if (status == 2 or status == 5) and ended.startswith("died ") \
                    and attempt + 1 < DOSBOXX_STARTS:
                sys.stderr.write("rig: DOSBox-X %s; started again\n" % ended)
                continue
            if status == 3 and ended == "timeout":
                raise RigTimeout("DOSBox-X still running after %ss" % timeout)
            if status != 0 or ended != "marker":
                raise RigError("DOSBox-X ended with status %d:\n%s" % (status, log[-2000:]))
            result = {}
            _read_folder(outside, "", result)
            del result[DOSBOXX_START], result[DOSBOXX_MARKER]
            return Run(result)


# ---- FreeDOS in QEMU -------------------------------------------------------

# A program may write its prompt before it empties the keyboard buffer,
# so a step acts SETTLE seconds after its text; a text written after the
# program is ready for keys is the safer choice.
SETTLE = 0.1
# A key is pressed and released over about 100 ms.
KEY_GAP = 0.15
# Seconds that a step's text may take to come after the step before it
# acted; the slowest step of the tests takes a few.
STEP_WAIT = 30

# QEMU key names for the characters that typed() types (US layout).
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
    """A step's action: type these QEMU key names, one after the other.
    A plain list of names does the same."""

    def __init__(self, *names):
        self.names = list(names)


def typed(text):
    """Keys that type TEXT ("\\r" is Enter)."""
    return Keys(*key_names(text))


class Dump:
    """A step's action: save the first MiB of memory, into Run.dumps[NAME]."""

    def __init__(self, name):
        self.name = name


class Monitor:
    """A step's action: one QEMU monitor command, such as "eject -f
    floppy1" (the disk in B: taken out)."""

    def __init__(self, line):
        self.line = line


class KeysUntil:
    """A step's action: type NAMES every PERIOD seconds until TEXT comes out
    of COM1.  For a program whose output does not go to COM1: a key typed
    before it is ready is thrown away, so the next one comes a little
    later.  The next step's text is looked for behind TEXT."""

    def __init__(self, text, period, *names):
        self.text = text
        self.period = period
        self.names = list(names)


def file_bytes(path):
    """The bytes of the file at PATH, b"" when there is none."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""


def wait_for_serial(serial_path, text, seen, stop, within=None):
    """Waits until TEXT has come out of COM1 (the file SERIAL_PATH) at or
    after offset SEEN; gives the offset just after it, or None when STOP is
    set first or WITHIN seconds have passed."""
    wanted = text.encode("cp437")
    deadline = None if within is None else time.monotonic() + within
    while True:
        found = file_bytes(serial_path).find(wanted, seen)
        if found >= 0:
            return found + len(wanted)
        if deadline is not None and time.monotonic() >= deadline:
            return None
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


def save_memory(monitor, folder):
    """The first MiB of the machine's memory, through the monitor."""
    # pmemsave's size is an expression and a "/" in this line divides: the
    # file name is relative to QEMU's working directory, FOLDER.
    monitor_command(monitor, "pmemsave 0 0x100000 dump.bin")
    path = os.path.join(folder, "dump.bin")
    data = file_bytes(path)
    os.remove(path)
    return data


def _play(steps, folder, run, monitor, serial_path, stop, step_wait):
    """For each (text, action) step: wait until TEXT has come out of COM1
    behind the previous step's text, within STEP_WAIT seconds, then act;
    each text's end goes into RUN.MARKS once its action is done."""
    seen = 0
    for text, action in steps:
        found = wait_for_serial(serial_path, text, seen, stop, within=step_wait)
        if found is None:
            raise RigError("never saw %r on COM1%s" % (
                text, "" if stop.is_set() else " within %s s of the step before" % step_wait))
        seen = found
        if isinstance(action, (list, tuple)):
            action = Keys(*action)
        if not (isinstance(action, Keys) and not action.names):
            if stop.wait(SETTLE):
                return
        if isinstance(action, Keys):
            monitor_keys(monitor, action.names)
        elif isinstance(action, Dump):
            run.dumps[action.name] = save_memory(monitor, folder)
        elif isinstance(action, Monitor):
            reply = monitor_command(monitor, action.line)
            if b"rror" in reply or b"not found" in reply:
                raise RigError("monitor %r: %r" % (action.line, reply))
        elif isinstance(action, KeysUntil):
            found = None
            deadline = time.monotonic() + step_wait
            while found is None:
                monitor_keys(monitor, action.names)
                found = wait_for_serial(serial_path, action.text, seen, stop,
                                        within=action.period)
                if found is None and (stop.is_set() or time.monotonic() >= deadline):
                    raise RigError("never saw %r on COM1 while typing %s"
                                   % (action.text, " ".join(action.names)))
            seen = found
        else:
            raise RigError("no such step action: %r" % (action,))
        run.marks.append(seen)


def _player(steps, folder, run, monitor_path, serial_path, stop, failures, step_wait):
    try:
        monitor = open_monitor(monitor_path, stop)
        try:
            _play(steps, folder, run, monitor, serial_path, stop, step_wait)
        except RigError as error:
            failures.append(str(error))
            # Nothing the steps wait for will come: end the machine now.
            if not stop.is_set():
                try:
                    monitor_command(monitor, "quit")
                except (RigError, OSError):
                    pass  # QEMU closes the monitor as it quits
        finally:
            monitor.close()
    except RigError as error:
        failures.append(str(error))
    except OSError as error:
        failures.append("QEMU monitor: %s" % error)


def boot_floppy(path):
    """A writable copy of the FreeDOS boot floppy at PATH."""
    shutil.copyfile(freedos_image(), path)
    os.chmod(path, 0o644)
    return path


def empty_floppy(path, kilobytes=1440):
    """An empty floppy image at PATH (1440 or 2880 KB), for run_freedos's
    SECOND_DISK: functools.partial(empty_floppy, kilobytes=2880)."""
    subprocess.run(["mformat", "-C", "-f", str(kilobytes), "-v", "BIG", "-i", path, "::"],
                   check=True, timeout=60)


def _copy_in(image, folder):
    entries = [os.path.join(folder, name) for name in sorted(os.listdir(folder))]
    if entries:
        subprocess.run(["mcopy", "-s", "-o", "-i", image] + entries + ["::"],
                       check=True, timeout=120)


def _copy_out(image, folder, prefix, result):
    os.mkdir(folder)
    subprocess.run(["mcopy", "-s", "-n", "-i", image, "::/", folder], check=True, timeout=120)
    _read_folder(folder, prefix, result)


def _disks(tmp, lines, files, second_disk):
    """The boot floppy with FILES, QEXIT and the batch of LINES in TMP, and
    the image of B: with the files named "B:...", or None."""
    put = {"A": {}, "B": {}}
    for name, data in (files or {}).items():
        drive, path = ("B", name[2:]) if name.upper().startswith("B:") else ("A", name)
        put[drive][path] = data
    put["A"]["QEXIT.COM"] = helper("qexit")
    put["A"]["AUTOEXEC.BAT"] = batch(lines, ["QEXIT"])
    images = {"A": boot_floppy(os.path.join(tmp, "a.img")), "B": None}
    if second_disk:
        images["B"] = os.path.join(tmp, "b.img")
        second_disk(images["B"])
    elif put["B"]:
        raise ValueError("files for B: need a SECOND_DISK")
    for drive, image in images.items():
        if image:
            folder = os.path.join(tmp, drive.lower() + "-in")
            os.mkdir(folder)
            _put(folder, put[drive])
            _copy_in(image, folder)
    return images["A"], images["B"]


def run_freedos(lines, files=None, timeout=60, steps=None, second_disk=None,
                second_readonly=False, step_wait=STEP_WAIT):
    """Boots a copy of the FreeDOS floppy with LINES as AUTOEXEC.BAT.

    FILES maps DOS paths ("NAME", "DIR/NAME"; "B:NAME" for the second disk)
    to bytes put onto the disks first.  QEXIT ends the run as the batch's
    last line, and the run must get there.  STEPS is a list of (text on
    COM1, action) steps: an action is Keys (or a list of QEMU key names),
    typed(text), Dump(name), Monitor(line) or KeysUntil; each text is looked
    for behind the previous step's, and every step must have acted before
    QEMU ends.  A text that has not come STEP_WAIT seconds after the
    previous step acted ends the run at once: a program that waits for keys
    which its step will never type does not hold the machine until TIMEOUT.
    SECOND_DISK(path) makes the image of B: at the path
    it is given (empty_floppy, for what the boot floppy has no room for);
    SECOND_READONLY write-protects it.  Returns a Run.
    """
    steps = list(steps or [])
    with tempfile.TemporaryDirectory(prefix="arena-freedos-") as tmp:
        boot, second = _disks(tmp, lines, files, second_disk)
        serial_path = os.path.join(tmp, "serial.txt")
        command = ["qemu-system-i386", "-display", "none", "-m", "16", "-no-reboot",
                   "-drive", "file=%s,format=raw,if=floppy,index=0" % boot]
        if second:
            command += ["-drive", "file=%s,format=raw,if=floppy,index=1%s"
                        % (second, ",readonly=on" if second_readonly else "")]
        command += ["-boot", "a", "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
                    "-serial", "file:" + serial_path]
        run = Run({})
        stop = threading.Event()
        failures = []
        player = None
        if steps:
            monitor_path = os.path.join(tmp, "monitor.sock")
            command += ["-monitor", "unix:%s,server,nowait" % monitor_path]
            player = threading.Thread(target=_player, args=(steps, tmp, run, monitor_path,
                                                            serial_path, stop, failures,
                                                            step_wait))
            player.start()
        timed_out = None
        try:
            run.status, log = run_process(command, timeout, cwd=tmp)
        except RigTimeout as error:
            timed_out = error
        finally:
            stop.set()
            if player:
                player.join()
        run.serial = file_bytes(serial_path)
        if timed_out:
            raise RigTimeout("%s\nCOM1: %r\n%s" % (timed_out, run.serial[-2000:],
                                                   "; ".join(failures)))
        # isa-debug-exit gives (0 << 1) | 1; anything else means QEXIT never
        # ran, or the step player ended the machine.
        if run.status != 1:
            raise RigError("QEMU ended with status %d before QEXIT: %s\n%s"
                           % (run.status, "; ".join(failures), log))
        if failures or len(run.marks) != len(steps):
            raise RigError("; ".join(failures) or "QEMU ended after %d of %d steps"
                           % (len(run.marks), len(steps)))
        _copy_out(boot, os.path.join(tmp, "a"), "", run.files)
        if second:
            _copy_out(second, os.path.join(tmp, "b"), "B:", run.files)
        return run


def run(system, lines, files=None, timeout=60, settings="", **freedos):
    """run_dosbox, run_dosboxx or run_freedos, by SYSTEM.  SETTINGS (DOSBox
    configuration lines) go to the two DOSBoxes, further keywords to
    run_freedos."""
    if system == FREEDOS:
        if settings:
            raise ValueError("FreeDOS in QEMU takes no DOSBox settings")
        return run_freedos(lines, files, timeout=timeout, **freedos)
    if freedos:
        raise ValueError("%s: only FreeDOS runs take %s" % (system, ", ".join(sorted(freedos))))
    runner = {DOSBOX: run_dosbox, DOSBOXX: run_dosboxx}[system]
    return runner(lines, files, timeout=timeout, settings=settings)
