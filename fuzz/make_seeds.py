#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz target into fuzz/seeds/ (format in
fuzz_input.h).  Segments are those of the simulated classic layout:
first MCB 0253h, the shell's PSP 0355h with the master environment at
03F6h, the program's environment at 0417h and its PSP at 041Ch."""

import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

LAYOUT, DEVICE, FAIL_FREE, WRITE_FAULT, SHORT_WRITE, WAIT_CARRY, CARRY_AT_ONCE = 1, 2, 4, 8, 16, 32, 64
XMS_PRESENT, XMS_MOVES_FAIL = 1, 2
WRITE_PROTECTED, WRITES_FAIL, CURRENT, ROOM = 1, 2, 4, 8


def header(flags, first_mcb=0, psp=0, child=0, fault_after=0):
    return struct.pack("<BHHBH", flags, first_mcb, psp, child, fault_after)


def patch(segment, offset, data):
    return b"P" + struct.pack("<HHB", segment, offset, len(data)) + data


def fill(segment, count, pattern):
    return b"F" + struct.pack("<HHB", segment, count, len(pattern)) + pattern


def tail(text):
    return b"A" + bytes([len(text)]) + text


def key(at, ascii_code, scan):
    return b"K" + struct.pack("<HBB", at, ascii_code, scan)


def ctrl_break(at):
    return b"B" + struct.pack("<H", at)


def set_var(segment, name, value):
    return b"S" + struct.pack("<H", segment) + bytes([len(name)]) + name + bytes([len(value)]) + value


def delete_var(segment, name):
    return b"D" + struct.pack("<H", segment) + bytes([len(name)]) + name


def variable(name, value):
    return b"V" + bytes([len(name)]) + name + bytes([len(value)]) + value


AS_LAID_OUT, OWNED_BY_THE_PARENT, PARENTS_OWN, FREE, DAMAGED_HEADER, NO_ENVIRONMENT = range(6)


def environment_word(mode, damaged_type=0):
    return b"E" + bytes([mode, damaged_type])


def xms(flags, kilobytes):
    return b"X" + struct.pack("<BH", flags, kilobytes)


def drive(letter, flags, current=b"", kilobytes=0):
    return b"R" + struct.pack("<BBHB", ord(letter) - ord("A"), flags, kilobytes, len(current)) + current


def directory(path):
    return b"d" + bytes([len(path)]) + path


NOTHING, WRITES, SHRINKS, FREES, GIVES_TO_DOS, TAKES_ALL_MEMORY, GROWS = range(7)


def deed(what):
    return b"C" + bytes([what])


def mcb(kind, owner, paragraphs, name=b""):
    return kind + struct.pack("<HH", owner, paragraphs) + b"\0" * 3 + name.ljust(8, b"\0")[:8]


def roomy_environment():
    """The program's environment moved to 5000h, inside the free block,
    with 512 bytes: room for the variables the seed puts in."""
    return (patch(0x041C, 0x2C, b"\x00\x50") + patch(0x4FFF, 0, mcb(b"M", 0x041C, 0x20))
            + patch(0x5000, 0, b"COMSPEC=C:\\COMMAND.COM\0\0\x01\0C:\\ARENA.COM\0"))


SEEDS = {
    "chain_classic": header(LAYOUT),
    "demo_set": header(LAYOUT) + tail(b" NEWVAR some value"),
    "demo_delete": header(LAYOUT) + tail(b" PATH"),
    "demo_keys_then_enter": header(LAYOUT) + tail(b" X 1") + key(10, ord("x"), 0x2D)
                            + key(200, 0, 0x3B) + key(400, 13, 0x1C),
    "demo_ctrl_break": header(LAYOUT) + tail(b" X 1") + ctrl_break(100),
    "demo_free_refused": header(LAYOUT | FAIL_FREE, child=0) + tail(b" X 1"),
    "demo_interpreter_missing": header(LAYOUT, child=2) + tail(b" X 1"),
    "demo_write_fault_device": header(LAYOUT | DEVICE | WRITE_FAULT, fault_after=700) + tail(b" X 1"),
    "chain_short_write": header(LAYOUT | WRITE_FAULT | SHORT_WRITE, fault_after=600),
    # COMSPEC gone from the master environment.
    "demo_no_interpreter": header(LAYOUT) + patch(0x03F6, 0, b"PATH=C:\\DOS\0\0") + tail(b" A B"),
    # The program's block full to its last byte.
    "demo_full_block": header(LAYOUT) + patch(0x0416, 3, b"\x03\x00") + tail(b" LONGER_NAME a longer value"),
    # A PROMPT of 120 characters: the custom prompt is over the entry limit.
    # The program's environment moved to 5000h, inside the free block.
    "demo_long_prompt": header(LAYOUT) + patch(0x041C, 0x2C, b"\x00\x50")
                        + patch(0x4FFF, 0, mcb(b"M", 0x041C, 0x20))
                        + patch(0x5000, 0, b"COMSPEC=C:\\COMMAND.COM\0PROMPT=" + b"$p" * 60
                                + b"\0\0\x01\0C:\\ARENA.COM\0") + tail(b" X 1"),
    # The free block holds 2 paragraphs: too small for the copy, code 8.
    "demo_little_memory": header(LAYOUT) + patch(0x07AC, 3, b"\x02\x00") + tail(b" X 1"),
    # 4 paragraphs: the copy fits, its PROMPT does not.
    "demo_fallback_block": header(LAYOUT) + patch(0x07AC, 3, b"\x04\x00") + tail(b" X 1"),
    "edits_classic": header(LAYOUT) + set_var(0, b"NEW", b"1") + set_var(0, b"PATH", b"C:\\BIN")
                     + delete_var(1, b"PATH") + set_var(1, b"", b"empty name")
                     + set_var(0, b"PROMPT", b"") + delete_var(0, b"COMSPEC"),
    # No pair of zero bytes anywhere in the program's block.
    "edits_no_final_zero": header(LAYOUT) + fill(0x0417, 0x9000, b"AB=") + set_var(0, b"AB", b"1")
                           + delete_var(0, b"AB") + tail(b" AB 2"),
    "edits_first_byte_zero": header(LAYOUT) + patch(0x0417, 0, b"\0\x01\0C:\\ARENA.COM\0")
                             + set_var(0, b"A", b"1") + tail(b" B 2"),
    # A chain damaged in its third header.
    "chain_damaged": header(LAYOUT) + patch(0x03F5, 0, b"Q"),
    # DOSBox-like: the shell's block below the first MCB of the chain.
    "chain_root_below_first": header(0, first_mcb=0x0200, psp=0x0300)
                              + patch(0x0117, 0, mcb(b"M", 0x0118, 0x10, b"COMMAND"))
                              + patch(0x0118, 0x16, b"\x18\x01") + patch(0x0118, 0x2C, b"\x2B\x01")
                              + patch(0x012A, 0, mcb(b"M", 0x0118, 0x10)) + patch(0x012B, 0, b"COMSPEC=Z:\\COMMAND.COM\0\0")
                              + patch(0x0200, 0, mcb(b"M", 0x0300, 0x10)) + patch(0x0201, 0, b"X=1\0\0\x01\0Z:\\ARENA.COM\0")
                              + patch(0x0211, 0, mcb(b"Z", 0x0300, 0x8000))
                              + patch(0x0300, 0x16, b"\x18\x01") + patch(0x0300, 0x2C, b"\x01\x02")
                              + tail(b" X 2"),
    # 4096 headers of size 0 and no last block: the walk stops below 1 MiB.
    "chain_endless": header(0, first_mcb=0xF000) + fill(0xF000, 0xFFFF, b"M\0\0\0\0" + b"\0" * 11),
    # 200 blocks of DOS's and none its own parent: the root search gives up
    # after 101.
    "chain_no_root_in_101": header(0, first_mcb=0x1000, psp=0x2000) + fill(0x1000, 200 * 16, mcb(b"M", 8, 0))
                            + patch(0x2000, 0x16, b"\x00\x30"),
    # The program's environment at 000Ah: its MCB lies on vector 24h, whose
    # offset the runtime hooks: once hooked, its type byte is no M or Z, and
    # the block is not the program's to edit.
    "demo_environment_mcb_on_vector_24h": header(LAYOUT) + patch(0x041C, 0x2C, b"\x0A\x00")
                                          + fill(0x000A, 1000, b"Vx=" + b"x" * 96 + b"\0")
                                          + patch(0x000A, 1000, b"\0\x01\0C:\\ARENA.COM\0")
                                          + tail(b" NEW 1") + key(50, ord("a"), 0x1E),
    # The program's environment at segment 1, over the vector table and the
    # BIOS data area, its header at 0000:0000h (vectors 0 and 1, which
    # nothing hooks) the program's with 1104 bytes: the new
    # entry lands on the keyboard buffer's head and tail words, both 5050h
    # then, and the keys typed next are stored at 0040:5050h and on.
    "demo_environment_over_bios_data": header(LAYOUT) + patch(0x0000, 0, mcb(b"M", 0x041C, 0x45)[:5])
                                       + patch(0x041C, 0x2C, b"\x01\x00") + fill(0x0001, 0x400, b"y")
                                       + patch(0x0001, 0, b"A=") + patch(0x0001, 0x400, b"\0\0\x01\0C:\\ARENA.COM\0")
                                       + tail(b" ABCDEFGH PPPP0123456789") + key(20, ord("a"), 0x1E)
                                       + key(40, ord("b"), 0x30) + key(60, ord("c"), 0x2E),
    # Both the master environment and the program's at segment 1.
    "demo_two_environments_at_1": header(LAYOUT) + patch(0x0000, 0, mcb(b"M", 0x041C, 0x45)[:5])
                                  + patch(0x041C, 0x2C, b"\x01\x00") + patch(0x0355, 0x2C, b"\x01\x00")
                                  + fill(0x0001, 0x400, b"z") + patch(0x0001, 0, b"COMSPEC=C:\\COMMAND.COM\0A=")
                                  + patch(0x0001, 0x400, b"\0\0\x01\0C:\\ARENA.COM\0")
                                  + tail(b" ABCDEFGH PPPP") + key(20, ord("a"), 0x1E) + key(40, 0, 0x3B),
    # The PSP at 0040h, its environment word 0001h at 0000:042Ch inside the
    # program's environment at segment 1, the last character of a string:
    # the shell points the word at the copy after the copy is taken.
    "demo_psp_word_in_own_environment": header(LAYOUT, psp=0x0040) + patch(0x0000, 0, mcb(b"M", 0x0040, 0x45)[:5])
                                        + fill(0x0001, 0x41C, b"y")
                                        + patch(0x0001, 0, b"COMSPEC=C:\\COMMAND.COM\0A=")
                                        + patch(0x0040, 0x2C, b"\x01\0\0\x01\0C:\\ARENA.COM\0") + tail(b" B 1"),
    # The same PSP with its word 0: no environment, though the vector table
    # holds what would read as strings and a trailer.
    "demo_no_environment_psp_on_bios_data": header(LAYOUT, psp=0x0040) + fill(0x0000, 0x42C, b"y")
                                            + patch(0x0000, 0, b"COMSPEC=C:\\COMMAND.COM\0A=")
                                            + patch(0x0040, 0x2C, b"\0\0\x01\0C:\\ARENA.COM\0") + tail(b" B"),
    # The arena starts on the vector table: a free block of 8 paragraphs at
    # 0030h, where DOS grants the copy (last fit, from its top) and splits
    # the block, and one of DOS's up to the classic first MCB.  The other
    # free block is too small.  Vector 05h's offset 1 keeps the free block
    # (owner 0, "parent" the word at 0000:0016h) from being the root.
    "demo_copy_on_the_vector_table": header(LAYOUT, first_mcb=0x0030) + patch(0x0000, 0x16, b"\x01\x00")
                                     + patch(0x0030, 0, mcb(b"M", 0, 8))
                                     + patch(0x0039, 0, mcb(b"M", 8, 0x0219)) + patch(0x07AC, 3, b"\x02\x00")
                                     + tail(b" X 1"),
    # The same, with the block at 0039h free too, ending at 0000:0420h:
    # DOS grants the copy there, over the keyboard buffer's words.
    "demo_copy_over_the_keyboard_buffer": header(LAYOUT, first_mcb=0x0030) + patch(0x0000, 0x16, b"\x01\x00")
                                          + patch(0x0030, 0, mcb(b"M", 0, 8)) + patch(0x0039, 0, mcb(b"Z", 0, 8))
                                          + patch(0x07AC, 3, b"\x02\x00") + tail(b" X 1"),
    # The program's environment at 0700h claims FF00h bytes, over the free
    # block's header at 07ACh, which DOS rewrites when it grants the copy.
    "demo_own_environment_over_dos_header": header(LAYOUT) + patch(0x041C, 0x2C, b"\x00\x07")
                                            + patch(0x06FF, 0, mcb(b"M", 0x041C, 0x0FF0))
                                            + patch(0x0700, 0, b"COMSPEC=C:\\COMMAND.COM\0\0\x01\0C:\\ARENA.COM\0")
                                            + tail(b" X 1"),
    # The swap media.  ARENA's rest is 16 KB in the simulation.
    "swap_xms": header(LAYOUT) + xms(XMS_PRESENT, 64) + drive(b"C", CURRENT) + tail(b" X 1"),
    "swap_xms_too_small_file_in_current": header(LAYOUT) + xms(XMS_PRESENT, 15)
                                          + drive(b"C", CURRENT, b"WORK") + tail(b" X 1"),
    "swap_xms_moves_fail_run_whole": header(LAYOUT) + xms(XMS_PRESENT | XMS_MOVES_FAIL, 64)
                                     + drive(b"C", CURRENT) + tail(b" X 1"),
    # TEMP names no directory, TMP does, on another drive.
    "swap_temp_then_tmp": header(LAYOUT) + roomy_environment() + variable(b"TEMP", b"D:\\NONE") + variable(b"TMP", b"d:\\tmp")
                          + drive(b"C", CURRENT) + drive(b"D", 0, b"WORK") + directory(b"D:\\TMP") + tail(b" X 1"),
    # TEMP relative to D:'s current directory, set by the run itself.
    "swap_temp_relative_set_by_the_run": header(LAYOUT) + drive(b"C", WRITE_PROTECTED)
                                         + drive(b"D", CURRENT, b"WORK") + directory(b"D:\\WORK\\SUB")
                                         + tail(b" TEMP SUB"),
    "swap_full_disk_run_whole": header(LAYOUT) + drive(b"C", CURRENT | ROOM, b"", 8) + tail(b" X 1"),
    "swap_writes_fail_run_whole": header(LAYOUT) + roomy_environment() + variable(b"TEMP", b"A:\\") + drive(b"A", WRITES_FAIL)
                                  + drive(b"C", CURRENT) + tail(b" X 1"),
    "swap_no_medium": header(LAYOUT) + xms(XMS_PRESENT, 4) + drive(b"C", CURRENT | WRITE_PROTECTED)
                      + tail(b" X 1"),
    # The copy goes into the program's own block, and DOS refuses to take
    # the copy's block back: only the own block holds it for the shell,
    # nothing behind the resident part.
    "swap_copy_free_refused": header(LAYOUT | FAIL_FREE) + drive(b"C", CURRENT) + tail(b" X 1"),
    # A current directory of 63 characters: with the drive and both '\\'
    # the path is past what the swap-out takes; TMP's 66 characters are not.
    "swap_long_directories": header(LAYOUT) + roomy_environment() + variable(b"TMP", b"C:\\" + b"T" * 62 + b"\\")
                             + drive(b"C", CURRENT, b"L" * 63) + directory(b"C:\\" + b"T" * 62)
                             + tail(b" X 1"),
    # What a loader may leave in the PSP's word 2Ch: no environment, a
    # block of its own (a copy, or its own environment), a free block, a
    # damaged header.  The program writes none of them and gives none back,
    # with the rest swapped out or not.
    "demo_no_environment": header(LAYOUT) + environment_word(NO_ENVIRONMENT) + tail(b" NAME x")
                           + set_var(0, b"A", b"1"),
    "demo_block_of_the_parent": header(LAYOUT) + environment_word(OWNED_BY_THE_PARENT) + tail(b" PATH x"),
    "demo_parents_own_environment": header(LAYOUT) + environment_word(PARENTS_OWN) + tail(b" PATH"),
    "demo_free_block_named": header(LAYOUT) + environment_word(FREE) + tail(b" NAME x"),
    "demo_damaged_header_named": header(LAYOUT) + environment_word(DAMAGED_HEADER, 0x51) + tail(b" NAME x"),
    "swap_no_environment": header(LAYOUT) + environment_word(NO_ENVIRONMENT) + xms(XMS_PRESENT, 64)
                           + tail(b" NAME x"),
    # Segment 0's "header" at FFFF:0000h reads M, owned by the program,
    # with 4 paragraphs: still no block.
    "swap_no_environment_header_at_ffff": header(LAYOUT) + environment_word(NO_ENVIRONMENT)
                                          + patch(0xFFFF, 0, b"M\x1C\x04\x04\x00") + xms(XMS_PRESENT, 64)
                                          + tail(b" NAME x"),
    "swap_block_of_the_parent": header(LAYOUT) + environment_word(OWNED_BY_THE_PARENT) + xms(XMS_PRESENT, 64)
                                + tail(b" NOPE"),
    "swap_parents_own_environment": header(LAYOUT) + environment_word(PARENTS_OWN) + drive(b"C", CURRENT)
                                    + tail(b" NOPE"),
    "swap_free_block_named": header(LAYOUT) + environment_word(FREE) + xms(XMS_PRESENT, 64) + tail(b" NOPE"),
    # The word names 0418h: its "header" at 0417h is the environment's
    # first paragraph, given the type 00h and a size of 2 paragraphs.
    "swap_damaged_header_named": header(LAYOUT) + patch(0x0417, 3, b"\x02\x00")
                                 + environment_word(DAMAGED_HEADER, 0) + xms(XMS_PRESENT, 64) + tail(b" NOPE"),
    # SET's habit: NAME=x y sets nothing.
    "demo_name_holding_equals": header(LAYOUT) + roomy_environment() + variable(b"PATH", b"x=1")
                                + tail(b" PATH=x y"),
    # What the shell does to the program's environment block (0417h, 4
    # paragraphs): its bytes come back; shrunk, freed or taken by 0008h, the
    # environment goes into a new block; with 0008h holding every free
    # block too it is lost (exit code 10).
    "swap_environment_written": header(LAYOUT) + xms(XMS_PRESENT, 64) + deed(WRITES) + tail(b" X 1"),
    "swap_environment_shrunk": header(LAYOUT) + xms(XMS_PRESENT, 64) + deed(SHRINKS) + tail(b" X 1"),
    "swap_environment_freed": header(LAYOUT) + drive(b"C", CURRENT) + deed(FREES) + tail(b" X 1"),
    "swap_environment_taken_by_dos": header(LAYOUT) + xms(XMS_PRESENT, 64) + deed(GIVES_TO_DOS)
                                     + tail(b" X 1"),
    "swap_environment_lost": header(LAYOUT) + xms(XMS_PRESENT, 64) + deed(TAKES_ALL_MEMORY) + tail(b" X 1"),
    # The parent's block in the word: freed, it stays named.
    "swap_parents_block_freed": header(LAYOUT) + environment_word(OWNED_BY_THE_PARENT) + xms(XMS_PRESENT, 64)
                                + deed(FREES) + tail(b" NOPE"),
    "usage": header(LAYOUT) + tail(b" /?"),
    "usage_write_fault": header(LAYOUT | DEVICE | WRITE_FAULT, fault_after=100) + tail(b" /? more"),
    "wait_carry": header(LAYOUT | WAIT_CARRY) + tail(b" X 1") + key(10, ord("x"), 0x2D) + key(300, 13, 0x1C),
    "wait_carry_at_once": header(LAYOUT | CARRY_AT_ONCE) + tail(b" X 1") + key(10, 0, 0x3B) + key(50, 13, 0x1C),
    # An interpreter path of 86 characters reaches DOS cut to 63.
    "demo_long_interpreter_path": header(LAYOUT) + patch(0x03F6, 0, b"COMSPEC=C:\\" + b"D" * 72
                                                         + b"\\COMMAND.COM\0PATH=C:\\DOS\0\0") + tail(b" X 1"),
    # A header near the top of memory whose next header would lie past 1 MiB.
    "chain_top_of_memory": header(LAYOUT) + patch(0x07AC, 0, mcb(b"M", 0, 0x9000)),
    # Found by a long run: an environment with no pair of zero bytes, whose
    # copy is larger than the rest and stays in its block, given back after
    # the shell.
    "swap_copy_too_large_to_move": b'\x01\x00\x00\x01\x00\x00\xb0\x00R\x02\x04\x00K\x04W\x00\x01\x06F1\xf0\xff\xff\x10\xb3\r\xf7\x06\x08\x08\xf7\xf7\xf7\x15\xf7\xf7\xf7\xf7:\\AREN\xc1.COM\x00A\x00\x00\x00\x00\x00:\\\x00\x06\x08\x00\x00\x00\x00\x00\x00\x00\x02\x01\x00F\x01\x00\x80\x04\x19COMSPEC\x00\x02=C:\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\\\x80C:\\AREN\xc1.COM\x00X\x00A\x00\x00\x00\x00\x00:\\\x00C\x82\\A\x00;~',
    # Found by a long run: the PSP word names a free block, and the copy's
    # header lands inside it.
    "demo_copy_over_the_environment_it_copies": b'\x01\x00\x00\x00\x00\x00\x00\x00P\x16\x04\x03\x00\x12\x03\x00AN\x00\x00]\x00\x00\x00P\xac\x07\x00\x00\x02\x02\x00A\x04\\ /XE\xff\xff\xff\xff\xff\xff\xff\xff\r\r\r\r\r\r\r\r\r\r\r\r\r\xff\xff/?ue',
    # Found by a long run: the PSP word names a free block that the copy
    # then takes; the copy's block is not the program's environment.
    # First MCB 0030h, free, claiming FFD8h paragraphs: the copy is granted
    # from its top, wrapped round onto the vector table, over a vector the
    # runtime hooked (found by a short run).
    "demo_copy_over_a_hooked_vector": b'\x010\x00\x00\x00\x00\x00\x00P\x00\x00\x16\x00\x02\x01\x00P0\x00\x00\x00\x10M\x00\x00\xd8\xff\xff\xff\xff\xff\xff\xfb\x00\x00\x00\x00\x00P9\x00\x00\x00\x10Z\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00P\xac\x07\x03\x00\x02\x02\x00A\x04 X 1',
    # Found by a long run: a block of 38,096 bytes whose strings end at
    # 32,737; an entry there would put its final zero past the 32 KiB the
    # scans read.
    "edits_final_zero_past_the_scan_bound": b'\x01\x00\x00\x01\x00\x00\xb0\x00R\x02\x04\x00K\x04W\x00\x01\x06F1\xd0\xff\xff\x10\xb3\r\xf7\x06\x08\x08\xf7\xf7\xf7\x00\x00\x01\x00A\x00\x00S\x02\x00\x00REN\xc1.COM\x00A\x00\x00\x00\x00\x00:nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\x15\x04nn\\\x00\x06\x1a\x00\x00\x00\x00\x00\x00\x01\x02\x01F\x00\x00\x00\x80\x04\x19COMSPEC\x00\x02=C:\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x007*A\x08 /?/?\x08\x00\x00\x01\x00\x00\xb0\x00R\x02\x04\x00K\x04W\x00\x01\x06F1\xf0\xff\xff\x10\xb3\r\xf7\x06\x08\x08\xf7\xf7\xf7\x15\xf7\xf7\xf7\xf7:\\ARE\x00\x00\x00_\x00N\xc1.COM\x00A\x00\x00\x00\x00\x00:\\\x00\x06\x08\x00\x00\x00\x00\x00\x00\x00\x02\x01\x00F\x01\x00\x80\x01\x00%\x00\x00\x00\x00\x00E\x05\x00XCOMSPEC=\xb8C:\\COMMAND.COM\x00PATH=C:\\DOS\x00PRO\x04\x19COMPT=$p$g\x00\x00\x01\x01C:\\A\x00\x00\x00\x00\x00\x00:\\RENA.\x00C\x82C\\OMSPAEC\x00M;~\x00',
    # Found by a long run: the PSP lies in the free block its word 2Ch
    # names, and DOS grants the copy over the PSP's word.
    "demo_copy_over_the_psp_word": b'\x01\x00\x00\x00\x00\x00\x00\x00P\x16\x04\x03\x00\x12\t\x00\x00\x02\x00\x00]\x00\x00\x00P\xac\x07\x00\x00\x02\x02\x00A\x04\\ /XE\xf9\xff\xc7ue',
    "swap_free_block_taken_by_the_copy": b"\x01\x00\x00\x00\x00\x00\x00\x00P\xac\x07\x00\x00\x02\x02\x00A\x04\\ /XE'zF\xa2U\x00\x00\xe8 ",
}


def main():
    folder = os.path.join(HERE, "seeds")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
