#!/usr/bin/env python3
"""Packs the game's content (and the fonts it names) into one file for the page.

The pack is
    b"TLPACK1\\n", a 4-byte little-endian length, that many bytes of JSON
    {"files": [{"path", "offset", "size"}...], "size": N, "sha256": hex},
    then N bytes: every file's bytes, one after another.
The page checks the length and the SHA-256 of the N bytes before it writes
the files into the game's file system, so a cut or damaged download is
reported on the page instead of starting a game that cannot read its levels.
Content files go to /content/...; a font the content names by an absolute
path (/usr/share/fonts/...) goes to that same path.
"""
import argparse
import hashlib
import json
import os
import struct
import sys

MAGIC = b"TLPACK1\n"
# The fonts the game's own drawing falls back to, besides those the content names.
EXTRA_FONTS = [
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
]


def named_fonts(value, found):
    if isinstance(value, dict):
        for v in value.values():
            named_fonts(v, found)
    elif isinstance(value, list):
        for v in value:
            named_fonts(v, found)
    elif isinstance(value, str) and value.startswith("/usr/share/fonts/"):
        found.add(value)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    entries = []  # (path in the game's file system, file on disk)
    fonts = set(EXTRA_FONTS)
    for root, dirs, files in os.walk(args.content, followlinks=True):
        dirs.sort()
        for name in sorted(files):
            disk = os.path.join(root, name)
            rel = os.path.relpath(disk, args.content).replace(os.sep, "/")
            entries.append(("/content/" + rel, disk))
            if name.endswith(".json"):
                try:
                    with open(disk, encoding="utf-8") as f:
                        named_fonts(json.load(f), fonts)
                except (ValueError, UnicodeDecodeError):
                    pass  # the game reports a bad content file itself
    for font in sorted(fonts):
        if not os.path.isfile(font):
            sys.exit(f"pack_content: the font {font} is missing (./tramline.sh setup installs it)")
        entries.append((font, font))

    index, payload, offset = [], bytearray(), 0
    for path, disk in entries:
        with open(disk, "rb") as f:
            data = f.read()
        index.append({"path": path, "offset": offset, "size": len(data)})
        payload += data
        offset += len(data)
    header = json.dumps({"files": index, "size": len(payload),
                         "sha256": hashlib.sha256(payload).hexdigest()}, separators=(",", ":")).encode()
    tmp = args.out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(MAGIC + struct.pack("<I", len(header)) + header + payload)
    os.replace(tmp, args.out)
    print(f"pack_content: {len(entries)} files, {len(payload)} bytes -> {args.out}")


if __name__ == "__main__":
    main()
