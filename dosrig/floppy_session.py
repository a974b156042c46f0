"""FreeDOS in QEMU on a copy of the boot floppy that holds folders, and
with the machine's memory taken through the QEMU monitor while a program
waits.  Builds on rig.py for the floppy, QEMU and its monitor, the batch
text and exit codes.
"""

import functools
import os
import subprocess

from dosrig import rig


def floppy_copy(folder):
    """A writable copy of the FreeDOS boot floppy in FOLDER."""
    return rig.boot_floppy(os.path.join(folder, "a.img"))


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
    play = functools.partial(_dump, dump_after) if dump_after is not None else None
    _, serial, failures = rig.run_qemu(image, folder, timeout, play=play,
                                       qexit=dump_after is None)
    if failures:
        raise rig.RigError("; ".join(failures))
    if dump_after is None:
        return serial, None
    dump_path = os.path.join(folder, "dump.bin")
    dump = rig.file_bytes(dump_path)
    os.remove(dump_path)
    return serial, dump


def _dump(text, monitor, serial_path, stop):
    if rig.wait_for_serial(serial_path, text, 0, stop) is None:
        raise rig.RigError("QEMU ended before %r came out of COM1: %r"
                           % (text, rig.file_bytes(serial_path)[-2000:]))
    # pmemsave's size is an expression and a "/" in it divides: the file
    # name is relative to QEMU's working directory.
    rig.monitor_command(monitor, "pmemsave 0 0x100000 dump.bin")
    monitor.sendall(b"quit\n")
    # Closed before QEMU has read the quit, the socket drops it.
    while monitor.recv(4096):
        pass
