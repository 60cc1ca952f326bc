"""Pictures of the story: the hero portraits the dialogs and tips slide in,
the speech bubbles, the tips' arrow, the two newspaper pages with their
photographs, and the credits.

    /usr/bin/python3 tools/gen/story_art.py <game_dir> [--only=heroes,bubbles,paper,credits]

Geometry the game relies on:
- gfx/heroes/hero-<id>.png: waist-up portraits facing right, standing on the
  bottom edge of the screen. data/heroes.txt gives each the same handle at
  the left and mirrored at the right: the point beside the face on the side
  the hero looks toward, because the speech bubble's tail is drawn there.
- gfx/gui/dialogs/bubble-0.png 470 x 212, tail tip (the handle) at (15, 198);
  the text box 330 x 142 is centred at tail + (250, -94), i.e. picture
  (265, 104). bubble-1.png 224 x 100, tail at (7, 95), text 176 x 90 centred
  at picture (125, 49).
- gfx/gui/tutorial/arrow.png: centred, points down (it bobs downward).
- gfx/newspaper/middle.png 768 x 612, opaque: the paper a page is printed on.
  frame.png 832 x 658, handle (416, 329): the window (32, 23)-(800, 635) is
  transparent and holds the page exactly.
- gfx/newspaper/photo-*.png: the pages' photographs (top-left handles).
- gfx/gui/credits/gradient.png 1 x 768, stretched across the screen;
  image-0..4.png: whole figures, at most 360 x 330, feet on the bottom edge.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
sys.path.insert(0, HERE)
from kit import (BRASS, BRASS_DARK, BRASS_LIGHT, INK, PAPER, RUST, STEEL, STEEL_DARK, WHITE,
    WOOD, WOOD_DARK, blur, circle, darker, downsample, gradient, grain, layer, lighter, mask,
    mix, noise, over, painted, paper, polygon, radial, ramp, rounded_rect, save_png, text_mask,
    vignette, wood)  # noqa: E402
from kit import FONT_TITLE, FONT_TEXT, need_font  # noqa: E402
from kit import scenery as sc  # noqa: E402
from kit import figures as fg  # noqa: E402
from kit.figures import Figure, eye, hat, hand, boot, plaid, SKIN_TAN, SKIN_FAIR, SKIN_WEATHERED  # noqa: E402
import numpy as np  # noqa: E402

OUT = None
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))


def out(rel):
    return os.path.join(OUT, rel)


def trim(l, pad=2):
    """Cuts the empty margin round a layer's art."""
    a = l[..., 3]
    rows = np.nonzero(a.max(axis=1) > 0.01)[0]
    cols = np.nonzero(a.max(axis=0) > 0.01)[0]
    y0, y1 = max(0, rows.min() - pad), min(l.shape[0], rows.max() + pad + 1)
    x0, x1 = max(0, cols.min() - pad), min(l.shape[1], cols.max() + pad + 1)
    return l[y0:y1, x0:x1]


def mirror(l):
    return np.ascontiguousarray(l[:, ::-1])


# ---------------------------------------------------------------- the cast
#
# The people of the tale who are not on the title screen are painted with the
# parts the gunfight's gang is made of (same proportions, big readable heads),
# so the gang's boss here is the man the player shoots at in the last fight.
# Each person: hat, face, hair, neck cloth, clothes. Colours are kit tuples.

CAST = {
    # the rider: young drifter, grey hat, long duster, blue shirt, red kerchief
    "rider": dict(skin=SKIN_TAN, hat="cowboy", hat_col=(0.52, 0.52, 0.5), band=(0.24, 0.2, 0.18),
                  scarf=(0.7, 0.16, 0.12), coat="duster", coat_col=(0.62, 0.5, 0.34),
                  shirt=(0.42, 0.56, 0.72), brows=(0.3, 0.18, 0.1), hair=(0.36, 0.22, 0.12),
                  face="young", tilt=-4, pants=(0.3, 0.32, 0.42), boots=(0.42, 0.26, 0.14)),
    # the saloon keeper: dark auburn hair up, cream blouse, claret bodice, a cameo
    "keeper": dict(skin=SKIN_FAIR, hat=None, coat="bodice", coat_col=(0.56, 0.12, 0.2),
                   shirt=(0.95, 0.9, 0.8), brows=(0.36, 0.16, 0.08), hair=(0.46, 0.2, 0.1),
                   updo=True, face="woman", tilt=0, pants=(0.4, 0.1, 0.16), boots=(0.2, 0.12, 0.1)),
    # the gang's boss, the same man as in the last gunfight
    "boss": dict(skin=SKIN_TAN, hat="boss", hat_col=(0.09, 0.08, 0.1), band=(0.8, 0.82, 0.86),
                 scarf=(0.62, 0.06, 0.08), coat="long", coat_col=(0.12, 0.1, 0.12),
                 shirt=(0.24, 0.22, 0.26), moustache=(0.72, 0.72, 0.74), goatee=(0.72, 0.72, 0.74),
                 scar=True, brows=(0.55, 0.55, 0.58), face="stern", tilt=-2, wide=1.08, silver=True,
                 pants=(0.16, 0.15, 0.18), boots=(0.1, 0.08, 0.08)),
    # the stationmaster: navy coat with brass buttons, peaked cap, grey side whiskers
    "conductor": dict(skin=SKIN_WEATHERED, hat="cap", hat_col=(0.14, 0.18, 0.32), band=BRASS,
                      coat="jacket", coat_col=(0.16, 0.2, 0.36), shirt=(0.94, 0.92, 0.86),
                      moustache=(0.78, 0.76, 0.72), whiskers=(0.78, 0.76, 0.72), brows=(0.7, 0.68, 0.64),
                      face="kind", tilt=0, brass=True, tie=(0.1, 0.1, 0.12), wide=1.06,
                      pants=(0.16, 0.2, 0.36), boots=(0.12, 0.1, 0.1)),
    # the telegraph clerk: green eyeshade, striped shirt, grey waistcoat, spectacles
    "clerk": dict(skin=SKIN_FAIR, hat="visor", hat_col=(0.2, 0.5, 0.34), band=(0.2, 0.5, 0.34),
                  coat="vest", coat_col=(0.42, 0.42, 0.44), shirt="stripes",
                  shirt_col=((0.95, 0.93, 0.88), (0.5, 0.5, 0.72)), brows=(0.42, 0.28, 0.14),
                  hair=(0.5, 0.32, 0.16), specs=True, face="kind", tilt=0, tie=(0.5, 0.14, 0.12),
                  garters=True, thin=0.92, pants=(0.36, 0.34, 0.32), boots=(0.18, 0.12, 0.08)),
}


def stripes(f, base, stripe, seed, gap=2.4):
    xx = np.mgrid[0:f.H, 0:f.W][1].astype(np.float32)
    band = (np.abs(((xx / (gap * f.u * f.S)) % 1.0) - 0.5) < 0.14).astype(np.float32)
    col = ramp(band, [(0, base), (1, stripe)])
    return f.field("cloth", (1, 1, 1), seed, amount=0.05) * col


def boss_hat(f, cx, by, w, ch, colour, band, seed):
    """The tall, flat-crowned black hat with silver conchos on its band."""
    felt = f.field("felt", colour, seed, scale=4, amount=0.12)
    crown = f.blob([(cx - w * 0.27, by + 0.5), (cx - w * 0.26, by - ch * 0.6), (cx - w * 0.24, by - ch),
                    (cx + w * 0.24, by - ch), (cx + w * 0.26, by - ch * 0.6), (cx + w * 0.27, by + 0.5)],
                   tension=0.35)
    cm = f.part(crown, felt, round_=w * 0.12, cel=0.55)
    bandm = f.mask(f.poly([(cx - w * 0.3, by - ch * 0.3), (cx + w * 0.3, by - ch * 0.3), (cx + w * 0.3, by),
                           (cx - w * 0.3, by)])) * cm
    f.part(None, darker(colour, 0.3), m=bandm, round_=0.6, edge=0, contact=0.2, silhouette=False)
    for k in range(-2, 3):
        f.part(f.ellipse(cx + k * w * 0.105, by - ch * 0.15, 0.95, 0.95), band, round_=0.5, spec=0.8, edge=0.3,
               contact=0.3, silhouette=False)
    bw = w / 2
    brim = f.blob([(cx - bw, by - 0.8), (cx, by - 0.2), (cx + bw, by - 0.8), (cx + bw * 0.9, by + 1.5),
                   (cx, by + 2.4), (cx - bw * 0.9, by + 1.5)], tension=0.7)
    f.part(brim, felt, round_=1.0, cel=0.6, spec=0.1)
    f.line([(cx - bw * 0.95, by + 0.4), (cx, by + 1.3), (cx + bw * 0.95, by + 0.4)], width=0.35,
           colour=band, alpha=0.6)


def peaked_cap(f, cx, by, w, colour, badge, seed):
    """A railwayman's cap: a flat-topped crown, a braid band and a shiny peak."""
    felt = f.field("felt", colour, seed, scale=4, amount=0.1)
    crown = f.blob([(cx - w * 0.46, by + 0.4), (cx - w * 0.5, by - 4.6), (cx - w * 0.42, by - 7.6),
                    (cx + w * 0.46, by - 7.8), (cx + w * 0.54, by - 4.6), (cx + w * 0.48, by + 0.4)], tension=0.6)
    cm = f.part(crown, felt, round_=w * 0.15, cel=0.55)
    bm = f.mask(f.poly([(cx - w * 0.6, by - 2.6), (cx + w * 0.6, by - 2.6), (cx + w * 0.6, by + 0.4),
                        (cx - w * 0.6, by + 0.4)])) * cm
    f.part(None, darker(colour, 0.35), m=bm, round_=0.5, edge=0, contact=0.2, silhouette=False)
    f.line([(cx - w * 0.46, by - 1.2), (cx + w * 0.48, by - 1.2)], width=0.35, colour=badge, alpha=0.9)
    f.part(f.ellipse(cx + 0.4, by - 4.4, 1.5, 1.2), badge, round_=0.6, spec=0.7, edge=0.3, contact=0.3,
           silhouette=False)
    peak = f.blob([(cx - w * 0.42, by - 0.2), (cx + w * 0.5, by - 0.2), (cx + w * 0.36, by + 2.0),
                   (cx, by + 2.8), (cx - w * 0.3, by + 2.0)], tension=0.7)
    f.part(peak, (0.08, 0.08, 0.1), round_=0.8, spec=0.5, cel=0.5)


def eyeshade(f, cx, by, w, colour, seed):
    """A clerk's green celluloid eyeshade on a band round the head."""
    f.part(f.blob([(cx - w * 0.5, by - 1.2), (cx + w * 0.5, by - 1.2), (cx + w * 0.5, by + 0.2),
                   (cx - w * 0.5, by + 0.2)], tension=0.3), darker(colour, 0.4), round_=0.4, cel=0.5)
    shade = f.blob([(cx - w * 0.56, by - 0.4), (cx + w * 0.56, by - 0.4), (cx + w * 0.64, by + 2.2),
                    (cx, by + 3.6), (cx - w * 0.64, by + 2.2)], tension=0.7)
    f.part(shade, colour, round_=0.6, spec=0.3, cel=0.4)
    f.dab(shade, lighter(colour, 0.5), 0.25)


def head(f, g, seed):
    """Neck cloth, ears, face, hair and hat, centred on x 0 (figure units).
    Heads are drawn large, as the gang's are: faces read from afar."""
    hs = 1.18
    skin = f.field("skin", g["skin"], seed, amount=0.05)
    face = g.get("face", "kind")

    def HP(pts):
        return [(x * hs, 30 + (y - 30) * hs) for x, y in pts]

    hair = f.field("felt", g["hair"], seed + 2, amount=0.14, aspect=0.3) if g.get("hair") else None
    if g.get("updo"):
        # hair falling behind the neck, a bun on top
        f.part(f.blob(HP([(-7.6, 14), (-4, 10.4), (4, 10.4), (7.6, 14), (8.2, 22), (7.0, 29), (-7.0, 29),
                          (-8.2, 22)])), hair, round_=3, cel=0.55)
        f.part(f.ellipse(*HP([(0.6, 8.4)])[0], 4.6, 3.6), hair, round_=2, cel=0.55)
        f.part(f.ellipse(*HP([(-3.6, 9.6)])[0], 1.5, 1.5), (0.9, 0.3, 0.36), round_=0.6, spec=0.3, edge=0.3)
        f.part(f.ellipse(*HP([(-2.2, 8.6)])[0], 1.1, 1.1), (0.96, 0.7, 0.74), round_=0.5, spec=0.3, edge=0.3)
    f.part(f.limb([(0, 25.5, 6.4 if face == "woman" else 6.8), (0, 32, 7.2)], cap=False), skin, round_=2,
           cel=0.5)
    scarf = g.get("scarf")
    if scarf:
        band = f.blob([(-7.4, 29.4), (0, 30.6), (7.4, 29.4), (5.8, 33.6), (2.0, 37.6), (0, 39.2),
                       (-2.0, 37.6), (-5.8, 33.6)])
        f.part(band, f.field("cloth", scarf, seed + 1, amount=0.12), round_=2, cel=0.55)
        f.line([(-3.5, 31.5), (0, 36.5)], width=0.3, alpha=0.35)
    if face == "woman":
        # a velvet ribbon at the throat with a little cameo
        f.part(f.limb([(-3.6, 28.6, 1.4), (0, 29.2, 1.4), (3.6, 28.6, 1.4)], cap=False), (0.2, 0.06, 0.1),
               round_=0.4, edge=0.3, contact=0.2)
        f.part(f.ellipse(0, 30.2, 1.3, 1.6), (0.96, 0.9, 0.82), round_=0.5, spec=0.4, edge=0.35)
    for side in (-1, 1):
        ex, ey = HP([(side * 6.9, 19.8)])[0]
        f.part(f.ellipse(ex, ey, 1.6, 2.4, side * 10), skin, round_=1.0, cel=0.5)
        if face == "woman":
            f.part(f.ellipse(ex, ey + 3.0, 0.6, 0.9), BRASS_LIGHT, round_=0.3, spec=0.6, edge=0.25)
    wide = g.get("wide", 1.0)
    jaw = 0.9 if face == "woman" else 1.0
    hm = f.part(f.blob(HP([(-6.8 * wide, 14.4), (-3.2, 11.8), (3.2, 11.8), (6.8 * wide, 14.4), (7.1 * wide, 19.5),
                           (6.4 * wide * jaw, 24.4), (3.8 * jaw, 27.2), (0, 28.2), (-3.8 * jaw, 27.2),
                           (-6.4 * wide * jaw, 24.4), (-7.1 * wide, 19.5)])), skin, round_=5, cel=0.5)
    if hair is not None and not g.get("updo"):
        for side in (-1, 1):
            f.part(f.blob(HP([(side * 6.9, 13.8), (side * 7.6, 17.5), (side * 7.2, 20.6), (side * 6.2, 18.0),
                              (side * 5.6, 14.2)])), hair, round_=0.8, cel=0.5, edge=0.4, contact=0.3)
    if g.get("updo"):
        # a swept fringe parted to one side
        f.part(f.blob(HP([(-7.0, 16.0), (-5.6, 12.2), (-1.0, 10.8), (4.6, 11.4), (7.2, 14.6), (6.8, 17.0),
                          (4.4, 14.6), (1.4, 13.6), (-2.6, 14.0), (-5.6, 17.4)])), hair, round_=1.4, cel=0.55,
               edge=0.5, contact=0.35, silhouette=False)
    if g.get("whiskers"):
        wc = f.field("felt", g["whiskers"], seed + 3, amount=0.12, aspect=0.3)
        for side in (-1, 1):
            f.part(f.blob(HP([(side * 6.9, 17.0), (side * 7.5, 21.0), (side * 6.8, 25.2), (side * 4.6, 26.4),
                              (side * 5.0, 23.0), (side * 5.8, 19.0)])), wc, round_=1.0, cel=0.5, edge=0.4,
                   contact=0.3, silhouette=False)
    fx = 0.5 if face != "stern" else 0.0          # the friendly turn their faces to the right
    look = 1.0 if face != "stern" else 0.0
    for bx in (fx - 3.8, fx + 3.7):
        f.dab(f.ellipse(*HP([(bx, 21.8)])[0], 1.6, 1.0), BLUSH_F, 0.4 if face != "stern" else 0.12, soft=0.5,
              clip=hm)
    if face == "stern":
        # eyes under brows knitted down toward the nose: a hard stare
        for side in (-1, 1):
            exy = HP([(fx + side * 2.6, 18.8)])[0]
            f.dab(f.ellipse(exy[0], exy[1], 1.35, 0.95), (0.98, 0.96, 0.9))
            eye(f, exy[0], exy[1] + 0.05, 0.8)
            f.line([(exy[0] - 1.5, exy[1] - 0.55), (exy[0], exy[1] - 1.05), (exy[0] + 1.5, exy[1] - 0.55)],
                   width=0.4)
        brow_pts = lambda s: [(fx + s * 4.7, 15.6), (fx + s * 2.8, 15.9), (fx + s * 1.0, 17.2)]  # noqa: E731
    else:
        for side in (-1, 1):
            ex, ey = HP([(fx + side * 2.5, 18.6)])[0]
            eye(f, ex, ey, 1.2, look=look, lash=side if face == "woman" else 0)
        brow_pts = lambda s: [(fx + s * 4.4, 16.0), (fx + s * 2.6, 15.0), (fx + s * 1.0, 15.6)]  # noqa: E731
    for side in (-1, 1):
        pts = HP(brow_pts(side))
        wd = (0.6, 0.9, 0.6) if face == "woman" else (0.9, 1.3, 1.0)
        f.part(f.limb([(x, y, w_) for (x, y), w_ in zip(pts, wd)]), g["brows"], edge=0.3, contact=0, round_=0.4,
               silhouette=False)
    if g.get("scar"):
        f.line(HP([(fx - 5.2, 16.2), (fx - 4.0, 19.6), (fx - 2.6, 23.4)]), width=0.55, colour=(0.62, 0.26, 0.24),
               alpha=0.85)
        for t in (0.3, 0.55, 0.8):
            x, y = fx - 5.2 + 2.6 * t, 16.2 + 7.2 * t
            f.line(HP([(x - 0.7, y), (x + 0.7, y - 0.2)]), width=0.25, colour=(0.5, 0.2, 0.2), alpha=0.7)
    nose = f.blob(HP([(fx - 0.4, 19.0), (fx + 0.4, 19.0), (fx + 1.2, 21.8), (fx + 0.4, 22.6), (fx - 1.2, 22.6),
                      (fx - 1.4, 21.8)]))
    f.part(nose, skin, round_=1.0, cel=0.4, edge=0.4, contact=0.3, silhouette=False)
    if g.get("specs"):
        for side in (-1, 1):
            cx, cy = HP([(fx + side * 2.5, 18.6)])[0]
            f.line([(cx - 1.9, cy), (cx, cy - 1.7), (cx + 1.9, cy), (cx, cy + 1.7)], width=0.3, colour=BRASS_DARK,
                   alpha=0.9, closed=True)
        a, b = HP([(fx - 0.6, 18.3)])[0], HP([(fx + 0.6, 18.3)])[0]
        f.line([a, b], width=0.3, colour=BRASS_DARK, alpha=0.9, smooth=False)
    if face == "stern":
        f.line(HP([(fx - 2.0, 25.0), (fx, 24.6), (fx + 2.2, 25.2)]), width=0.5, alpha=0.85)
        f.line(HP([(fx + 2.2, 25.2), (fx + 2.7, 24.6)]), width=0.35, alpha=0.6)
    else:
        # a warm open smile
        lip = (0.78, 0.28, 0.3) if face == "woman" else (0.5, 0.14, 0.12)
        f.dab(f.blob(HP([(fx - 2.0, 24.2), (fx + 2.2, 24.2), (fx + 1.3, 25.8), (fx - 1.1, 25.8)])), lip)
        f.dab(f.blob(HP([(fx - 1.6, 24.3), (fx + 1.8, 24.3), (fx + 1.3, 24.9), (fx - 1.1, 24.9)])), WHITE, 0.95)
        f.line(HP([(fx - 2.2, 24.0), (fx + 0.1, 24.4), (fx + 2.4, 24.0)]), width=0.3, alpha=0.7)
    if g.get("moustache"):
        mc = f.field("felt", g["moustache"], seed + 6, amount=0.12)
        if face == "stern":
            pts = [(fx, 22.8), (fx + 2.4, 23.0), (fx + 4.6, 24.3), (fx + 5.2, 26.8), (fx + 3.8, 25.2),
                   (fx + 1.2, 24.5), (fx, 24.2), (fx - 1.2, 24.5), (fx - 3.8, 25.2), (fx - 5.2, 26.8),
                   (fx - 4.6, 24.3), (fx - 2.4, 23.0)]
        else:
            pts = [(fx, 22.6), (fx + 2.2, 22.7), (fx + 4.0, 23.4), (fx + 4.4, 24.4), (fx + 2.6, 24.0),
                   (fx, 23.6), (fx - 2.6, 24.0), (fx - 4.4, 24.4), (fx - 4.0, 23.4), (fx - 2.2, 22.7)]
        f.part(f.blob(HP(pts)), mc, round_=0.9, cel=0.5, edge=0.5, contact=0.3, silhouette=False)
    if g.get("goatee"):
        gc = f.field("felt", g["goatee"], seed + 7, amount=0.12)
        f.part(f.blob(HP([(fx - 1.4, 26.3), (fx + 1.4, 26.3), (fx + 1.0, 29.2), (fx, 30.2), (fx - 1.0, 29.2)])), gc,
               round_=0.7, cel=0.5, edge=0.4, contact=0.3, silhouette=False)
    bx, by = HP([(0.0, 12.8)])[0]
    kind = g.get("hat")
    if kind == "cowboy":
        hat(f, bx, by, 32 * hs, 15.5 * hs, 11.0 * hs, g["hat_col"], g["band"], tilt=g.get("tilt", 0), seed=seed + 8)
    elif kind == "boss":
        boss_hat(f, bx, by, 36 * hs, 14.5 * hs, g["hat_col"], g["band"], seed + 8)
    elif kind == "cap":
        peaked_cap(f, bx, by + 0.6, 16.5 * hs, g["hat_col"], g["band"], seed + 8)
    elif kind == "visor":
        if hair is not None:
            f.part(f.blob(HP([(-6.8, 14.6), (-4.4, 11.0), (0, 10.2), (4.6, 11.0), (6.9, 14.6), (3, 13.6),
                              (-2, 13.8)])), hair, round_=1.6, cel=0.55, edge=0.5, contact=0.35)
        eyeshade(f, bx, by + 1.4, 15.5 * hs, g["hat_col"], seed + 8)


BLUSH_F = (0.93, 0.47, 0.42)


def torso(f, g, seed, length):
    """Shoulders, chest and clothes down to `length` (figure units)."""
    wide = g.get("wide", 1.0) * g.get("thin", 1.0)
    shirt_kind = g["shirt"]
    if shirt_kind == "stripes":
        shirt = stripes(f, g["shirt_col"][0], g["shirt_col"][1], seed)
    else:
        shirt = f.field("cloth", shirt_kind, seed, amount=0.08)
    kind = g["coat"]
    coat = f.field("leather" if kind in ("vest", "long") else "cloth", g["coat_col"], seed + 1, amount=0.1)
    bottom = length + 4
    waist = 0.86 if kind == "bodice" else 1.0
    body = f.blob([(-10.5 * wide, 31.0), (-4, 30.2), (4, 30.2), (10.5 * wide, 31.0), (14.0 * wide, 34.5),
                   (13.0 * wide, 44), (11.6 * wide * waist, bottom - 6), (11.4 * wide, bottom), (-11.4 * wide, bottom),
                   (-11.6 * wide * waist, bottom - 6), (-13.0 * wide, 44), (-14.0 * wide, 34.5)], tension=0.8)
    tm = f.part(body, shirt, round_=5, cel=0.55)
    if kind != "bodice":
        f.line([(0.2, 32), (0.2, bottom)], width=0.3, alpha=0.35, clip=tm)
        for y in range(38, int(bottom), 6):
            f.dab(f.ellipse(0.6, y, 0.5, 0.5), (0.95, 0.93, 0.88), clip=tm)
    if g.get("tie"):
        f.part(f.blob([(-1.2, 30.6), (1.2, 30.6), (1.8, 40), (0, 42.4), (-1.8, 40)], tension=0.6), g["tie"],
               round_=0.8, cel=0.5, edge=0.4, contact=0.3, clip=tm, silhouette=False)
    if kind in ("vest", "duster", "long", "jacket"):
        inner = {"vest": 2.6, "duster": 3.6, "long": 4.2, "jacket": 3.2}[kind]
        for side in (-1, 1):
            panel = f.blob([(side * inner * 0.9, 31.0), (side * 10.8 * wide, 31.2), (side * 14.2 * wide, 34.8),
                            (side * 13.2 * wide, 44), (side * 12.0 * wide, bottom), (side * (inner + 1.0), bottom),
                            (side * (inner + 0.4), 44), (side * (inner + 2.0), 36)])
            f.part(panel, coat, round_=3, spec=0.08 if kind != "jacket" else 0.0, cel=0.6, clip=tm)
            if kind in ("duster", "long", "jacket"):
                lapel = f.blob([(side * (inner * 0.9), 31.0), (side * (inner + 4.2), 31.6), (side * (inner + 2.0), 40),
                                (side * (inner + 0.4), 40)])
                f.part(lapel, darker(g["coat_col"], 0.2), round_=1.2, cel=0.6, clip=tm, edge=0.4, contact=0.3,
                       silhouette=False)
            if g.get("brass"):
                for y in (38, 44, 50):
                    f.part(f.ellipse(side * (inner + 1.6), y, 0.75, 0.75), BRASS_LIGHT, round_=0.4, spec=0.8,
                           edge=0.3, contact=0.3, silhouette=False)
        if g.get("brass"):
            f.line([(-4.6, 46), (-2.0, 48.6), (1.6, 48.8), (4.6, 46.4)], width=0.45, colour=BRASS_LIGHT, alpha=0.9)
        if g.get("silver"):
            for y in (36, 42, 48, 54):
                if y < bottom - 1:
                    for side in (-1, 1):
                        f.part(f.ellipse(side * 5.6, y, 0.8, 0.8), (0.85, 0.87, 0.9), round_=0.4, spec=0.8, edge=0.3,
                               contact=0.3, silhouette=False)
            f.line([(-5.2, 50), (-2.0, 52.4), (1.5, 52.8), (5.0, 50.6)], width=0.5, colour=(0.86, 0.88, 0.9),
                   alpha=0.9)
        if kind == "vest" and g.get("garters") is None:
            pass
    elif kind == "bodice":
        bod = f.blob([(-10.6 * wide, 40.5), (-4, 38.6), (0, 40.6), (4, 38.6), (10.6 * wide, 40.5),
                      (11.4 * wide * waist, 50), (11.6 * wide, bottom), (-11.6 * wide, bottom),
                      (-11.4 * wide * waist, 50)], tension=0.7)
        bm = f.part(bod, coat, round_=3, spec=0.12, cel=0.6, clip=tm)
        for x in (-5.0, 0.0, 5.0):
            f.line([(x, 40.6 - abs(x) * 0.2), (x * 0.9, bottom)], width=0.3, colour=darker(g["coat_col"], 0.45),
                   alpha=0.6, clip=bm)
        for y in range(43, int(bottom) - 1, 3):
            f.line([(-0.9, y), (0.9, y + 1.2)], width=0.22, colour=(0.95, 0.85, 0.6), alpha=0.8, clip=bm)
            f.line([(0.9, y), (-0.9, y + 1.2)], width=0.22, colour=(0.95, 0.85, 0.6), alpha=0.8, clip=bm)
        # the blouse's lace edge over the bodice
        for k in range(-8, 9, 2):
            f.dab(f.ellipse(k * 1.15, 40.2 - abs(k) * 0.06 + (0.6 if abs(k) < 2 else 0), 0.9, 0.7), (0.98, 0.96, 0.9),
                  clip=tm)
    if length >= 56:
        belt = f.blob([(-11.8 * wide, 55.0), (0, 56.4), (11.8 * wide, 55.0), (12.0 * wide, 59.4), (0, 60.8),
                       (-12.0 * wide, 59.4)])
        if kind != "bodice":
            f.part(belt, f.field("leather", (0.42, 0.26, 0.14), seed + 2, amount=0.1), round_=1.4, cel=0.5, clip=tm)
            for k in range(-10, 11, 2):
                if abs(k) > 3:
                    f.dab(f.ellipse(k * wide, 58.4 - abs(k) * 0.05, 0.32, 0.9), BRASS_LIGHT, 0.9, clip=tm)
            buckle = (0.85, 0.87, 0.9) if g.get("silver") else BRASS
            f.part(f.blob([(-2.4, 55.8), (2.4, 55.8), (2.6, 60.0), (-2.6, 60.0)]), buckle, round_=0.8, spec=0.5,
                   edge=0.5, contact=0.3, silhouette=False)
    return shirt, coat, tm


def person(name, w, h, u, cx, top_pad=6, full=False, seed=0):
    """One of CAST, `u` pixels a figure unit, hat top `top_pad` pixels below
    the picture's top. A portrait canvas simply ends at the waist; with
    `full` the legs and boots are drawn too (the canvas must reach y 100)."""
    g = CAST[name]
    f = Figure(w, h, ground=top_pad + 104.5 * u, height=100 * u, cx=cx, S=2, outline=0.9)
    f.top = top_pad + 4.5 * u
    skin = f.field("skin", g["skin"], seed + 11, amount=0.05)
    wide = g.get("wide", 1.0) * g.get("thin", 1.0)
    if full:
        if g["coat"] == "bodice":
            skirt = f.blob([(-11.0, 55), (11.0, 55), (15.5, 80), (17.0, 95.5), (0, 97), (-17.0, 95.5), (-15.5, 80)],
                           tension=0.6)
            f.part(skirt, f.field("cloth", g["pants"], seed + 12, amount=0.1), round_=4, cel=0.6)
            for x in (-9, -4, 1, 6, 11):
                f.line([(x * 0.6, 58), (x * 1.2, 95)], width=0.3, alpha=0.3)
            for side in (-1, 1):
                f.part(f.blob([(side * 3.0 - 2.4, 95), (side * 3.0 + 2.4, 95), (side * 3.0 + side * 4.5, 99.8),
                               (side * 3.0 - 2.6, 99.8)]), g["boots"], round_=1.2, spec=0.2, cel=0.5)
        else:
            pants = f.field("denim" if name == "rider" else "cloth", g["pants"], seed + 12, amount=0.08)
            for side in (-1, 1):
                f.part(f.limb([(side * 5.2, 57, 9.8), (side * 6.6, 70, 8.8), (side * 7.8, 84, 7.8)]), pants,
                       round_=3, cel=0.55)
            for side in (-1, 1):
                boot(f, side * 8.0, 81.5, side, g["boots"], seed + 14 + side, length=7.6, width=7.0)
            if g["coat"] in ("long", "duster"):
                cc = f.field("leather" if g["coat"] == "long" else "cloth", g["coat_col"], seed + 13, amount=0.1)
                for side in (-1, 1):
                    tail = f.blob([(side * 4.4, 54), (side * 12.4 * wide, 54), (side * 15.0 * wide, 82),
                                   (side * 6.4, 82)], tension=0.5)
                    f.part(tail, cc, round_=3, cel=0.6)
    shirt, coat, tm = torso(f, g, seed + 20, 58.0 if full else 60.0)
    sl = coat if g["coat"] in ("duster", "long", "jacket") else shirt
    # arms hang easy, hands by the belt; the sleeve garters of the clerk
    for side in (-1, 1):
        f.part(f.limb([(side * 11.2 * wide, 33.5, 6.8), (side * 14.8 * wide, 42, 6.2), (side * 15.2 * wide, 50, 5.6),
                       (side * 14.6 * wide, 55.0, 5.2)]), sl, round_=2.4, cel=0.55)
        if g.get("garters"):
            f.part(f.limb([(side * 14.1 * wide, 40.2, 6.6), (side * 14.6 * wide, 42.2, 6.4)], cap=False),
                   (0.56, 0.18, 0.16), round_=0.6, edge=0.4, contact=0.3, silhouette=False)
        hand(f, side * 14.4 * wide, 57.4, 2.7, skin, angle=0, thumb=-side)
    head(f, g, seed + 30)
    return f.finish(outer=1.6)


# ---------------------------------------------------------------- portraits
#
# Each portrait: (picture, handle). The handle is beside the face on the
# right (the way every portrait looks), at mouth height: the bubble's tail.

PORTRAIT_H = 400


def portrait_from_figure(full, waist_frac, flip):
    """Crops a whole title figure (feet on its bottom edge) at the waist,
    `waist_frac` of its height from the top, and turns it to face right."""
    l = full[:int(round(full.shape[0] * waist_frac))]
    if flip:
        l = mirror(l)
    return trim(l)


def cast_portrait(name, seed):
    u = 6.3
    w = int(46 * u * CAST[name].get("wide", 1.0))
    h = int(6 + 64 * u)
    l = person(name, w, h, u, w / 2, seed=seed)
    return trim(l)


def face_handle(l, head_rows):
    """The bubble's tail: just right of the face's widest row band, a third
    of the way down the head's rows (the mouth in these big-headed figures)."""
    a = l[..., 3] > 0.5
    y0, y1 = head_rows
    below_brim = y0 + max(10, (y1 - y0) // 5)      # the brim reaches out past the face
    cols = np.nonzero(a[below_brim:y1].any(axis=0))[0]
    return int(cols.max()) + 6, int(y0 + (y1 - y0) * 0.62)


def heroes():
    """Eight portraits and data/heroes.txt. Heroes stand in the bottom
    corners, their pictures' feet edge on the screen's bottom edge."""
    pics = {}
    # the title screen's people, cut at the waist and turned to look right
    pics[2] = portrait_from_figure(fg.sheriff(528, 640), 0.62, flip=True)
    pics[4] = portrait_from_figure(fg.prospector(540, 712), 0.57, flip=True)
    pics[5] = portrait_from_figure(fg.rancher(560, 668), 0.6, flip=False)
    pics[1] = cast_portrait("rider", 101)
    pics[3] = cast_portrait("keeper", 131)
    pics[6] = cast_portrait("boss", 1000 + 37 * 5)      # the gunfight's seed for him
    pics[7] = cast_portrait("conductor", 171)
    pics[8] = cast_portrait("clerk", 181)
    for hid in range(1, 9):
        l = pics[hid]
        h = l.shape[0]
        if h > 420:                     # keep every portrait in the agreed band
            k = 420.0 / h
            l = resize(l, int(l.shape[1] * k), 420)
        save_png(out("gfx/heroes/hero-%d.png" % hid), l)
    heroes_table()


def heroes_table():
    """data/heroes.txt, from the portraits as written."""
    from PIL import Image
    rows = []
    for hid in range(1, 9):
        with Image.open(out("gfx/heroes/hero-%d.png" % hid)) as im:
            rows.append((hid, np.asarray(im.convert("RGBA"), np.float32) / 255.0))
    write_heroes_table(rows)


def resize(l, w, h):
    from PIL import Image
    p = l.copy()
    p[..., :3] *= p[..., 3:4]
    chans = [np.asarray(Image.fromarray(np.ascontiguousarray(p[..., c]), "F").resize((w, h), Image.LANCZOS))
             for c in range(4)]
    r = np.clip(np.dstack(chans), 0, 1).astype(np.float32)
    r[..., :3] /= np.maximum(r[..., 3:4], 1e-6)
    return np.clip(r, 0, 1)


def head_rows(l):
    """Rows of the face: from the hat brim (the widest row in the upper third)
    down to where the shoulders widen the silhouette."""
    a = l[..., 3] > 0.5
    h = a.shape[0]
    widths = a.sum(axis=1)
    brim = int(np.argmax(widths[:h // 3]))
    # the neck: the narrowest row between the brim and half the height
    lo = brim + max(8, h // 20)
    neck = lo + int(np.argmin(widths[lo:h // 2]))
    return brim, neck


def write_heroes_table(rows):
    lines = ["heroes {", "\ti = %d" % len(rows)]
    for n, (hid, l) in enumerate(rows, 1):
        h, w = l.shape[:2]
        # the prospector's beard hides his neck from the measuring: his mouth is
        # a little above the middle of the beard, beside it to the right
        hx, hy = (258, 150) if hid == 4 else face_handle(l, head_rows(l))
        hx = min(hx, w - 4)
        # the picture's bottom on the screen's bottom; its outer edge on the
        # screen's edge (left) or, mirrored, on the right edge
        y = 768 - (h - hy)
        lines += ["\thero%d {" % n, "\t\tid = %d" % hid, '\t\tgfx = "gfx/heroes/hero-%d.png"' % hid,
                  "\t\thandleNormal = %d, %d" % (hx, hy), "\t\thandleReverse = %d, %d" % (hx, hy),
                  "\t\tleft = %d, %d" % (hx - 6, y), "\t\tright = %d, %d" % (1024 - hx + 6, y), "\t}"]
    lines.append("}")
    path = out("data/heroes.txt")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")


# ---------------------------------------------------------------- bubbles and the tips' arrow


def bubble(w, h, body, tail, seed, S=3):
    """A speech bubble: a rounded paper body and a curved tail ending at the
    point `tail`, inked like every shape. `body` = (x0, y0, x1, y1)."""
    x0, y0, x1, y1 = body
    tx, ty = tail
    r = (y1 - y0) * 0.36

    def tail_path(c):
        # a broad curved wedge out of the bottom-left corner, its tip on the point
        k = (y1 - y0) / 178.0
        c.move_to((x0 + 6) * S, (y1 - 62 * k) * S)
        c.curve_to((x0 - 8 * k) * S, (y1 - 26 * k) * S, (tx + 22 * k) * S, (ty - 4 * k) * S, tx * S, ty * S)
        c.curve_to((tx + 40 * k) * S, (ty + 2 * k) * S, (x0 + 26 * k) * S, (y1 + 2) * S, (x0 + 66 * k) * S,
                   (y1 - 3) * S)
        c.close_path()

    def body_path(c):
        rr = r * S
        X0, Y0, X1, Y1 = x0 * S, y0 * S, x1 * S, y1 * S
        c.new_sub_path()
        c.arc(X1 - rr, Y0 + rr, rr, -math.pi / 2, 0)
        c.arc(X1 - rr, Y1 - rr, rr, 0, math.pi / 2)
        c.arc(X0 + rr, Y1 - rr, rr, math.pi / 2, math.pi)
        c.arc(X0 + rr, Y0 + rr, rr, math.pi, 1.5 * math.pi)
        c.close_path()
    W, H = w * S, h * S
    m = np.maximum(mask(W, H, body_path), mask(W, H, tail_path))
    fill = paper(W, H, seed, lighter(PAPER, 0.55), dark=PAPER, edge=0.12)
    glow = radial(W, H, W * 0.4, H * 0.3, max(W, H) * 0.7)
    fill = fill * (1.0 - 0.06 * np.clip(glow, 0, 1))[..., None]
    l = painted(fill, m, outline=2.4 * S, shade=0.18, bevel_r=5 * S, rim_w=2 * S, rim_a=0.5,
                shadow_r=3 * S, shadow_d=(2 * S, 3 * S), shadow_a=0.35)
    return downsample(l, S)


def bubbles():
    # the text box (330 x 142 round (265, 104)) sits well inside the body
    save_png(out("gfx/gui/dialogs/bubble-0.png"), bubble(470, 212, (78, 8, 460, 186), (15, 198), 61))
    # the small style (176 x 90 round (125, 49)); the game loads it but shows the big one
    save_png(out("gfx/gui/dialogs/bubble-1.png"), bubble(224, 100, (28, 2, 220, 92), (7, 95), 62))


def arrow():
    """A fat brass arrow pointing down, for the tips to point at buttons."""
    S = 4
    w, h = 64, 84
    pts = [(20, 6), (44, 6), (44, 42), (58, 42), (32, 78), (6, 42), (20, 42)]
    m = mask(w * S, h * S, polygon([(x * S, y * S) for x, y in pts]))
    fill = ramp(gradient(w * S, h * S, 90), [(0, BRASS_LIGHT), (0.6, BRASS), (1, mix(BRASS, RUST, 0.4))])
    l = painted(fill, blur(m, 1.2 * S), outline=2.4 * S, shade=0.45, bevel_r=4 * S, rim_w=1.5 * S, rim_a=0.55,
                shadow_a=0)
    save_png(out("gfx/gui/tutorial/arrow.png"), downsample(l, S))


# ---------------------------------------------------------------- the newspaper

NEWSPRINT = (0.93, 0.89, 0.78)
BOSS_NAME = "MALACHI ROOK"          # the gang's boss, as the story's texts name him
BOSS_NICK = "\u201cBLACK MALACHI\u201d"


def newsprint(w, h, seed):
    """Aged newsprint: blotches, fibres, browned edges, foxing and the fold."""
    rgb = paper(w, h, seed, NEWSPRINT, dark=(0.78, 0.7, 0.55), edge=0.2)
    rng = np.random.default_rng(seed)
    spots = np.zeros((h, w), np.float32)
    for _ in range(14):
        x, y, r = rng.uniform(0, w), rng.uniform(0, h), rng.uniform(2, 7)
        spots = np.maximum(spots, np.clip(1 - radial(w, h, x, y, r), 0, 1))
    rgb = rgb * (1 - 0.14 * blur(spots, 1.5))[..., None]
    return rgb


def page():
    """The sheet a page is printed on: opaque, 768 x 612, with a printer's
    double rule round the edge and a faint horizontal fold."""
    w, h = 768, 612
    rgb = newsprint(w, h, 71)
    yy = np.arange(h, dtype=np.float32)[:, None]
    fold = np.exp(-((yy - h * 0.5) / 2.2) ** 2)
    rgb = rgb * (1 - 0.07 * fold)[..., None] + 0.05 * np.exp(-((yy - h * 0.5 - 3) / 2.0) ** 2)[..., None]
    ink = (0.36, 0.29, 0.25)
    m = np.maximum(mask(w, h, rounded_rect(12, 12, w - 24, h - 24, 2), stroke=2.2),
                   mask(w, h, rounded_rect(17, 17, w - 34, h - 34, 1), stroke=0.9))
    rgb = rgb + (np.asarray(ink, np.float32) - rgb) * (m * 0.85)[..., None]
    rgb = grain(np.clip(rgb, 0, 1), 0.03, seed=72)
    save_png(out("gfx/newspaper/middle.png"), np.dstack([rgb, np.ones((h, w), np.float32)]))


def frame():
    """A dark wooden frame with brass corners round the page; the 768 x 612
    window in its middle is clear."""
    S = 2
    w, h = 832, 658
    wx0, wy0, wx1, wy1 = 32, 23, 800, 635
    W, H = w * S, h * S
    outer = mask(W, H, rounded_rect(2 * S, 2 * S, (w - 4) * S, (h - 4) * S, 6 * S))
    hole = mask(W, H, rounded_rect(wx0 * S, wy0 * S, (wx1 - wx0) * S, (wy1 - wy0) * S, 1))
    m = np.clip(outer - hole, 0, 1)
    horiz = wood(W, H, 81, WOOD, WOOD_DARK, aspect=10.0)
    vert = np.transpose(wood(H, W, 82, WOOD, WOOD_DARK, aspect=10.0), (1, 0, 2))
    yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
    # mitred corners: the long sides run along x, the short ones along y
    dx = np.minimum(xx / S - 2, w - 2 - xx / S)
    dy = np.minimum(yy / S - 2, h - 2 - yy / S)
    use_v = (dx < dy).astype(np.float32)[..., None]
    fill = horiz * (1 - use_v) + vert * use_v
    fill = darker(np.asarray((1, 1, 1)), 0.0) * fill * 0.9
    l = painted(fill, m, outline=2.0 * S, shade=0.55, bevel_r=8 * S, rim_w=1.6 * S, rim_a=0.35, shadow_a=0)
    # the inner lip's shadow on the page
    lip = np.clip(blur(1 - hole, 3 * S) - (1 - hole), 0, 1) * hole
    l = over(l, layer(INK, lip * 0.55))
    mitre = np.zeros((H, W), np.float32)
    for (ax, ay, bx, by) in ((2, 2, wx0, wy0), (w - 2, 2, wx1, wy0), (2, h - 2, wx0, wy1), (w - 2, h - 2, wx1, wy1)):
        mitre = np.maximum(mitre, mask(W, H, polygon([(ax * S, ay * S), (bx * S, by * S)]), stroke=1.0 * S))
    l = over(l, layer(INK, mitre * m * 0.55))
    for cx, cy in ((17, 12), (w - 17, 12), (17, h - 12), (w - 17, h - 12)):
        cm = mask(W, H, circle(cx * S, cy * S, 7 * S))
        l = over(l, painted(ramp(gradient(W, H, 60), [(0, BRASS_LIGHT), (1, BRASS_DARK)]), cm, outline=1.2 * S,
                            shade=0.6, bevel_r=2 * S, shadow_a=0.4))
    save_png(out("gfx/newspaper/frame.png"), downsample(l, S))


def sepia(rgb, seed, tone=0.0):
    """An old photograph: the picture's light in browns, soft, grainy, with a
    darkened rim and a cream border."""
    h, w = rgb.shape[:2]
    y = rgb[..., 0] * 0.3 + rgb[..., 1] * 0.59 + rgb[..., 2] * 0.11
    y = np.clip((y - 0.08) * 1.15, 0, 1)
    y = blur(y, 0.6)
    out_ = ramp(y, [(0, (0.16, 0.1, 0.06)), (0.5, (0.55, 0.4, 0.26)), (1, (0.97, 0.9, 0.74))])
    out_ = grain(out_, 0.06, seed=seed)
    out_ = vignette(out_, 0.55, 0.35, (0.2, 0.12, 0.06))
    b = 6
    edge = np.zeros((h, w), np.float32)
    edge[:b] = edge[-b:] = 1
    edge[:, :b] = edge[:, -b:] = 1
    out_ = out_ * (1 - edge[..., None]) + np.asarray((0.93, 0.88, 0.76), np.float32) * edge[..., None]
    line = mask(w, h, rounded_rect(0.5, 0.5, w - 1, h - 1, 0), stroke=1.0)
    out_ = out_ * (1 - 0.5 * line[..., None])
    return np.dstack([out_, np.ones((h, w), np.float32)])


def sky_ground(w, h, horizon, seed):
    rgb = ramp(gradient(w, h, 90), [(0, (0.7, 0.8, 0.9)), (horizon / h, (0.95, 0.92, 0.85)),
                                     (horizon / h + 0.001, (0.78, 0.64, 0.45)), (1, (0.62, 0.48, 0.32))])
    return np.dstack([rgb, np.ones((h, w), np.float32)])


def photo_town():
    """The first town's main street: false fronts down both sides."""
    w, h = 600, 400
    l = sky_ground(w, h, 262, 91)
    pal = [sc.Palette((0.62, 0.48, 0.34), (0.85, 0.8, 0.7), (0.3, 0.2, 0.12), (0.95, 0.9, 0.7)),
           sc.Palette((0.75, 0.7, 0.62), (0.4, 0.3, 0.2), (0.25, 0.2, 0.15), (0.95, 0.9, 0.7)),
           sc.Palette((0.55, 0.38, 0.28), (0.9, 0.85, 0.75), (0.35, 0.22, 0.12), (0.95, 0.9, 0.7))]
    font = need_font(FONT_TITLE)
    x = -10
    for k, (bw, bh, sign) in enumerate(((170, 240, "HOTEL"), (130, 200, "BANK"), (190, 260, "SALOON"),
                                        (150, 220, "SHERIFF"))):
        piece, pad = sc.false_front(bw, bh, 93 + k, pal[k % 3], sign=sign, font=font, sign_size=bh * 0.1)
        sc.place(l, piece, x - pad, 272 - bh - pad)
        x += bw + 6
    # the street running off, wheel ruts and a rider far off
    ruts = np.zeros((h, w), np.float32)
    for x0 in (200, 260, 340, 400):
        ruts = np.maximum(ruts, mask(w, h, polygon([(x0, h), (x0 + 8, h), (300 + (x0 - 300) * 0.2 + 2, 262),
                                                    (300 + (x0 - 300) * 0.2, 262)])))
    l[..., :3] *= (1 - 0.2 * blur(ruts, 2))[..., None]
    save_png(out("gfx/newspaper/photo-town.png"), sepia(downsample(l, 2)[..., :3], 94))


def photo_train():
    """A locomotive under steam at a water tower."""
    import backdrops as bd
    w, h = 600, 400
    l = sky_ground(w, h, 270, 101)
    tower, pad = sc.water_tower(230, 102)
    sc.place(l, tower, 430 - pad, 300 - 230 - pad)
    # smoke and steam
    puff = np.zeros((h, w), np.float32)
    rng = np.random.default_rng(103)
    for k in range(9):
        cx, cy = 170 - k * 30 + rng.uniform(-8, 8), 150 - k * 12 + rng.uniform(-6, 6)
        puff = np.maximum(puff, mask(w, h, circle(cx, cy, 22 + k * 5)))
    l = over(l, layer((0.95, 0.95, 0.95), blur(puff, 6) * 0.9))
    loco, pad = bd.steam_loco_silhouette(420, 104, (0.24, 0.22, 0.22))
    sc.place(l, loco, 60 - pad, 330 - int(420 * 0.45) - pad)
    rails = mask(w, h, polygon([(0, 332), (w, 332), (w, 338), (0, 338)]))
    for x in range(0, w, 26):
        rails = np.maximum(rails, mask(w, h, rounded_rect(x, 336, 16, 7, 1)))
    l = over(l, layer((0.25, 0.18, 0.12), rails))
    save_png(out("gfx/newspaper/photo-train.png"), sepia(downsample(l, 2)[..., :3], 105))


def small_boss(u):
    w = int(46 * u * 1.08) + 10
    return trim(person("boss", w, int(6 + 40 * u), u, w / 2, seed=1000 + 37 * 5))


def photo_captured():
    """The boss behind the bars of the town jail."""
    w, h = 600, 400
    wall = sc.bricks(w, h, 111, (0.62, 0.52, 0.44)) if hasattr(sc, "bricks") else None
    l = np.dstack([wall if wall is not None else np.full((h, w, 3), 0.6, np.float32), np.ones((h, w), np.float32)])
    l[..., :3] *= (0.55 + 0.45 * (1 - radial(w, h, 300, 150, 420)))[..., None].clip(0.5, 1)
    boss = small_boss(8.4)
    bh, bw = boss.shape[:2]
    sc.place(l, boss, 300 - bw // 2, 30)
    bars = np.zeros((h, w), np.float32)
    for x in (40, 150, 218, 368, 436, 546):
        bars = np.maximum(bars, mask(w, h, rounded_rect(x, 0, 16, h, 7)))
    bars = np.maximum(bars, mask(w, h, rounded_rect(0, 300, w, 18, 6)))
    l = over(l, painted(ramp(gradient(w, h, 0), [(0, STEEL_DARK), (0.5, STEEL), (1, STEEL_DARK)]), bars,
                        outline=2.0, shade=0.6, bevel_r=4, shadow_r=6, shadow_d=(6, 4), shadow_a=0.6))
    save_png(out("gfx/newspaper/photo-captured.png"), sepia(downsample(l, 2)[..., :3], 112))


def photo_wanted():
    """A wanted bill for the boss: his likeness, his name, the reward."""
    S = 2
    w, h = 200 * S, 260 * S
    rgb = newsprint(w, h, 121)
    l = np.dstack([rgb * 0.98, np.ones((h, w), np.float32)])
    font, text = need_font(FONT_TITLE), need_font(FONT_TEXT)
    inkc = (0.2, 0.12, 0.08)
    l = over(l, layer(inkc, text_mask(w, h, "WANTED", font, 60, w / 2, 52, spacing=3)))
    # the likeness, printed small in the middle
    face = small_boss(4.3)
    fh, fw = face.shape[:2]
    ph_w, ph_h = 240, 200
    ph = np.dstack([np.full((ph_h, ph_w, 3), 0.82, np.float32), np.ones((ph_h, ph_w), np.float32)])
    sc.place(ph, face, ph_w // 2 - fw // 2, 12)
    ph = sepia(ph[..., :3], 122)
    sc.place(l, ph, (w - ph_w) // 2, 84)
    l = over(l, layer(inkc, text_mask(w, h, BOSS_NAME, font, 34, w / 2, 318)))
    l = over(l, layer(inkc, text_mask(w, h, BOSS_NICK, text, 24, w / 2, 352)))
    l = over(l, layer(inkc, mask(w, h, polygon([(40, 376), (w - 40, 376), (w - 40, 379), (40, 379)]))))
    l = over(l, layer(inkc, text_mask(w, h, "DEAD OR ALIVE", text, 24, w / 2, 402, spacing=2)))
    l = over(l, layer((0.5, 0.1, 0.06), text_mask(w, h, "REWARD", font, 52, w / 2, 458, spacing=2)))
    # pinned at the top, a little torn at the edges
    edge = torn(w, h, 123)
    l[..., 3] = edge
    l = over(l, painted(ramp(gradient(w, h, 60), [(0, BRASS_LIGHT), (1, BRASS_DARK)]),
                        mask(w, h, circle(w / 2, 11, 6)), outline=1.5, shade=0.6, shadow_a=0.4))
    flat = over(layer(NEWSPRINT, np.ones((h, w), np.float32)), l)   # the page shows round the tears
    save_png(out("gfx/newspaper/photo-wanted.png"), downsample(flat, S))


def torn(w, h, seed, depth=7.0):
    n = noise(w, h, 9, seed=seed, octaves=3)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.minimum(np.minimum(xx, w - 1 - xx), np.minimum(yy, h - 1 - yy))
    return np.clip((d - n * depth) / 1.5, 0, 1).astype(np.float32)


def newspaper():
    page()
    frame()
    photo_town()
    photo_train()
    photo_captured()
    photo_wanted()


# ---------------------------------------------------------------- credits


def credits():
    """A light evening sky for black lettering, and five people of the tale
    standing in a row under it (each at most 360 x 330, feet on the bottom)."""
    h = 768
    t = np.linspace(0, 1, h, dtype=np.float32)[:, None, None]
    rgb = ramp(t[..., 0], [(0, (0.99, 0.95, 0.84)), (0.55, (0.97, 0.86, 0.66)), (1, (0.86, 0.6, 0.38))])
    save_png(out("gfx/gui/credits/gradient.png"), np.dstack([rgb, np.ones((h, 1), np.float32)]))
    H = 320
    u = (H - 8) / 104.5
    figs = [
        person("rider", int(64 * u), H, u, 32 * u, top_pad=4, full=True, seed=101),
        fg.rancher(int(362 * H / 432), H),
        mirror(fg.sheriff(int(460 * H / 558), H)),
        mirror(fg.prospector(int(590 * H / 738), H)),
        person("boss", int(68 * u), H, u, 34 * u, top_pad=4, full=True, seed=1000 + 37 * 5),
    ]
    for i, l in enumerate(figs):
        a = l[..., 3]
        cols = np.nonzero(a.max(axis=0) > 0.01)[0]
        rows = np.nonzero(a.max(axis=1) > 0.01)[0]
        l = l[max(0, rows.min() - 2):, max(0, cols.min() - 2):cols.max() + 3]
        assert l.shape[1] <= 360 and l.shape[0] <= 330, (i, l.shape)
        save_png(out("gfx/gui/credits/image-%d.png" % i), l)


# ---------------------------------------------------------------- main

PARTS = {}


def main():
    global OUT
    args = [a for a in sys.argv[1:] if not a.startswith("--only=")]
    only = [a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--only=")]
    if len(args) != 1:
        raise SystemExit("usage: story_art.py <game_dir> [--only=heroes,bubbles,paper,credits]")
    OUT = args[0]
    wanted = set(only[0].split(",")) if only else set(PARTS)
    for name, fn in PARTS.items():
        if name in wanted:
            fn()


PARTS["heroes"] = heroes
PARTS["table"] = heroes_table
PARTS["paper"] = newspaper
PARTS["credits"] = credits
PARTS["bubbles"] = lambda: (bubbles(), arrow())

if __name__ == "__main__":
    main()
