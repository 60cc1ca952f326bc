"""The options screen: the panel that rises over the game, the two volume
sliders (groove and fill, drawn one over the other) and the check boxes of
the toggles with their hover variants.

    /usr/bin/python3 tools/gen/options_art.py <game_dir>

Sizes the screen relies on:
  panel.png    760 x 680, handle (380, 680): its bottom edge sits on the
               screen's bottom edge, its top at y = 88. Labels are drawn in
               brown at x <= 400 on rows y 255..490, so the parchment is light.
  pasek-0/1    337 x 34, drawn top-left at (422, 243) and (422, 294); the fill
               is cut to the volume, so both share one groove shape.
  check-*.png  40 x 40, the toggles' pictures (handle centred by the script).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402
from kit import (  # noqa: E402
    BLACK, BRASS, BRASS_DARK, BRASS_LIGHT, INK, LEATHER_DARK, PAPER, RUST, RUST_DARK,
    RUST_LIGHT, SAND_DARK, WOOD_DARK, WOOD_GREY, WOOD_LIGHT, blur, circle, dilate, downsample,
    empty, erode, gradient, grain, inner_shadow, layer, leather, lighter, mask, mix, noise,
    over, painted, paper, planks, polygon, radial, ramp, rounded_rect, save_png, smoothstep,
    star_points,
)
import numpy as np  # noqa: E402

OUT = None


def out(rel):
    return os.path.join(OUT, "gfx/gui/options", rel)


# ---------------------------------------------------------------- panel

PANEL_W, PANEL_H = 760, 680
INSET = (30, 30, 700, 622)   # parchment: x, y, w, h (local pixels)


def _rule(w, h, y, x0, x1, width=1.6):
    """A hand-inked horizontal rule: a line that swells a little in the middle."""
    def p(ctx):
        ctx.move_to(x0, y)
        ctx.curve_to(x0 + (x1 - x0) * 0.3, y - 0.8, x0 + (x1 - x0) * 0.7, y + 0.8, x1, y)
    return mask(w, h, p, stroke=width)


def panel():
    w, h = PANEL_W, PANEL_H
    # The board: weathered planks in a frame that runs off the bottom edge,
    # because the panel stands on the bottom of the screen.
    board_m = mask(w, h, rounded_rect(6, 4, w - 12, h + 40, 22))
    boards = planks(w, h, 31, WOOD_LIGHT, WOOD_DARK, n=9, gap=3, grey=WOOD_GREY, weather=0.4)
    boards = boards * (0.88 + 0.18 * (1 - gradient(w, h, 90)))[..., None]
    l = painted(boards, board_m, outline=3, shade=0.35, bevel_r=6, rim_w=2.0, rim_a=0.35,
                shadow_r=5, shadow_d=(0, 3), shadow_a=0.6)

    # The parchment, set into the board.
    x, y, pw, ph = INSET
    paper_m = mask(w, h, rounded_rect(x, y, pw, ph, 10))
    sheet = paper(w, h, 33, PAPER, dark=mix(PAPER, SAND_DARK, 0.75), edge=0.22)
    sheet = grain(sheet, 0.035, seed=34)
    l = over(l, layer(INK, dilate(paper_m, 2.5)))
    l = over(l, layer(sheet, paper_m))
    l = over(l, inner_shadow(paper_m, radius=7, opacity=0.45, dx=3, dy=4))

    # Ink work: a double rule under the title with a small star, and a thin
    # rule between the volume rows and the toggles.
    ink = np.zeros((h, w), np.float32)
    ink = np.maximum(ink, _rule(w, h, 88, 110, 340))
    ink = np.maximum(ink, _rule(w, h, 93, 130, 340, 1.0))
    ink = np.maximum(ink, _rule(w, h, 88, 420, 650))
    ink = np.maximum(ink, _rule(w, h, 93, 420, 630, 1.0))
    star = mask(w, h, polygon(star_points(380, 90, 5, 13, 5.5)))
    ink = np.maximum(ink, _rule(w, h, 254, 90, 670, 1.2) * 0.7)
    l = over(l, layer(mix(INK, RUST_DARK, 0.3), ink * 0.85))
    l = over(l, painted(ramp(radial(w, h, 376, 84, 14), [(0, BRASS_LIGHT), (0.6, BRASS), (1, BRASS_DARK)]),
                        star, outline=1.5, shade=0.5, bevel_r=2, rim_w=1, shadow_r=1.5, shadow_d=(1, 1),
                        shadow_a=0.4))

    # Brass studs holding the sheet: corners and halfway down the sides.
    studs = [(x + 14, y + 14), (x + pw - 14, y + 14), (x + 14, y + ph - 14), (x + pw - 14, y + ph - 14),
             (x + 14, y + ph / 2), (x + pw - 14, y + ph / 2)]
    for i, (sx, sy) in enumerate(studs):
        m = mask(w, h, circle(sx, sy, 6.5))
        col = ramp(radial(w, h, sx - 2, sy - 2, 8), [(0, BRASS_LIGHT), (0.55, BRASS), (1, BRASS_DARK)])
        l = over(l, painted(col, m, outline=1.5, shade=0.6, bevel_r=2, rim_w=1.0, shadow_r=1.5,
                            shadow_d=(1, 2), shadow_a=0.5))
    save_png(out("panel.png"), l)


# ---------------------------------------------------------------- sliders

S2 = 2                  # painted at 2x
SL_W, SL_H = 337, 34


def _groove_mask():
    W, H = SL_W * S2, SL_H * S2
    return mask(W, H, rounded_rect(4 * S2, 6 * S2, (SL_W - 8) * S2, (SL_H - 12) * S2, 11 * S2))


def _ticks(W, H, alpha):
    """Notches at every tenth of the groove, so the volume reads as a number."""
    t = np.zeros((H, W), np.float32)
    x0, x1 = 4 * S2 + 11 * S2, (SL_W - 4) * S2 - 11 * S2
    for k in range(11):
        x = x0 + (x1 - x0) * k / 10
        tall = 5 if k in (0, 5, 10) else 3
        t = np.maximum(t, mask(W, H, polygon([(x - 1.2, 6 * S2), (x + 1.2, 6 * S2),
                                               (x + 1.2, (6 + tall) * S2), (x - 1.2, (6 + tall) * S2)])))
    return t * alpha


def slider_back():
    W, H = SL_W * S2, SL_H * S2
    m = _groove_mask()
    col = leather(W, H, 41, LEATHER_DARK, mix(LEATHER_DARK, BLACK, 0.5))
    l = painted(col, m, outline=1.6 * S2, shade=0.3, bevel_r=2 * S2, rim_w=0, shadow_r=1.5 * S2,
                shadow_d=(0, S2), shadow_a=0.35)
    l = over(l, inner_shadow(m, radius=3 * S2, opacity=0.7, dx=S2, dy=2 * S2))
    l = over(l, layer(SAND_DARK, _ticks(W, H, 0.55) * m))
    save_png(out("pasek-0.png"), downsample(l, S2))


def slider_fill():
    W, H = SL_W * S2, SL_H * S2
    m = erode(_groove_mask(), 1.5 * S2)
    # Rust at the quiet end, brass at the loud end; a gloss along the top edge.
    along = gradient(W, H, 0)
    col = ramp(along, [(0, RUST_DARK), (0.45, RUST), (1, BRASS)])
    across = gradient(W, H, 90)
    col = col * (1.12 - 0.3 * across)[..., None]
    col = np.clip(col * (0.93 + 0.12 * noise(W, H, 3, seed=43, octaves=2, aspect=8))[..., None], 0, 1)
    l = layer(col, m)
    gloss = m * (1 - smoothstep(0.22, 0.42, across)) * 0.45
    l = over(l, layer(BRASS_LIGHT, gloss))
    l = over(l, inner_shadow(m, radius=2 * S2, opacity=0.5, dy=-S2))
    l = over(l, layer(RUST_DARK, _ticks(W, H, 0.5) * m))
    save_png(out("pasek-1.png"), downsample(l, S2))


# ---------------------------------------------------------------- check boxes

S4 = 4
CB = 40


def _box_mask():
    W = CB * S4
    return mask(W, W, rounded_rect(7 * S4, 7 * S4, 25 * S4, 25 * S4, 4 * S4))


def _tick_mask():
    """A quick brush tick that runs over the box's top-right corner."""
    W = CB * S4

    def p(ctx):
        ctx.move_to(11 * S4, 20 * S4)
        ctx.curve_to(14 * S4, 22 * S4, 16 * S4, 25 * S4, 17.5 * S4, 28 * S4)
        ctx.curve_to(21 * S4, 19 * S4, 27 * S4, 10 * S4, 35 * S4, 4.5 * S4)
    return mask(W, W, p, stroke=4.2 * S4)


def check_box(on, hover):
    W = CB * S4
    m = _box_mask()
    base = lighter(PAPER, 0.25) if hover else PAPER
    sheet = paper(W, W, 51, base, dark=mix(base, SAND_DARK, 0.6), edge=0.3)
    l = empty(W, W)
    if hover:
        # A warm brass glow around the box says "this one answers".
        glow = np.clip(blur(dilate(m, 3 * S4), 3 * S4) * 1.4, 0, 1) * 0.85
        l = over(l, layer(BRASS_LIGHT, glow))
    l = over(l, painted(sheet, m, outline=(2.2 if hover else 2.0) * S4, ink=BRASS_DARK if hover else INK,
                        shade=0.25, bevel_r=1.5 * S4, rim_w=0, shadow_r=1.5 * S4, shadow_d=(S4, S4),
                        shadow_a=0.45))
    l = over(l, inner_shadow(m, radius=2.5 * S4, opacity=0.5, dx=S4, dy=S4))
    if on:
        t = _tick_mask()
        col = ramp(gradient(W, W, 60), [(0, RUST_LIGHT if hover else RUST), (1, RUST_DARK)])
        l = over(l, painted(col, t, outline=1.2 * S4, shade=0.5, bevel_r=1.2 * S4, rim_w=0.8 * S4, rim_a=0.4,
                            shadow_r=1.2 * S4, shadow_d=(S4, S4), shadow_a=0.45))
    name = "check-%s%s.png" % ("on" if on else "off", "-over" if hover else "")
    save_png(out(name), downsample(l, S4))


def main():
    global OUT
    OUT, _, _ = generator_args()
    panel()
    slider_back()
    slider_fill()
    for on in (False, True):
        for hover in (False, True):
            check_box(on, hover)


if __name__ == "__main__":
    main()
