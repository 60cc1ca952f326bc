#!/usr/bin/python3
"""Tiles every picture under a game folder into one PNG, each labelled with its
path and size, over a checkerboard so transparency shows.

    /usr/bin/python3 tools/contact_sheet.py <game_dir> <out.png> [--only TEXT] [--cell N]

--only keeps the pictures whose path contains TEXT; --cell is the largest
thumbnail side (default 360). Small pictures are enlarged (pixelated) so a
1x1 or 32x32 picture is still visible; the label tells the real size.
"""
import argparse
import os
import sys

from PIL import Image, ImageDraw, ImageFont

LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def pictures(root, only):
    for d, dirs, files in os.walk(root):
        dirs.sort()
        for f in sorted(files):
            if f.lower().endswith((".png", ".jpg", ".jpeg")):
                rel = os.path.relpath(os.path.join(d, f), root).replace(os.sep, "/")
                if not only or only.lower() in rel.lower():
                    yield rel


def checker(w, h, s=8):
    im = Image.new("RGB", (w, h), (205, 205, 205))
    d = ImageDraw.Draw(im)
    for y in range(0, h, s):
        for x in range((y // s % 2) * s, w, 2 * s):
            d.rectangle([x, y, x + s - 1, y + s - 1], fill=(160, 160, 160))
    return im


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("game_dir")
    ap.add_argument("out")
    ap.add_argument("--only", default="")
    ap.add_argument("--cell", type=int, default=360)
    ap.add_argument("--width", type=int, default=1800)
    a = ap.parse_args()
    try:
        font = ImageFont.truetype(LABEL_FONT, 12)
    except OSError:
        font = ImageFont.load_default()
    tiles, bad = [], []
    for rel in pictures(a.game_dir, a.only):
        try:
            with Image.open(os.path.join(a.game_dir, rel)) as im:
                im.load()
                src = im.convert("RGBA")
        except Exception as e:  # a broken picture is shown as a labelled gap
            bad.append(rel)
            src = Image.new("RGBA", (48, 48), (255, 0, 0, 255))
            rel = "%s  BROKEN: %s" % (rel, e)
        w, h = src.size
        k = min(1.0, a.cell / max(w, h))
        if max(w, h) < 64:  # pointers, probes, bullets: enlarge so they can be judged
            k = -(-64 // max(w, h))
        tw, th = max(1, int(w * k)), max(1, int(h * k))
        thumb = src.resize((tw, th), Image.NEAREST if k > 1 else Image.LANCZOS)
        label = "%s  %dx%d%s" % (rel, w, h, "" if k == 1 else "  (shown x%.2g)" % k)
        lw = int(font.getlength(label)) + 8
        cw, ch = max(tw, min(lw, a.width)) + 16, th + 32
        cell = Image.new("RGB", (cw, ch), (48, 40, 36))
        cell.paste(checker(tw, th), (8, 8))
        cell.paste(thumb, (8, 8), thumb)
        ImageDraw.Draw(cell).text((8, th + 12), label, font=font, fill=(240, 226, 190))
        tiles.append(cell)
    if not tiles:
        sys.exit("no pictures under %s" % a.game_dir)
    # shelf packing: left to right, a new row when the width runs out
    rows, row, x = [], [], 0
    for t in tiles:
        if row and x + t.width > a.width:
            rows.append(row)
            row, x = [], 0
        row.append(t)
        x += t.width
    rows.append(row)
    H = sum(max(t.height for t in r) for r in rows)
    W = max(sum(t.width for t in r) for r in rows)
    sheet = Image.new("RGB", (W, H), (30, 24, 20))
    y = 0
    for r in rows:
        x = 0
        for t in r:
            sheet.paste(t, (x, y))
            x += t.width
        y += max(t.height for t in r)
    os.makedirs(os.path.dirname(os.path.abspath(a.out)), exist_ok=True)
    sheet.save(a.out)
    print("contact sheet: %s (%d pictures%s)" % (a.out, len(tiles),
                                                 ", %d broken" % len(bad) if bad else ""))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
