"""Predicts what ARENA.COM NAME VALUE writes and does, from memory dumps of
the same DOS session (chain_judge.Dump): the environment heading, the
report of the root block and the two environments, the values before and
after the change, the Enter prompt and its spinner, the shell's banner,
the environment the temporary shell receives and the lines after it.

Everything is read from the dump as DOS left it: the MCB chain, the PSPs'
words at 16h and 2Ch, the environment blocks and the size words of their
MCBs; the change to the program's environment is worked out on the
strings read there.  Nothing here runs the program's code.
"""

import os
import re
import struct

import chain_judge as judge
from dosrig import rig

PROGRAM = b"ARENA"
PROMPT = b"\n\rPress Enter\x11\xd9 to continue... "
# The spinner's first turn draws entry 1 of "-\|/-\|", and its turns
# repeat every 7.
CYCLE = b"\\|/-\\|-"
# The prompt and the spinner's first three turns as COM1 shows them: by
# then the wait has emptied the keyboard buffer, and a key typed stays.
TURNING = (PROMPT + CYCLE[:3]).decode("cp437")
NO_ROOM = b"\n\r\x07*** Insufficient environment space!"
# A name holding "=" sets nothing: no variable name holds one.
NAME_EQUALS = b"\n\r\x07*** A variable name cannot hold \"=\"!"
BANNER = b"".join(line + b"\r\n" for line in [
    b"\xc9\xcd\xcd\xb5 DOS Shell \xc6" + b"\xcd" * 53 + b"\xbb",
    b"\xba" + b" " * 68 + b"\xba",
    b"\xba    You are in a temporary DOS Shell.  Do not load any resident     \xba",
    b"\xba   programs (such as PRINT or DOSKEY) while you are in this shell.  \xba",
    b"\xba" + b" " * 68 + b"\xba",
    b"\xba       When done, type EXIT\x11\xd9 to return to your application.        \xba",
    b"\xba" + b" " * 68 + b"\xba",
    b"\xc8" + b"\xcd" * 68 + b"\xbc",
])
VALUE_LIMIT = 127
ENVIRONMENT_LIMIT = 0x8000


def pmem_dump(raw, first_mcb, psp=0):
    """A QEMU pmemsave of the first MiB as a chain_judge.Dump of 640 KiB."""
    end = 0xA000
    return judge.Dump(b"ARENADMP" + struct.pack("<HHHH", first_mcb, psp, end, 0)
                      + raw[:end * 16])


def strings(dump, segment):
    """The NAME=VALUE strings of the environment block at SEGMENT and its
    used size: the offset of the zero that ends the list."""
    room = min(ENVIRONMENT_LIMIT + 2, len(dump.memory) - segment * 16)
    block = dump.bytes_at(segment, 0, room)
    end = block.find(b"\0\0")
    if end < 0 or end > ENVIRONMENT_LIMIT:
        raise judge.JudgeError("no end of the environment at %04X:0000" % segment)
    return (block[:end].split(b"\0") if end else []), end + 1


def list_strings(block):
    """The NAME=VALUE strings of a whole environment list, as a stand-in
    shell saves it: every string and then the list end in a zero."""
    if not block.endswith(b"\0\0"):
        raise judge.JudgeError("no end of the environment list in %r" % block[-40:])
    return block[:-2].split(b"\0")


def used_size(entries):
    return sum(len(entry) + 1 for entry in entries)


def capacity(dump, segment):
    """The bytes of the memory block at SEGMENT, from the size word of its MCB."""
    return dump.word(segment - 1, 3) * 16 & 0xFFFF


def find(entries, name):
    """Index of the first entry that carries NAME, or None."""
    for index, entry in enumerate(entries):
        if entry.startswith(name + b"="):
            return index
    return None


def value(entries, name):
    index = find(entries, name)
    return b"" if index is None else entries[index][len(name) + 1:][:VALUE_LIMIT]


def edited(entries, name, new_value, room):
    """The entries after NAME is set to NEW_VALUE (deleted when it is empty)
    in a block of ROOM bytes, and whether the change was made.  A set needs
    room for every entry, the new one last, and the final zero; an old
    entry of the name is counted with the first 127 characters of its
    value, as they are read."""
    index = find(entries, name)
    kept = list(entries)
    if index is not None:
        del kept[index]
    if not new_value:
        return kept, True
    old = 0 if index is None else len(name) + len(value(entries, name)) + 2
    if used_size(entries) - old + len(name) + len(new_value) + 3 > room:
        return list(entries), False
    return kept + [name + b"=" + new_value], True


def block_bytes(entries):
    return b"".join(entry + b"\0" for entry in entries) + b"\0"


def chain_headers(dump):
    """(segment, offset, owner) of each header of the chain, addresses in
    the walk's form."""
    for segment, offset, block in judge.walk_addresses(dump, judge.dump_chain(dump)):
        yield segment, offset, block.owner


def root_header(dump, psp):
    """The root block: the first of the chain whose owner names itself as
    its parent.  A first shell kept outside the chain (DOSBox) is found
    from the program's PSP up the parent words; its MCB is the
    paragraph below it.  Gives (segment, offset, owner)."""
    for segment, offset, owner in chain_headers(dump):
        if dump.word(owner, 0x16) == owner:
            return segment, offset, owner
    seen = set()
    while psp not in seen:
        seen.add(psp)
        parent = dump.word(psp, 0x16)
        if parent == psp:
            return psp - 1, 0, psp
        psp = parent
    raise judge.JudgeError("no root block in the dump")


def program_psp(dump):
    """The PSP of ARENA.COM: the owner of the chain's block named ARENA that
    lies in the paragraph below its owner.  The name ends at a zero byte;
    FreeDOS leaves what memory held behind it."""
    found = [block.owner for block in judge.dump_chain(dump)
             if block.name.split(b"\0")[0] == PROGRAM and block.owner * 16 == block.linear + 16]
    if len(found) != 1:
        raise judge.JudgeError("%d program blocks named ARENA in the dump" % len(found))
    return found[0]


def arena_map():
    """The linker map beside ARENA.COM."""
    with open(os.path.join(os.path.dirname(rig.arena_com_path()), "ARENA.MAP")) as f:
        return f.read()


def resident_end():
    """__resident_end of ARENA.COM, from its linker map: the bytes from
    the PSP on that stay while the shell runs."""
    return int(re.search(r"0x([0-9a-f]+) +__resident_end = \.", arena_map()).group(1), 16)


def own_environment(dump, psp):
    """The environment block that DOS gave the program when it loaded it:
    the block right below the program's own, owned by it as well."""
    blocks = judge.dump_chain(dump)
    index = next((n for n, block in enumerate(blocks)
                  if block.linear == (psp - 1) * 16 and n), None)
    if index is None or blocks[index - 1].owner != psp:
        raise judge.JudgeError("no environment block of PSP %04X below its block" % psp)
    return blocks[index - 1].linear // 16 + 1


def own_entries(dump, psp, segment):
    """The strings of the program's environment block at SEGMENT.  While
    the temporary shell runs (a child of the program is the current PSP),
    the block may hold the shell's copy, whose PROMPT is the shell's: then
    PROMPT is left out on both sides: (strings, whether it was left out)."""
    entries = strings(dump, segment)[0]
    if dump.psp == psp:
        return entries, False
    return without_prompt(entries), True


def without_prompt(entries):
    return [entry for entry in entries if find([entry], b"PROMPT") is None]


def own_capacity(dump, psp, segment):
    """The bytes of the program's environment block at SEGMENT."""
    return capacity(dump, segment)


def master_environment(dump, psp):
    """The segment, the strings and the used size of the master
    environment: the block that the root block's owner names at 2Ch."""
    _, _, owner = root_header(dump, psp)
    segment = dump.word(owner, 0x2C)
    entries, used = strings(dump, segment)
    return segment, entries, used


class Expected:
    """What one run of ARENA.COM NAME VALUE must write and leave, given a
    dump of its session (DUMP, in which the program's PSP is PSP and its
    environment block at CURRENT), the strings that block held when the
    program started (BEFORE) and the name and value of the command line."""

    def __init__(self, dump, psp, current, before, name, new_value):
        self.root = root_header(dump, psp)[:2]
        self.master_segment, self.master, master_used = master_environment(dump, psp)
        self.before = list(before)
        self.room = own_capacity(dump, psp, current)
        if b"=" in name:
            self.after, self.changed = list(self.before), False
        else:
            self.after, self.changed = edited(self.before, name, new_value, self.room)
        self.lines = judge.heading(dump, judge.ENVIRONMENT_TITLE, psp, current)
        self.lines += [b"The master (root) Memory Control Block is at %04X:%04X." % self.root,
                       b"The root environment is at %04X:0000 and its maximum size is %d bytes."
                       % (self.master_segment, capacity(dump, self.master_segment)),
                       b"The master environment size is %d bytes." % master_used,
                       b"Current environment (%04X) size is %d bytes."
                       % (current, used_size(self.before)),
                       b"Master  : " + name + b"=\"" + value(self.master, name) + b"\"",
                       b"Current : " + name + b"=\"" + value(self.before, name) + b"\""]
        if not self.changed:
            self.lines.append(NAME_EQUALS if b"=" in name else NO_ROOM)
        self.lines.append(b"After   : " + name + b"=\"" + value(self.after, name) + b"\"")

    def report(self):
        """The bytes up to and including the Enter prompt."""
        return b"".join(line + b"\r\n" for line in self.lines) + PROMPT

    def child_environment(self):
        """The block the temporary shell receives: the program's entries
        after the change, PROMPT moved last and led by the bracketed name."""
        prompt = (b"[" + PROGRAM + b"] " + value(self.after, b"PROMPT"))[:VALUE_LIMIT]
        entries, _ = edited(self.after, b"PROMPT", prompt, 0xFFFF)
        return block_bytes(entries)


def closing(code):
    return b"\r\nShell() returned DOS code %d\r\n" % code + judge.SIGN_OFF + b"\r\n"


def split_output(output):
    """OUTPUT cut at its one Enter prompt: what stands before the prompt's
    end, the spinner characters behind it, and the rest."""
    if output.count(PROMPT) != 1:
        raise judge.JudgeError("%d Enter prompts in %r" % (output.count(PROMPT), output[-300:]))
    end = output.index(PROMPT) + len(PROMPT)
    spun = end
    while spun < len(output) and output[spun] in CYCLE:
        spun += 1
    return output[:end], output[end:spun], output[spun:]


def in_phase(count):
    return (CYCLE * (count // 7 + 1))[:count]
