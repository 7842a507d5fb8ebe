#!/usr/bin/env python3
"""Writes the ads layer's content: the facade's objects for the loading scene
(used by make_scenes.py) and the ad templates under content/Resources/Ads.

    python3 tools/make_ads.py               # the templates
    /usr/bin/python3 tools/make_ads.py --art  # and the promotions' posters (needs Debian's python3-pil)

The unit ids are the house network's own; rotation, exclusions, the first
loads after initialisation and the overlays' timings are set here.
"""
import math
import os
import random
import sys

from content_tree import node, write_json
import ui_messages

# The game's display face, as every other screen's titles and controls.
DISPLAY_FONT = {"asset": "UI/Fonts/Display"}

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
INK = "#1d2a3a"
CREAM = "#fff8e7"
ACCENT = "#ff8c42"


def units(prefix, count, excluded=()):
    return [{"AdUnitID": "house-%s-%d" % (prefix, i), "ExcludeFromAutoplay": i in excluded} for i in range(count)]


def call(target, component, op, arg=None):
    c = {"target": {"ref": target, "component": component}, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def facade_call(op, arg=None):
    return call("AdManager", "AdManager", op, arg)


# What runs after the SDK is initialised: (seconds after the previous entry, calls).
FIRST_LOADS = [
    (1.0, [facade_call("LoadRewardedAdAuto"), facade_call("LoadInterstitialAdAuto")]),
    # The app-open ads of the start; with "SplashAppOpen" on, the first one
    # is shown as soon as it is ready (from the second launch on).
    (0.5, [call("FallbackAdsManager", "FallbackAdsManager", "LoadAdmobAppOpen"),
           call("FallbackAdsManager", "FallbackAdsManager", "WaitForAdLoading")]),
    (0.5, [facade_call("LoadRewardedInterstitialAdAuto")]),
    (1.0, [facade_call("DisplayBannerAd", 0)]),
]


def ad_services(obj, ui, canvas, rect, full, image, text):
    facade = obj("AdManager", [{"type": "AdManager", "fields": {
        "_minimumRamRequired": 1024, "_loadRequestsDelay": 0.5, "timerOnStart": True,
        "_onAdNotAvailable": [call("FallbackAdsManager", "FallbackAdsManager", "OnAdNotAvailable")]}}], children=[
        obj("AdMobInitialization", [{"type": "AdMobInitialization", "fields": {"_onInitializedEvents": [
            {"Delay": d, "Action": calls} for d, calls in FIRST_LOADS]}}]),
        obj("RewardeddAd", [{"type": "RewardeddAd", "fields": {"_rewardedAdUnits": units("rewarded", 3, (2,))}}]),
        obj("InterstitiallAd", [{"type": "InterstitiallAd", "fields": {
            "_interstitialAdUnits": units("interstitial", 2)}}]),
        obj("InterstitialRewardedAd", [{"type": "InterstitialRewardedAd", "fields": {
            "_rewardedInterstitialAdUnits": units("rewarded-interstitial", 2)}}]),
        obj("AppOpenedAd", [{"type": "AppOpenedAd", "fields": {"_appOpenAdUnits": units("app-open", 2)}}]),
        obj("BannerAd", [{"type": "BannerAd", "fields": {"_bannerAdUnits": [
            {"AdUnitID": "house-banner-0", "ExcludeFromAutoplay": False, "_adPosition": "Bottom", "_bannerType": "Normal"},
            {"AdUnitID": "house-banner-1", "ExcludeFromAutoplay": True, "_adPosition": "Top", "_bannerType": "Adaptive"},
            {"AdUnitID": "house-banner-2", "ExcludeFromAutoplay": True, "_adPosition": "Center",
             "_bannerType": "Rectangle"}]}}]),
        obj("FullScreenAdPause", [{"type": "FullScreenAdPause", "fields": {"_lostAdSeconds": 1.0}}]),
        obj("SolarEngineManager", [{"type": "SolarEngineManager"}]),
    ])

    def overlay(name):
        # Its animation runs on real time: the overlay also ends while the game is paused.
        return canvas(name, [
            ui("Dim", full(), image("#0b1320e6")),
            ui("Card", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (760, 300)), image(CREAM, raycast=False), children=[
                ui("Label", full(), text("Loading ad...", 64, INK, bold=True)),
            ]),
        ], order=800, active=False)

    ad_overlay = overlay("Ads Loading Canvas")
    app_overlay = overlay("App Open Loading Canvas")
    for o, hook, op in ((ad_overlay, "intersetialAdOnLoading", "show_intersetial"),
                        (app_overlay, "AppOpenAdOnLoading", "show_AppOPEn")):
        path = "FallbackAdsManager/" + o["name"]
        o["components"] += [
            {"type": hook},
            {"type": "Animation", "fields": {"length": 1.0, "useUnscaledTime": True, "events": [
                {"time": 1.0, "calls": [{"target": {"ref": path, "component": hook}, "op": op}]}]}},
        ]
    fallback = obj("FallbackAdsManager", [{"type": "FallbackAdsManager", "fields": {
        "_keepAcrossScenes": True, "EventTimerVal": 3, "_popupSeconds": 1.25, "_loadingTimeout": 15,
        "Ads_loading_screen": {"ref": "FallbackAdsManager/Ads Loading Canvas"},
        "Ads_loading_screen_appOpen": {"ref": "FallbackAdsManager/App Open Loading Canvas"},
        "popupTemplate": {"asset": "Ads/AdNotAvailablePopup"}}}], children=[ad_overlay, app_overlay])
    return [facade, fallback]


def rect_c(anchor_min, anchor_max, pos, size, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                "anchoredPosition": list(pos), "sizeDelta": list(size),
                                                "pivot": list(pivot)}}


def popup():
    return node("AdNotAvailablePopup", [
        rect_c((0, 0), (1, 1), (0, 0), (0, 0)),
        {"type": "Canvas", "fields": {"sortingOrder": 850}},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "screenMatchMode": "Expand"}},
    ], [node("Panel", [
        rect_c((0.5, 0.5), (0.5, 0.5), (0, -300), (820, 160)),
        {"type": "Image", "fields": {"color": "#1d2a3ae6", "raycastTarget": False}},
    ], [node("Message", [
        rect_c((0, 0), (1, 1), (0, 0), (0, 0)),
        {"type": "Text", "fields": {"text": "", "fontSize": 56, "color": CREAM, "alignment": "MiddleCenter",
                                    "font": DISPLAY_FONT, "raycastTarget": False}},
    ])])])


def banner():
    """The house network's banner: a dark strip with a picture in the
    promotion's colour, its title and an "Ad" badge; the SDK places and sizes
    the strip."""
    return node("HouseBanner", [
        rect_c((0, 0), (1, 1), (0, 0), (0, 0)),
        {"type": "Canvas", "fields": {"sortingOrder": 700}},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "screenMatchMode": "Expand"}},
        {"type": "OverlayView"},
    ], [node("Strip", [
        rect_c((0.5, 0), (0.5, 0), (0, 0), (960, 150), (0.5, 0)),
        {"type": "Image", "fields": {"color": INK, "raycastTarget": False}},
    ], [
        node("Picture", [
            rect_c((0, 0), (0, 1), (12, 0), (120, -24), (0, 0.5)),
            {"type": "Image", "fields": {"color": ACCENT, "raycastTarget": False}},
        ]),
        node("Label", [
            rect_c((0, 0), (1, 1), (30, 0), (-300, 0)),
            {"type": "Text", "fields": {"text": "", "fontSize": 40, "color": CREAM, "alignment": "MiddleCenter",
                                        "font": DISPLAY_FONT, "raycastTarget": False}},
        ]),
        node("Badge", [
            rect_c((1, 1), (1, 1), (-12, -12), (72, 42), (1, 1)),
            {"type": "Image", "fields": {"color": "#f2c230", "raycastTarget": False}},
        ], [node("Badge Text", [
            rect_c((0, 0), (1, 1), (0, 0), (0, 0)),
            {"type": "Text", "fields": {"text": "Ad", "fontSize": 32, "color": INK, "alignment": "MiddleCenter",
                                        "font": DISPLAY_FONT, "raycastTarget": False}},
        ])]),
    ])])


# --- the promotions' posters ---------------------------------------------------
# Flat, bright and low-poly like the game's own town: a sky in the promotion's
# colour, a sun or moon, a row of houses, and the game's vehicle in front.
# Drawn at twice their size and scaled down, which smooths their edges.

POSTER = 512
SS = 2


def _shade(hex_colour, k):
    """`hex_colour` lightened (k > 0) or darkened (k < 0) by |k| of the way."""
    c = [int(hex_colour[i:i + 2], 16) for i in (1, 3, 5)]
    t = 255 if k > 0 else 0
    return tuple(int(v + (t - v) * abs(k)) for v in c) + (255,)


def _rgba(hex_colour):
    return _shade(hex_colour, 0)


def _poster_base(d, sky, night, rng):
    P = POSTER * SS
    top, bottom = _shade(sky, -0.35 if night else 0.15), _shade(sky, -0.1 if night else 0.55)
    for y in range(P):
        t = y / P
        d.line([(0, y), (P, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    if night:
        for _ in range(40):
            x, y = rng.uniform(0, P), rng.uniform(0, P * 0.45)
            r = rng.uniform(1.5, 3.5) * SS
            d.ellipse([x - r, y - r, x + r, y + r], fill=(255, 248, 231, 220))
        d.ellipse([P * 0.68, P * 0.1, P * 0.86, P * 0.28], fill=_rgba("#fff1c1"))
        d.ellipse([P * 0.72, P * 0.08, P * 0.9, P * 0.26], fill=top)
    else:
        d.ellipse([P * 0.66, P * 0.08, P * 0.88, P * 0.3], fill=_rgba("#ffd36b"))


def _houses(d, y0, colours, roof, night, rng):
    P = POSTER * SS
    x = -20 * SS
    while x < P:
        w = rng.uniform(70, 120) * SS
        h = rng.uniform(90, 190) * SS
        wall = _rgba(rng.choice(colours))
        if night:
            wall = _shade(rng.choice(colours), -0.55)
        d.rectangle([x, y0 - h, x + w, y0], fill=wall)
        d.rectangle([x - 4 * SS, y0 - h - 14 * SS, x + w + 4 * SS, y0 - h], fill=_rgba(roof))
        for wy in range(int(y0 - h + 20 * SS), int(y0 - 30 * SS), 40 * SS):
            for wx in range(int(x + 14 * SS), int(x + w - 24 * SS), 34 * SS):
                lit = night and rng.random() < 0.6
                d.rectangle([wx, wy, wx + 18 * SS, wy + 22 * SS],
                            fill=_rgba("#ffd36b") if lit else _rgba("#9fc9e8") if not night else _rgba("#273043"))
        x += w + rng.uniform(6, 18) * SS


def _tram(d, cx, y, body, night):
    """The game's tram seen from the side: body, stripe, windows, doors,
    wheels and pantograph."""
    S = SS
    w, h = 360 * S, 120 * S
    x0, top = cx - w / 2, y - h - 24 * S
    d.line([(x0 + w * 0.45, top), (x0 + w * 0.6, top - 50 * S), (x0 + w * 0.75, top)], fill=_rgba("#1d2a3a"),
           width=6 * S)
    d.line([(0, top - 50 * S), (POSTER * S, top - 50 * S)], fill=_rgba("#39424e"), width=3 * S)
    d.rounded_rectangle([x0, top, x0 + w, top + h], radius=26 * S, fill=_rgba(body))
    d.rectangle([x0 + 8 * S, top + h * 0.68, x0 + w - 8 * S, top + h * 0.8], fill=_rgba("#fff8e7"))
    for i in range(5):
        wx = x0 + 22 * S + i * 66 * S
        d.rounded_rectangle([wx, top + 18 * S, wx + 50 * S, top + 62 * S], radius=8 * S,
                            fill=_rgba("#ffd36b") if night else _rgba("#273043"))
    d.rectangle([x0 + w * 0.47, top + 70 * S, x0 + w * 0.53, top + h - 4 * S], fill=_shade(body, -0.35))
    for wx in (x0 + 60 * S, x0 + 110 * S, x0 + w - 110 * S, x0 + w - 60 * S):
        d.ellipse([wx - 18 * S, y - 40 * S, wx + 18 * S, y - 4 * S], fill=_rgba("#1d2a3a"))
        d.ellipse([wx - 7 * S, y - 29 * S, wx + 7 * S, y - 15 * S], fill=_rgba("#b8bec7"))
    d.ellipse([x0 + w - 22 * S, top + 76 * S, x0 + w - 6 * S, top + 92 * S], fill=_rgba("#fff6c8"))


def _track(d, y):
    P, S = POSTER * SS, SS
    d.rectangle([0, y - 6 * S, P, y + 30 * S], fill=_rgba("#8d8d8d"))
    for x in range(0, P, 26 * S):
        d.rectangle([x, y + 2 * S, x + 14 * S, y + 22 * S], fill=_rgba("#7a5236"))
    d.rectangle([0, y - 4 * S, P, y + 2 * S], fill=_rgba("#d0d4dc"))


def _poster_ferries(d, rng):
    P, S = POSTER * SS, SS
    _poster_base(d, "#2f7fb8", False, rng)
    _houses(d, P * 0.55, ["#e8c39e", "#f2e0c9", "#ef6f6c", "#ffd449"], "#8c4a3b", False, rng)
    d.rectangle([0, P * 0.55, P, P * 0.62], fill=_rgba("#c9c5bc"))
    d.rectangle([0, P * 0.62, P, P], fill=_rgba("#5fa8d3"))
    for i in range(9):
        y = P * 0.66 + i * 22 * S
        for x in range(int(rng.uniform(0, 60)) * S, P, 120 * S):
            d.line([(x, y), (x + 40 * S, y)], fill=(255, 255, 255, 120), width=3 * S)
    _tram(d, P * 0.37, P * 0.55, "#e63946", False)  # the harbour tram on the quay
    # A ferry in the bay: hull, deck and funnel.
    fx, fy = P * 0.62, P * 0.8
    d.polygon([(fx - 150 * S, fy), (fx + 170 * S, fy), (fx + 130 * S, fy + 50 * S), (fx - 120 * S, fy + 50 * S)],
              fill=_rgba("#1d2a3a"))
    d.rectangle([fx - 110 * S, fy - 50 * S, fx + 110 * S, fy], fill=_rgba("#fff8e7"))
    for i in range(6):
        d.rectangle([fx - 96 * S + i * 36 * S, fy - 38 * S, fx - 76 * S + i * 36 * S, fy - 20 * S],
                    fill=_rgba("#273043"))
    d.rectangle([fx + 20 * S, fy - 100 * S, fx + 56 * S, fy - 50 * S], fill=_rgba("#ff8c42"))


def _poster_gondola(d, rng):
    P, S = POSTER * SS, SS
    _poster_base(d, "#3c9d6a", False, rng)
    for x0, h, c in ((-0.1, 0.55, "#6b705c"), (0.3, 0.7, "#548c2f"), (0.65, 0.5, "#6b705c")):
        peak = (P * (x0 + 0.3), P * (0.75 - h))
        d.polygon([(P * x0, P * 0.75), peak, (P * (x0 + 0.6), P * 0.75)], fill=_rgba(c))
        d.polygon([(peak[0] - 34 * S, peak[1] + 40 * S), peak, (peak[0] + 34 * S, peak[1] + 40 * S)],
                  fill=_rgba("#f7f7f2"))
    d.rectangle([0, P * 0.75, P, P], fill=_rgba("#8cc084"))
    _track(d, P * 0.9)
    _tram(d, P * 0.5, P * 0.9, "#2a9d8f", False)
    # The cable and a cabin riding it.
    d.line([(0, P * 0.18), (P, P * 0.42)], fill=_rgba("#1d2a3a"), width=4 * S)
    gx = P * 0.42
    gy = P * 0.18 + (P * 0.24) * gx / P
    d.line([(gx, gy), (gx, gy + 50 * S)], fill=_rgba("#1d2a3a"), width=5 * S)
    d.rounded_rectangle([gx - 60 * S, gy + 50 * S, gx + 60 * S, gy + 140 * S], radius=16 * S, fill=_rgba("#ff8c42"))
    d.rectangle([gx - 46 * S, gy + 64 * S, gx + 46 * S, gy + 100 * S], fill=_rgba("#273043"))


def _poster_night_bus(d, rng):
    P, S = POSTER * SS, SS
    _poster_base(d, "#59405c", True, rng)
    _houses(d, P * 0.72, ["#cdb4db", "#bde0fe", "#a2d2ff", "#ffc8dd"], "#3d405b", True, rng)
    d.rectangle([0, P * 0.72, P, P], fill=_rgba("#4a4e57"))
    for x in range(10 * S, P, 90 * S):
        d.rectangle([x, P * 0.84, x + 50 * S, P * 0.85], fill=_rgba("#fefae0"))
    for x in (P * 0.12, P * 0.88):
        d.rectangle([x - 4 * S, P * 0.46, x + 4 * S, P * 0.74], fill=_rgba("#39424e"))
        d.ellipse([x - 18 * S, P * 0.44, x + 18 * S, P * 0.48], fill=_rgba("#fff3b0"))
    _track(d, P * 0.96)
    _tram(d, P * 0.5, P * 0.96, "#f77f00", True)


POSTERS = {
    "harbour_ferries": _poster_ferries,
    "sky_gondola": _poster_gondola,
    "night_bus": _poster_night_bus,
}


def draw_posters():
    from PIL import Image, ImageDraw

    out = os.path.join(ROOT, "Resources", "Ads", "Art")
    os.makedirs(out, exist_ok=True)
    for name, draw in POSTERS.items():
        img = Image.new("RGBA", (POSTER * SS, POSTER * SS), (0, 0, 0, 255))
        d = ImageDraw.Draw(img, "RGBA")
        draw(d, random.Random(name))
        img = img.resize((POSTER, POSTER), Image.LANCZOS).convert("RGB")
        img.save(os.path.join(out, name + ".png"), optimize=True)
        write_json(ROOT, "Resources/Ads/Art/%s.json" % name,
                   {"type": "Sprite", "fields": {"texture": "Resources/Ads/Art/%s.png" % name}})
    print("posters drawn into", os.path.normpath(out))


def main():
    write_json(ROOT, "Resources/Ads/AdNotAvailablePopup.json", ui_messages.mark(popup(), "AdNotAvailablePopup"),
               indent=1)
    write_json(ROOT, "Resources/Ads/HouseBanner.json", ui_messages.mark(banner(), "HouseBanner"), indent=1)
    print("ads templates written to", os.path.normpath(os.path.join(ROOT, "Resources", "Ads")))
    if "--art" in sys.argv[1:]:
        draw_posters()


if __name__ == "__main__":
    main()
