#!/usr/bin/env python3
"""Checks of the shipped skin: the package the packer makes from it, the
bytes of the layouts, the error panel, the images and the program icon.

usage: check_skin.py [--pack MC_PACK] [--skin DIR] [--icon FILE] [--generated DIR]
                     [unittest options]
       check_skin.py [--skin DIR] --record-pixels FILE
MC_PACK is the mc-pack program whose skin command the package tests run;
without it they fail. Defaults are the repository's skin/ folder and
resources/app.ico. With --generated, the images and icon that the artwork
generator just wrote into DIR must match the committed ones (a stale
committed picture fails). With --record-pixels, no test runs: FILE is
written with what each picture of the skin shows (the SHA-256 of its pixels
decoded to RGBA), which a test then holds the pictures to.
"""

import argparse
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile
import zlib

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PACKER = None
SKIN = os.path.join(REPO, "skin")
ICON = os.path.join(REPO, "resources", "app.ico")
GENERATED = None

# The pictures that also come drawn at twice the size, as NAME@2x.png: the
# login window's two buttons, the game window's frame and its title bar
# buttons, the error panel's retry button and divider. The login background
# has none (its size would break the budget).
TWICE_SIZE = [
    "close_h.png", "close_n.png", "close_p.png", "closebtn.png", "divider.png", "kefubtn.png", "maxbtn.png",
    "minibtn.png", "minimize_h.png", "minimize_n.png", "minimize_p.png", "PlayGameBg.png", "refreshbtn.png",
    "retrybtn.png",
]


def twice_size_name(name):
    return name[:-len(".png")] + "@2x.png"


# The archive order the toolkit's package is defined with, each twice-size
# picture right after its 1x picture (the names sorted regardless of case).
PACKAGE_ORDER = [
    "close_h.png", "close_h@2x.png", "close_n.png", "close_n@2x.png", "close_p.png", "close_p@2x.png",
    "closebtn.png", "closebtn@2x.png", "divider.png", "divider@2x.png", "kefubtn.png", "kefubtn@2x.png",
    "login.xml", "loginBg.png", "loginWebWnd.xml", "maxbtn.png", "maxbtn@2x.png", "minibtn.png",
    "minibtn@2x.png", "minimize_h.png", "minimize_h@2x.png", "minimize_n.png", "minimize_n@2x.png",
    "minimize_p.png", "minimize_p@2x.png", "navigateError.xml", "PlayGameBg.png", "PlayGameBg@2x.png",
    "playGameWindow.xml", "refreshbtn.png", "refreshbtn@2x.png", "retrybtn.png", "retrybtn@2x.png",
]

# The optional panel the shell shows in place of a page it cannot reach.
PANEL = "navigateError.xml"

BOM = b"\xef\xbb\xbf"
DECLARATION = b'<?xml version="1.0" encoding="utf-8" standalone="yes"?>'

# ----------------------------------------------------------------- helpers


class Png:
    """A PNG of 8 bits a sample, not interlaced, decoded to 8-bit RGBA. The
    shipped pictures are stored in whichever colour type is smallest (grey,
    truecolour or palette, with or without alpha); they all decode to RGBA."""

    SIGNATURE = b"\x89PNG\r\n\x1a\n"
    # Bytes a pixel for each colour type at 8 bits a sample.
    BYTES_PER_PIXEL = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}

    def __init__(self, path=None, data=None):
        if data is None:
            data = read_bytes(path)
        if not data.startswith(self.SIGNATURE):
            raise ValueError(f"{path}: not a PNG")
        pos, idat = len(self.SIGNATURE), b""
        self.palette, self.transparency = b"", b""
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                (self.width, self.height, self.depth, self.color_type,
                 _, _, self.interlace) = struct.unpack(">IIBBBBB", body)
            elif kind == b"PLTE":
                self.palette = body
            elif kind == b"tRNS":
                self.transparency = body
            elif kind == b"IDAT":
                idat += body
            pos += 12 + length
        self.pixels = self._to_rgba(self._unfilter(zlib.decompress(idat))) if self.is_readable() else None

    def is_readable(self):
        return self.depth == 8 and self.color_type in self.BYTES_PER_PIXEL and self.interlace == 0

    def _to_rgba(self, samples):
        kind = self.color_type
        if kind == 6:
            return samples
        out = bytearray(self.width * self.height * 4)
        if kind == 3:
            alphas = self.transparency + b"\xff" * (256 - len(self.transparency))
            table = [self.palette[i * 3:i * 3 + 3] + alphas[i:i + 1] for i in range(len(self.palette) // 3)]
            for i, index in enumerate(samples):
                out[i * 4:i * 4 + 4] = table[index]
            return bytes(out)
        # Grey or truecolour, with alpha or with one colour made transparent.
        channels = self.BYTES_PER_PIXEL[kind]
        key = None
        if kind in (0, 2) and self.transparency:
            key = bytes(self.transparency[1::2])
        for i in range(self.width * self.height):
            sample = samples[i * channels:(i + 1) * channels]
            colour = sample[:1] * 3 if kind in (0, 4) else sample[:3]
            alpha = sample[-1] if kind == 4 else (0 if key is not None and sample[:len(key)] == key else 255)
            out[i * 4:i * 4 + 4] = bytes(colour) + bytes([alpha])
        return bytes(out)

    def _unfilter(self, raw):
        bpp = self.BYTES_PER_PIXEL[self.color_type]
        stride = self.width * bpp
        out = bytearray()
        prev = bytearray(stride)
        pos = 0
        for _ in range(self.height):
            kind = raw[pos]
            line = bytearray(raw[pos + 1:pos + 1 + stride])
            pos += 1 + stride
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                up = prev[i]
                corner = prev[i - bpp] if i >= bpp else 0
                if kind == 1:
                    line[i] = (line[i] + left) & 255
                elif kind == 2:
                    line[i] = (line[i] + up) & 255
                elif kind == 3:
                    line[i] = (line[i] + (left + up) // 2) & 255
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            out += line
            prev = line
        return bytes(out)

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.pixels[i:i + 4])

    def alphas(self):
        return self.pixels[3::4]

    def mean_rgb(self, left, top, right, bottom):
        total = [0, 0, 0]
        for y in range(top, bottom):
            for x in range(left, right):
                for k, v in enumerate(self.pixel(x, y)[:3]):
                    total[k] += v
        n = (right - left) * (bottom - top)
        return [v / n for v in total]


def read_bytes(path):
    with open(path, "rb") as handle:
        return handle.read()


def write_bytes(path, data):
    with open(path, "wb") as handle:
        handle.write(data)


# mc-pack's exit code when it refuses a skin folder or its order file.
PACKER_REFUSED = 9


def run_packer(skin, order, out):
    if PACKER is None:
        raise AssertionError("no --pack MC_PACK given: the packer cannot be tested")
    return subprocess.run([PACKER, "skin", skin, "--order", order, "-o", out], capture_output=True, text=True,
                          errors="replace")


def luminance(rgb):
    return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]


# ----------------------------------------------------------------- package


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.zip_path = os.path.join(cls.temp.name, "skin.zip")
        result = run_packer(SKIN, os.path.join(SKIN, "package.txt"), cls.zip_path)
        if result.returncode != 0:
            raise AssertionError(f"packer failed: {result.stderr}")

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_entries_in_order_all_deflated_at_root(self):
        with zipfile.ZipFile(self.zip_path) as archive:
            infos = archive.infolist()
            self.assertEqual([i.filename for i in infos], PACKAGE_ORDER)
            self.assertEqual(archive.comment, b"")
            for info in infos:
                self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED, info.filename)
            self.assertIsNone(archive.testzip())

    def test_local_headers_hold_raw_deflate_of_the_skin_files(self):
        # Read each entry the way the toolkit does: local header, then the
        # data inflated as a raw deflate stream; it must equal the skin file.
        data = read_bytes(self.zip_path)
        with zipfile.ZipFile(self.zip_path) as archive:
            for info in archive.infolist():
                offset = info.header_offset
                signature, _, flags, method = struct.unpack("<IHHH", data[offset:offset + 10])
                self.assertEqual(signature, 0x04034B50)
                self.assertEqual(method, 8, info.filename)
                self.assertEqual(flags & 0x8, 0, f"{info.filename}: sizes must be in the local header")
                name_len, extra_len = struct.unpack("<HH", data[offset + 26:offset + 30])
                start = offset + 30 + name_len + extra_len
                inflated = zlib.decompressobj(-15).decompress(data[start:start + info.compress_size])
                expected = read_bytes(os.path.join(SKIN, info.filename))
                self.assertEqual(inflated, expected, info.filename)

    def test_incompressible_entries_are_stored_blocks_inside_deflate(self):
        # PNG data is compressed already: such entries are still method 8 but
        # begin with a stored block, so inflating them is a plain copy; the
        # layouts, which deflate shrinks well, keep the best compression. A
        # PNG that deflate does shrink by a tenth (the twice-size game frame,
        # mostly flat colour, whose PNG coding is loose) is deflated too.
        data = read_bytes(self.zip_path)
        with zipfile.ZipFile(self.zip_path) as archive:
            for info in archive.infolist():
                offset = info.header_offset
                name_len, extra_len = struct.unpack("<HH", data[offset + 26:offset + 30])
                first_block_type = (data[offset + 30 + name_len + extra_len] >> 1) & 0x3
                if info.filename.endswith(".png") and not self.deflate_saves_a_tenth(info.filename):
                    self.assertEqual(first_block_type, 0, info.filename)
                else:
                    self.assertNotEqual(first_block_type, 0, info.filename)
                    self.assertLess(info.compress_size, info.file_size * 0.9, info.filename)

    @staticmethod
    def deflate_saves_a_tenth(name):
        # zlib's best compression of a raw deflate stream, as the packer runs it.
        data = read_bytes(os.path.join(SKIN, name))
        deflater = zlib.compressobj(9, zlib.DEFLATED, -15)
        return len(deflater.compress(data) + deflater.flush()) * 10 <= len(data) * 9

    def test_packing_twice_gives_identical_bytes(self):
        second = os.path.join(self.temp.name, "again.zip")
        self.assertEqual(run_packer(SKIN, os.path.join(SKIN, "package.txt"), second).returncode, 0)
        self.assertEqual(read_bytes(second), read_bytes(self.zip_path))


class PackerErrorTest(unittest.TestCase):
    CASES = [
        # (order file text, files present in the skin folder, part of the reason given)
        ("a.xml\nmissing.png\n", ["a.xml"], "missing.png listed in"),
        ("sub/a.xml\n", ["a.xml"], "not a plain file name"),
        ("sub\\a.xml\n", ["a.xml"], "not a plain file name"),
        ("..\n", ["a.xml"], "not a plain file name"),
        # A drive name leaves the folder on Windows, whatever the host.
        ("C:notes.txt\n", ["C:notes.txt"], "not a plain file name"),
        ("a.xml:stream\n", ["a.xml:stream"], "not a plain file name"),
        ("a.xml\nA.XML\n", ["a.xml"], 'repeats "a.xml"'),
        ("\n\n", ["a.xml"], "names no entry"),
        ("\u00e4.xml\n", ["\u00e4.xml"], "not printable ASCII"),
        # One entry more than a package holds, none of them there: the count is refused first.
        ("".join(f"e{i}.png\n" for i in range(65535)), [], "holds at most 65534 entries"),
    ]

    def test_bad_order_fails_and_leaves_output_untouched(self):
        for order_text, files, reason in self.CASES:
            with self.subTest(order=order_text[:60]), tempfile.TemporaryDirectory() as temp:
                skin = os.path.join(temp, "skin")
                os.mkdir(skin)
                for name in files:
                    write_bytes(os.path.join(skin, name), b"x")
                order = os.path.join(temp, "order.txt")
                write_bytes(order, order_text.encode("utf-8"))
                out = os.path.join(temp, "out.zip")
                write_bytes(out, b"previous")
                result = run_packer(skin, order, out)
                self.assertEqual(result.returncode, PACKER_REFUSED, result.stderr)
                self.assertIn("mc-pack: error:", result.stderr)
                self.assertIn(reason, result.stderr)
                self.assertEqual(read_bytes(out), b"previous")
                self.assertEqual(sorted(os.listdir(temp)), ["order.txt", "out.zip", "skin"])

    def test_tiny_entry_is_still_deflated(self):
        with tempfile.TemporaryDirectory() as temp:
            write_bytes(os.path.join(temp, "t.xml"), b"<")
            order = os.path.join(temp, "order.txt")
            write_bytes(order, b"t.xml\r\n")
            out = os.path.join(temp, "out.zip")
            self.assertEqual(run_packer(temp, order, out).returncode, 0)
            with zipfile.ZipFile(out) as archive:
                info = archive.getinfo("t.xml")
                self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED)
                self.assertEqual(archive.read(info), b"<")


# ----------------------------------------------------------------- layouts


class LayoutBytesTest(unittest.TestCase):
    # (entry, starts with a byte-order mark, ASCII only, indented with tabs)
    CASES = [
        ("login.xml", False, False, False),
        ("loginWebWnd.xml", False, True, False),
        ("playGameWindow.xml", True, False, True),
        (PANEL, True, False, True),
    ]

    def test_encoding_line_ends_and_declaration(self):
        for name, bom, ascii_only, tabs in self.CASES:
            with self.subTest(layout=name):
                data = read_bytes(os.path.join(SKIN, name))
                self.assertEqual(data.startswith(BOM), bom)
                body = data[len(BOM):] if bom else data
                body.decode("ascii" if ascii_only else "utf-8")
                self.assertTrue(body.startswith(DECLARATION + b"\r\n"))
                self.assertTrue(body.endswith(b"\r\n"))
                self.assertEqual(body.count(b"\n"), body.count(b"\r\n"), "bare line feed")
                self.assertEqual(body.count(b"\r"), body.count(b"\r\n"), "bare carriage return")
                lines = body.split(b"\r\n")[1:-1]
                indents = {line[:len(line) - len(line.lstrip())] for line in lines}
                if tabs:
                    self.assertTrue(all(set(i) <= {ord("\t")} for i in indents), "indent other than tabs")
                    self.assertGreater(max(len(i) for i in indents), 0)

    def test_markup_dialect_traps(self):
        for name, _, _, _ in self.CASES:
            with self.subTest(layout=name):
                text = read_bytes(os.path.join(SKIN, name)).decode("utf-8-sig")
                # The reader takes "/>" straight after a name as an open tag.
                for i in range(len(text)):
                    if text.startswith("/>", i):
                        self.assertIn(text[i - 1], ' \t"', f"'/>' at {i} follows neither a blank nor a quote")
                # Apostrophes in image descriptions are written as references,
                # which also rules out single-quoted attribute values.
                self.assertNotIn("'", text)
                # Well-formed as XML too: every element closed, names matched.
                ElementTree.fromstring(text.encode("utf-8"))


def button(name, extra, strip):
    cells = ["0,0,27,27", "27,0,54,27", "54,0,81,27"]
    attributes = [("name", name)] + extra + [
        ("width", "27"), ("height", "27"), ("textcolor", "#FF000000"), ("disabledtextcolor", "#FFA7A6AA"),
        ("align", "center")]
    for key, cell in zip(["normalimage", "hotimage", "pushedimage"], cells):
        attributes.append((key, f"file='{strip}' source='{cell}'"))
    return ("Button", attributes, [])


def login_button(name, size, image):
    size_attributes = [("width", "8"), ("height", "8")] if size else []
    return ("Button", [("name", name), ("float", "true"), ("pos", "0,0,0,0")] + size_attributes + [
        ("maxheight", "26"), ("maxwidth", "28"), ("textcolor", "#FF000000"), ("disabledtextcolor", "#FFA7A6AA"),
        ("align", "center"), ("normalimage", f"file='{image}_n.png'"), ("hotimage", f"file='{image}_h.png'"),
        ("pushedimage", f"file='{image}_p.png'")], [])


FONT = ("Font", [("name", "新宋体"), ("size", "15"), ("bold", "true"), ("italic", "false")], [])
BROWSER = ("WebBrowser", [("name", "WebBrowser"), ("clsid", "{8856F961-340A-11D0-A96B-00C04FD705A2}"),
                          ("autonavi", "true"), ("delaycreate", "true")], [])


def leaf(element, *attributes):
    return (element, list(attributes), [])


# Element, attributes in document order, children: the layouts as the window
# code and the toolkit rely on them.
EXPECTED_LAYOUTS = {
    "login.xml": ("Window", [("bktrans", "true")], [
        FONT,
        ("Container", [("name", "ContainerUI1")], [
            ("VerticalLayout", [("name", "VerticalLayoutUI1"), ("bkimage", "file='loginBg.png'  mask='0xffff00ff'")], [
                login_button("minbtn", True, "minimize"),
                login_button("closebtn", False, "close"),
            ]),
        ]),
    ]),
    "loginWebWnd.xml": ("Window", [("caption", "0,0,0,98")], [("VerticalLayout", [], [BROWSER])]),
    "playGameWindow.xml": ("Window", [("size", "634,423"), ("sizebox", "4,4,6,6"), ("caption", "0,0,0,98"),
                                      ("roundcorner", "5,5")], [
        FONT,
        ("Container", [], [
            ("VerticalLayout", [("bkimage", "file='PlayGameBg.png' corner='10,32,10,10' mask='0xffff00ff'")], [
                ("HorizontalLayout", [("height", "32")], [
                    ("HorizontalLayout", [("width", "330")], [
                        leaf("VerticalLayout", ("width", "10")),
                        ("VerticalLayout", [("width", "16")], [
                            leaf("VerticalLayout", ("height", "9")),
                            leaf("VerticalLayout", ("name", "logo"), ("width", "16"), ("height", "16")),
                        ]),
                        leaf("VerticalLayout", ("width", "4")),
                        leaf("Label", ("name", "titelLabel"), ("text", ""), ("textcolor", "#00FFFBF0"),
                             ("disabledtextcolor", "#FFA7A6AA")),
                    ]),
                    leaf("VerticalLayout", ("pos", "0,0,0,0")),
                    ("HorizontalLayout", [("width", "135")], [
                        button("kefubtn", [("tooltip", "客服")], "kefubtn.png"),
                        button("refreshbtn", [], "refreshbtn.png"),
                        button("minbtn", [], "minibtn.png"),
                        button("restorebtn", [], "maxbtn.png"),
                        button("maxbtn", [("visible", "false")], "maxbtn.png"),
                        button("closebtn", [], "closebtn.png"),
                    ]),
                ]),
                ("HorizontalLayout", [], [leaf("VerticalLayout", ("width", "2")), BROWSER,
                                          leaf("VerticalLayout", ("width", "2"))]),
                leaf("VerticalLayout", ("height", "2")),
            ]),
        ]),
    ]),
}


def as_tree(element):
    return (element.tag, list(element.attrib.items()), [as_tree(child) for child in element])


class LayoutContentTest(unittest.TestCase):
    def test_elements_and_attribute_order(self):
        for name, expected in EXPECTED_LAYOUTS.items():
            with self.subTest(layout=name):
                root = ElementTree.fromstring(read_bytes(os.path.join(SKIN, name)).decode("utf-8-sig"))
                self.assertEqual(as_tree(root), expected)

    def test_every_named_image_is_in_the_package(self):
        # The layouts name the 1x pictures; the package holds those and the
        # twice-size pictures of some of them, nothing else.
        images = set()
        for name in (n for n in PACKAGE_ORDER if n.endswith(".xml")):
            text = read_bytes(os.path.join(SKIN, name)).decode("utf-8-sig").replace("&apos;", "'")
            images.update(part.split("'")[1] for part in text.split("file=")[1:])
        self.assertTrue(set(TWICE_SIZE) <= images)
        self.assertEqual(images | {twice_size_name(n) for n in TWICE_SIZE},
                         {n for n in PACKAGE_ORDER if n.endswith(".png")})


# ----------------------------------------------------------------- error panel

# Elements of a layout that are no controls.
RESOURCE_ELEMENTS = {"Font", "Image", "Default", "Include", "TreeNode"}
# The login page frame is a layered window that shows every pixel of exactly
# this colour as a hole the pointer goes through.
SEE_THROUGH_RGB = (0, 255, 0)
# Least contrast ratio of a text colour with what is behind it (the WCAG
# ratio of relative luminances that body text needs).
LEGIBLE_CONTRAST = 4.5


def parse_color(value):
    """(alpha, (r, g, b)) of a layout colour such as #FF1E263A."""
    number = int(value.lstrip("#"), 16)
    return number >> 24, ((number >> 16) & 255, (number >> 8) & 255, number & 255)


def image_description(value):
    """The keys of an image description: file='x.png' source='l,t,r,b' ..."""
    parts = value.replace("&apos;", "'").split("'")
    return {key.strip().rstrip("="): parts[i + 1] for i, key in enumerate(parts[:-1]) if i % 2 == 0}


def relative_luminance(rgb):
    def linear(v):
        v /= 255
        return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(v) for v in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = sorted((relative_luminance(a), relative_luminance(b)), reverse=True)
    return (high + 0.05) / (low + 0.05)


class NavigateErrorPanelTest(unittest.TestCase):
    """The panel the login page frame and the game window show in place of
    their browser: the shell builds its first control element into the
    browser's place and finds its controls by name."""

    @classmethod
    def setUpClass(cls):
        cls.layout = ElementTree.fromstring(read_bytes(os.path.join(SKIN, PANEL)).decode("utf-8-sig"))
        cls.root = next(e for e in cls.layout if e.tag not in RESOURCE_ELEMENTS)
        cls.named = {e.get("name"): e for e in cls.root.iter() if e.get("name")}

    def background(self):
        alpha, rgb = parse_color(self.root.get("bkcolor", "#0"))
        self.assertEqual(alpha, 255, "the panel paints its whole area with an opaque colour")
        return rgb

    def test_root_takes_the_browsers_place_and_paints_it_in_the_web_areas_colour(self):
        for fixed in ("width", "height", "pos", "float"):
            self.assertIsNone(self.root.get(fixed), fixed)
        web_area = Png(os.path.join(SKIN, "loginBg.png")).pixel(468, 247)[:3]
        self.assertEqual(self.background(), web_area)

    def test_controls_the_shell_finds_by_name(self):
        # (name, element) of the four controls; the texts of all but the
        # button come from the shell.
        for name, element in [("errorText", "Label"), ("errorDetail", "Label"), ("retry", "Button"),
                              ("countdown", "Label")]:
            with self.subTest(control=name):
                self.assertIn(name, self.named)
                self.assertEqual(self.named[name].tag, element)
                self.assertEqual(len([e for e in self.root.iter() if e.get("name") == name]), 1)
        self.assertEqual(self.named["retry"].get("text"), "重试")

    def test_nothing_is_drawn_in_the_see_through_colour(self):
        for element in self.layout.iter():
            for key, value in element.attrib.items():
                if key.endswith("color"):
                    with self.subTest(element=element.tag, attribute=key):
                        self.assertNotEqual(parse_color(value)[1], SEE_THROUGH_RGB)
        for name in self.pictures():
            for suffix in (".png", "@2x.png"):
                with self.subTest(image=name, suffix=suffix):
                    png = Png(os.path.join(SKIN, name[:-len(".png")] + suffix))
                    pixels = png.pixels
                    hits = sum(1 for i in range(0, len(pixels), 4)
                               if tuple(pixels[i:i + 3]) == SEE_THROUGH_RGB and pixels[i + 3] > 0)
                    self.assertEqual(hits, 0)

    def pictures(self):
        names = set()
        for element in self.layout.iter():
            for key, value in element.attrib.items():
                if key.endswith("image"):
                    names.add(image_description(value)["file"])
        return sorted(names)

    def test_retry_button_shows_whole_cells_of_its_strip(self):
        # Normal, hot and pushed (and disabled, like normal) are the three
        # cells of one strip, each shown at its own size, not stretched.
        button = self.named["retry"]
        cells = {}
        for key in ("normalimage", "hotimage", "pushedimage", "disabledimage"):
            description = image_description(button.get(key))
            png = Png(os.path.join(SKIN, description["file"]))
            cell = png.width // 3
            self.assertEqual(png.width, cell * 3)
            left, top, right, bottom = (int(v) for v in description["source"].split(","))
            self.assertEqual((top, bottom), (0, png.height), key)
            self.assertEqual(right - left, cell, key)
            self.assertEqual(left % cell, 0, key)
            self.assertEqual((int(button.get("width")), int(button.get("height"))), (cell, png.height))
            cells[key] = left // cell
        self.assertEqual([cells[k] for k in ("normalimage", "hotimage", "pushedimage")], [0, 1, 2])
        self.assertEqual(cells["disabledimage"], 0)

    def test_texts_stand_out_from_what_is_behind_them(self):
        background = self.background()
        for name in ("errorText", "errorDetail", "countdown"):
            with self.subTest(label=name):
                _, text = parse_color(self.named[name].get("textcolor"))
                self.assertGreaterEqual(contrast(text, background), LEGIBLE_CONTRAST)
        # The button's text on the middle of the face of each of its cells.
        button = self.named["retry"]
        for colour, image in [("textcolor", "normalimage"), ("hottextcolor", "hotimage"),
                              ("pushedtextcolor", "pushedimage")]:
            with self.subTest(button=colour):
                description = image_description(button.get(image))
                left, top, right, bottom = (int(v) for v in description["source"].split(","))
                png = Png(os.path.join(SKIN, description["file"]))
                face = png.mean_rgb(left + 12, top + 8, right - 12, bottom - 8)
                _, text = parse_color(button.get(colour))
                self.assertGreaterEqual(contrast(text, face), LEGIBLE_CONTRAST)


# ----------------------------------------------------------------- images


# The 1x pictures and their sizes.
SINGLE_SIZES = {
    "loginBg.png": (1235, 728),
    "minimize_n.png": (31, 32), "minimize_h.png": (31, 32), "minimize_p.png": (31, 32),
    "close_n.png": (41, 42), "close_h.png": (41, 42), "close_p.png": (41, 42),
    "PlayGameBg.png": (126, 101),
    "kefubtn.png": (81, 27), "refreshbtn.png": (81, 27), "minibtn.png": (81, 27), "maxbtn.png": (81, 27),
    "closebtn.png": (81, 27),
    "retrybtn.png": (360, 34), "divider.png": (160, 7),
}


class ImageTest(unittest.TestCase):
    SINGLE_SIZES = SINGLE_SIZES
    # Every picture of the package and its size: a twice-size picture is
    # exactly twice as wide and high as its 1x picture.
    SIZES = dict(SINGLE_SIZES, **{twice_size_name(n): (SINGLE_SIZES[n][0] * 2, SINGLE_SIZES[n][1] * 2)
                                  for n in TWICE_SIZE})
    STRIPS = ["kefubtn.png", "refreshbtn.png", "minibtn.png", "maxbtn.png", "closebtn.png"]
    ROUND_BUTTONS = ["minimize_n.png", "minimize_h.png", "minimize_p.png", "close_n.png", "close_h.png", "close_p.png"]
    # (name suffix, pixels per design pixel) of the 1x and the twice-size pictures.
    DENSITIES = [(".png", 1), ("@2x.png", 2)]
    images = {}

    @staticmethod
    def at_density(name, suffix):
        return name[:-len(".png")] + suffix

    @classmethod
    def image(cls, name):
        if name not in cls.images:
            cls.images[name] = Png(os.path.join(SKIN, name))
        return cls.images[name]

    def test_sizes_and_pixel_format(self):
        for name, size in self.SIZES.items():
            with self.subTest(image=name):
                png = self.image(name)
                self.assertTrue(png.is_readable(), "8 bits a sample, not interlaced")
                self.assertEqual((png.width, png.height), size)

    def test_pictures_show_the_recorded_pixels(self):
        # Recompressing a picture (zopflipng) must leave what it shows alone.
        recorded = {}
        for line in read_bytes(os.path.join(REPO, "tests", "skin", "picture_pixels.sha256")).decode().splitlines():
            if line and not line.startswith("#"):
                digest, name = line.split()
                recorded[name] = digest
        self.assertEqual(sorted(recorded), sorted(self.SIZES))
        for name, digest in recorded.items():
            with self.subTest(image=name):
                self.assertEqual(hashlib.sha256(self.image(name).pixels).hexdigest(), digest)

    def test_game_frame_transparent_pixels_are_exactly_the_corners(self):
        # In design pixels: 3, 2 and 1 pixels of the top three rows and 2
        # and 1 of the bottom two rows at each side; each is a d by d block
        # of the picture of density d.
        w, h = self.SINGLE_SIZES["PlayGameBg.png"]
        top = [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (0, 2)]
        bottom = [(0, h - 1), (1, h - 1), (0, h - 2)]
        corners = set()
        for x, y in top + bottom:
            corners.update({(x, y), (w - 1 - x, y)})
        self.assertEqual(len(corners), 18)
        for suffix, d in self.DENSITIES:
            with self.subTest(density=d):
                png = self.image(self.at_density("PlayGameBg.png", suffix))
                expected = {(x * d + i, y * d + j) for x, y in corners for j in range(d) for i in range(d)}
                transparent = {(x, y) for y in range(png.height) for x in range(png.width) if png.pixel(x, y)[3] == 0}
                self.assertEqual(transparent, expected)
                self.assertTrue(all(png.pixel(x, y)[3] == 255 for y in range(png.height) for x in range(png.width)
                                    if (x, y) not in expected))

    def test_game_frame_rings(self):
        # Outline grey; below the band a light blue line, a dark grey line
        # and a black centre; the band is blue. Each line is one design
        # pixel wide: d pixels of the picture of density d, every one of
        # them the line's colour.
        w, h = self.SINGLE_SIZES["PlayGameBg.png"]
        for suffix, d in self.DENSITIES:
            with self.subTest(density=d):
                png = self.image(self.at_density("PlayGameBg.png", suffix))

                def design(x, y):
                    # The d by d pixels of a design pixel, which must agree.
                    block = {png.pixel(x * d + i, y * d + j) for j in range(d) for i in range(d)}
                    self.assertEqual(len(block), 1, (x, y, block))
                    return next(iter(block))

                grey = design(w // 2, 0)[:3]
                self.assertTrue(grey[0] == grey[1] == grey[2] and grey[0] > 60, grey)
                for x, y in [(w // 2, h - 1), (0, h // 2), (w - 1, h // 2)]:
                    self.assertEqual(design(x, y)[:3], grey)
                for x, y in [(1, 60), (w - 2, 60), (w // 2, h - 2), (w // 2, 31)]:
                    r, g, b, _ = design(x, y)
                    self.assertTrue(b > r + 60 and b > 150, (x, y, r, g, b))
                for x, y in [(2, 60), (w - 3, 60), (w // 2, h - 3), (w // 2, 32)]:
                    r, g, b, _ = design(x, y)
                    self.assertTrue(20 < r < 110 and abs(r - b) < 12, (x, y, r, g, b))
                self.assertEqual(design(w // 2, 60)[:3], (0, 0, 0))
                for y in range(d, 31 * d):
                    r, g, b, _ = png.pixel(png.width // 2, y)
                    self.assertGreater(b, r + 60, y)

    def test_button_strips_opaque_with_lighter_hot_and_darker_pushed_cells(self):
        for name in self.STRIPS:
            for suffix, d in self.DENSITIES:
                with self.subTest(image=name, density=d):
                    png = self.image(self.at_density(name, suffix))
                    cell = 27 * d
                    self.assertEqual(set(png.alphas()), {255})
                    normal, hot, pushed = (luminance(png.mean_rgb(c * cell, 0, c * cell + cell, cell)) for c in range(3))
                    self.assertGreater(hot, normal + 5)
                    self.assertLess(pushed, normal - 5)

    def test_button_face_colours(self):
        # (strip, cell, red face): the person on red, the power button red
        # only while hot or pushed, the others blue. The face centre row of
        # a cell (avoiding the symbol) decides.
        cases = [("kefubtn.png", 0, True), ("kefubtn.png", 1, True), ("kefubtn.png", 2, True),
                 ("closebtn.png", 0, False), ("closebtn.png", 1, True), ("closebtn.png", 2, True),
                 ("refreshbtn.png", 0, False), ("minibtn.png", 0, False), ("maxbtn.png", 0, False)]
        for name, cell, red in cases:
            for suffix, d in self.DENSITIES:
                with self.subTest(image=name, cell=cell, density=d):
                    png = self.image(self.at_density(name, suffix))
                    r, _, b = png.mean_rgb((cell * 27 + 4) * d, 22 * d, (cell * 27 + 23) * d, 24 * d)
                    self.assertEqual(r > b, red, (r, b))

    def test_retry_strip_brass_frame_round_a_navy_face(self):
        # Each 120 by 34 cell: rounded, so its corner pixels are see-through
        # and the panel shows there; a gold band along the edge (red above
        # blue), a navy face inside (blue above red), lighter while hot and
        # darker while pushed.
        for suffix, d in self.DENSITIES:
            with self.subTest(density=d):
                png = self.image(self.at_density("retrybtn.png", suffix))
                cell, height = 120 * d, 34 * d
                faces = []
                for c in range(3):
                    left = c * cell
                    for x, y in [(left, 0), (left + cell - 1, 0), (left, height - 1), (left + cell - 1, height - 1)]:
                        self.assertEqual(png.pixel(x, y)[3], 0, (c, x, y))
                    self.assertTrue(all(png.pixel(x, height // 2)[3] == 255 for x in range(left + d, left + cell - d)))
                    r, g, b = png.mean_rgb(left + 2 * d, 12 * d, left + 3 * d, 22 * d)
                    self.assertGreater(r, b + 60, ("band", c, r, g, b))
                    face = png.mean_rgb(left + 12 * d, 8 * d, left + cell - 12 * d, height - 8 * d)
                    self.assertGreater(face[2], face[0] + 20, ("face", c, face))
                    faces.append(luminance(face))
                normal, hot, pushed = faces
                self.assertGreater(hot, normal + 5)
                self.assertLess(pushed, normal - 5)

    def test_round_buttons_soft_edged_on_transparent_surround(self):
        for name in self.ROUND_BUTTONS + [twice_size_name(n) for n in self.ROUND_BUTTONS]:
            with self.subTest(image=name):
                png = self.image(name)
                w, h = png.width, png.height
                for x, y in [(0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)]:
                    self.assertEqual(png.pixel(x, y)[3], 0)
                self.assertEqual(png.pixel(w // 2, h // 2)[3], 255)
                partial = sum(1 for a in png.alphas() if 0 < a < 255)
                self.assertGreater(partial, w)

    def test_twice_size_pictures_are_the_same_art_drawn_finer(self):
        # Reduced to the 1x size (each 2 by 2 block averaged, premultiplied)
        # a twice-size picture is its 1x picture: the same shapes in the
        # same places, off by a few levels where an edge falls inside a 1x
        # pixel. It is drawn at its own resolution, not made by doubling
        # the 1x pixels: many of its 2 by 2 blocks are not of one colour.
        for name in TWICE_SIZE:
            with self.subTest(image=name):
                single, twice = self.image(name), self.image(twice_size_name(name))
                difference, mixed = 0.0, 0
                for y in range(single.height):
                    for x in range(single.width):
                        block = [twice.pixel(2 * x + i, 2 * y + j) for j in range(2) for i in range(2)]
                        mixed += len(set(block)) > 1
                        reduced = [sum(p[k] * p[3] for p in block) / (4 * 255) for k in range(3)]
                        reduced.append(sum(p[3] for p in block) / 4)
                        p = single.pixel(x, y)
                        expected = [p[k] * p[3] / 255 for k in range(3)] + [p[3]]
                        difference += max(abs(a - b) for a, b in zip(reduced, expected))
                pixels = single.width * single.height
                self.assertLess(difference / pixels, 3.0, "mean difference from the 1x picture")
                self.assertGreater(mixed / pixels, 0.2, "share of 2 by 2 blocks holding more than one colour")

    def test_login_background_outline_and_areas(self):
        png = self.image("loginBg.png")
        alphas = png.alphas()
        n = len(alphas)
        transparent = sum(1 for a in alphas if a == 0) / n
        partial = sum(1 for a in alphas if 0 < a < 255) / n
        self.assertTrue(0.28 <= transparent <= 0.40, transparent)
        self.assertGreater(partial, 0.02)
        # The mask 0xFFFF00FF of the layout must find nothing.
        pixels = png.pixels
        magenta = sum(1 for i in range(0, len(pixels), 4) if pixels[i:i + 4] == b"\xff\x00\xff\xff")
        self.assertEqual(magenta, 0)
        # The web area (loginWebRect) is one plain opaque colour.
        web = {png.pixel(x, y) for y in range(247, 567) for x in range(468, 1069)}
        self.assertEqual(len(web), 1, "web area is not a single colour")
        self.assertEqual(next(iter(web))[3], 255)
        # A plate lies behind the buttons at miniRect and closeRect.
        for left, top, right, bottom in [(1057, 224, 1072, 239), (1075, 224, 1090, 239)]:
            self.assertTrue(all(png.pixel(x, y)[3] == 255 for y in range(top, bottom) for x in range(left, right)))


# ----------------------------------------------------------------- icon


class IconTest(unittest.TestCase):
    def test_directory_and_images(self):
        data = read_bytes(ICON)
        reserved, kind, count = struct.unpack("<HHH", data[:6])
        self.assertEqual((reserved, kind), (0, 1))
        sizes = []
        for i in range(count):
            w, h, colours, _, planes, bits, length, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
            size = w or 256
            sizes.append(size)
            self.assertEqual((h or 256, colours, planes, bits), (size, 0, 1, 32))
            self.assertLessEqual(offset + length, len(data))
            image = data[offset:offset + length]
            if image.startswith(Png.SIGNATURE):
                self.assertEqual(size, 256, "only the 256 image is PNG")
                self.assertEqual(struct.unpack(">II", image[16:24]), (256, 256))
                continue
            header_size, bw, bh, bplanes, bbits = struct.unpack("<IiiHH", image[:16])
            self.assertEqual((header_size, bw, bh, bplanes, bbits), (40, size, 2 * size, 1, 32))
            mask_stride = (size + 31) // 32 * 4
            self.assertEqual(length, 40 + size * size * 4 + mask_stride * size)
            alphas = image[40 + 3:40 + size * size * 4:4]
            self.assertTrue(0 in alphas and 255 in alphas, "icon needs a transparent surround and opaque body")
        # The small system icon at 100%, 125% and 150%, the large one at 100%
        # and 125%, the view size and the large image.
        self.assertEqual(sizes, [16, 20, 24, 32, 40, 48, 256])


# ----------------------------------------------------------------- generator

# Largest difference of one channel, and share of pixels that may differ at
# all, between committed and regenerated pictures: room for another libm
# rounding a few values differently, none for a changed picture.
CHANNEL_TOLERANCE = 2
DIFFERING_SHARE = 0.001


def icon_images(path):
    """(size, RGBA bytes) of every image in an icon file."""
    data = read_bytes(path)
    count = struct.unpack("<H", data[4:6])[0]
    images = []
    for i in range(count):
        width, _, _, _, _, _, length, offset = struct.unpack("<BBBBHHII", data[6 + 16 * i:22 + 16 * i])
        size = width or 256
        image = data[offset:offset + length]
        if image.startswith(Png.SIGNATURE):
            images.append((size, Png(data=image).pixels))
            continue
        rows = [image[40 + y * size * 4:40 + (y + 1) * size * 4] for y in range(size)]
        bgra = b"".join(reversed(rows))
        rgba = bytearray(len(bgra))
        rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4] = bgra[2::4], bgra[1::4], bgra[0::4], bgra[3::4]
        images.append((size, bytes(rgba)))
    return images


class GeneratedTest(unittest.TestCase):
    def setUp(self):
        if GENERATED is None:
            self.skipTest("no --generated folder given")

    def assert_close(self, committed, generated, label):
        self.assertEqual(len(committed), len(generated), label)
        pixels = len(committed) // 4
        differing = 0
        for i in range(pixels):
            a, b = committed[i * 4:i * 4 + 4], generated[i * 4:i * 4 + 4]
            if a != b:
                differing += 1
                self.assertLessEqual(max(abs(x - y) for x, y in zip(a, b)), CHANNEL_TOLERANCE, f"{label} pixel {i}")
        self.assertLessEqual(differing, pixels * DIFFERING_SHARE, f"{label}: {differing} pixels differ")

    def test_committed_images_match_the_generator(self):
        for name in ImageTest.SIZES:
            with self.subTest(image=name):
                committed, generated = Png(os.path.join(SKIN, name)), Png(os.path.join(GENERATED, name))
                self.assertEqual((committed.width, committed.height), (generated.width, generated.height))
                self.assert_close(committed.pixels, generated.pixels, name)

    def test_committed_icon_matches_the_generator(self):
        committed, generated = icon_images(ICON), icon_images(os.path.join(GENERATED, "app.ico"))
        self.assertEqual([s for s, _ in committed], [s for s, _ in generated])
        for (size, a), (_, b) in zip(committed, generated):
            self.assert_close(a, b, f"icon {size}")


PIXELS_HEADER = """# SHA-256 of each shipped picture's pixels, decoded to 8-bit RGBA, rows top
# down: what the pictures show, whatever the PNG encoding. Rewritten only
# when the art is regenerated on purpose (tools/regenerate-skin.sh).
"""


def record_pixels(path):
    names = sorted((n for n in os.listdir(SKIN) if n.endswith(".png")), key=str.lower)
    lines = [f"{hashlib.sha256(Png(os.path.join(SKIN, n)).pixels).hexdigest()}  {n}" for n in names]
    write_bytes(path, (PIXELS_HEADER + "\n".join(lines) + "\n").encode())


def main():
    global PACKER, SKIN, ICON, GENERATED
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--pack")
    parser.add_argument("--skin", default=SKIN)
    parser.add_argument("--icon", default=ICON)
    parser.add_argument("--generated")
    parser.add_argument("--record-pixels")
    args, rest = parser.parse_known_args()
    PACKER = os.path.abspath(args.pack) if args.pack else None
    SKIN, ICON = os.path.abspath(args.skin), os.path.abspath(args.icon)
    GENERATED = os.path.abspath(args.generated) if args.generated else None
    if args.record_pixels:
        record_pixels(args.record_pixels)
        return
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
