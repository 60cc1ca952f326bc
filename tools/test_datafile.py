"""Proves that tools/datafile.py reads data files exactly as the game does.

    /usr/bin/python3 tools/test_datafile.py <rcm_dump binary> <game_dir>

Every data and text file of the built game folder, plus hand-made edge cases
and a few hundred random texts built from the characters that matter to the
reader, is read by both readers; their trees must be the same, byte for byte.
"""
import os
import random
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import datafile  # noqa: E402

EDGE_CASES = {
    "worked-example.txt": b'settings {\n\tsoundVolume = 80\n\timg = "gfx/point.png", "gfx/mouse.png"\n'
                          b'\tratio = 0.75\n\tlevel {\n\t\tmoves = 20, 25\n\t}\n}',
    "after-subgroup.txt": b"a {\n\tb {\n\t\tx = 1\n\t}\n\ty = 2\n}\n",
    "no-line-feed.txt": b"a {\n\tx = 1 }",
    "unbalanced.txt": b"a {\n\tx = 1\n",
    "quoted-brace.txt": b'a {\n\tx = "}{"\n}\n',
    "one-letter.txt": b'a {\n\tx ="q"\n\ty = .5\n\tz = -3, , 4,\n}\n',
    "empty-value.txt": b"a {\n\tname =\n}\n",
    "utf16le.txt": b"\xff\xfe" + 'a {\n\tn = " Zo\u00eb\u4e2d"\n}\n'.encode("utf-16-le"),
    "utf16be-odd.txt": b"\xfe\xff" + "a {\n\tn = 7\n}\n".encode("utf-16-be") + b"\x00",
    "utf8-bom.txt": b"\xef\xbb\xbfa {\n\tn = \"\xc3\xa9t\xc3\xa9\"\n}\n",
    "latin1.txt": b'a {\n\tn = "caf\xe9"\n\tE = 1e3, 2.5e-2, 1e999, -0, 7x\n}\n',
    "deep.txt": b"a{" * 150 + b"}" * 150,
    "empty.txt": b"",
}

ALPHABET = [b"{", b"}", b"=", b'"', b",", b"\n", b"\r", b"\t", b" ", b"a", b"B", b"1", b"-", b".",
            b"e", b"\xe9", b"::", b"x = 1\n", b'y = "v"\n', b"g {\n"]


def random_cases(n, seed=1234):
    rng = random.Random(seed)
    for k in range(n):
        body = b"".join(rng.choice(ALPHABET) for _ in range(rng.randint(0, 120)))
        yield "random-%03d.txt" % k, body


def game_files(game_dir):
    for base, _, names in os.walk(game_dir):
        for name in sorted(names):
            if name.lower().endswith((".txt", ".dat", ".lvl")):
                yield os.path.join(base, name)


def cpp_dumps(binary, paths):
    dumps = {}
    for start in range(0, len(paths), 200):
        chunk = paths[start:start + 200]
        out = subprocess.run([binary] + chunk, check=True, capture_output=True).stdout
        parts = out.split(b"\nF ")
        parts[0] = parts[0][2:] if parts[0].startswith(b"F ") else parts[0]
        for part in parts:
            head, _, body = part.partition(b"\n")
            dumps[head.decode("utf-8", "replace")] = body if body.endswith(b"\n") else body + b"\n"
    return dumps


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    binary, game_dir = argv[1], argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        made = []
        for name, body in list(EDGE_CASES.items()) + list(random_cases(400)):
            path = os.path.join(tmp, name)
            with open(path, "wb") as f:
                f.write(body)
            made.append(path)
        shipped = list(game_files(game_dir))
        if not shipped:
            raise SystemExit("no data files under %s" % game_dir)
        paths = made + shipped
        theirs = cpp_dumps(binary, paths)
        bad = []
        for path in paths:
            mine = datafile.dump(datafile.load(path))
            if theirs.get(path) != mine:
                bad.append(path)
                if len(bad) <= 3:
                    print("differs: %s\n--- game\n%s--- tools\n%s" % (
                        path, (theirs.get(path) or b"(none)\n").decode("utf-8", "replace"),
                        mine.decode("utf-8", "replace")))
        print("%d files compared (%d shipped), %d differ" % (len(paths), len(shipped), len(bad)))
        return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
