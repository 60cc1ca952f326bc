"""The desktop's icons: the game's own badge painted large and boxed down to
each size the icon theme asks for (hicolor 16 ... 512).

    /usr/bin/python3 tools/desktop_icons.py <out_dir> <icon_name>

writes <out_dir>/hicolor/<N>x<N>/apps/<icon_name>.png.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "gen"))
from kit import downsample, save_png  # noqa: E402
import gui_core  # noqa: E402
from PIL import Image  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
PAINTED = 1024   # 16 x the window icon's 64 px, so most sizes are exact box steps


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    out_dir, name = argv[1], argv[2]
    big = gui_core.icon_layer(PAINTED // 64)
    for n in SIZES:
        path = os.path.join(out_dir, "hicolor", f"{n}x{n}", "apps", f"{name}.png")
        if PAINTED % n == 0:
            save_png(path, downsample(big, PAINTED // n))
        else:
            # 22, 24, 48: a filtered step from the nearest larger exact size
            src = next(m for m in (64, 128, 256) if m > n)
            save_png(path, downsample(big, PAINTED // src))
            with Image.open(path) as im:
                im.resize((n, n), Image.LANCZOS).save(path, optimize=True)


if __name__ == "__main__":
    main(sys.argv)
