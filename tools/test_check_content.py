#!/usr/bin/python3
"""Tests of tools/check_content.py on small made-up game folders.

    /usr/bin/python3 tools/test_check_content.py
"""
import os
import shutil
import sys
import tempfile
import unittest

from PIL import Image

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


if __name__ == "__main__":
    unittest.main()
