#!/usr/bin/python3
"""Tests of tools/check_content.py on small made-up game folders.

    /usr/bin/python3 tools/test_check_content.py
"""
import os
import shutil
import sys
import tempfile
import unittest

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_content  # noqa: E402

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def write(root, rel, data):
    p = os.path.join(root, rel)
    os.makedirs(os.path.dirname(p), exist_ok=True)
    with open(p, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def minimal_game(root):
    """Just the files the checker requires, at their fixed sizes."""
    for rel in check_content.REQUIRED:
        rel = rel.replace("#LANG#", "en")
        if rel.endswith(".png"):
            w, h = check_content.SIZES.get(rel, (8, 8))
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            Image.new("RGBA", (w or 8, h or 8), (0, 0, 0, 255)).save(os.path.join(root, rel))
        elif rel.endswith(".ttf"):
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            shutil.copyfile(FONT, os.path.join(root, rel))
        elif rel.endswith("name.txt"):
            write(root, rel, "Dustrider\nsecond line\n")
        else:
            write(root, rel, 'classes {\n\ti = 1\n\tclass1 {\n\t\tname = "A"\n'
                             '\t\tfont = "gfx/fonts/font.ttf", "24"\n\t\trgb = 1, 2, 3\n\t}\n}\n')


class CheckContent(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        minimal_game(self.root)

    def tearDown(self):
        shutil.rmtree(self.root)

    def problems(self):
        return check_content.Checker(self.root, "en").run()

    def test_minimal_game_is_clean(self):
        self.assertEqual(self.problems(), [])

    def test_data_file_faults_are_reported(self):
        # (file text, words the report must contain); each case alone in a clean game
        cases = [
            ('a {\n\tb = 1\n', "unbalanced braces"),
            ('a {\n\ts {\n\t\tx = 1\n\t}\n\tb = 2\n}\n', "entry after a sub-group in group 'a'"),
            ('a {\n\tx = 1\n}\nz = 3\n', "entry after a sub-group in group '(top level)'"),
            ('a {\n\t// note\n\tb = 1\n}\n', "line without '='"),
            ('a {\n\tb =  "x"\n}\n', "string entry must be written"),
            ('a {\n\tb = "x",24\n}\n', "string entry must be written"),
            ('a {\n\tf = "gfx/fonts/font.ttf", 24\n}\n', "string entry must be written"),
            ('a {\n\tb = 1, "2"\n}\n', "number entry"),
            ('a {\n\tb = 1 }\n}\n', "unbalanced braces"),
            ('a {\n\tb = 1 }\n', "brace on an entry line"),
            ('a {\n}\nb = 1', "no line feed"),
            ('a {\n\timg = "gfx/none.png"\n}\n', "names gfx/none.png"),
            ('a {\n\tt = "[txt/#LANG#/name.txt|3]"\n}\n', "has 2 lines"),
            ('a {\n\tt = "[txt/#LANG#/gone.txt|1]"\n}\n', "no file"),
            ('a {\n\timg = "gfx/atlas.png|PART"\n}\n', "atlas gfx/atlas.png not found"),
            (b'a {\n\tn = "caf\xc3\xa9"\n}\n', "UTF-8 without a byte-order mark"),
        ]
        for text, words in cases:
            with self.subTest(text=text):
                write(self.root, "data/case.txt", text)
                found = [p for p in self.problems() if p.startswith("data/case.txt")]
                self.assertTrue(any(words in p for p in found), "%r not in %r" % (words, found))

    def test_references_that_resolve_pass(self):
        Image.new("RGBA", (4, 4)).save(os.path.join(self.root, "gfx/point2.png"))
        Image.new("RGBA", (4, 4)).save(os.path.join(self.root, "gfx/sheet.png"))
        write(self.root, "gfx/sheet.txt", "1\nPART\n0\n0\n2\n2\n")
        write(self.root, "data/ok.txt",
              'a {\n\tb = "[BDIR]GFX/Point2.PNG"\n\tt = "[txt/#LANG#/name.txt|2]"\n'
              '\tp = "gfx/sheet.png|PART"\n\tn = -0.5, 3\n\ts = "a, b", "c"\n}\n')
        write(self.root, "gfx/list.txt", "gfx/point2.png\ngfx/mouse.png")
        self.assertEqual(self.problems(), [])
        write(self.root, "data/ok.txt", 'a {\n\tp = "gfx/sheet.png|OTHER"\n}\n')
        self.assertTrue(any("has no part OTHER" in p for p in self.problems()))

    def test_shop_item_pictures_are_named_inside_the_shop_folder(self):
        write(self.root, "data/shop.txt", 'shop {\n\ti = 1\n\titem1 {\n\t\timg = "item-x.png"\n\t}\n}\n')
        self.assertTrue(any("names item-x.png" in p for p in self.problems()))
        os.makedirs(os.path.join(self.root, "gfx/gui/shopScreen"), exist_ok=True)
        Image.new("RGBA", (4, 4)).save(os.path.join(self.root, "gfx/gui/shopScreen/item-x.png"))
        self.assertEqual(self.problems(), [])

    def test_pictures_sizes_and_missing_files(self):
        Image.new("RGBA", (2, 1)).save(os.path.join(self.root, "gfx/point.png"))
        write(self.root, "gfx/broken.png", b"not a png")
        os.remove(os.path.join(self.root, "data/classes.txt"))
        holed = Image.new("RGBA", (768, 612), (200, 190, 170, 255))
        holed.putpixel((5, 5), (0, 0, 0, 0))
        holed.save(os.path.join(self.root, "gfx/newspaper/middle.png"))
        found = "\n".join(self.problems())
        self.assertIn("gfx/newspaper/middle.png: must be opaque", found)
        self.assertIn("gfx/point.png: is 2x1, must be 1x1", found)
        self.assertIn("gfx/broken.png: picture does not decode", found)
        self.assertIn("data/classes.txt: required file is missing", found)

    def test_texts_need_lf_and_gui_paths_are_relative_to_the_script(self):
        write(self.root, "txt/en/other.txt", "one\r\ntwo\r\n")
        write(self.root, "gfx/gui/options/en/options.gui",
              'OBJECT A {\n\tGFX = "../../../mouse.png"\n\tFONT = "../../../fonts/font.ttf|24"\n'
              '\tTXT = "[../../../../txt/#LANG#/name.txt|1]"\n\tOVER {\n\t\tGFX = "../nope.png"\n\t}\n}\n')
        found = self.problems()
        self.assertEqual(sorted(p.split(":")[0] for p in found),
                         ["gfx/gui/options/en/options.gui", "txt/en/other.txt"])
        self.assertIn("../nope.png", found[0])

    def test_gunfights_load_with_their_pictures_and_bandits_in_place(self):
        write(self.root, "data/levels.txt", "Level 05 - Fight\nGNOME-GAME\ndata/levels/gm-05.txt\n")
        os.makedirs(os.path.join(self.root, "gfx/gm"), exist_ok=True)
        Image.new("RGBA", (1366, 768)).save(os.path.join(self.root, "gfx/gm/back.png"))
        Image.new("RGBA", (80, 100)).save(os.path.join(self.root, "gfx/gm/bandit.png"))

        def layer(typ, img, handle, pos, d=None):
            s = "\t\tlayer%%d {\n\t\t\ttyp = %d\n\t\t\timg = \"%s\"\n\t\t\thandle = %d, %d\n" \
                "\t\t\tPos = %d, %d\n" % ((typ, img) + handle + pos)
            return s + ("\t\t\tdir = %d\n" % d if d is not None else "") + "\t\t}\n"

        def fight(*layers):
            body = "".join(l % (k + 1) for k, l in enumerate(layers))
            return ("level {\n\tsettings {\n\t\tgnomesLeft = 10\n\t}\n\tlayers {\n\t\ti = %d\n%s\t}\n}\n"
                    % (len(layers), body))
        back = layer(0, "gfx/gm/back.png", (171, 0), (0, 0))
        up = layer(1, "gfx/gm/bandit.png", (0, 100), (300, 400), 0)
        side = layer(1, "gfx/gm/bandit.png", (0, 0), (500, 200), 2)
        cases = [
            (fight(back, up, side, up), None),
            (fight(back, up, side), "2 bandits, a fight needs 3 to 6"),
            (fight(back, up, side, up, up, up, up, up), "7 bandits"),
            (fight(back, up, side, layer(1, "gfx/gm/bandit.png", (0, 60), (300, 400), 0)),
             "needs handle y = picture height 100, not 60"),
            (fight(back, up, side, layer(1, "gfx/gm/bandit.png", (0, 0), (960, 300), 1)), "leaves the stage"),
            (fight(back, up, side, layer(1, "gfx/gm/bandit.png", (0, 100), (300, 680), 0)), "leaves the stage"),
            (fight(back, up, side, layer(1, "gfx/gm/gone.png", (0, 0), (500, 200), 1)), "'gfx/gm/gone.png' is not"),
        ]
        for text, words in cases:
            with self.subTest(words=words):
                write(self.root, "data/levels/gm-05.txt", text)
                found = [p for p in self.problems() if "gm-05" in p]
                if words is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(words in p for p in found), "%r not in %r" % (words, found))
        write(self.root, "data/levels.txt", "Level 05 - Fight\nGNOME-GAME\ndata/levels/fight-gone.txt\n")
        self.assertTrue(any("gunfight file is missing" in p for p in self.problems()))


    def write_ho(self, obj, names="Horseshoe\n"):
        """A one-object hidden-object level; `obj` are the object's entries."""
        write(self.root, "data/levels.txt", "Level 01\nHIDDEN-OBJECT\ndata/levels/ho-01.txt\n")
        write(self.root, "data/levels/ho-01.txt",
              'HOLevel {\n\tdata {\n\t\tgfxPath = "gfx/ho/s1/"\n\t\tmyNumber = 1\n\t\tback = "back.jpg"\n'
              '\t\thandle = 171, 0\n\t}\n\tobjects {\n\t\ti = 1\n\t\tobj1 {\n'
              + "".join("\t\t\t%s\n" % e for e in obj) + '\t\t}\n\t}\n}\n')
        write(self.root, "txt/en/objectsNames-1.txt", names)
        os.makedirs(os.path.join(self.root, "gfx/ho/s1"), exist_ok=True)
        Image.new("RGB", (1366, 768)).save(os.path.join(self.root, "gfx/ho/s1/back.jpg"))

    def ho_picture(self, name, w, h, draw):
        im = Image.new("RGBA", (w, h))
        draw(ImageDraw.Draw(im))
        im.save(os.path.join(self.root, "gfx/ho/s1/%s.png" % name))

    def test_hidden_object_levels(self):
        solid = lambda d: d.rectangle([2, 2, 37, 27], fill=(200, 100, 50, 255))
        ring = lambda d: d.ellipse([1, 1, 38, 28], outline=(90, 90, 90, 255), width=5)
        # (object entries, picture drawing, picture size, words the report must hold; None = clean)
        cases = [
            (['img = "a"', "dim = 100, 200, 40, 30", "name = 1"], solid, (40, 30), None),
            (['img = "a"', "dim = 100, 200, 40, 30", "name = 1"], solid, (41, 30), "picture is 41x30, its box 40x30"),
            (['img = "a"', "dim = 100, 200, 40, 30"], lambda d: None, (40, 30), "no visible pixels"),
            (['img = "a"', "dim = 1000, 200, 40, 30"], solid, (40, 30), "leaves the free band"),
            (['img = "a"', "dim = 100, 650, 40, 30"], solid, (40, 30), "leaves the free band"),
            (['img = "a"', "dim = 100, 200, 40, 30"], ring, (40, 30), "not solid at its centre of mass"),
            (['img = "a"', "dim = 100, 200, 40, 30", "boxOnOver = 1"], ring, (40, 30), None),
            (['img = "a"', "dim = 100, 200, 40, 30", "name = 2"], solid, (40, 30), "name 2 is past the end"),
            (['img = "gone"', "dim = 100, 200, 40, 30"], solid, (40, 30), "gfx/ho/s1/gone.png is missing"),
        ]
        for entries, draw, size, words in cases:
            with self.subTest(entries=entries, words=words):
                self.write_ho(entries)
                self.ho_picture("a", size[0], size[1], draw)
                found = [p for p in self.problems() if p.startswith("data/levels/ho-01.txt")]
                if words is None:
                    self.assertEqual(found, [])
                else:
                    self.assertTrue(any(words in p for p in found), "%r not in %r" % (words, found))
        os.remove(os.path.join(self.root, "txt/en/objectsNames-1.txt"))
        self.assertTrue(any("no names file" in p for p in self.problems()))

    def test_missing_hidden_object_level_is_a_fault(self):
        write(self.root, "data/levels.txt", "Level 01\nHIDDEN-OBJECT\ndata/levels/ho-01.txt\n")
        self.assertTrue(any("names data/levels/ho-01.txt" in p for p in self.problems()))


if __name__ == "__main__":
    unittest.main()
