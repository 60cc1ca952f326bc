#!/usr/bin/python3
"""Checks the story's words in a built game/ folder, laid out as the game lays them out.

    /usr/bin/python3 -B tools/check_story.py <game_dir> [--lang en] [--sizes]

- "data/dialogs.txt": one BEGIN and one END dialog for every hidden-object
  level and gunfight of "data/levels.txt", on that level's screen; unique ids;
  every part has a script of known commands; bubble commands only for a side
  that has a line, hero commands only for a side that has a hero; a part that
  follows another does not open with a command that waits for a click (the
  click that ended the last bubble would skip it); hero ids exist in
  "data/heroes.txt" and text numbers in "txt/<lang>/dialogs.txt";
- every spoken line and every tip line fits the speech bubble (330 x 142) at a
  readable size, wrapped and sized the way the bubble does it (largest of
  36/32/28/24/20/16 that fits; here 20 is the least we accept);
- "txt/<lang>/tutorial.txt": at least 76 lines, every line a tip reads is set;
- newspapers 1 and 2: every object names a text line or a picture that exists;
  text wrapped at its width and pictures stay inside the 768 x 612 page, clear
  of its printed border, and do not overlap one another;
- "txt/<lang>/credits.txt": every line fits the screen's width and the block
  ends above the row of credits pictures (their tallest one, or 330 px).
--sizes prints the size each bubble gets; --preview DIR draws both newspaper
pages, the credits and a sheet of every bubble as PNGs, laid out as the game
lays them out, for reading the words before the story screens run them.
Exits 1 with one line per problem, 0 when all is well (warnings do not fail).
"""
import argparse
import os
import re
import sys

from PIL import Image, ImageFont

SYSTEM_FONT = "/usr/share/fonts/truetype/fonts-oldstandard/OldStandard-Bold.ttf"
BUBBLE_W, BUBBLE_H = 330, 142
BUBBLE_SIZES = (36, 32, 28, 24, 20, 16)
LEAST_SIZE = 20
# Lines of tutorial.txt that the tips read.
TIP_LINES = (3, 4, 9, 13, 16, 19, 22, 24, 26, 28, 30, 32, 35, 37, 39, 41, 43, 45, 47, 52, 60, 62,
             67, 68, 73, 74, 75, 76)
PAGE_W, PAGE_H = 768, 612
# The paper has a printed border about 16 px in: text boxes start a little
# inside it (a box's top is above its letters) and everything ends clear of it.
PAGE_LEFT, PAGE_TOP, PAGE_RIGHT, PAGE_BOTTOM = 20, 12, 748, 592
CREDIT_SIZES = {"#": 70, "$": 46, "": 32}
CREDITS_TOP, CREDITS_GAP = 64, 8
COMMANDS = {"HERO-SHOW-BOTH", "HERO-HIDE-BOTH", "HERO-SHOW-LEFT", "HERO-HIDE-LEFT",
            "HERO-SHOW-RIGHT", "HERO-HIDE-RIGHT", "HERO-SHOWED-LEFT", "HERO-SHOWED-RIGHT",
            "HERO-SHOWED-BOTH", "TALK-SHOW-BOTH", "TALK-HIDE-BOTH", "TALK-SHOW-LEFT",
            "TALK-HIDE-LEFT", "TALK-SHOW-RIGHT", "TALK-HIDE-RIGHT", "BLOW"}
SCREENS = {"HIDDEN-OBJECT": "HO", "HO": "HO", "GNOME-GAME": "GM", "GM": "GM"}
KINDS = {"HIDDEN-OBJECT": "HO", "GNOME-GAME": "GM"}


# ---------------------------------------------------------------- reading

def read_tree(path):
    """Hierarchical data file -> {lower-case 'a::b::c': raw value text}."""
    tree, stack = {}, []
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    for raw in data.decode("latin-1").split("\n"):
        line = raw.strip()
        if not line:
            continue
        if line == "}":
            if stack:
                stack.pop()
        elif "=" not in line and line.endswith("{"):
            stack.append(line[:-1].strip().lower())
        elif "=" in line:
            name, _, value = line.partition("=")
            tree["::".join(stack + [name.strip().lower()])] = value.strip()
    return tree


def num(tree, key, index=0):
    v = tree.get(key.lower(), "")
    parts = [p.strip() for p in v.split(",")] if v else []
    if index >= len(parts):
        return 0
    m = re.match(r"-?\d+(\.\d*)?", parts[index])
    return int(float(m.group(0))) if m else 0


def string(tree, key):
    v = tree.get(key.lower(), "")
    return v[1:-1] if len(v) >= 2 and v[0] == '"' and v[-1] == '"' else v


def read_lines(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:].decode("utf-8")
    else:
        data = data.decode("latin-1")
    lines = data.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


# ---------------------------------------------------------------- measuring

class Fonts:
    def __init__(self, path):
        self.path = path
        self.cache = {}

    def get(self, size):
        if size not in self.cache:
            self.cache[size] = ImageFont.truetype(self.path, size, layout_engine=ImageFont.Layout.BASIC)
        return self.cache[size]

    def width(self, size, text):
        # The game adds glyph advances without kerning.
        f = self.get(size)
        return sum(f.getlength(c) for c in text)

    def height(self, size):
        a, d = self.get(size).getmetrics()
        return a + d


def bubble_lines(fonts, size, text, width):
    """The bubble's wrapping: words joined while the line with a space and the
    next word stays within the width."""
    words = text.split(" ") if text else []     # empty pieces stay, as in the game
    lines, cur = [], None
    space = fonts.width(size, " ")
    for w in words:
        ww = fonts.width(size, w)
        if cur is None:
            cur = [w, ww]
        elif cur[1] + space + ww <= width:
            cur = [cur[0] + " " + w, cur[1] + space + ww]
        else:
            lines.append(cur)
            cur = [w, ww]
    if cur is not None:
        lines.append(cur)
    return lines


def bubble_size(fonts, text, margin=0.98):
    """The size the bubble picks, or None when even the smallest overflows.
    The margin leaves room for rounding differences against the game's own
    measuring."""
    w = BUBBLE_W * margin
    for size in BUBBLE_SIZES:
        lines = bubble_lines(fonts, size, text, w)
        if len(lines) * fonts.height(size) <= BUBBLE_H and all(l[1] <= w for l in lines):
            return size
    return None


def paragraph_lines(fonts, size, text, width):
    """Newspaper wrapping: a line breaks when it plus the next word would be
    wider than the width."""
    words = text.split(" ")
    if not text:
        return [text]
    lines, line = [], words[0]
    for w in words[1:]:
        if fonts.width(size, line + " " + w) > width:
            lines.append(line)
            line = w
        else:
            line += " " + w
    lines.append(line)
    return lines


# ---------------------------------------------------------------- checks

class Checker:
    def __init__(self, root, lang, show_sizes=False):
        self.root = os.path.abspath(root)
        self.lang = lang
        self.problems, self.warnings = [], []
        self.show_sizes = show_sizes
        self.index = {}
        for d, _, files in os.walk(self.root):
            for f in files:
                rel = os.path.relpath(os.path.join(d, f), self.root).replace(os.sep, "/")
                self.index[rel.lower()] = rel
        font = self.find("gfx/fonts/font.ttf")
        self.fonts = Fonts(os.path.join(self.root, font) if font else SYSTEM_FONT)

    def bad(self, where, msg):
        self.problems.append("%s: %s" % (where, msg))

    def find(self, rel):
        return self.index.get(rel.replace("#LANG#", self.lang).lower())

    def text_file(self, rel):
        real = self.find(rel)
        if real is None:
            self.bad(rel.replace("#LANG#", self.lang), "missing (the game cannot start without it)")
            return None
        return read_lines(os.path.join(self.root, real))

    def fits_bubble(self, where, text):
        if not text.strip():
            return self.bad(where, "empty line where a bubble needs words")
        size = bubble_size(self.fonts, text)
        if self.show_sizes:
            print("%-40s %s  %s" % (where, size, text))
        if size is None or size < LEAST_SIZE:
            self.bad(where, "does not fit its bubble at size %d or more (%d characters): %r"
                     % (LEAST_SIZE, len(text), text))

    # ---- dialogs

    def check_dialogs(self):
        texts = self.text_file("txt/#LANG#/dialogs.txt")
        real = self.find("data/dialogs.txt")
        if real is None:
            return self.bad("data/dialogs.txt", "missing: the story has no dialogs")
        tree = read_tree(os.path.join(self.root, real))
        heroes = self.hero_ids()
        wanted = self.story_levels()
        seen_ids, found = set(), {}
        used_lines = set()
        for d in range(1, num(tree, "dialogs::i") + 1):
            g = "dialogs::dialog%d" % d
            where = "data/dialogs.txt dialog%d" % d
            did = num(tree, g + "::id")
            if did in seen_ids:
                self.bad(where, "id %d used twice (profiles remember dialogs by id)" % did)
            seen_ids.add(did)
            when = string(tree, g + "::condition::when").upper()
            level = num(tree, g + "::condition::level")
            screen = SCREENS.get(string(tree, g + "::condition::screen").upper())
            if when not in ("BEGIN", "END") or level == 0 or screen is None:
                self.bad(where, "never plays: condition %s / level %d / screen %r"
                         % (when, level, string(tree, g + "::condition::screen")))
                continue
            if wanted and wanted.get(level) != screen:
                self.bad(where, "level %d is not a %s level in data/levels.txt" % (level, screen))
            if (level, when) in found:
                self.bad(where, "second %s dialog for level %d: it plays only on a replay"
                         % (when, level))
            found[(level, when)] = d
            parts = num(tree, g + "::parts::i")
            if parts < 1:
                self.bad(where, "has no parts")
            for p in range(1, parts + 1):
                pg = g + "::parts::part%d" % p
                pw = "%s part%d" % (where, p)
                side_hero, side_text = {}, {}
                for side in ("left", "right"):
                    h = num(tree, pg + "::" + side + "Hero")
                    t = num(tree, pg + "::" + side + "Text")
                    if h and heroes is not None and h not in heroes:
                        self.bad(pw, "%s hero %d is not in data/heroes.txt" % (side, h))
                    if t and not h:
                        self.bad(pw, "%s text %d has no hero to say it" % (side, t))
                    if t and texts is not None:
                        if t > len(texts):
                            self.bad(pw, "%s text %d: dialogs.txt has %d lines" % (side, t, len(texts)))
                        else:
                            used_lines.add(t)
                            self.fits_bubble("dialogs.txt:%d" % t, texts[t - 1])
                    side_hero[side[0].upper()] = h
                    side_text[side[0].upper()] = t
                self.check_script(pw, string(tree, pg + "::Commands"), side_hero, side_text, p > 1)
        for level, kind in sorted(wanted.items()):
            for when in ("BEGIN", "END"):
                if (level, when) not in found:
                    self.bad("data/dialogs.txt", "no %s dialog for level %d (%s)" % (when, level, kind))
        if texts is not None:
            unused = [n for n in range(1, len(texts) + 1) if n not in used_lines and texts[n - 1].strip()]
            if unused:
                self.warnings.append("txt/%s/dialogs.txt: lines no dialog says: %s"
                                     % (self.lang, ", ".join(map(str, unused[:10]))))

    def check_script(self, where, script, hero, text, follows):
        pieces = [p for p in script.upper().split(" :: ")]
        if pieces and pieces[-1] == "":
            pieces.pop()
        if not pieces:
            return self.bad(where, "empty script: the part shows nobody and waits for a click")
        for i, piece in enumerate(pieces):
            fields = piece.split("|")
            name = fields[0].strip()
            finisher = fields[1].strip() if len(fields) > 1 else "0"
            if name not in COMMANDS:
                self.bad(where, "unknown command %r (waits for a click, does nothing)" % name)
                continue
            if i == 0 and follows and finisher != "1":
                self.bad(where, "opens with %s waiting for a click: the click that ended the "
                                "part before skips it" % name)
            if name == "BLOW":
                continue
            kind, side = name.split("-")[0], name.rsplit("-", 1)[1]
            sides = "LR" if side == "BOTH" else side[0]
            for s in sides:
                if kind == "TALK" and not text.get(s):
                    self.bad(where, "%s but the %s side has no line: the part stalls until a click"
                             % (name, "left" if s == "L" else "right"))
                if kind == "HERO" and not hero.get(s) and side != "BOTH":
                    self.bad(where, "%s but no hero stands on that side" % name)

    def hero_ids(self):
        real = self.find("data/heroes.txt")
        if real is None:
            self.warnings.append("data/heroes.txt: missing, hero ids not checked")
            return None
        tree = read_tree(os.path.join(self.root, real))
        ids = {num(tree, "heroes::hero%d::id" % n) for n in range(1, num(tree, "heroes::i") + 1)}
        for need in (4, 5):
            if need not in ids:
                self.bad("data/heroes.txt", "hero %d is missing: the tips show him" % need)
        return ids

    def story_levels(self):
        """{level: 'HO'|'GM'} from data/levels.txt."""
        real = self.find("data/levels.txt")
        if real is None:
            self.warnings.append("data/levels.txt: missing, dialog levels not checked")
            return {}
        lines = read_lines(os.path.join(self.root, real))
        out = {}
        for n in range(len(lines) // 3):
            kind = KINDS.get(lines[3 * n + 1].strip().upper())
            if kind:
                out[n + 1] = kind
        return out

    # ---- tips

    def check_tutorial(self):
        lines = self.text_file("txt/#LANG#/tutorial.txt")
        if lines is None:
            return
        if len(lines) < 76:
            self.bad("txt/%s/tutorial.txt" % self.lang, "%d lines; the tips read up to line 76" % len(lines))
        for n in TIP_LINES:
            if n <= len(lines):
                self.fits_bubble("tutorial.txt:%d" % n, lines[n - 1])

    # ---- newspapers and credits

    def picture_size(self, rel):
        real = self.find(rel)
        if real is None:
            return None
        with Image.open(os.path.join(self.root, real)) as im:
            return im.size

    def check_newspaper(self, n):
        layout = "data/newspapers/Newspaper-%d.txt" % n
        texts = self.text_file("txt/#LANG#/newspaper-%d.txt" % n)
        real = self.find(layout)
        if real is None:
            return self.bad(layout, "missing: the page would be plain paper")
        tree = read_tree(os.path.join(self.root, real))
        count = num(tree, "newspaper::objects")
        if count < 1:
            self.bad(layout, "no objects on the page")
        boxes = []
        for k in range(1, count + 1):
            g = "newspaper::obj%d" % k
            where = "%s obj%d" % (layout, k)
            x, y = num(tree, g + "::position", 0), num(tree, g + "::position", 1)
            img = string(tree, g + "::img")
            if img:
                size = self.picture_size(img)
                if size is None:
                    self.warnings.append("%s: picture %s not in game/ yet" % (where, img))
                    continue
                w, h = size
            else:
                t = num(tree, g + "::txt")
                width, font = num(tree, g + "::position", 2), num(tree, g + "::font")
                align = num(tree, g + "::position", 3)
                if texts is None:
                    continue
                if not 1 <= t <= len(texts) or not texts[t - 1].strip():
                    self.bad(where, "text line %d is missing or empty" % t)
                    continue
                if width <= 0 or font <= 0:
                    self.bad(where, "text object needs a width and a font size")
                    continue
                lines = paragraph_lines(self.fonts, font, texts[t - 1], width)
                too_wide = [l for l in lines if self.fonts.width(font, l) > width]
                if too_wide:
                    self.bad(where, "a word is wider than the column: %r" % too_wide[0])
                # what shows is the letters, not the whole column (a centred
                # headline's box may span the page)
                widths = [self.fonts.width(font, l) for l in lines]
                if align == 3 and len(lines) > 1:
                    left, right = 0, width
                elif align == 1:
                    left = min((width - lw) / 2 for lw in widths)
                    right = left + max(widths)
                elif align == 2:
                    left, right = width - max(widths), width
                else:
                    left, right = 0, max(widths)
                x, w, h = x + int(left), int(right - left + 0.999), len(lines) * self.fonts.height(font)
            if x < PAGE_LEFT or y < PAGE_TOP or x + w > PAGE_RIGHT or y + h > PAGE_BOTTOM:
                self.bad(where, "reaches outside the page or onto its border: (%d, %d) to (%d, %d)"
                         % (x, y, x + w, y + h))
            for other, (ox, oy, ow, oh) in boxes:
                if x < ox + ow and ox < x + w and y < oy + oh and oy < y + h:
                    self.bad(where, "overlaps obj%d" % other)
            boxes.append((k, (x, y, w, h)))

    def check_credits(self):
        lines = self.text_file("txt/#LANG#/credits.txt")
        if lines is None:
            return
        tallest = 0
        for i in range(5):
            size = self.picture_size("gfx/gui/credits/image-%d.png" % i)
            tallest = max(tallest, size[1] if size else 330)
        y = CREDITS_TOP
        for n, line in enumerate(lines, 1):
            mark = line[:1] if line[:1] in ("#", "$") else ""
            size = CREDIT_SIZES[mark]
            text = line[1:] if mark else line
            if self.fonts.width(size, text) > 1024:
                self.bad("credits.txt:%d" % n, "wider than the screen at %d px: %r" % (size, text))
            y += self.fonts.height(size) + CREDITS_GAP
        if y - CREDITS_GAP > 768 - tallest:
            self.bad("txt/%s/credits.txt" % self.lang, "the text ends at y %d, under the top of "
                     "the picture row at %d: shorten it" % (y - CREDITS_GAP, 768 - tallest))

    def run(self):
        self.check_dialogs()
        self.check_tutorial()
        self.check_newspaper(1)
        self.check_newspaper(2)
        self.check_credits()
        return self.problems


# ---------------------------------------------------------------- previews

INK_BROWN = (92, 75, 66)


def draw_text(draw, fonts, size, text, x, y, colour):
    """Glyph by glyph with plain advances, as the game draws."""
    f = fonts.get(size)
    for c in text:
        draw.text((x, y), c, font=f, fill=colour)
        x += f.getlength(c)


def preview(c, out):
    from PIL import ImageDraw
    os.makedirs(out, exist_ok=True)
    for n in (1, 2):
        real = c.find("data/newspapers/Newspaper-%d.txt" % n)
        texts = c.text_file("txt/#LANG#/newspaper-%d.txt" % n)
        middle = c.find("gfx/newspaper/middle.png")
        page = (Image.open(os.path.join(c.root, middle)).convert("RGB") if middle
                else Image.new("RGB", (PAGE_W, PAGE_H), (233, 214, 169)))
        d = ImageDraw.Draw(page)
        tree = read_tree(os.path.join(c.root, real)) if real else {}
        for k in range(1, num(tree, "newspaper::objects") + 1):
            g = "newspaper::obj%d" % k
            x, y = num(tree, g + "::position", 0), num(tree, g + "::position", 1)
            img = string(tree, g + "::img")
            if img:
                pic = c.find(img)
                if pic:
                    im = Image.open(os.path.join(c.root, pic)).convert("RGBA")
                    page.paste(im, (x, y), im)
                else:
                    d.rectangle((x, y, x + 299, y + 199), outline=(120, 0, 0))
                    d.text((x + 8, y + 8), img, fill=(120, 0, 0))
                continue
            t, width = num(tree, g + "::txt"), num(tree, g + "::position", 2)
            align, size = num(tree, g + "::position", 3), num(tree, g + "::font")
            if not texts or not 1 <= t <= len(texts) or size <= 0:
                continue
            for i, line in enumerate(paragraph_lines(c.fonts, size, texts[t - 1], width)):
                ly = y + i * c.fonts.height(size)
                lw = c.fonts.width(size, line)
                last = i == len(paragraph_lines(c.fonts, size, texts[t - 1], width)) - 1
                if align == 3 and not last and " " in line:
                    words = line.split(" ")
                    gap = (width - sum(c.fonts.width(size, w) for w in words)) / (len(words) - 1)
                    wx = x
                    for w in words:
                        draw_text(d, c.fonts, size, w, wx, ly, INK_BROWN)
                        wx += c.fonts.width(size, w) + gap
                    continue
                lx = x + {1: (width - lw) / 2, 2: width - lw}.get(align, 0)
                draw_text(d, c.fonts, size, line, lx, ly, INK_BROWN)
        page.save(os.path.join(out, "newspaper-%d.png" % n))
    lines = c.text_file("txt/#LANG#/credits.txt") or []
    screen = Image.new("RGBA", (1024, 768), (240, 220, 180, 255))
    grad = c.find("gfx/gui/credits/gradient.png")
    if grad:
        screen = Image.open(os.path.join(c.root, grad)).convert("RGBA").resize((1024, 768))
    tallest = 0
    for i in range(5):
        hero = c.find("gfx/gui/credits/image-%d.png" % i)
        if hero:
            im = Image.open(os.path.join(c.root, hero)).convert("RGBA")
            # as the row stands before it scrolls: bottom-centre handles 360 apart from x 0
            screen.paste(im, (i * 360 - im.width // 2, 768 - im.height), im)
            tallest = max(tallest, im.height)
    d = ImageDraw.Draw(screen)
    y = CREDITS_TOP
    for line in lines:
        mark = line[:1] if line[:1] in ("#", "$") else ""
        size, text = CREDIT_SIZES[mark], (line[1:] if mark else line)
        draw_text(d, c.fonts, size, text, 512 - int(c.fonts.width(size, text)) // 2, y, (0, 0, 0))
        y += c.fonts.height(size) + CREDITS_GAP
    if not tallest:
        d.rectangle((0, 438, 1023, 767), outline=(120, 0, 0))
        d.text((8, 444), "credits pictures stand here", fill=(120, 0, 0))
    screen.convert("RGB").save(os.path.join(out, "credits.png"))
    bubbles = []
    for name in ("dialogs", "tutorial"):
        for n, t in enumerate(c.text_file("txt/#LANG#/%s.txt" % name) or [], 1):
            if t.strip() and not t.startswith("["):
                bubbles.append(("%s:%d" % (name, n), t))
    cols = 4
    sheet = Image.new("RGB", (cols * 350, ((len(bubbles) + cols - 1) // cols) * 172), (255, 255, 255))
    d = ImageDraw.Draw(sheet)
    for i, (label, t) in enumerate(bubbles):
        bx, by = (i % cols) * 350 + 10, (i // cols) * 172 + 22
        d.text((bx, by - 16), label, fill=(120, 0, 0))
        d.rectangle((bx, by, bx + BUBBLE_W, by + BUBBLE_H), outline=(180, 180, 180))
        size = bubble_size(c.fonts, t) or 16
        rows = bubble_lines(c.fonts, size, t, BUBBLE_W)
        top = by + (BUBBLE_H - len(rows) * c.fonts.height(size)) / 2
        for r, (text, w) in enumerate(rows):
            draw_text(d, c.fonts, size, text, bx + (BUBBLE_W - w) / 2, top + r * c.fonts.height(size), (0, 0, 0))
    sheet.save(os.path.join(out, "bubbles.png"))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("game_dir")
    ap.add_argument("--lang", default="en")
    ap.add_argument("--sizes", action="store_true")
    ap.add_argument("--preview", metavar="DIR")
    a = ap.parse_args()
    c = Checker(a.game_dir, a.lang, a.sizes)
    problems = c.run()
    if a.preview:
        preview(c, a.preview)
    for w in c.warnings:
        print("warning: " + w)
    for p in problems:
        print(p)
    if problems:
        print("%d problem(s)" % len(problems))
        sys.exit(1)
    print("story words: all well")


if __name__ == "__main__":
    main()
