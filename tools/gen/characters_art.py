"""Figures that walk on the match-3 board: the rider, a small cowboy seen from
the four sides, standing (one frame) and walking (four frames).

    /usr/bin/python3 tools/gen/characters_art.py <game_dir>

Every picture is 48 x 64 with the soles near the bottom edge; the kind file
(data/match-3/characters/rider.txt) puts the handle at (24, 44), so the figure
stands a little below the centre of its cell and its hat rises over the cell
above. The walk's last frame is the resting pose: the board leaves a figure on
the last walking frame once a step is over.

Writes, under <game_dir>/gfx/match-3/characters/rider/:
  idle-<dir>-0.png            dir = up, left, down, right
  walk-<dir>-0.png .. -3.png
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    BLOOD, BRASS, BRASS_LIGHT, INK, LEATHER, LEATHER_DARK, NIGHT, RUST, RUST_DARK, SAND_DARK,
    SKY, SKY_DEEP, WHITE, WOOD_DARK, mix,
)
from kit.figures import Figure, SKIN_TAN  # noqa: E402
from kit.paint import save_png  # noqa: E402

W, H = 48, 64
GROUND = 61          # soles, in picture pixels
HEIGHT = 56          # hat top to soles
S = 4                # supersampling

HAT = mix(LEATHER, SAND_DARK, 0.35)
HAT_BAND = RUST_DARK
SHIRT = mix(SKY, SKY_DEEP, 0.55)
VEST = LEATHER_DARK
KERCHIEF = mix(BLOOD, RUST, 0.3)
JEANS = mix(SKY_DEEP, NIGHT, 0.45)
BOOTS = mix(LEATHER, LEATHER_DARK, 0.5)
BELT = WOOD_DARK
HAIR = mix(WOOD_DARK, RUST_DARK, 0.3)

DIRS = ("up", "left", "down", "right")

# Walk phases, frame by frame: which foot is lifted (front and back views;
# -1 picture-left, 1 picture-right, 0 none), the stride angle of the side
# view (degrees, front leg forward) and the body's bob (figure units, up < 0).
WALK = [
    {"lift": -1, "stride": 22, "bob": 0.0},
    {"lift": 0, "stride": 0, "bob": -1.6},
    {"lift": 1, "stride": -22, "bob": 0.0},
    {"lift": 0, "stride": 0, "bob": 0.0},   # resting: both feet down, legs together
]
IDLE = {"lift": 0, "stride": 0, "bob": 0.0}


def new_figure():
    return Figure(W, H, ground=GROUND, height=HEIGHT, cx=W / 2, S=S, outline=0.55)


def boot_blob(f, x, y, toe):
    """A boot whose ankle is at (x, y); toe -1/1 points it sideways, 0 at the viewer."""
    if toe == 0:
        pts = [(x - 5, y - 3), (x + 5, y - 3), (x + 5.6, y + 6), (x + 3.5, y + 8.6), (x - 3.5, y + 8.6),
               (x - 5.6, y + 6)]
    else:
        pts = [(x - toe * 4.6, y - 3), (x + toe * 4.2, y - 3), (x + toe * 5.0, y + 3.5), (x + toe * 10.5, y + 6),
               (x + toe * 10.2, y + 8.6), (x - toe * 5.2, y + 8.6)]
    f.part(f.blob(pts, tension=0.7), f.field("leather", BOOTS, 11, amount=0.1), round_=2.0, spec=0.15, cel=0.55)


def leg(f, hip, ankle, seed):
    f.part(f.limb([(hip[0], hip[1], 9.5), ((hip[0] + ankle[0]) / 2, (hip[1] + ankle[1]) / 2, 8.6),
                   (ankle[0], ankle[1], 8.0)]),
           f.field("denim", JEANS, seed, amount=0.08), round_=3, cel=0.55)


def arm(f, shoulder, hand, skin, seed):
    mid = ((shoulder[0] + hand[0]) / 2, (shoulder[1] + hand[1]) / 2)
    f.part(f.limb([(shoulder[0], shoulder[1], 8.0), (mid[0], mid[1], 7.2), (hand[0], hand[1] - 2, 6.6)]),
           f.field("cloth", SHIRT, seed, amount=0.1), round_=2.6, cel=0.55)
    f.part(f.ellipse(hand[0], hand[1] + 1.2, 3.2, 3.6), skin, round_=2.2, cel=0.5)


def hat_front(f, bob, back=False):
    felt = f.field("felt", HAT, 21, scale=4, amount=0.14)
    crown = f.blob([(-13, 17 + bob), (-12, 6 + bob), (-7, 0.5 + bob), (0, 3 + bob), (7, 0.5 + bob),
                    (12, 6 + bob), (13, 17 + bob)])
    f.part(crown, felt, round_=5, cel=0.55)
    band = f.mask(f.poly([(-13.5, 12.5 + bob), (13.5, 12.5 + bob), (13.5, 16.5 + bob), (-13.5, 16.5 + bob)]))
    f.part(None, HAT_BAND, m=band * f.mask(crown), round_=1.0, edge=0, contact=0.2, silhouette=False)
    lift = 1.0 if back else -1.0
    brim = f.blob([(-25, 14 + bob + lift * 1.5), (-14, 17.5 + bob), (0, 19 + bob), (14, 17.5 + bob),
                   (25, 14 + bob + lift * 1.5), (22, 19.5 + bob), (12, 22.5 + bob), (0, 23.5 + bob),
                   (-12, 22.5 + bob), (-22, 19.5 + bob)])
    f.part(brim, felt, round_=1.6, cel=0.6)


def hat_side(f, s, bob):
    felt = f.field("felt", HAT, 22, scale=4, amount=0.14)
    crown = f.blob([(s * -11, 17 + bob), (s * -11, 5 + bob), (s * -5, 1 + bob), (s * 3, 1.5 + bob),
                    (s * 10, 5 + bob), (s * 11, 17 + bob)])
    f.part(crown, felt, round_=5, cel=0.55)
    band = f.mask(f.poly([(-12, 12.5 + bob), (12, 12.5 + bob), (12, 16.5 + bob), (-12, 16.5 + bob)]))
    f.part(None, HAT_BAND, m=band * f.mask(crown), round_=1.0, edge=0, contact=0.2, silhouette=False)
    brim = f.blob([(s * -21, 14.5 + bob), (s * -10, 18 + bob), (s * 8, 18 + bob), (s * 22, 13.5 + bob),
                   (s * 20, 19.5 + bob), (s * 6, 22.5 + bob), (s * -10, 22.5 + bob), (s * -19, 19.5 + bob)])
    f.part(brim, felt, round_=1.6, cel=0.6)


def torso(f, bob, front):
    shirt = f.field("cloth", SHIRT, 31, amount=0.1)
    body = f.blob([(-13, 46 + bob), (-6, 43.5 + bob), (6, 43.5 + bob), (13, 46 + bob), (13.5, 58 + bob),
                   (12, 70 + bob), (0, 71 + bob), (-12, 70 + bob), (-13.5, 58 + bob)])
    m = f.part(body, shirt, round_=6, cel=0.55)
    vest = f.field("leather", VEST, 32, amount=0.1)
    if front:
        for side in (-1, 1):
            panel = f.blob([(side * 3.5, 45 + bob), (side * 13.5, 46 + bob), (side * 13.5, 70 + bob),
                            (side * 2.5, 70 + bob), (side * 5.5, 56 + bob)])
            f.part(panel, vest, round_=2.5, clip=m, edge=0.4, contact=0.25, silhouette=False)
        # the sheriff's friend wears no star: a brass button on the vest instead
        f.part(f.ellipse(-7.5, 57 + bob, 1.4, 1.4), BRASS, round_=0.8, spec=0.4, edge=0.3, contact=0)
    else:
        f.part(f.blob([(-13.5, 46 + bob), (13.5, 46 + bob), (13.5, 70 + bob), (-13.5, 70 + bob)]), vest,
               round_=4, clip=m, edge=0.4, contact=0.2, silhouette=False)
    belt = f.blob([(-12.5, 67.5 + bob), (12.5, 67.5 + bob), (12.5, 72 + bob), (-12.5, 72 + bob)])
    f.part(belt, BELT, round_=1.2, cel=0.5)
    if front:
        f.part(f.ellipse(0, 69.8 + bob, 3.0, 2.2), BRASS_LIGHT, round_=0.8, spec=0.5, edge=0.4)


def head_front(f, skin, bob, face):
    f.part(f.ellipse(0, 28 + bob, 12.5, 12.5), skin, round_=6, cel=0.5)
    if face:
        for ex in (-4.6, 4.6):
            f.dab(f.ellipse(ex, 29 + bob, 1.5, 2.0), INK)
            f.dab(f.ellipse(ex - 0.5, 28.2 + bob, 0.55, 0.55), WHITE, 0.9)
        f.line([(-3, 35 + bob), (0, 36.2 + bob), (3, 35 + bob)], width=0.8, alpha=0.7)
        kerchief = f.blob([(-9, 39.5 + bob), (9, 39.5 + bob), (4, 46 + bob), (0, 49 + bob), (-4, 46 + bob)])
        f.part(kerchief, f.field("cloth", KERCHIEF, 41, amount=0.1), round_=2, cel=0.55)
    else:
        # hair at the nape, the kerchief knot at the back
        f.part(f.blob([(-11, 26 + bob), (11, 26 + bob), (10, 35 + bob), (0, 38 + bob), (-10, 35 + bob)]),
               f.field("felt", HAIR, 42, amount=0.12), round_=3, cel=0.55, silhouette=False)
        f.part(f.blob([(-7, 40 + bob), (7, 40 + bob), (4, 44 + bob), (-4, 44 + bob)]),
               f.field("cloth", KERCHIEF, 43, amount=0.1), round_=1.5, cel=0.55)


def head_side(f, s, skin, bob):
    f.part(f.blob([(s * -10, 22 + bob), (s * -8, 35 + bob), (s * 2, 40 + bob), (s * 9, 36 + bob),
                   (s * 12.5, 31 + bob), (s * 10, 26 + bob), (s * 9, 19 + bob)]), skin, round_=6, cel=0.5)
    f.part(f.blob([(s * -11, 23 + bob), (s * -3, 23 + bob), (s * -2, 33 + bob), (s * -9, 36 + bob)]),
           f.field("felt", HAIR, 44, amount=0.12), round_=2.5, cel=0.55, silhouette=False)
    f.dab(f.ellipse(s * 6, 28.5 + bob, 1.3, 1.9), INK)
    f.line([(s * 6.5, 35.2 + bob), (s * 9, 34.6 + bob)], width=0.7, alpha=0.7)
    f.part(f.blob([(s * -6, 39.5 + bob), (s * 7, 39.5 + bob), (s * 9, 43 + bob), (s * 2, 47 + bob),
                   (s * -6, 44 + bob)]), f.field("cloth", KERCHIEF, 45, amount=0.1), round_=2, cel=0.55)


def front_or_back(pose, back):
    f = new_figure()
    skin = f.field("skin", SKIN_TAN, 51, amount=0.04)
    bob = pose["bob"]
    lift = pose["lift"]
    # legs and boots first (the body covers the hips)
    for side in (-1, 1):
        up = 3.0 if side == lift else 0.0
        leg(f, (side * 6, 69 + bob), (side * 6.5, 88 - up), 61 + side)
        boot_blob(f, side * 6.5, 90.5 - up, 0)
    # the arms swing against the legs: the side whose foot is lifted holds its hand back (higher)
    for side in (-1, 1):
        swing = -1.5 if side == lift else (1.5 if lift else 0.0)
        arm(f, (side * 13, 48 + bob), (side * 16.5, 66 + bob + swing), skin, 71 + side)
    torso(f, bob, front=not back)
    head_front(f, skin, bob, face=not back)
    hat_front(f, bob, back=back)
    return f.finish(outer=1.1)


def side(pose, s):
    f = new_figure()
    skin = f.field("skin", SKIN_TAN, 52, amount=0.04)
    bob = pose["bob"]
    a = math.radians(pose["stride"])
    hip = (0.0, 69 + bob)
    length = 20.5
    # the far leg and arm first, darker by being behind
    legs = [(-a, 63), (a, 64)]
    arms = [(a, 73), (-a, 74)]
    for (ang, seed) in legs[:1]:
        ankle = (hip[0] + s * math.sin(ang) * length, hip[1] + math.cos(ang) * length)
        leg(f, hip, ankle, seed)
        boot_blob(f, ankle[0], ankle[1] + 2.5, s)
    for (ang, seed) in arms[:1]:
        hand = (s * math.sin(ang) * 15, 48 + bob + math.cos(ang) * 17)
        arm(f, (0, 48 + bob), hand, skin, seed)
    shirt = f.field("cloth", SHIRT, 33, amount=0.1)
    body = f.blob([(s * -9, 46 + bob), (s * 8, 45 + bob), (s * 10, 58 + bob), (s * 9, 71 + bob),
                   (s * -9, 71 + bob), (s * -10, 58 + bob)])
    m = f.part(body, shirt, round_=6, cel=0.55)
    f.part(f.blob([(s * -10, 46 + bob), (s * 2, 46 + bob), (s * 3, 70 + bob), (s * -10, 70 + bob)]),
           f.field("leather", VEST, 34, amount=0.1), round_=3, clip=m, edge=0.4, contact=0.2, silhouette=False)
    f.part(f.blob([(s * -9.5, 67.5 + bob), (s * 9.5, 67.5 + bob), (s * 9.5, 72 + bob), (s * -9.5, 72 + bob)]),
           BELT, round_=1.2, cel=0.5)
    for (ang, seed) in legs[1:]:
        ankle = (hip[0] + s * math.sin(ang) * length, hip[1] + math.cos(ang) * length)
        leg(f, hip, ankle, seed)
        boot_blob(f, ankle[0], ankle[1] + 2.5, s)
    head_side(f, s, skin, bob)
    hat_side(f, s, bob)
    for (ang, seed) in arms[1:]:
        hand = (s * math.sin(ang) * 15, 48 + bob + math.cos(ang) * 17)
        arm(f, (0, 48 + bob), hand, skin, seed)
    return f.finish(outer=1.1)


def picture(direction, pose):
    if direction == "up":
        return front_or_back(pose, back=True)
    if direction == "down":
        return front_or_back(pose, back=False)
    return side(pose, -1 if direction == "left" else 1)


def main():
    game_dir, _, _ = generator_args()
    out = os.path.join(game_dir, "gfx", "match-3", "characters", "rider")
    for d in DIRS:
        img = picture(d, IDLE)
        assert img.shape[:2] == (H, W)
        save_png(os.path.join(out, "idle-%s-0.png" % d), img)
        for k, pose in enumerate(WALK):
            save_png(os.path.join(out, "walk-%s-%d.png" % (d, k)), picture(d, pose))


if __name__ == "__main__":
    np.random.seed(7)
    main()
