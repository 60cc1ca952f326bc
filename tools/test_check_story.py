#!/usr/bin/python3
"""Tests of tools/story_build.py and tools/check_story.py on a small made-up story.

    /usr/bin/python3 -B tools/test_check_story.py
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_story  # noqa: E402
import story_build  # noqa: E402

TALE = """
== 1 BEGIN HO
left 1
right 2
R: Howdy, stranger.
L: Howdy yourself.
R: Look around.
== 1 END HO
left 1
right 2
R: Well done.
right 3
BLOW
R: That was my still!
L: Sorry, ma'am.
== 2 BEGIN GM
left 1
right 4
R: Duck!
== 2 END GM
left 1
right 4
L: All clear.
"""

LAYOUT = """newspaper {
\tobjects = 2
\tobj1 {
\t\ttxt = 1
\t\tposition = 20, 20, 700, 1
\t\tfont = 40
\t}
\tobj2 {
\t\ttxt = 2
\t\tposition = 20, 100, 200, 3
\t\tfont = 16
\t}
}
"""


def write(root, rel, text):
    p = os.path.join(root, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "w", newline="\n") as f:
        f.write(text)


class StoryBuild(unittest.TestCase):
    def test_scripts_follow_who_stands_where(self):
        data, text = story_build.render(story_build.parse(TALE))
        scripts = [l.split('"')[1] for l in data.split("\n") if "Commands" in l]
        self.assertEqual(scripts, [
            # both enter together and stay for the next part
            "HERO-SHOW-BOTH|1|0 :: TALK-SHOW-RIGHT|0|0 :: TALK-HIDE-RIGHT|1|0 :: "
            "TALK-SHOW-LEFT|0|0 :: TALK-HIDE-LEFT|1|0",
            # the left hero stays without sliding in again; the dialog ends with both out
            "HERO-SHOWED-BOTH|1|0 :: TALK-SHOW-RIGHT|0|0 :: TALK-HIDE-RIGHT|1|0 :: HERO-HIDE-BOTH|1|0",
            # the right one leaves for another, who runs in after the blast to speak
            "HERO-SHOW-BOTH|1|0 :: TALK-SHOW-RIGHT|0|0 :: TALK-HIDE-RIGHT|1|0 :: HERO-HIDE-RIGHT|1|0",
            "HERO-SHOWED-LEFT|1|0 :: BLOW|1|0 :: HERO-SHOW-RIGHT|1|0 :: TALK-SHOW-RIGHT|0|0 :: "
            "TALK-HIDE-RIGHT|1|0 :: TALK-SHOW-LEFT|0|0 :: TALK-HIDE-LEFT|1|0 :: HERO-HIDE-BOTH|1|0",
            # a silent partner stands there all the same
            "HERO-SHOW-BOTH|1|0 :: TALK-SHOW-RIGHT|0|0 :: TALK-HIDE-RIGHT|1|0 :: HERO-HIDE-BOTH|1|0",
            "HERO-SHOW-BOTH|1|0 :: TALK-SHOW-LEFT|0|0 :: TALK-HIDE-LEFT|1|0 :: HERO-HIDE-BOTH|1|0",
        ])
        # lines are numbered in the order they are spoken
        self.assertEqual(text.split("\n")[:3], ["Howdy, stranger.", "Howdy yourself.", "Look around."])
        self.assertIn("leftText = 2\n\t\t\t\trightText = 1", data)

    def test_tale_mistakes_are_refused(self):
        for tale in ("== 1 BEGIN HO\nL: nobody stands there\n",
                     "== 1 LATER HO\nleft 1\nL: hi\n",
                     "left 1\nL: before any dialog\n",
                     '== 1 BEGIN HO\nleft 1\nL: a "quoted" word\n'):
            with self.subTest(tale=tale):
                with self.assertRaises(story_build.TaleError):
                    story_build.render(story_build.parse(tale))


class CheckStory(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        data, text = story_build.render(story_build.parse(TALE))
        write(self.root, "data/dialogs.txt", data)
        write(self.root, "txt/en/dialogs.txt", text)
        write(self.root, "data/levels.txt", "Level 1\nHIDDEN-OBJECT\nho.txt\nLevel 2\nGNOME-GAME\ngm.txt\n"
                                            "Level 3\nMATCH-3\nm3.lvl\n")
        write(self.root, "data/heroes.txt", "heroes {\n\ti = 5\n" + "".join(
            "\thero%d {\n\t\tid = %d\n\t}\n" % (n, n) for n in range(1, 6)) + "}\n")
        write(self.root, "txt/en/tutorial.txt", "".join(
            ("Tip %d." % n if n in check_story.TIP_LINES else "") + "\n" for n in range(1, 77)))
        for n in (1, 2):
            write(self.root, "data/newspapers/Newspaper-%d.txt" % n, LAYOUT)
            write(self.root, "txt/en/newspaper-%d.txt" % n, "The Paper\nSome news of the day.\n")
        write(self.root, "txt/en/credits.txt", "#Title\n$the team\nthanks\n")

    def tearDown(self):
        shutil.rmtree(self.root)

    def problems(self):
        return check_story.Checker(self.root, "en").run()

    def edit(self, rel, old, new):
        p = os.path.join(self.root, rel)
        with open(p) as f:
            text = f.read()
        self.assertIn(old, text)
        write(self.root, rel, text.replace(old, new, 1))

    def test_clean_story_passes(self):
        self.assertEqual(self.problems(), [])

    def test_faults_are_reported(self):
        long_line = " ".join(["word"] * 80)
        cases = [
            ("txt/en/dialogs.txt", "Howdy, stranger.", long_line, "does not fit"),
            ("txt/en/tutorial.txt", "Tip 9.", long_line, "does not fit"),
            ("data/dialogs.txt", "TALK-HIDE-RIGHT|1|0 :: HERO-HIDE-BOTH",
             "TALK-HIDE-RIGHT|1|0 :: TALK-SHOW-LEFT|0|0 :: HERO-HIDE-BOTH", "has no line"),
            ("data/dialogs.txt", '"HERO-SHOWED-BOTH|1|0', '"TALK-SHOW-RIGHT|0|0', "waiting for a click"),
            ("data/dialogs.txt", "HERO-SHOW-RIGHT|1|0", "HERO-SHOUT-RIGHT|1|0", "unknown command"),
            ("data/dialogs.txt", 'when = "END"\n\t\t\tlevel = 2', 'when = "BEGIN"\n\t\t\tlevel = 2',
             "no END dialog for level 2"),
            ("data/dialogs.txt", "level = 2", "level = 3", "is not a GM level"),
            ("data/dialogs.txt", "rightHero = 4", "rightHero = 9", "not in data/heroes.txt"),
            ("data/dialogs.txt", "rightText = 1", "rightText = 99", "has 8 lines"),
            ("txt/en/tutorial.txt", "Tip 76.\n", "", "the tips read up to line 76"),
            ("data/newspapers/Newspaper-1.txt", "20, 100, 200, 3", "20, 600, 200, 3", "outside the page"),
            ("data/newspapers/Newspaper-1.txt", "20, 100, 200, 3", "10, 100, 200, 3", "onto its border"),
            ("data/newspapers/Newspaper-2.txt", "20, 100, 200, 3", "300, 40, 200, 3", "overlaps obj1"),
            ("txt/en/newspaper-2.txt", "Some news", "Unbreakably" * 5, "wider than the column"),
            ("txt/en/credits.txt", "thanks\n", "thanks\n" * 9, "under the top"),
        ]
        for rel, old, new, words in cases:
            with self.subTest(file=rel, expect=words):
                self.tearDown()
                self.setUp()
                self.edit(rel, old, new)
                found = [p for p in self.problems() if words in p]
                self.assertTrue(found, self.problems())


if __name__ == "__main__":
    unittest.main()
