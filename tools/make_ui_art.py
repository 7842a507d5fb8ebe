#!/usr/bin/python3
"""Draws the UI sprites and icons into content/Resources/UI/Sprites.

    /usr/bin/python3 tools/make_ui_art.py      (needs Debian's python3-pil)

Everything is drawn white (or in greys) on transparency, so that an Image's
colour tints it: one sprite serves every button colour of the palette in
content/UI/style.json. Each picture gets a Sprite asset beside it; rounded
panels and buttons are nine-sliced so their corners keep their radius at any
size. Shapes are drawn at four times their size and scaled down, which
smooths their edges.
"""
import json
import math
import os

from PIL import Image, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")
OUT = os.path.join(CONTENT, "Resources", "UI", "Sprites")
SS = 4  # supersampling

W = (255, 255, 255, 255)
GREY = (200, 200, 200, 255)
CLEAR = (0, 0, 0, 0)


def canvas(size):
    img = Image.new("RGBA", (size * SS, size * SS), CLEAR)
    return img, ImageDraw.Draw(img)


def s(v):
    """Design units (of a 128 px icon) to supersampled pixels."""
    return v * SS


def pts(points, scale=1.0):
    return [(s(x * scale), s(y * scale)) for x, y in points]


def finish(img, size):
    return img.resize((size, size), Image.LANCZOS)


def save(name, img, border=None):
    path = os.path.join(OUT, name + ".png")
    img.save(path, optimize=True)
    fields = {"texture": "Resources/UI/Sprites/%s.png" % name}
    if border:
        fields["border"] = list(border)
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump({"type": "Sprite", "fields": fields}, f, separators=(",", ":"))
        f.write("\n")


# --- base shapes --------------------------------------------------------------

def rounded(size, radius, fill=W):
    img, d = canvas(size)
    d.rounded_rectangle([0, 0, s(size) - 1, s(size) - 1], radius=s(radius), fill=fill)
    return finish(img, size)


def button_face(size, radius, lip):
    """A rounded button: a light face over a darker lip, lit from the top."""
    img, d = canvas(size)
    d.rounded_rectangle([0, s(lip), s(size) - 1, s(size) - 1], radius=s(radius), fill=(170, 170, 170, 255))
    d.rounded_rectangle([0, 0, s(size) - 1, s(size - lip) - 1], radius=s(radius), fill=W)
    # A soft gloss on the upper half.
    gloss = Image.new("RGBA", img.size, CLEAR)
    g = ImageDraw.Draw(gloss)
    g.rounded_rectangle([s(8), s(6), s(size - 8), s(size * 0.42)], radius=s(radius * 0.7), fill=(255, 255, 255, 90))
    img = Image.alpha_composite(img, gloss)
    return finish(img, size)


def circle_face(size, lip):
    img, d = canvas(size)
    d.ellipse([0, s(lip), s(size) - 1, s(size) - 1], fill=(170, 170, 170, 255))
    d.ellipse([0, 0, s(size) - 1, s(size - lip) - 1], fill=W)
    gloss = Image.new("RGBA", img.size, CLEAR)
    g = ImageDraw.Draw(gloss)
    g.ellipse([s(size * 0.18), s(size * 0.06), s(size * 0.82), s(size * 0.42)], fill=(255, 255, 255, 80))
    img = Image.alpha_composite(img, gloss)
    return finish(img, size)


def shadow(size, radius, blur):
    img = Image.new("RGBA", (size, size), CLEAR)
    d = ImageDraw.Draw(img)
    pad = blur * 2
    d.rounded_rectangle([pad, pad, size - pad, size - pad], radius=radius, fill=(0, 0, 0, 255))
    return img.filter(ImageFilter.GaussianBlur(blur))


def circle(size):
    img, d = canvas(size)
    d.ellipse([0, 0, s(size) - 1, s(size) - 1], fill=W)
    return finish(img, size)


def ring(size, width):
    img, d = canvas(size)
    d.ellipse([0, 0, s(size) - 1, s(size) - 1], fill=W)
    d.ellipse([s(width), s(width), s(size - width) - 1, s(size - width) - 1], fill=CLEAR)
    return finish(img, size)


# --- icons (128 design units) ---------------------------------------------------

def icon(draw_fn, size=128):
    img, d = canvas(size)
    draw_fn(d, size / 128.0)
    return finish(img, size)


def play(d, k):
    d.polygon(pts([(40, 24), (40, 104), (104, 64)], k), fill=W)


def pause(d, k):
    d.rounded_rectangle(pts([(32, 24), (56, 104)], k), radius=s(6), fill=W)
    d.rounded_rectangle(pts([(72, 24), (96, 104)], k), radius=s(6), fill=W)


def gear(d, k):
    cx, cy = s(64 * k), s(64 * k)
    teeth = 8
    poly = []
    for i in range(teeth * 4):
        a = 2 * math.pi * i / (teeth * 4)
        r = 54 if (i % 4) in (0, 1) else 42
        poly.append((cx + s(r * k) * math.cos(a), cy + s(r * k) * math.sin(a)))
    d.polygon(poly, fill=W)
    r = s(18 * k)
    d.ellipse([cx - r, cy - r, cx + r, cy + r], fill=CLEAR)


def cart(d, k):
    d.line(pts([(12, 28), (28, 28), (40, 84), (100, 84)], k), fill=W, width=s(10), joint="curve")
    d.polygon(pts([(30, 38), (114, 38), (104, 72), (38, 72)], k), fill=W)
    for x in (48, 94):
        d.ellipse(pts([(x - 10, 94), (x + 10, 114)], k), fill=W)


def tram(d, k):
    d.line(pts([(64, 6), (64, 16)], k), fill=W, width=s(6))
    d.line(pts([(44, 6), (84, 6)], k), fill=W, width=s(6))
    d.rounded_rectangle(pts([(26, 16), (102, 104)], k), radius=s(18), fill=W)
    d.rounded_rectangle(pts([(36, 28), (92, 62)], k), radius=s(8), fill=CLEAR)
    d.ellipse(pts([(36, 76), (50, 90)], k), fill=CLEAR)
    d.ellipse(pts([(78, 76), (92, 90)], k), fill=CLEAR)
    d.line(pts([(34, 104), (22, 122)], k), fill=W, width=s(8))
    d.line(pts([(94, 104), (106, 122)], k), fill=W, width=s(8))


def speaker(d, k):
    d.polygon(pts([(16, 46), (40, 46), (68, 20), (68, 108), (40, 82), (16, 82)], k), fill=W)


def sound_on(d, k):
    speaker(d, k)
    for r in (20, 36):
        d.arc(pts([(70 - r, 64 - r), (70 + r, 64 + r)], k), start=-50, end=50, fill=W, width=s(9))


def sound_off(d, k):
    speaker(d, k)
    d.line(pts([(82, 46), (114, 82)], k), fill=W, width=s(11))
    d.line(pts([(114, 46), (82, 82)], k), fill=W, width=s(11))


def note(d, k):
    d.ellipse(pts([(18, 82), (54, 110)], k), fill=W)
    d.ellipse(pts([(70, 70), (106, 98)], k), fill=W)
    d.rectangle(pts([(44, 24), (54, 96)], k), fill=W)
    d.rectangle(pts([(96, 12), (106, 84)], k), fill=W)
    d.polygon(pts([(44, 24), (106, 12), (106, 32), (44, 44)], k), fill=W)


def music_on(d, k):
    note(d, k)


def music_off(d, k):
    note(d, k)
    d.line(pts([(14, 14), (114, 114)], k), fill=(0, 0, 0, 0), width=s(22))
    d.line(pts([(14, 14), (114, 114)], k), fill=W, width=s(10))


def phone(d, k):
    d.rounded_rectangle(pts([(42, 14), (86, 114)], k), radius=s(10), fill=W)
    d.rounded_rectangle(pts([(48, 26), (80, 96)], k), radius=s(4), fill=CLEAR)


def vibrate_on(d, k):
    phone(d, k)
    for x0, sign in ((30, -1), (98, 1)):
        d.line(pts([(x0, 40), (x0 + 8 * sign, 52), (x0, 64), (x0 + 8 * sign, 76), (x0, 88)], k), fill=W,
               width=s(7), joint="curve")


def vibrate_off(d, k):
    phone(d, k)
    d.line(pts([(14, 14), (114, 114)], k), fill=(0, 0, 0, 0), width=s(22))
    d.line(pts([(14, 14), (114, 114)], k), fill=W, width=s(10))


def back(d, k):
    d.polygon(pts([(14, 64), (58, 22), (58, 46), (112, 46), (112, 82), (58, 82), (58, 106)], k), fill=W)


def close(d, k):
    d.line(pts([(30, 30), (98, 98)], k), fill=W, width=s(18))
    d.line(pts([(98, 30), (30, 98)], k), fill=W, width=s(18))


def home(d, k):
    d.polygon(pts([(64, 14), (118, 62), (102, 62), (102, 112), (26, 112), (26, 62), (10, 62)], k), fill=W)
    d.rounded_rectangle(pts([(52, 74), (76, 112)], k), radius=s(4), fill=CLEAR)


def retry(d, k):
    d.arc(pts([(20, 20), (108, 108)], k), start=-30, end=260, fill=W, width=s(16))
    d.polygon(pts([(84, 4), (118, 40), (76, 50)], k), fill=W)


def next_(d, k):
    d.polygon(pts([(20, 22), (64, 64), (20, 106)], k), fill=W)
    d.polygon(pts([(62, 22), (106, 64), (62, 106)], k), fill=W)


def star(d, k):
    poly = []
    for i in range(10):
        a = -math.pi / 2 + math.pi * i / 5
        r = 58 if i % 2 == 0 else 24
        poly.append((s((64 + r * math.cos(a)) * k), s((68 + r * math.sin(a)) * k)))
    d.polygon(poly, fill=W)


def heart(d, k):
    d.ellipse(pts([(12, 18), (68, 74)], k), fill=W)
    d.ellipse(pts([(60, 18), (116, 74)], k), fill=W)
    d.polygon(pts([(16, 58), (112, 58), (64, 114)], k), fill=W)


def shield(d, k):
    d.polygon(pts([(64, 8), (114, 26), (110, 70), (64, 120), (18, 70), (14, 26)], k), fill=W)
    d.polygon(pts([(64, 24), (98, 36), (95, 68), (64, 102)], k), fill=GREY)


def magnet(d, k):
    d.arc(pts([(16, 10), (112, 106)], k), start=180, end=360, fill=W, width=s(30))
    d.rectangle(pts([(16, 56), (46, 96)], k), fill=W)
    d.rectangle(pts([(82, 56), (112, 96)], k), fill=W)
    d.rectangle(pts([(16, 96), (46, 120)], k), fill=GREY)
    d.rectangle(pts([(82, 96), (112, 120)], k), fill=GREY)


def video(d, k):
    d.rounded_rectangle(pts([(8, 32), (86, 96)], k), radius=s(12), fill=W)
    d.polygon(pts([(88, 58), (120, 36), (120, 92), (88, 70)], k), fill=W)
    d.polygon(pts([(36, 48), (36, 80), (62, 64)], k), fill=CLEAR)


def coin(d, k):
    d.ellipse(pts([(6, 6), (122, 122)], k), fill=(214, 214, 214, 255))
    d.ellipse(pts([(6, 2), (122, 114)], k), fill=W)
    d.ellipse(pts([(22, 16), (106, 100)], k), fill=(225, 225, 225, 255))
    d.rounded_rectangle(pts([(54, 30), (74, 86)], k), radius=s(8), fill=W)


def tap(d, k):
    """A fingertip touching the screen, with ripples."""
    d.arc(pts([(8, 8), (120, 120)], k), start=200, end=340, fill=W, width=s(8))
    d.arc(pts([(26, 26), (102, 102)], k), start=195, end=345, fill=W, width=s(8))
    d.ellipse(pts([(44, 44), (84, 84)], k), fill=W)


def lock(d, k):
    d.arc(pts([(34, 12), (94, 72)], k), start=180, end=360, fill=W, width=s(12))
    d.rectangle(pts([(34, 40), (46, 60)], k), fill=W)
    d.rectangle(pts([(82, 40), (94, 60)], k), fill=W)
    d.rounded_rectangle(pts([(22, 56), (106, 118)], k), radius=s(12), fill=W)


def gift(d, k):
    d.rounded_rectangle(pts([(18, 52), (110, 118)], k), radius=s(8), fill=W)
    d.rounded_rectangle(pts([(10, 36), (118, 58)], k), radius=s(6), fill=W)
    d.rectangle(pts([(56, 36), (72, 118)], k), fill=GREY)
    d.ellipse(pts([(30, 10), (64, 40)], k), outline=W, width=s(9))
    d.ellipse(pts([(64, 10), (98, 40)], k), outline=W, width=s(9))


def check(d, k):
    d.line(pts([(18, 66), (50, 98), (110, 32)], k), fill=W, width=s(18), joint="curve")


def share(d, k):
    # Three linked dots, the usual sign for passing something on.
    d.line(pts([(92, 28), (34, 64), (92, 100)], k), fill=W, width=s(10))
    for cx, cy in ((92, 28), (34, 64), (92, 100)):
        d.ellipse(pts([(cx - 20, cy - 20), (cx + 20, cy + 20)], k), fill=W)


def games(d, k):
    # A game pad: body, cross on the left, two buttons on the right.
    d.rounded_rectangle(pts([(8, 34), (120, 98)], k), radius=s(30), fill=W)
    d.rectangle(pts([(28, 60), (56, 72)], k), fill=CLEAR)
    d.rectangle(pts([(36, 52), (48, 80)], k), fill=CLEAR)
    d.ellipse(pts([(76, 50), (92, 66)], k), fill=CLEAR)
    d.ellipse(pts([(92, 66), (108, 82)], k), fill=CLEAR)


def progress_dot(d, k):
    d.ellipse(pts([(14, 14), (114, 114)], k), fill=W)


ICONS = {
    "icon_play": play, "icon_pause": pause, "icon_settings": gear, "icon_store": cart, "icon_trams": tram,
    "icon_sound_on": sound_on, "icon_sound_off": sound_off, "icon_music_on": music_on,
    "icon_music_off": music_off, "icon_vibrate_on": vibrate_on, "icon_vibrate_off": vibrate_off,
    "icon_back": back, "icon_close": close, "icon_home": home, "icon_retry": retry, "icon_next": next_,
    "icon_star": star, "icon_heart": heart, "icon_shield": shield, "icon_magnet": magnet, "icon_ad": video,
    "icon_coin": coin, "icon_tap": tap, "icon_lock": lock, "icon_gift": gift, "icon_check": check,
    "icon_share": share, "icon_games": games, "dot": progress_dot,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    # Panels: 128 px, 44 px corners, nine-sliced on 48 px borders.
    save("panel", rounded(128, 44), border=(48, 48, 48, 48))
    save("panel_small", rounded(64, 18), border=(22, 22, 22, 22))
    save("panel_shadow", shadow(160, 44, 10), border=(64, 64, 64, 64))
    save("button", button_face(128, 40, 12), border=(48, 48, 48, 48))
    save("button_round", circle_face(128, 10))
    save("circle", circle(128))
    save("ring", ring(128, 12))
    save("pill", rounded(64, 31), border=(31, 31, 31, 31))
    for name, fn in ICONS.items():
        save(name, icon(fn))
    print("sprites written to", os.path.normpath(OUT))


if __name__ == "__main__":
    main()
