#!/usr/bin/env python3
"""Writes the ads layer's content: the facade's objects for the loading scene
(used by make_scenes.py) and the ad templates under content/Resources/Ads.

    python3 tools/make_ads.py

The unit ids are the house network's own; rotation, exclusions, the first
loads after initialisation and the overlays' timings are set here.
"""
import os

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


def main():
    write_json(ROOT, "Resources/Ads/AdNotAvailablePopup.json", ui_messages.mark(popup(), "AdNotAvailablePopup"),
               indent=1)
    write_json(ROOT, "Resources/Ads/HouseBanner.json", ui_messages.mark(banner(), "HouseBanner"), indent=1)
    print("ads templates written to", os.path.normpath(os.path.join(ROOT, "Resources", "Ads")))


if __name__ == "__main__":
    main()
