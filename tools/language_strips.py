#!/usr/bin/env python3
"""Screenshots of the main menu, the settings panel and the win panel in every
language the game ships, side by side as one strip per screen in docs/.

    xvfb-run -s "-screen 0 1280x1024x24" /usr/bin/python3 tools/language_strips.py [GAME [SCREEN...]]

GAME defaults to build/release/tramline, the screens to menu, settings and win.

Each shot is a fresh data folder, the input script of that screen
(tests/scripts/screenshot-<screen>.script) and --lang; --record keeps the
window on the headless step, so the frame numbers below land on the same
moment every time. Needs Debian's python3-pil.
"""
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, ".."))
SCREENS = [("menu", 760), ("settings", 760), ("win", 2900)]
THUMB = (270, 480)
LABEL_FONT = "/usr/share/fonts/truetype/lato/Lato-Black.ttf"


def shoot(game, lang, screen, frame, out_dir):
    shot = os.path.join(out_dir, "%s-%s.png" % (screen, lang))
    data = tempfile.mkdtemp(prefix="tramline-shot-")
    subprocess.run([game, "--lang", lang, "--seed", "1", "--data-dir", data, "--quiet",
                    "--script", os.path.join(ROOT, "tests", "scripts", "screenshot-%s.script" % screen),
                    "--record", os.path.join(data, "shot.rec"), "--screenshot", shot,
                    "--screenshot-frame", str(frame)], check=False)
    if not os.path.exists(shot):
        raise SystemExit("no screenshot of %s in %s" % (screen, lang))
    return shot


def strip(shots, path):
    font = ImageFont.truetype(LABEL_FONT, 28)
    band = 44
    sheet = Image.new("RGB", (THUMB[0] * len(shots), THUMB[1] + band), "#23314d")
    draw = ImageDraw.Draw(sheet)
    for i, (lang, shot) in enumerate(shots):
        sheet.paste(Image.open(shot).convert("RGB").resize(THUMB, Image.LANCZOS), (i * THUMB[0], band))
        draw.text((i * THUMB[0] + THUMB[0] // 2, band // 2), lang, fill="white", font=font, anchor="mm")
    sheet.save(path)


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "release", "tramline")
    langs = json.load(open(os.path.join(ROOT, "content", "lang", "languages.json")))["languages"]
    out_dir = tempfile.mkdtemp(prefix="tramline-strips-")
    wanted = sys.argv[2:] or [s for s, _ in SCREENS]
    for screen, frame in SCREENS:
        if screen not in wanted:
            continue
        shots = [(lang, shoot(game, lang, screen, frame, out_dir)) for lang in langs]
        path = os.path.join(ROOT, "docs", "strip-%s.png" % screen)
        strip(shots, path)
        print("wrote", os.path.relpath(path, ROOT), "(shots in %s)" % out_dir)


if __name__ == "__main__":
    main()
