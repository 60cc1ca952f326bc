"""The game's hierarchical data files, read exactly as the game reads them.

    from datafile import load, get_string, get_float

Every Python tool that reads a data file (the content check, the level checker,
the level generator) uses this one reader, so a tool can never accept a file
that the game reads differently. tools/test_datafile.py proves on every shipped
data file that this reader and the game's own give the same tree.

The reader is character-driven, with no comments and no escapes (see read_all):
a line without "=" sticks to the front of the next name, an entry after a
sub-group carries the sub-group's header in its name, an entry is completed
only by a line feed, string values lose two characters in front and one behind.
Text is handled as UTF-8 bytes, as the game holds it in memory.
"""
import re
import struct

MAX_DEPTH = 100          # deeper nesting is a broken or hostile file
MAX_TEXT_BYTES = 8 << 20  # a bigger "text" file is damage and is not read
WORK_PER_CHAR = 8        # braces inside values make the reader go back over text
WORK_SLACK = 1024


class Entry:
    __slots__ = ("id", "values", "type")

    def __init__(self, id_=b"", values=None, type_=0):
        self.id = id_
        self.values = values if values is not None else []
        self.type = type_     # 0: written as quoted strings, 1: as numbers


class Group:
    __slots__ = ("id", "pos", "groups", "entries")

    def __init__(self, id_=b""):
        self.id = id_
        self.pos = 0
        self.groups = []
        self.entries = []

    def group(self, name):
        key = upper(name)
        return next((g for g in self.groups if upper(g.id) == key), None)

    def entry(self, name):
        key = upper(name)
        return next((e for e in self.entries if upper(e.id) == key), None)


class ReadFailed(Exception):
    pass


# ------------------------------------------------------------------ encoding

def decode(raw):
    """Bytes of a file -> UTF-8 bytes without the mark (FF FE, FE FF, EF BB BF, else Latin-1)."""
    if raw.startswith(b"\xff\xfe"):
        return _utf16(raw[2:], "utf-16-le")
    if raw.startswith(b"\xfe\xff"):
        return _utf16(raw[2:], "utf-16-be")
    if raw.startswith(b"\xef\xbb\xbf"):
        return raw[3:].decode("utf-8", "replace").encode("utf-8")
    return raw.decode("latin-1").encode("utf-8")


def _utf16(body, codec):
    body = body[: len(body) // 2 * 2]   # an odd last byte is dropped
    return body.decode(codec, "replace").encode("utf-8", "replace")


def upper(name):
    """Upper case of a-z and the Latin-1 letters, as names are compared."""
    if isinstance(name, str):
        name = name.encode("utf-8")
    text = name.decode("utf-8", "replace")
    out = []
    for ch in text:
        o = ord(ch)
        if 0x61 <= o <= 0x7A or (0xE0 <= o <= 0xFE and o != 0xF7):
            ch = chr(o - 32)
        out.append(ch)
    return "".join(out)


# ------------------------------------------------------------------ helpers

def trim(b):
    """Without leading and trailing bytes of code 32 or less."""
    s, e = 0, len(b)
    while s < e and b[s] <= 32:
        s += 1
    while e > s and b[e - 1] <= 32:
        e -= 1
    return b[s:e]


def split_string(text, sep):
    """Pieces of text at sep; a trailing empty piece is dropped."""
    out, piece, i = [], bytearray(), 0
    while i < len(text):
        if sep and text.startswith(sep, i):
            out.append(bytes(piece))
            piece = bytearray()
            i += len(sep)
            continue
        piece.append(text[i])
        i += 1
    if piece:
        out.append(bytes(piece))
    return out


def _split_values(v):
    pieces, cur, quoted = [], bytearray(), False
    for c in v:
        if c == 0x22:
            quoted = not quoted
            cur.append(c)
        elif c == 0x2C and not quoted:
            pieces.append(bytes(cur))
            cur = bytearray()
        else:
            cur.append(c)
    if cur:
        pieces.append(bytes(cur))
    return pieces


def _next_char_end(s, i):
    i += 1
    k = 0
    while k < 3 and i < len(s) and (s[i] & 0xC0) == 0x80:
        i += 1
        k += 1
    return i


def _prev_char_start(s, e):
    e -= 1
    k = 0
    while k < 3 and e > 0 and (s[e] & 0xC0) == 0x80:
        e -= 1
        k += 1
    return e


def _cut_string_value(piece):
    b = 0
    for _ in range(2):
        if b < len(piece):
            b = _next_char_end(piece, b)
    e = len(piece)
    if e > b:
        e = _prev_char_start(piece, e)
    return piece[b:e] if e > b else b""


def read_entry(line):
    parts = split_string(line, b"=")
    e = Entry()
    if parts:
        e.id = trim(parts[0])
    v = parts[1] if len(parts) > 1 else b""
    t = trim(v)
    e.type = 1 if t and (0x30 <= t[0] <= 0x39 or t[0] == 0x2D) else 0
    pieces = _split_values(v) or [b""]
    e.values = [_cut_string_value(p) for p in pieces] if e.type == 0 else pieces
    return e


# ------------------------------------------------------------------ reader

def read_all(text, name):
    state = {"work": 0, "budget": WORK_PER_CHAR * len(text) + WORK_SLACK}
    try:
        return _read_group(text, 0, len(text), name, 0, state)
    except ReadFailed:
        return Group(name)


def _read_group(text, start, end, name, depth, state):
    g = Group(name)
    header, entry, equals = bytearray(), bytearray(), False
    length = end - start
    i = 0
    while i < length:
        state["work"] += 1
        if state["work"] > state["budget"]:
            raise ReadFailed("braces inside values")
        c = text[start + i]
        if c == 0x7B:  # {
            if depth >= MAX_DEPTH:
                raise ReadFailed("nested too deep")
            sub_end = length - 1   # the last character is never a sub-group's
            if i + 1 < sub_end:
                child = _read_group(text, start + i + 1, start + sub_end, trim(bytes(header)),
                                    depth + 1, state)
            else:
                child = _read_group(text, 0, 0, trim(bytes(header)), depth + 1, state)
            i += child.pos
            g.groups.append(child)
            header = bytearray()
        elif c == 0x7D:  # }
            g.pos = i + 1
            return g
        elif c == 0x0A:
            if equals:
                g.entries.append(read_entry(trim(bytes(entry))))
                entry, header, equals = bytearray(), bytearray(), False
        else:
            if c == 0x3D:
                equals = True
            header.append(c)
            entry.append(c)
        i += 1
    return g


def braces_balance(text):
    opened = closed = 0
    quoted = False
    for c in text:
        if c == 0x22:
            quoted = not quoted
        elif not quoted and c == 0x7B:
            opened += 1
        elif not quoted and c == 0x7D:
            closed += 1
    return opened == closed


def parse(utf8):
    """The root group of a text already decoded to UTF-8 bytes (or a str)."""
    if isinstance(utf8, str):
        utf8 = utf8.encode("utf-8")
    if not utf8:
        return Group(b"")
    if utf8.endswith(b"}"):
        utf8 += b"\n"
    if not braces_balance(utf8):
        return Group(b"")
    return read_all(utf8, b"MAINGROUP")


def load(path):
    """The root group of a file; a missing or unreadable file gives an empty root."""
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError:
        return Group(b"")
    if len(raw) > MAX_TEXT_BYTES:
        return Group(b"")
    text = decode(raw)
    # Zero bytes (UTF-16 without its mark) make the file damaged: not read.
    if b"\0" in text:
        return Group(b"")
    root = parse(text)
    # A file that holds no group is refused whole, its loose entries too.
    if not root.groups:
        root.entries = []
    return root


# ------------------------------------------------------------------ queries

def find(root, path):
    """(group, entry) that a path names; None for what is missing."""
    parts = split_string(path.encode("utf-8") if isinstance(path, str) else path, b"::")
    if not parts:
        return None, None
    g = root
    for p in parts[:-1]:
        g = g.group(p)
        if g is None:
            return None, None
    return g, g.entry(parts[-1])


def get_string(root, path, index=0):
    """Value `index` as stored ("" when missing), as str."""
    _, e = find(root, path)
    if e is None or index < 0 or index >= len(e.values):
        return ""
    return e.values[index].decode("utf-8", "replace")


_NUMBER = re.compile(rb"[\x00-\x20]*([+-]?)(\d*)(?:\.(\d*))?")
_EXPONENT = re.compile(rb"[eE]([+-]?\d+)")


def number(value):
    """The float reading of a value: leading blanks skipped, stops where a number cannot go on."""
    if isinstance(value, str):
        value = value.encode("utf-8")
    m = _NUMBER.match(value)
    sign, whole, frac = m.group(1), m.group(2), m.group(3) or b""
    if not whole and not frac:
        return 0.0
    text = (whole or b"0") + b"." + (frac or b"0")
    x = _EXPONENT.match(value, m.end())
    if x:
        text += b"e" + x.group(1)
    try:
        v = float(text)
    except OverflowError:
        v = float("inf")
    v = min(v, 3.4028234663852886e38)
    v = struct.unpack("<f", struct.pack("<f", v))[0]
    return -v if sign == b"-" else v


def get_float(root, path, index=0):
    _, e = find(root, path)
    if e is None or index < 0 or index >= len(e.values):
        return 0.0
    return number(e.values[index])


def get_int(root, path, index=0):
    """The float reading truncated toward zero, as integer fields take it."""
    return int(get_float(root, path, index))


# ------------------------------------------------------------------ dump

def dump(root):
    """A canonical listing of the tree (names, types, raw values and numbers), one line per node."""
    out = []

    def lp(b):
        return b"%d:%s" % (len(b), b)

    def walk(g, depth):
        out.append(b"G %d %s" % (depth, lp(g.id)))
        for e in g.entries:
            vals = b" ".join(lp(v) for v in e.values)
            out.append(b"E %d %d %s %s" % (depth + 1, e.type, lp(e.id), vals))
            if e.type == 1:
                out.append(b"N " + b" ".join(b"%.9g" % number(v) for v in e.values))
        for c in g.groups:
            walk(c, depth + 1)

    walk(root, 0)
    return b"\n".join(out) + b"\n"
