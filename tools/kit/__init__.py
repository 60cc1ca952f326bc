"""Dustrider painting kit: one palette and one set of effects for every picture.

    import sys; sys.path.insert(0, "<repo>/tools")
    from kit import SAND, BRASS, mask, painted, save_png   # name what you use

palette  colours (SAND, RUST, LEATHER, WOOD, SKY, BRASS, INK, ...), mix/lighter/darker
tex      noise, wood/planks, paper, leather, metal, gradients, blur, grain, vignette
paint    cairo masks and paths, text masks, layers, shadow/outline/bevel/rim, PNG/JPEG
"""
from .palette import *  # noqa: F401,F403
from .tex import *  # noqa: F401,F403
from .paint import *  # noqa: F401,F403
from . import palette, tex, paint  # noqa: F401
import os as _os

# Fonts the pictures letter with (Debian packages listed in tools/apt-packages.txt).
FONT_TEXT = "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Bold.ttf"
FONT_TEXT_ITALIC = "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Italic.ttf"
FONT_TITLE = "/usr/share/fonts/opentype/urw-base35/URWBookman-Demi.otf"


def need_font(path):
    if not _os.path.exists(path):
        raise SystemExit("missing font %s: install the packages in tools/apt-packages.txt" % path)
    return path
