"""The Dustrider palette: every picture takes its colours from here.

Colours are (r, g, b) floats in 0..1, ready for numpy and cairo.
`hexrgb` and `to8` convert from and to the hex/0..255 forms used in
data files and docs.
"""


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def to8(c):
    return tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in c[:3])


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lighter(c, t):
    return mix(c, (1.0, 1.0, 1.0), t)


def darker(c, t):
    return mix(c, (0.0, 0.0, 0.0), t)


# name -> hex; README.md shows this table, keep them in step.
HEX = {
    "ink": "#2A170C",          # the dark outline of every shape, warm not black
    "cream": "#F6E7C1",        # light text, highlights on paper
    "paper": "#E9D6A9",
    "sand_light": "#EED9A8",
    "sand": "#D8B47A",
    "sand_dark": "#A9834F",
    "rust_light": "#D0733A",
    "rust": "#A8471E",
    "rust_dark": "#6B2A10",
    "leather_light": "#A86F3E",
    "leather": "#7A4A26",
    "leather_dark": "#472813",
    "wood_light": "#B99A74",
    "wood": "#8A6848",
    "wood_dark": "#4D3521",
    "wood_grey": "#8E8578",      # sun-bleached planks
    "sky_light": "#B9D7EA",
    "sky": "#7FB3D5",
    "sky_deep": "#3E74A8",
    "brass_light": "#F4DC8A",
    "brass": "#C9A13B",
    "brass_dark": "#7C5A1A",
    "steel_light": "#B8BEC4",
    "steel": "#6E757D",
    "steel_dark": "#33373D",
    "sage": "#8FA36E",         # cactus and sagebrush
    "sage_dark": "#4F6238",
    "turquoise": "#3FA39A",
    "plum": "#7B4B7F",
    "blood": "#8E1F1A",
    "night": "#1B1420",
}

globals().update({k.upper(): hexrgb(v) for k, v in HEX.items()})
WHITE = (1.0, 1.0, 1.0)
BLACK = (0.0, 0.0, 0.0)

__all__ = ["hexrgb", "to8", "mix", "lighter", "darker", "HEX", "WHITE", "BLACK"] + \
    [k.upper() for k in HEX]
