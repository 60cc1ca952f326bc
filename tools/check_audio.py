#!/usr/bin/python3
"""Checks the built sound table and every sound file it names.

Usage: /usr/bin/python3 tools/check_audio.py <game_dir>

- data/sounds.txt is well formed for the game's data-file reader (counts
  before the sub-groups, every line ending in LF, quoted strings), its counts
  match its entries, and it defines every track and effect id the game asks
  for, with "Title" as track 1;
- every url (and the fixed rain loop) exists, decodes as Ogg Vorbis at
  44.1 kHz, is not silent and never reaches full scale;
- looping tracks last at least a minute and run from their last sample into
  their first without a jump.
Exits 1 with one line per problem.
"""
import os
import re
import subprocess
import sys

import numpy as np

MUSIC_IDS = ["Title", "Map", "HO", "Shooting", "Win-Fight", "win", "level-1", "level-2", "level-3"] + \
    ["game-%d" % i for i in range(1, 7)]
EFFECT_IDS = (["click", "over", "chipfall1", "chipfall2"] + ["Shake-%d" % i for i in range(1, 6)] +
              ["newspaper", "Rolling", "Dynamite", "Bomb", "UsePowerUp", "Lamp"] +
              ["tomahawked-%d" % i for i in range(1, 4)] + ["Tomahawk", "TNT", "Rifle-1", "Rifle-2"] +
              ["Shot-%d" % i for i in range(1, 4)] + ["HeroShow", "HeroHide"] +
              ["Chip-Destroy-%d" % i for i in range(3)] +
              ["chest", "Chains", "AddToChain", "Buy", "HOHint", "HOPick", "HOHintShow"] +
              ["Bandid-%d" % i for i in range(3)] + ["Hit-%d" % i for i in range(1, 4)] + ["CoinLost"] +
              ["Coin-%d" % i for i in range(3)] +
              ["CreatePowerUp", "ToMuchClicks", "Lose", "Map", "moveUp", "moveDown"])
RAIN = "sfx/raining.ogg"


class Problems(list):
    def add(self, msg):
        self.append(msg)


def parse_table(text, probs):
    """Reads the hierarchical data file into nested dicts (names lower-cased),
    reporting what the game's reader would silently get wrong."""
    if "\r" in text:
        probs.add("sounds.txt: has CR characters (write LF line ends only)")
    if not text.endswith("\n"):
        probs.add("sounds.txt: the last line does not end with a line feed")
    root = {}
    stack = [(root, False)]  # (group, has a sub-group already)
    for no, raw in enumerate(text.split("\n"), 1):
        line = raw.strip()
        if not line:
            continue
        if line.endswith("{"):
            name = line[:-1].strip().lower()
            grp = {}
            stack[-1][0][name] = grp
            stack[-1] = (stack[-1][0], True)
            stack.append((grp, False))
        elif line == "}":
            if len(stack) == 1:
                probs.add("sounds.txt:%d: unbalanced '}'" % no)
                return root
            stack.pop()
        elif "=" in line:
            if stack[-1][1]:
                probs.add("sounds.txt:%d: entry after a sub-group is lost: %s" % (no, line))
            name, _, value = raw.partition("=")
            if not value.startswith(" ") or value.startswith("  "):
                probs.add("sounds.txt:%d: write exactly one space after '='" % no)
            value = value[1:]
            if value.startswith('"'):
                if not re.fullmatch(r'"[^"{}=]*"(, "[^"{}=]*")*', value):
                    probs.add("sounds.txt:%d: badly quoted string: %s" % (no, value))
                val = value[1:-1]
            elif re.fullmatch(r"-?\d[\d.]*(, -?\d[\d.]*)*", value):
                val = float(value.split(",")[0])
            else:
                probs.add("sounds.txt:%d: not a number or quoted string: %s" % (no, value))
                val = None
            stack[-1][0][name.strip().lower()] = val
        else:
            probs.add("sounds.txt:%d: line without '=' is glued to the next name: %s" % (no, line))
    if len(stack) != 1:
        probs.add("sounds.txt: a group is not closed")
    return root


def decode(path):
    """(int16 samples (n, channels), channels, rate) of an Ogg Vorbis file."""
    with open(path, "rb") as f:
        head = f.read(64)
    i = head.find(b"\x01vorbis")
    if not head.startswith(b"OggS") or i < 0:
        raise ValueError("not an Ogg Vorbis file")
    ch = head[i + 11]
    rate = int.from_bytes(head[i + 12:i + 16], "little")
    res = subprocess.run(["oggdec", "-Q", "-R", "-o", "-", path], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE)
    if res.returncode != 0 or not res.stdout:
        raise ValueError("oggdec failed: %s" % res.stderr.decode(errors="replace").strip())
    a = np.frombuffer(res.stdout, dtype="<i2")
    return a[:len(a) // ch * ch].reshape(-1, ch), ch, rate


def check_file(game, url, probs, loop=False, seen=None, min_loop=60.0):
    if seen is not None:
        if url in seen:
            return seen[url]
    path = os.path.join(game, url)
    info = None
    if not os.path.isfile(path):
        probs.add("%s: missing" % url)
    else:
        try:
            x, ch, rate = decode(path)
            pk = int(np.abs(x.astype(np.int32)).max()) if len(x) else 0
            secs = len(x) / float(rate or 1)
            info = (secs, ch, 20 * np.log10(max(pk, 1) / 32768.0))
            if rate != 44100:
                probs.add("%s: sample rate %d, expected 44100" % (url, rate))
            if pk >= 32767:
                probs.add("%s: reaches full scale (clips)" % url)
            if pk < 328:
                probs.add("%s: silent (peak below -40 dBFS)" % url)
            if loop:
                if secs < min_loop:
                    probs.add("%s: loop lasts %.1f s, under %g s" % (url, secs, min_loop))
                d = np.abs(np.diff(x.astype(np.float64), axis=0))
                seam = np.abs(x[0].astype(np.float64) - x[-1]).max()
                bound = np.percentile(d.max(axis=1), 99.99)
                if seam > bound:
                    probs.add("%s: loop seam jumps by %d (file's 99.99%% step is %d)" % (url, seam, bound))
        except (ValueError, OSError) as e:
            probs.add("%s: does not decode: %s" % (url, e))
    if seen is not None:
        seen[url] = info
    return info


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_audio.py <game_dir>")
    game = sys.argv[1]
    probs = Problems()
    table_path = os.path.join(game, "data", "sounds.txt")
    try:
        with open(table_path, "rb") as f:
            raw = f.read()
        text = raw.decode("ascii")
    except (OSError, UnicodeDecodeError) as e:
        print("sounds.txt: cannot read as ASCII: %s" % e)
        return 1
    gs = parse_table(text, probs).get("globalsnd", {})
    seen = {}
    music_ids = []
    loop_urls = set()
    nm = int(gs.get("musics") or 0)
    ns = int(gs.get("sounds") or 0)
    for kind, count, ids in (("music", nm, music_ids), ("snd", ns, [])):
        groups = sorted(int(k[len(kind):]) for k in gs if re.fullmatch(kind + r"\d+", k))
        if groups != list(range(1, count + 1)):
            probs.add("sounds.txt: %s groups %s do not match the count %d" % (kind, groups[:3] + ["..."], count))
        for i in range(1, count + 1):
            g = gs.get("%s%d" % (kind, i)) or {}
            id_, url = g.get("id"), g.get("url")
            if not isinstance(id_, str) or not id_ or not isinstance(url, str) or not url:
                probs.add("sounds.txt: %s%d needs a quoted id and url" % (kind, i))
                continue
            ids.append(id_)
            if kind == "music":
                if g.get("loop") not in (0.0, 1.0):
                    probs.add("sounds.txt: music%d loop must be 0 or 1" % i)
                if g.get("loop") == 1.0:
                    loop_urls.add(url)
            else:
                vol = g.get("vol")
                if vol is not None and not (isinstance(vol, float) and 0 < vol <= 1):
                    probs.add("sounds.txt: snd%d vol must be a number in (0, 1]" % i)
        if kind == "snd":
            effect_ids = ids
    for i in range(1, nm + 1):
        g = gs.get("music%d" % i) or {}
        if isinstance(g.get("url"), str):
            check_file(game, g["url"], probs, loop=g["url"] in loop_urls, seen=seen)
    for i in range(1, ns + 1):
        g = gs.get("snd%d" % i) or {}
        if isinstance(g.get("url"), str):
            check_file(game, g["url"], probs, seen=seen)
    info = check_file(game, RAIN, probs, loop=True, seen=seen, min_loop=5.0)
    if info and not 5.0 <= info[0] <= 10.0:
        probs.add("%s: rain loop lasts %.1f s, expected 5-10 s" % (RAIN, info[0]))
    low_m = [m.lower() for m in music_ids]
    low_s = [s.lower() for s in effect_ids]
    for want in MUSIC_IDS:
        if want.lower() not in low_m:
            probs.add("sounds.txt: no track with id %s" % want)
    if low_m and low_m[0] != "title":
        probs.add("sounds.txt: track 1 must be Title (it is the one loaded at start-up)")
    for want in EFFECT_IDS:
        if want.lower() not in low_s:
            probs.add("sounds.txt: no effect with id %s" % want)
    for ids, what in ((low_m, "track"), (low_s, "effect")):
        dup = sorted({i for i in ids if ids.count(i) > 1})
        if dup:
            probs.add("sounds.txt: %s ids defined twice (only the first counts): %s" % (what, dup))
    if probs:
        for p in probs:
            print(p)
        return 1
    print("audio ok: %d tracks, %d effects, %d files" % (nm, ns, len(seen)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
