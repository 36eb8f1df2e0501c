#!/usr/bin/env python3
"""Makes a brand and a shell branded with it, for the brand tests.

Into WORK it writes:
  brand/skin/          a copy of the shipped skin whose login background is a
                       plain picture of another size and colour, with
                       login.xml's window sized to it
  brand/settings.xml   settings with another client name, login window size,
                       web page and button places and hand-off keyword
  brand/brand.ico      an icon with a 16 by 16 and a 32 by 32 image of its own
  MicroClientBrand.exe the built shell branded with all of them by the build
                       machine's mc-pack, with its own login and service
                       addresses

The brand's look comes from the command line, so that the Wine test that
checks the branded shell is given the same numbers by the build."""

import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import zlib

# Where the login page and the hand-off go: the stand-in browser of the Wine
# tests opens nothing, so any address on this machine does.
LOGIN_URL = "http://127.0.0.1:9/login"
SERVICE_URL = "http://127.0.0.1:9/service"


def png_bytes(width, height, rows):
    """A PNG file of 8-bit RGB rows (each a bytes object of width * 3)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def icon_image(size, colour_at):
    """A 32-bit icon image (BITMAPINFOHEADER, colour rows bottom up, AND mask)
    whose every pixel is opaque. colour_at(x, y) gives 0xRRGGBB, y from the top."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            rgb = colour_at(x, y)
            pixels += bytes((rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF, 0xFF))
    mask_stride = ((size + 31) // 32) * 4
    return header + bytes(pixels) + bytes(mask_stride * size)


def quadrants(size, colours):
    half = size // 2
    return lambda x, y: colours[(2 if y >= half else 0) + (1 if x >= half else 0)]


def ico_bytes(images):
    """An .ico file of (size, image bytes) pairs."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


# The brand's icon: four coloured quarters at 16 pixels, another four at 32,
# so a picture drawn from the wrong image, or scaled, does not match.
ICON_16_COLOURS = (0xD8342C, 0x2CA84A, 0x2C54D8, 0xF2C230)
ICON_32_COLOURS = (0x7A2CB8, 0x1E1E1E, 0xEEEEEE, 0x20B8B0)


def write_brand(skin, folder, width, height, colour, client):
    skin_out = os.path.join(folder, "skin")
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    shutil.copytree(skin, skin_out, ignore=shutil.ignore_patterns("generator"))

    rgb = bytes(((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF))
    with open(os.path.join(skin_out, "loginBg.png"), "wb") as f:
        f.write(png_bytes(width, height, [rgb * width] * height))

    layout_path = os.path.join(skin_out, "login.xml")
    with open(layout_path, "rb") as f:
        layout = f.read().decode("utf-8")
    sized, count = re.subn(r"<Window\b", f'<Window size="{width},{height}"', layout, count=1)
    if count != 1:
        raise SystemExit(f"make_brand: {layout_path} has no Window element to size")
    with open(layout_path, "wb") as f:
        f.write(sized.encode("utf-8"))

    # The page takes the right half below the buttons; the left half shows
    # nothing but the background.
    settings = f"""\ufeff<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<microClient>
\t<loginFrameSize value="{width},{height}"/>
\t<loginWebRect value="{width // 2},{height // 5},{width - 30},{height - 30}"/>
\t<miniRect value="{width - 52},12,{width - 37},27"/>
\t<closeRect value="{width - 32},12,{width - 17},27"/>
\t<loginURL value="{LOGIN_URL}"/>
\t<playGamekeyWord value="brand=1"/>
\t<clientName value="{client}"/>
</microClient>
"""
    with open(os.path.join(folder, "settings.xml"), "wb") as f:
        f.write(settings.encode("utf-8"))

    with open(os.path.join(folder, "brand.ico"), "wb") as f:
        f.write(ico_bytes([(16, icon_image(16, quadrants(16, ICON_16_COLOURS))),
                           (32, icon_image(32, quadrants(32, ICON_32_COLOURS)))]))


def brand_arguments(folder):
    """The options every brand test gives mc-pack brand, before -o and the input."""
    return ["--skin", os.path.join(folder, "skin"), "--settings", os.path.join(folder, "settings.xml"),
            "--icon", os.path.join(folder, "brand.ico"), "--login", LOGIN_URL, "--service", SERVICE_URL]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--skin", required=True, help="the shipped skin folder")
    parser.add_argument("--shell", required=True, help="the built MicroClient.exe")
    parser.add_argument("--pack", required=True, help="the build machine's mc-pack")
    parser.add_argument("--work", required=True)
    parser.add_argument("--width", type=int, required=True)
    parser.add_argument("--height", type=int, required=True)
    parser.add_argument("--colour", type=lambda text: int(text, 16), required=True, help="RRGGBB")
    parser.add_argument("--client", required=True)
    args = parser.parse_args()

    os.makedirs(args.work, exist_ok=True)
    folder = os.path.join(args.work, "brand")
    write_brand(args.skin, folder, args.width, args.height, args.colour, args.client)
    branded = os.path.join(args.work, "MicroClientBrand.exe")
    if os.path.exists(branded):
        os.remove(branded)
    result = subprocess.run([args.pack, "brand", *brand_arguments(folder), "-o", branded, args.shell],
                            capture_output=True, text=True, timeout=120)
    sys.stdout.write(result.stdout)
    sys.stderr.write(result.stderr)
    if result.returncode != 0 or not os.path.isfile(branded):
        print(f"make_brand: mc-pack brand failed with exit code {result.returncode}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
