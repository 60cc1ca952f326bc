"""The game's one font, copied from a Debian font package with its licence beside it.

    /usr/bin/python3 tools/gen/fonts.py <game_dir>

Old Standard Bold: a 19th-century news face that keeps its period look and
stays readable down to 18 px. FreeType reads it under the name font.ttf.
"""
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from kit.cli import generator_args  # noqa: E402

PACKAGE = "fonts-oldstandard"
FONT = "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Bold.ttf"
LICENCE = "/usr/share/doc/fonts-oldstandard/copyright"


def copy_if_changed(src, dst):
    if os.path.exists(dst) and open(src, "rb").read() == open(dst, "rb").read():
        return
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    tmp = dst + ".tmp"
    shutil.copyfile(src, tmp)
    os.replace(tmp, dst)


def main():
    game_dir, _, _ = generator_args()
    for f in (FONT, LICENCE):
        if not os.path.exists(f):
            raise SystemExit("fonts.py: %s is missing; install the Debian package %s "
                             "(listed in tools/apt-packages.txt)" % (f, PACKAGE))
    out = os.path.join(game_dir, "gfx", "fonts")
    copy_if_changed(FONT, os.path.join(out, "font.ttf"))
    copy_if_changed(LICENCE, os.path.join(out, "font-LICENSE.txt"))


if __name__ == "__main__":
    main()
