#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets into fuzz/corpus/."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def code(c):
    return 27 if c == "'" else ord(c) - ord('a') + 1


def block(words):
    out = bytearray()
    brk = None
    for w in sorted(words):
        if brk is None and 'n' <= w[2] <= 'z':
            brk = len(out)
        out.append(0xFF)
        out += bytes(code(c) for c in w[2:-1])
        out.append(0xE0 + code(w[-1]))
    return bytes(out), len(out) if brk is None else brk


def dictionary(words):
    cells = {}
    for w in words:
        cells.setdefault(w[:2], []).append(w)
    ptr = [0] * 784
    size = [0] * 784
    brk = [0] * 784
    data = bytearray(b'\0')
    for cell in sorted(cells):
        b, k = block(cells[cell])
        at = 28 * (code(cell[0]) - 1) + code(cell[1])
        ptr[at], size[at], brk[at] = len(data), len(b), k
        data += b
    index = struct.pack('<784I', *ptr) + struct.pack('<784H', *size) + struct.pack('<784H', *brk)
    return index, bytes(data)


def section(b):
    return struct.pack('<H', len(b)) + b


def put(target, name, data):
    folder = os.path.join(HERE, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


WORDS = ['star', 'stare', 'start', 'stay', 'the', 'dog', 'dogs', "don't", 'receive', 'letter']
index, data = dictionary(WORDS)
text = b"The starr stayr DOG'S don't recieve Letters x'y a"
for flags, budget, name in [(0, 0, 'plain'), (7, 0, 'decisions'), (1, 200, 'budget')]:
    put('dictionary_fuzz', name, bytes([flags]) + struct.pack('<I', budget) + section(index) +
        section(data) + section(b'Boston,Mary,') + section(b',an,be,') +
        section(b'KORREKT,WORT,\r\n') + text)
put('dictionary_fuzz', 'no-user', bytes([4]) + struct.pack('<I', 0) + section(index) +
    section(data) + section(b'Mary,') + section(b',an,') + b'\xff\xff' + text)

put('document_fuzz', 'letter', bytes([6]) + b'IBA\xf3Ei' +
    b"Dear Mary,\r\nthe dgo and the caat stay.\r\nDon't recieve it\n\x1aafter")
put('document_fuzz', 'long-line', bytes([3]) + b'\x00\x01\x02' + b'wrod ' * 60 + b'\r\r\n\n')
put('document_fuzz', 'empty', bytes([0]))
put('document_fuzz', 'replace', bytes([4]) + b'\xe3\xd0\x01\xe5' +
    b"Thsi is a lettr to Mary's dgo, wiht \"quotes\" and 'tis e-mail.\r\nreceve\r\n")

default = struct.pack('<14H', 1, 2, 10, 76, 0, 0, 14, 9, 0x1F, 0x70, 0x3B, 0x3F, 0x3F, 0x3E)
put('config_fuzz', 'default', default)
put('config_fuzz', 'one-line', struct.pack('<14H', 24, 1, 1, 80, 0, 0, 1, 1, 7, 0x70, 7, 7, 7, 7))
put('config_fuzz', 'short', default[:27])

put('key_decoder_fuzz', 'keys', b'\x00a\x1b[A\x1bOP\x1b[1;5D\x1b[[A\x1b[5~\x7f\x08\t\x1b[Z\x1b')
put('key_decoder_fuzz', 'big-numbers',
    b'\x02\x1b[<0;99999999999999999999;5M\x1b[4294967296;5D\x1b[<2147483647;2147483648;1m\x1b[1;99999~')
put('key_decoder_fuzz', 'mouse', b'\x03\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m\x1b[<99;')

put('edit_field_fuzz', 'word', bytes([20, 20, 4]) + b'word' + bytes([5, 0, 24, 25, 22, 11, 12, 21, 20]))
put('edit_field_fuzz', 'long', bytes([26, 20, 26]) + b'abcdefghijklmnopqrstuvwxyz' + bytes([21, 21, 13, 9]))

put('pqs_command_line_fuzz', 'lpt', b'PRINT.TMP\xfflpt1:')
put('pqs_command_line_fuzz', 'file', b'  \t PRINT.TMP \xff OUT.TXT \x00 ')

put('menu_command_fuzz', 'path', b'\x01bin:/usr/bin\nchain tool a  b')
put('menu_command_fuzz', 'bat', b'\x07\nCHAIN x\ty')
