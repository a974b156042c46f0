"""FreeDOS in QEMU on a copy of the boot floppy that holds folders, and
with the machine's memory taken through the QEMU monitor while a program
waits.  Builds on rig.py for the floppy, the batch text and exit codes.
"""

import os
import shutil
import signal
import socket
import subprocess
import time

import rig


def floppy_copy(folder):
    """A writable copy of the FreeDOS boot floppy in FOLDER."""
    image = os.path.join(folder, "a.img")
    shutil.copyfile(os.path.join(rig.shared_dir(), "dos", "freedos-boot.img"), image)
    os.chmod(image, 0o644)
    return image


def put_files(image, files):
    """FILES maps DOS paths (A/B/NAME.EXT, no drive) to bytes."""
    made = set()
    for name, data in sorted(files.items()):
        parts = name.upper().split("/")
        for depth in range(1, len(parts)):
            folder = "/".join(parts[:depth])
            if folder not in made:
                made.add(folder)
                subprocess.run(["mmd", "-D", "s", "-i", image, "::" + folder],
                               check=True, timeout=60, capture_output=True)
        host = image + ".put"
        with open(host, "wb") as f:
            f.write(data)
        subprocess.run(["mcopy", "-o", "-i", image, host, "::" + "/".join(parts)],
                       check=True, timeout=60)
        os.remove(host)


def put_tree(image, folder):
    """Every file and folder under FOLDER onto the floppy's root (mcopy -s)."""
    entries = [os.path.join(folder, name) for name in sorted(os.listdir(folder))]
    subprocess.run(["mcopy", "-s", "-o", "-i", image] + entries + ["::"],
                   check=True, timeout=120)


def read_file(image, name):
    """The bytes of a file on the floppy, or None when it is not there."""
    done = subprocess.run(["mtype", "-i", image, "::" + name], capture_output=True, timeout=60)
    return done.stdout if done.returncode == 0 else None


def boot(image, lines, timeout=60, dump_after=None):
    """Boots IMAGE with LINES as its AUTOEXEC.BAT.

    Without DUMP_AFTER the batch ends with QEXIT and the run must reach it.
    With DUMP_AFTER (text), the run waits until that text has come out of
    COM1, saves the first MiB through the monitor's pmemsave, quits QEMU
    and gives the dump's bytes.  Gives (COM1 bytes, dump or None).
    """
    folder = os.path.dirname(os.path.abspath(image))
    put_files(image, {"QEXIT.COM": rig.helper("qexit"),
                      "AUTOEXEC.BAT": rig.dos_text(list(lines) + ["QEXIT"])})
    serial_path = os.path.join(folder, "serial.txt")
    monitor_path = os.path.join(folder, "monitor.sock")
    command = ["qemu-system-i386", "-display", "none", "-m", "16", "-no-reboot",
               "-drive", "file=%s,format=raw,if=floppy,index=0" % image, "-boot", "a",
               "-device", "isa-debug-exit,iobase=0xf4,iosize=0x04",
               "-serial", "file:" + serial_path,
               "-monitor", "unix:%s,server,nowait" % monitor_path]
    proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, cwd=folder, start_new_session=True)
    deadline = time.monotonic() + timeout
    dump = None
    try:
        if dump_after is not None:
            _wait_for_serial(proc, serial_path, dump_after.encode("cp437"), deadline)
            # pmemsave's size is an expression and a "/" in it divides:
            # the file name is relative to QEMU's working directory.
            _monitor(monitor_path, ["pmemsave 0 0x100000 dump.bin", "quit"], deadline)
        log, _ = proc.communicate(timeout=max(1, deadline - time.monotonic()))
    except (subprocess.TimeoutExpired, rig.RigTimeout):
        os.killpg(proc.pid, signal.SIGKILL)
        proc.communicate()
        raise rig.RigTimeout("QEMU still running after %ss; COM1: %r"
                             % (timeout, _read(serial_path)[-2000:]))
    if dump_after is None:
        if proc.returncode != 1:  # isa-debug-exit: (0 << 1) | 1 from QEXIT
            raise rig.RigError("QEMU ended with status %d before QEXIT:\n%s"
                               % (proc.returncode, log.decode("latin-1")))
    else:
        dump = _read(os.path.join(folder, "dump.bin"))
        os.remove(os.path.join(folder, "dump.bin"))
    return _read(serial_path), dump


def _wait_for_serial(proc, path, wanted, deadline):
    while wanted not in _read(path):
        if proc.poll() is not None:
            raise rig.RigError("QEMU ended before %r came out of COM1: %r"
                               % (wanted, _read(path)[-2000:]))
        if time.monotonic() > deadline:
            raise rig.RigTimeout("never saw %r on COM1" % wanted)
        time.sleep(0.02)


def _monitor(path, commands, deadline):
    """Each command after the monitor's prompt; the last one ends QEMU,
    which closes the socket.  Closed earlier, QEMU drops unread input."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as sock:
        sock.connect(path)
        sock.settimeout(max(1, deadline - time.monotonic()))
        seen = b""
        for command in commands:
            # The banner, and each command's result, end in a fresh prompt.
            while not seen.endswith(b"\n(qemu) "):
                chunk = sock.recv(4096)
                if not chunk:
                    raise rig.RigError("the QEMU monitor closed: %r" % seen[-500:])
                seen += chunk
            seen = b""
            sock.sendall(command.encode("ascii") + b"\n")
        while sock.recv(4096):
            pass


def _read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return b""
