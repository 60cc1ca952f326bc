#!/usr/bin/python3
"""Writes the story dialogs the game reads from the tale as we write it.

    /usr/bin/python3 -B tools/story_build.py            # rewrite the two files
    /usr/bin/python3 -B tools/story_build.py --check    # exit 1 if they are stale

Source: content/story/tale.txt. Output (committed, copied into game/ verbatim):
  content/game/data/dialogs.txt    - one dialog per level moment, parts, scripts
  content/game/txt/en/dialogs.txt  - the spoken lines, numbered in tale order

The tale is a screenplay: who stands where, who says what. The command
scripts are derived from it so that every script follows the same rules:
- the heroes of a dialog's first part slide in together at its start; a hero
  who joins later slides in just before he first speaks (a silent one at the
  start of his part); a hero slides out when the next part has someone else on
  his side or the dialog ends;
- a hero who stays on into the next part opens it with HERO-SHOWED, so he does
  not slide in again (a part starts with both heroes off-screen) and the click
  that ended the last bubble cannot skip anything that matters;
- each bubble fades in, waits for the player's click, and fades out by itself;
- talk commands are only written for a side that has a line, since a bubble
  command on a silent side would wait for a click that nothing asks for.

Tale syntax (blank lines and lines starting with '#' are ignored):
  == <level> BEGIN|END HO|GM      starts a dialog (id = level * 10 + 1 or 2)
  left <hero id>                  the hero on the left from here on
  right <hero id>                 the hero on the right from here on
  L: text / R: text               a line spoken by the left or right hero
  BLOW                            the big explosion, at this point of the part
  ---                             ends the part here even if it could go on
A part holds at most one line per side; a second line on a side, or a new
hero on a side, starts the next part.
"""
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TALE = os.path.join(ROOT, "content", "story", "tale.txt")
DATA = os.path.join(ROOT, "content", "game", "data", "dialogs.txt")
TEXT = os.path.join(ROOT, "content", "game", "txt", "en", "dialogs.txt")
SCREENS = {"HO": "HIDDEN-OBJECT", "GM": "GNOME-GAME"}


class TaleError(Exception):
    pass


class Part:
    def __init__(self, left, right):
        self.hero = {"L": left, "R": right}
        self.events = []          # ("talk", side, text) or ("blow",)
        self.text = {"L": None, "R": None}


def parse(text):
    """List of dialogs: dict(level, when, screen, parts)."""
    dialogs = []
    cur = None
    hero = {"L": 0, "R": 0}
    part = None

    def close_part():
        nonlocal part
        if part is not None and part.events:
            cur["parts"].append(part)
        part = None

    for n, raw in enumerate(text.split("\n"), 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        where = "tale.txt:%d" % n
        if line.startswith("=="):
            if cur is not None:
                close_part()
            bits = line[2:].split()
            if len(bits) != 3 or not bits[0].isdigit() or bits[1] not in ("BEGIN", "END") \
                    or bits[2] not in SCREENS:
                raise TaleError("%s: expected '== <level> BEGIN|END HO|GM'" % where)
            cur = {"level": int(bits[0]), "when": bits[1], "screen": SCREENS[bits[2]], "parts": []}
            dialogs.append(cur)
            hero = {"L": 0, "R": 0}
            part = None
            continue
        if cur is None:
            raise TaleError("%s: text before the first '==' line" % where)
        word = line.split()[0].lower()
        if word in ("left", "right") and len(line.split()) == 2:
            side = "L" if word == "left" else "R"
            hero[side] = int(line.split()[1])
            if part is not None and part.hero[side] != hero[side] and part.events:
                close_part()
            continue
        if line == "---":
            close_part()
            continue
        if line == "BLOW":
            if part is None:
                part = Part(hero["L"], hero["R"])
            part.events.append(("blow",))
            continue
        if line[:2] in ("L:", "R:"):
            side, said = line[0], line[2:].strip()
            if not hero[side]:
                raise TaleError("%s: no hero stands on the %s side" % (where, side))
            if part is not None and (part.text[side] is not None or part.hero[side] != hero[side]):
                close_part()
            if part is None:
                part = Part(hero["L"], hero["R"])
            part.text[side] = said
            part.events.append(("talk", side, said))
            continue
        raise TaleError("%s: cannot read %r" % (where, line))
    if cur is not None:
        close_part()
    return dialogs


def scripts(parts):
    """The command script of every part of one dialog."""
    out = []
    for i, p in enumerate(parts):
        prev = parts[i - 1] if i else None
        nxt = parts[i + 1] if i + 1 < len(parts) else None
        speaks = {s for e in p.events if e[0] == "talk" for s in e[1]}
        cmds = []
        # Who is already standing from the part before stays put.
        stays = [s for s in "LR" if p.hero[s] and prev is not None and prev.hero[s] == p.hero[s]]
        if len(stays) == 2:
            cmds.append("HERO-SHOWED-BOTH|1|0")
        elif stays:
            cmds.append("HERO-SHOWED-%s|1|0" % side_name(stays[0]))
        shown = set(stays)
        # The two who open a dialog face each other from its start, and so
        # does a hero with nothing to say in his part; someone joining later
        # comes in just before he speaks.
        enter = [s for s in "LR" if p.hero[s] and s not in shown and (prev is None or s not in speaks)]
        if len(enter) == 2:
            cmds.append("HERO-SHOW-BOTH|1|0")
        elif enter:
            cmds.append("HERO-SHOW-%s|1|0" % side_name(enter[0]))
        shown.update(enter)
        for e in p.events:
            if e[0] == "blow":
                cmds.append("BLOW|1|0")
                continue
            s = e[1]
            if s not in shown:
                cmds.append("HERO-SHOW-%s|1|0" % side_name(s))
                shown.add(s)
            cmds.append("TALK-SHOW-%s|0|0" % side_name(s))
            cmds.append("TALK-HIDE-%s|1|0" % side_name(s))
        leaving = [s for s in "LR" if p.hero[s] and (nxt is None or nxt.hero[s] != p.hero[s])]
        if len(leaving) == 2:
            cmds.append("HERO-HIDE-BOTH|1|0")
        elif leaving:
            cmds.append("HERO-HIDE-%s|1|0" % side_name(leaving[0]))
        out.append(" :: ".join(cmds))
    return out


def side_name(s):
    return "LEFT" if s == "L" else "RIGHT"


def render(dialogs):
    """(dialogs data file, spoken lines file) as text."""
    lines = []
    d = ["dialogs {", "\ti = %d" % len(dialogs)]
    for k, dl in enumerate(dialogs, 1):
        if not dl["parts"]:
            raise TaleError("dialog %d %s has no parts" % (dl["level"], dl["when"]))
        d += ["\tdialog%d {" % k,
              "\t\tid = %d" % (dl["level"] * 10 + (1 if dl["when"] == "BEGIN" else 2)),
              "\t\tcondition {",
              '\t\t\twhen = "%s"' % dl["when"],
              "\t\t\tlevel = %d" % dl["level"],
              '\t\t\tscreen = "%s"' % dl["screen"],
              "\t\t}",
              "\t\tparts {",
              "\t\t\ti = %d" % len(dl["parts"])]
        for j, (p, script) in enumerate(zip(dl["parts"], scripts(dl["parts"])), 1):
            nums = {}
            for e in p.events:           # numbered in the order they are spoken
                if e[0] == "talk":
                    lines.append(e[2])
                    nums[e[1]] = len(lines)
            d += ["\t\t\tpart%d {" % j,
                  "\t\t\t\tleftHero = %d" % p.hero["L"],
                  "\t\t\t\trightHero = %d" % p.hero["R"],
                  "\t\t\t\tleftText = %d" % nums.get("L", 0),
                  "\t\t\t\trightText = %d" % nums.get("R", 0),
                  '\t\t\t\tCommands = "%s"' % script,
                  "\t\t\t}"]
        d += ["\t\t}", "\t}"]
    d.append("}")
    for t in lines:
        if any(c in t for c in '"\r') or any(ord(c) > 126 for c in t):
            raise TaleError("line %r: keep to plain ASCII without double quotes" % t)
    return "\n".join(d) + "\n", "\n".join(lines) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    with open(TALE, encoding="ascii") as f:
        try:
            data, text = render(parse(f.read()))
        except TaleError as e:
            raise SystemExit("story_build: %s" % e)
    stale = []
    for path, body in ((DATA, data), (TEXT, text)):
        old = open(path, encoding="ascii").read() if os.path.exists(path) else None
        if old == body:
            continue
        stale.append(os.path.relpath(path, ROOT))
        if not check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="ascii", newline="\n") as f:
                f.write(body)
    if check and stale:
        raise SystemExit("story_build: out of date with content/story/tale.txt: %s "
                         "(run tools/story_build.py)" % ", ".join(stale))
    if not check:
        print("story_build: %s" % (", ".join(stale) if stale else "up to date"))


if __name__ == "__main__":
    main()
