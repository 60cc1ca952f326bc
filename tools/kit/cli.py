"""The command line every generator shares:

    /usr/bin/python3 tools/gen/<name>.py <game_dir> [--only=a,b,...] [--flag ...]

generator_args() gives the game folder and the set of parts asked for with
--only (None: all of them), and stops with a usage line on anything else.
"""
import sys


def generator_args(usage_extra="", flags=(), argv=None):
    """(game_dir, only, flags_given) from argv; only is a set or None."""
    argv = sys.argv if argv is None else argv
    prog = argv[0].rsplit("/", 1)[-1] if argv else "generator"
    rest = argv[1:]
    only = None
    given = set()
    positional = []
    for a in rest:
        if a.startswith("--only="):
            only = (only or set()) | {p for p in a.split("=", 1)[1].split(",") if p}
        elif a in flags:
            given.add(a)
        elif a.startswith("--"):
            positional = None
            break
        else:
            positional.append(a)
    if positional is None or len(positional) != 1:
        raise SystemExit("usage: %s <game_dir>%s" % (prog, (" " + usage_extra) if usage_extra else ""))
    return positional[0], only, given
