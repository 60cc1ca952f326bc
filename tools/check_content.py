#!/usr/bin/python3
"""Checks a built game/ folder before anyone plays it.

    /usr/bin/python3 tools/check_content.py <game_dir> [--lang en]

- every picture (png/jpg) decodes; pictures whose size the game or our art
  direction fixes have that size (SIZES below; add your pictures there);
- every file in REQUIRED exists; fonts load; sounds are Ogg streams;
- every hierarchical data file (.txt/.dat/.lvl with groups) follows the
  hand-writing rules the reader depends on: balanced braces, entries before
  sub-groups, no comment lines, strings written  name = "a", "b",  numbers
  that are numbers, a line feed after the last entry, no UTF-8 without a BOM;
- every path a data file names (ending .png .jpg .ogg .ttf .txt .dat .gui ...,
  with [BDIR], #LANG#, atlas "file|PART" and text references "[file|line]")
  resolves case-insensitively to a file in game/, and text references name a
  line that exists; plain list files (one path per line) likewise;
- text files under txt/ use LF line ends;
- GUI scripts (.gui): balanced braces; GFX/FONT/TXT/LUASCRIPT paths resolve
  relative to the script's own folder.

Exits 1 with one line per problem, 0 when all is well.
"""
import argparse
import fnmatch
import os
import re
import sys

from PIL import Image, ImageFont

# path pattern (case-insensitive, * ? allowed) -> (width, height); None = any.
SIZES = {
    "gfx/point.png": (1, 1),                  # pixel-exact hit probe
    "gfx/mouse.png": (32, 32),                # hot spot (1, 1)
    "gfx/gui/shadow.png": (1366, 768),        # handle (171, 0), covers the wide stage
    "gfx/gui/stripe-up.png": (1366, 67),      # handle (171, 0)
    "gfx/gui/stripe-down.png": (1366, 67),    # handle (171, 67): bottom on the screen edge
    "gfx/gui/button_back.png": (320, 72),     # button plates: sizes the styles are laid out for
    "gfx/gui/button_back_1.png": (240, 64),
    "gfx/gui/button_back_2.png": (160, 56),
    "gfx/gui/button_back_3.png": (400, 80),
    "gfx/gui/button_back_4.png": (480, 80),
    "gfx/gui/brown_button_back.png": (320, 72),
    "gfx/gui/brown_button_back_1.png": (240, 64),
    "gfx/gui/brown_button_back_2.png": (160, 56),
    "gfx/gui/brown_button_back_3.png": (400, 80),
    "gfx/gui/brown_button_back_4.png": (480, 80),
    "gfx/gui/loading/gun.png": (124, 124),    # chamber pixels are fixed
    "gfx/gui/loading/glow.png": (206, 206),   # handle (103, 103)
    "gfx/gui/loading/bullet.png": (30, 30),
    "gfx/branding/splash?.*": (1366, 768),
    # match-3 board (tools/gen/match3_art.py). Frame pieces sit at fixed handles
    # round each edge cell; these sizes keep the 7 px band and its shadow aligned.
    "gfx/match-3/Frame/N.png": (64, 8),       # handle (32, 39)
    "gfx/match-3/Frame/S.png": (64, 10),      # handle (32, -32)
    "gfx/match-3/Frame/E.png": (8, 64),       # handle (39, 32), the left edge
    "gfx/match-3/Frame/W.png": (11, 64),      # handle (-31, 32), the right edge
    "gfx/match-3/Frame/NW.png": (7, 7),       # handle (39, 39)
    "gfx/match-3/Frame/NE.png": (10, 7),      # handle (-32, 39)
    "gfx/match-3/Frame/SE.png": (10, 10),     # handle (-32, -32)
    "gfx/match-3/Frame/SW.png": (8, 10),      # handle (40, -32)
    "gfx/match-3/Frame/In_NW.png": (10, 10),  # handle (-32, -32)
    "gfx/match-3/Frame/In_NE.png": (8, 10),   # handle (40, -32)
    "gfx/match-3/Frame/In_SE.png": (8, 8),    # handle (40, 39)
    "gfx/match-3/Frame/In_SW.png": (10, 8),   # handle (-32, 39)
    "gfx/match-3/tiles/*": (64, 64),          # whole cells: the crash effect cuts 16 shards of 16x16
    "gfx/match-3/chips/*": (64, 64),          # pieces, frames and shadows, centred on the cell
    "gfx/match-3/obstacles/*": (64, 64),      # centred over the piece
    # board figures (tools/gen/characters_art.py): the kind file puts the handle at (24, 44)
    "gfx/match-3/characters/*": (48, 64),
    # title screen and the menus over it (tools/gen/menus_art.py); handles are set by the code
    "gfx/gui/mainMenu/back.jpg": (1366, 768),          # centred, zooms 1.2 -> 1
    "gfx/gui/mainMenu/first-Plan.png": (1366, 768),    # centred, zooms 1.1 -> 1
    "gfx/gui/mainMenu/logo.png": (590, 136),           # handle (295, 68)
    "gfx/gui/mainMenu/profile.png": (610, 108),        # handle (305, 54)
    "gfx/gui/mainMenu/pistol-1.png": (328, 224),       # handle (158, 141); muzzle fixed by the code
    "gfx/gui/mainMenu/pistol-2.png": (328, 224),       # handle (170, 141), the mirror image
    "gfx/gui/mainMenu/hero0.png": (362, 432),          # handle (181, 432): feet on the bottom edge
    "gfx/gui/mainMenu/hero1.png": (460, 558),          # handle (230, 558)
    "gfx/gui/mainMenu/hero2.png": (590, 738),          # handle (295, 738)
    "gfx/gui/pauseGame/panel.png": (522, 700),         # handle (261, 700), rises from the bottom
    "gfx/gui/popup/panel.png": (600, 600),             # handle (300, 600); question written at fixed spots
    "gfx/gui/continueGame/panel.png": (288, 650),      # handle (144, 650)
    "gfx/gui/profileManager/panel.png": (788, 680),    # handle (394, 680); names written from y 190
    "gfx/gui/enterText/panel.png": (560, 380),         # centred at (512, 344); name written at y 320
    # map screen (tools/gen/map_art.py)
    "gfx/gui/mapScreen/back.jpg": (1366, 768),     # handle (171, 0)
    "gfx/gui/mapScreen/map.png": (1024, 726),      # handle (0, 726): rests at (0, 4); the markers sit on its trail
    "gfx/gui/mapScreen/horse.png": (440, 400),     # handle (180, 220), rests at (60, 60)
    "gfx/gui/mapScreen/pistol.png": (420, 520),    # handle (196, 336), rests at (1150, 600)
    "gfx/gui/mapScreen/star.png": (440, 260),      # handle (310, 130), rests at (40, 600)
    "gfx/gui/mapScreen/point.png": (46, 42),       # handle (23, 21): centred on the marker point
    "gfx/gui/mapScreen/point1.png": (46, 42),      # handle (23, 21)
    "gfx/gui/mapScreen/point2.png": (42, 60),      # handle (21, 30)
    # shop (tools/gen/shop_art.py): the code draws money, prices and stock at fixed places on these
    "gfx/gui/shopScreen/back.png": (994, 530),     # at (15, 7); money plate round screen x 865
    "gfx/gui/shopScreen/back-down.png": (626, 224),  # handle (313, 0); 224 high so drawn and clicked tools agree
    "gfx/gui/shopScreen/buy-0.png": (110, 85),     # stock disc at (87, 53) inside each tool picture
    "gfx/gui/shopScreen/buy-1.png": (118, 103),
    "gfx/gui/shopScreen/buy-2.png": (110, 105),
    "gfx/gui/shopScreen/buy-3.png": (110, 80),
    "gfx/gui/shopScreen/up-*.png": (132, 140),     # centred on the cell; price written at y 96 inside
    # level summaries (tools/gen/summary_art.py)
    "gfx/gui/M3Summary/panel.png": (510, 600),     # handle (255, 300); numbers at x 590
    "gfx/gui/M3Summary/coin.png": (48, 48),        # flying icons, centred
    "gfx/gui/M3Summary/tile.png": (48, 48),
    "gfx/gui/M3Summary/gold.png": (48, 48),
    "gfx/gui/M3Summary/hero-0.png": (363, 577),    # handle (618, 193): right edge meets the panel
    "gfx/gui/M3Summary/hero-1.png": (440, 564),    # handle (-107, 180)
    "gfx/gui/gmSummary/panel.png": (520, 440),     # centred; numbers at x 610
    "gfx/gui/options/panel.png": (760, 680),
    "gfx/gui/options/pasek-?.png": (337, 34),
    # match-3 screen (tools/gen/maingame_art.py): the code writes the counters and
    # places the tool buttons at fixed points on these
    "gfx/gui/mainGame/panel-up.png": (872, 88),        # handle (436, 0) at x 512; counters on x 198 and 826
    "gfx/gui/mainGame/panel-down.png": (544, 92),      # handle (272, 92): x 240..784, y 676..768
    "gfx/gui/mainGame/panelik.png": (200, 56),         # at (98, panel y + 31), behind the move count
    "gfx/gui/mainGame/arrow.png": (40, 24),            # centred, drawn turned between two pieces
    "gfx/gui/mainGame/light.png": (96, 96),            # centred on a cell
    "gfx/gui/mainGame/power-up-0.png": (64, 64),       # the tomahawk flies home onto its button picture
    "gfx/gui/mainGame/power-up-1.png": (64, 64),       # the lamp leaves from its button picture
    "gfx/gui/mainGame/power-up-2.png": (140, 140),     # centred; muzzle at (+29, -53) from the centre
    "gfx/gui/mainGame/power-up-3.png": (128, 128),
    "gfx/gui/mainGame/Power-up-back.png": (120, 84),   # the button's hot area; stock written at (74, 50)
    "gfx/gui/mainGame/Power-up-back-grey.png": (120, 84),
    "gfx/gui/mainGame/pu-*.png": (64, 64),             # tool pictures, same size as power-up-0 and -1
    "gfx/Shot-0.png": (130, 126),                      # bullet holes centred on handles (65, 63),
    "gfx/Shot-1.png": (114, 112),                      # (57, 56)
    "gfx/Shot-2.png": (138, 126),                      # and (69, 63)
    # story (tools/gen/story_art.py): the code places text and tails at fixed offsets
    "gfx/gui/dialogs/bubble-0.png": (470, 212),        # handle (15, 198) = tail tip; text 330 x 142 round (265, 104)
    "gfx/gui/dialogs/bubble-1.png": (224, 100),        # handle (7, 95); text 176 x 90 round (125, 49)
    "gfx/newspaper/middle.png": (768, 612),            # the page is composed on it, grabbed at 768 x 612
    "gfx/newspaper/frame.png": (832, 658),             # handle (416, 329): its window holds the page exactly
    "gfx/gui/credits/gradient.png": (1, 768),          # stretched to 1366 across the screen
    "gfx/newspaper/photo-wanted.png": (200, 260),      # the page layouts leave these boxes for them
    "gfx/newspaper/photo-*.png": (300, 200),
}

# pictures with no see-through pixel (what shows through a hole is magenta)
OPAQUE = ["gfx/newspaper/middle.png"]

# files the game cannot start without (add yours when it becomes fatal to lose)
REQUIRED = [
    "gfx/point.png", "gfx/mouse.png", "gfx/fonts/font.ttf",
    "gfx/gui/shadow.png", "gfx/gui/stripe-up.png", "gfx/gui/stripe-down.png",
    "gfx/gui/button_back.png", "gfx/gui/button_back_1.png", "gfx/gui/button_back_2.png",
    "gfx/gui/button_back_3.png", "gfx/gui/button_back_4.png",
    "gfx/gui/brown_button_back.png", "gfx/gui/brown_button_back_1.png",
    "gfx/gui/brown_button_back_2.png", "gfx/gui/brown_button_back_3.png",
    "gfx/gui/brown_button_back_4.png",
    "gfx/gui/loading/logo.png", "gfx/gui/loading/gun.png", "gfx/gui/loading/bullet.png",
    "gfx/gui/loading/glow.png",
    "txt/#LANG#/name.txt", "data/classes.txt",
    # the board frame is loaded at once when the match-3 screen is set up
    "gfx/match-3/Frame/N.png", "gfx/match-3/Frame/W.png", "gfx/match-3/Frame/S.png",
    "gfx/match-3/Frame/E.png", "gfx/match-3/Frame/NW.png", "gfx/match-3/Frame/NE.png",
    "gfx/match-3/Frame/SE.png", "gfx/match-3/Frame/SW.png", "gfx/match-3/Frame/In_NW.png",
    "gfx/match-3/Frame/In_NE.png", "gfx/match-3/Frame/In_SE.png", "gfx/match-3/Frame/In_SW.png",
    # loading screen, title screen and the modal screens: their texts and element
    # files are read at start-up (missing text files end the program; a screen
    # without its element file has no buttons and cannot be left)
    "txt/#LANG#/loading.txt", "txt/#LANG#/mainMenu.txt", "txt/#LANG#/profileManager.txt",
    "txt/#LANG#/continueGame.txt",
    "gfx/gui/mainMenu/MainMenu-Elements.dat", "gfx/gui/profileManager/Profiles-Elements.dat",
    "gfx/gui/enterText/EnterText-Elements.dat", "gfx/gui/popUp/popup-elements.dat",
    "gfx/gui/continueGame/Continue-Elements.dat", "gfx/gui/pauseGame/pauseGame-elements.dat",
    "gfx/gui/mainMenu/first-Plan.png", "gfx/gui/mainMenu/logo.png",
    "gfx/gui/mainMenu/profile.png", "gfx/gui/mainMenu/pistol-1.png", "gfx/gui/mainMenu/pistol-2.png",
    "gfx/gui/mainMenu/hero0.png", "gfx/gui/mainMenu/hero1.png", "gfx/gui/mainMenu/hero2.png",
    "gfx/effects/cloud-1.png", "gfx/effects/cloud-2.png", "gfx/effects/cloud-3.png",
    "gfx/effects/cloud-4.png",
    "gfx/gui/pauseGame/panel.png", "gfx/gui/popup/panel.png", "gfx/gui/continueGame/panel.png",
    "gfx/gui/profileManager/panel.png", "gfx/gui/enterText/panel.png",
    # map, shop and summaries: without their element files they cannot be left; their
    # texts are read with no fallback; the summary icons are loaded at once
    "gfx/gui/mapScreen/MapScreen-Elements.dat", "gfx/gui/shopScreen/ShopScreen-Elements.dat",
    "gfx/gui/m3Summary/M3Summary-Elements.dat", "gfx/gui/gmSummary/GMSummary-Elements.dat",
    "txt/#LANG#/mapScreen.txt", "txt/#LANG#/shopItems.txt", "txt/#LANG#/shopScreen.txt",
    "txt/#LANG#/summary.txt",
    "gfx/gui/M3Summary/coin.png", "gfx/gui/M3Summary/tile.png", "gfx/gui/M3Summary/gold.png",
    # options: read in the loading sequence
    "gfx/gui/options/panel.png", "txt/#LANG#/options.txt",
    # match-3 screen: its pictures are loaded at once when it is set up, its texts
    # are read with no fallback, and without the button table there are no tools
    "gfx/gui/mainGame/panel-up.png", "gfx/gui/mainGame/panel-down.png", "gfx/gui/mainGame/panelik.png",
    "gfx/gui/mainGame/arrow.png", "gfx/gui/mainGame/light.png", "gfx/gui/mainGame/power-up-0.png",
    "gfx/gui/mainGame/power-up-1.png", "gfx/gui/mainGame/power-up-2.png", "gfx/gui/mainGame/power-up-3.png",
    "gfx/gui/mainGame/Power-up-back.png", "gfx/gui/mainGame/Power-up-back-grey.png",
    "gfx/Shot-0.png", "gfx/Shot-1.png", "gfx/Shot-2.png",
    "gfx/gui/MainGame/MainGame-Elements.dat", "txt/#LANG#/mainGame.txt", "data/powerups.txt",
    # story: the tips' guides are heroes 4 and 5; the bubbles, the arrow and the
    # newspaper pictures are loaded at start-up, the credits' at their first showing
    "data/heroes.txt", "gfx/gui/dialogs/bubble-0.png", "gfx/gui/dialogs/bubble-1.png",
    "gfx/gui/tutorial/arrow.png", "gfx/newspaper/middle.png", "gfx/newspaper/frame.png",
    "gfx/newspaper/Newspaper-Elements.dat", "txt/#LANG#/newspaper.txt",
    "gfx/gui/credits/gradient.png", "gfx/gui/credits/image-0.png", "gfx/gui/credits/image-1.png",
    "gfx/gui/credits/image-2.png", "gfx/gui/credits/image-3.png", "gfx/gui/credits/image-4.png",
]

# data files whose picture names are relative to a folder of their own:
# file -> entry name (lower case) -> folder
RELATIVE_BASES = {
    "data/shop.txt": {"img": "gfx/gui/shopScreen"},   # item pictures are named inside the shop's folder
    # a figure's frames are named inside its folder (charPath holds the folder)
    "data/match-3/characters/rider.txt": {"frame%d" % f: "gfx/match-3/characters/rider" for f in range(4)},
}

# Files the story names whose level kinds are not built yet: reported as
# warnings so the list stays visible, not as failures. Empty this when the
# hidden-object and gunfight levels land.
PENDING = ("data/levels/ho-", "data/levels/gm-")

PICTURE_EXT = (".png", ".jpg", ".jpeg")
PATH_EXT = PICTURE_EXT + (".ogg", ".ttf", ".otf", ".txt", ".dat", ".gui", ".lvl", ".lua")
DATA_EXT = (".txt", ".dat", ".lvl")
NUMBER = re.compile(r"^-?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$")
STRING_PIECE = re.compile(r'^ "[^"]*"$')


class Checker:
    def __init__(self, root, lang):
        self.root = os.path.abspath(root)
        self.lang = lang
        self.problems = []
        self.warnings = []
        self.index = {}   # lower-case relative path -> real relative path
        self.dirs = set()
        for d, dirs, files in os.walk(self.root):
            reld = os.path.relpath(d, self.root).replace(os.sep, "/")
            self.dirs.add("" if reld == "." else reld.lower())
            for f in files:
                rel = os.path.relpath(os.path.join(d, f), self.root).replace(os.sep, "/")
                self.index[rel.lower()] = rel
        self.line_counts = {}

    def bad(self, where, msg):
        self.problems.append("%s: %s" % (where, msg))

    # ---- paths

    def resolve(self, path, base=""):
        """Relative path inside game/ (case-insensitive) or None."""
        p = path.replace("\\", "/").replace("#LANG#", self.lang).replace("#lang#", self.lang)
        if p[:6].upper() == "[BDIR]":
            p, base = p[6:], ""
        p = os.path.normpath(os.path.join(base, p)).replace(os.sep, "/")
        if p.startswith("../") or p == ".." or os.path.isabs(p):
            return None
        return self.index.get(p.lower())

    def check_ref(self, where, value, base=""):
        """One string value that may name a file; reports what does not resolve."""
        v = value.strip()
        if len(v) > 5 and v.startswith("[") and v.endswith("]") and "|" in v:
            f, _, n = v[1:-1].rpartition("|")
            real = self.resolve(f.strip(), base)
            if real is None:
                return self.bad(where, "text reference %s: no file %s" % (v, f.strip()))
            try:
                n = int(n.strip())
            except ValueError:
                return self.bad(where, "text reference %s: line number is not a number" % v)
            have = self.count_lines(real)
            if not 1 <= n <= have:
                self.bad(where, "text reference %s: %s has %d lines" % (v, real, have))
            return
        if "|" in v:
            f, _, part = v.partition("|")
            if f.lower().endswith(PICTURE_EXT):     # atlas part
                real = self.resolve(f, base)
                if real is None:
                    return self.bad(where, "atlas %s not found" % f)
                desc = self.index.get(os.path.splitext(real)[0].lower() + ".txt")
                if desc is None:
                    return self.bad(where, "atlas %s has no description .txt" % real)
                names = [l.strip() for l in self.read_text(desc).split("\n")[1::5]]
                if part.strip() not in names:
                    self.bad(where, "atlas %s has no part %s" % (real, part))
                return
            if f.lower().endswith((".ttf", ".otf")):   # GUI font "path|size"
                v = f
        if v.lower().endswith(PATH_EXT):
            if self.resolve(v, base) is None:
                alt = v[5:] if v.lower().startswith("game/") else None
                if alt is None or self.resolve(alt) is None:
                    if v.lower().startswith(PENDING):
                        self.warnings.append("%s: names %s (level kind not built yet)" % (where, v))
                    else:
                        self.bad(where, "names %s, which is not in game/" % v)

    # ---- reading

    def read_raw(self, rel):
        with open(os.path.join(self.root, rel), "rb") as f:
            return f.read()

    def decode(self, rel, data):
        """Text as the game reads it; reports UTF-8 without a byte-order mark."""
        if data.startswith(b"\xff\xfe"):
            return data[2:].decode("utf-16-le", "replace")
        if data.startswith(b"\xfe\xff"):
            return data[2:].decode("utf-16-be", "replace")
        if data.startswith(b"\xef\xbb\xbf"):
            return data[3:].decode("utf-8", "replace")
        if any(b > 127 for b in data):
            try:
                data.decode("utf-8")
                self.bad(rel, "UTF-8 without a byte-order mark: non-ASCII letters will be garbled "
                              "(save with a BOM or keep to ASCII)")
            except UnicodeDecodeError:
                pass  # Latin-1, read as intended
        return data.decode("latin-1")

    def read_text(self, rel):
        return self.decode(rel, self.read_raw(rel))

    def count_lines(self, rel):
        if rel not in self.line_counts:
            t = self.read_text(rel)
            lines = t.split("\n")
            if lines and lines[-1] == "":
                lines.pop()
            self.line_counts[rel] = len(lines)
        return self.line_counts[rel]

    # ---- pictures, fonts, sounds

    def check_binary(self, rel):
        low = rel.lower()
        if low.endswith(PICTURE_EXT):
            try:
                with Image.open(os.path.join(self.root, rel)) as im:
                    im.load()
                    size = im.size
                    see_through = "A" in im.getbands() and im.getchannel("A").getextrema()[0] < 255
            except Exception as e:
                return self.bad(rel, "picture does not decode (%s)" % e)
            if see_through and any(fnmatch.fnmatch(low, pat.lower()) for pat in OPAQUE):
                self.bad(rel, "must be opaque: it has see-through pixels")
            for pat, (w, h) in SIZES.items():
                if fnmatch.fnmatch(low, pat.lower()):
                    if (w is not None and size[0] != w) or (h is not None and size[1] != h):
                        self.bad(rel, "is %dx%d, must be %sx%s" % (size[0], size[1], w or "any", h or "any"))
                    break
        elif low.endswith((".ttf", ".otf")):
            try:
                ImageFont.truetype(os.path.join(self.root, rel), 18)
            except Exception as e:
                self.bad(rel, "font does not load (%s)" % e)
        elif low.endswith(".ogg"):
            if self.read_raw(rel)[:4] != b"OggS":
                self.bad(rel, "not an Ogg stream")

    # ---- data files

    def check_data(self, rel):
        low = rel.lower()
        raw = self.read_raw(rel)
        text = self.decode(rel, raw)
        if low.startswith("txt/"):
            if "\r" in text:
                self.bad(rel, "CR line ends: every string would keep a CR (use LF)")
            return
        if "{" in strip_quoted(text) or "}" in strip_quoted(text):
            self.check_hierarchical(rel, text)
        else:
            for n, line in enumerate(text.split("\n"), 1):
                line = line.strip()
                if line.lower().endswith(PATH_EXT):
                    self.check_ref("%s:%d" % (rel, n), line)

    def check_hierarchical(self, rel, text):
        q = strip_quoted(text)
        o, c = q.count("{"), q.count("}")
        if o != c:
            return self.bad(rel, "unbalanced braces ({ %d, } %d): the game reads the file as empty" % (o, c))
        stack = [["(top level)", False]]   # [name, has_subgroup]; the file itself is a group too
        lines = text.split("\n")
        complete = text.endswith("\n") or text.rstrip().endswith("}")
        for n, raw in enumerate(lines, 1):
            where = "%s:%d" % (rel, n)
            line = raw.strip()
            if not line:
                continue
            if "=" not in line and line.endswith("{"):
                name = line[:-1].strip()
                if not name or "{" in name or "}" in name:
                    self.bad(where, "group header must be 'name {' on its own line")
                if not stack[-1][1]:
                    stack[-1][1] = True
                stack.append([name, False])
            elif line == "}":
                if len(stack) > 1:
                    stack.pop()
            elif "=" not in line:
                self.bad(where, "line without '=' (no comments in data files): it is glued onto "
                                "the next name: %r" % line[:60])
            else:
                if "{" in line or "}" in line:
                    self.bad(where, "brace on an entry line: the entry is lost")
                    continue
                if stack[-1][1] is True:
                    self.bad(where, "entry after a sub-group in group '%s': it is read under a "
                                    "wrong name (put entries first)" % stack[-1][0])
                    stack[-1][1] = "reported"
                if n == len(lines) and not complete:
                    self.bad(where, "last entry has no line feed after it: it is dropped")
                self.check_entry(where, line, RELATIVE_BASES.get(rel.lower(), {}))

    def check_entry(self, where, line, bases=None):
        name, _, v = line.partition("=")
        if not name.strip():
            return self.bad(where, "entry without a name")
        if "=" in v:
            return self.bad(where, "value contains '='")
        if not v.strip():
            return self.bad(where, "entry without a value")
        pieces = split_values(v)
        if v.strip()[0] in "-0123456789":
            for p in pieces:
                if not NUMBER.match(p.strip()):
                    self.bad(where, "number entry with %r: write every value as a number, or quote "
                                    "them all" % p.strip())
            return
        for p in pieces:
            if not STRING_PIECE.match(p):
                return self.bad(where, 'string entry must be written  %s = "a", "b"  (one space '
                                       'after = and after each comma, every value quoted)' % name.strip())
        base = (bases or {}).get(name.strip().lower(), "")
        for p in pieces:
            self.check_ref(where, p[2:-1], base)

    # ---- GUI scripts

    def check_gui(self, rel):
        text = self.read_text(rel)
        toks = gui_tokens(text)
        if toks.count("{") != toks.count("}"):
            self.bad(rel, "unbalanced braces in GUI script")
        base = os.path.dirname(rel)
        for i, t in enumerate(toks[:-2]):
            if t.upper() in ("GFX", "FONT", "TXT") and toks[i + 1] == "=":
                self.check_ref(rel, toks[i + 2], base)
            elif t.upper() == "LUASCRIPT":
                self.check_ref(rel, toks[i + 1], base)

    def run(self):
        for r in REQUIRED:
            if self.resolve(r) is None:
                self.bad(r.replace("#LANG#", self.lang), "required file is missing")
        for low, rel in sorted(self.index.items()):
            if low.endswith(PICTURE_EXT + (".ttf", ".otf", ".ogg")):
                self.check_binary(rel)
            elif low.endswith(DATA_EXT):
                if low.startswith("gfx/fonts/") and "license" in low:
                    continue
                self.check_data(rel)
            elif low.endswith(".gui"):
                self.check_gui(rel)
        return self.problems


def strip_quoted(text):
    """The text with everything between double quotes removed (as the brace count does)."""
    return re.sub(r'"[^"]*"', "", text)


def split_values(v):
    """Splits a value at commas outside double quotes; drops an empty last piece."""
    pieces, cur, inq = [], "", False
    for ch in v:
        if ch == '"':
            inq = not inq
        if ch == "," and not inq:
            pieces.append(cur)
            cur = ""
        else:
            cur += ch
    if cur:
        pieces.append(cur)
    return pieces


def gui_tokens(text):
    toks, cur, inq = [], "", False
    for ch in text:
        if inq:
            if ch == '"':
                toks.append(cur)
                cur, inq = "", False
            else:
                cur += ch
        elif ch == '"':
            if cur:
                toks.append(cur)
            cur, inq = "", True
        elif ch in " \t\r\n;":
            if cur:
                toks.append(cur)
            cur = ""
        elif ch in "{}=":
            if cur:
                toks.append(cur)
            toks.append(ch)
            cur = ""
        else:
            cur += ch
    if cur:
        toks.append(cur)
    return toks


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("game_dir")
    ap.add_argument("--lang", default="en")
    a = ap.parse_args()
    if not os.path.isdir(a.game_dir):
        print("check_content: %s is not a folder (build the content first)" % a.game_dir)
        return 2
    checker = Checker(a.game_dir, a.lang)
    problems = checker.run()
    for w in checker.warnings:
        print("warning: " + w)
    if problems:
        print("content check: %d problem(s) in %s" % (len(problems), a.game_dir))
        for p in problems:
            print("  " + p)
        return 1
    print("content check: %s is fine" % a.game_dir)
    return 0


if __name__ == "__main__":
    sys.exit(main())
