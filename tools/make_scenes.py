#!/usr/bin/env python3
"""Writes the loading scene and the game scene (content/Scenes).

    python3 tools/make_scenes.py

The scenes are plain data: objects, their components and the wiring between
them (references, button and event reactions). Keeping them in one script
keeps the UI layout consistent between panels.
"""
import math
import os

from content_tree import node, write_json
import game_ui
import ui_messages

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

SKY = "#a8d8f0"
INK = "#1d2a3a"
CREAM = "#fff8e7"
ACCENT = "#ff8c42"


def write(path, doc):
    write_json(ROOT, path, ui_messages.mark(doc, path), indent=1)


def obj(name, components=None, children=None, pos=(0, 0, 0), rot=(0, 0, 0), tag=None, active=True):
    return node(name, components, children, pos, rot, tag=tag, active=active)


def rect(anchor_min=(0.5, 0.5), anchor_max=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                "anchoredPosition": list(pos), "sizeDelta": list(size),
                                                "pivot": list(pivot)}}


def full():
    return rect((0, 0), (1, 1), (0, 0), (0, 0))


def image(color, raycast=True, **fill):
    f = {"color": color, "raycastTarget": raycast}
    f.update(fill)
    return {"type": "Image", "fields": f}


def text(value, size, color=INK, align="MiddleCenter", bold=False):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": align,
                                       "fontStyle": "Bold" if bold else "Normal", "raycastTarget": False}}


def canvas(name, children, order=0, active=True):
    return obj(name, [
        {"type": "Canvas", "fields": {"sortingOrder": order}},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "screenMatchMode": "Expand"}},
        full(),
    ], children, active=active)


def ui(name, rect_c, *components, children=None, active=True):
    return obj(name, [rect_c] + list(components), children, active=active)


def slider(name, rect_c, fill_color):
    return ui(name, rect_c, image("#2b3a4a", raycast=False), {"type": "Slider", "fields": {
        "minValue": 0, "maxValue": 1, "value": 0, "interactable": False,
        "fillRect": {"ref": "__FILL__", "component": "RectTransform"}}}, children=[
        ui("Fill Area", rect((0, 0), (1, 1), (0, 0), (-16, -16)), children=[
            ui("Fill", rect((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)), image(fill_color, raycast=False)),
        ]),
    ])


def listener(event, calls):
    return {"type": "GameEventListener", "fields": {"gameEvent": {"asset": "Vantoro/GameEvents/" + event},
                                                    "onBroadcast": calls}}


def tagger(tag):
    return {"type": "Tagger", "fields": {"Tag": {"asset": "Vantoro/Tags/" + tag}}}


REMOTE_DEFAULTS = [
    ("AllAds", "true", 1), ("YAppOpen", "true", 1), ("SplashAppOpen", "false", 1),
    ("Interstitial_time", "30", 2), ("Interstitial_timer_toggle", "true", 1), ("InterstitalTimer", "30", 2),
    ("LevelWinAd", "true", 1), ("LevelWinAdExclude", "1;2", 0), ("LevelFailAd", "true", 1),
    ("LevelFailAdExclude", "1", 0), ("LevelPauseAd", "false", 1), ("LevelPauseAdExclude", "0", 0),
    ("SettingBackAd", "false", 1), ("TramSelectionBackAd", "false", 1), ("StoreBackAd", "false", 1),
]


def services():
    return [
        obj("FirebaseManager", [{"type": "FirebaseManager", "fields": {"_defaultValues": [
            {"Key": k, "Value": v, "Type": t} for k, v, t in REMOTE_DEFAULTS]}}]),
        obj("ConnectionDetector", [{"type": "ConnectionDetector", "fields": {"_networkCheckDelay": 10}}]),
        obj("CustomQualitySettings", [{"type": "CustomQualitySettings"}]),
        obj("URPSetup", [{"type": "URPSetup", "fields": {
            "LED_renderPipeline": "Low", "HED_renderPipeline": "High", "UHED_renderPipeline": "Ultra"}}]),
    ]


def ads_services():
    """The ads facade with its format owners, and the game-facing ad flows with their overlays.

    Both live in the first scene and stay across scene loads. Unit ids are the
    house network's; the first ads are requested a moment after the SDK is up."""
    from make_ads import ad_services
    return ad_services(obj, ui, canvas, rect, full, image, text)


# Whether the privacy-policy panel is up when the app starts. While it is up
# the loading bar stands still and the game waits for the player to accept.
PRIVACY_PANEL_AT_START = False
PRIVACY_URL = "https://tramline.example/privacy"
# The bar fills over the whole of the loading screen's wait, so it tracks it.
LOADING_SECONDS = 10
LOADING_TIPS = [
    "Hold to drive, let go to coast.",
    "Ease off before a crossing: cars and trains go first.",
    "The tram stops by itself at the stations.",
    "Coins along the track add up: a magnet pulls them in.",
    "A shield keeps the tram safe for five seconds.",
    "Win levels to buy new trams and body colours.",
]


def loading_screen():
    """The first scene's screen: the filling bar, the privacy-policy panel,
    and the ad overlays that stay with the ads layer for the whole run."""
    P = game_ui.P
    bar_owner = {"ref": "@Loading Canvas", "component": "LoadingBar"}
    privacy = game_ui.panel("Privacy Policy Panel", 900, 900, "PRIVACY", [
        game_ui.label("Privacy Line 1", game_ui.at(0, 230, 780, 80), "Before you ride", 54, P["ink"], "display"),
        game_ui.label("Privacy Line 2", game_ui.at(0, 110, 760, 150),
                      "We use ads and game statistics to keep Tramline free.", 42, P["muted"]),
        game_ui.button("Privacy Link Button", game_ui.at(0, -60, 560, 110), P["secondary"],
                       caption="PRIVACY POLICY", caption_size=42, sound=None,
                       calls=[game_ui.call("@Loading Canvas", "PrivacyPolicyLink", PRIVACY_URL, "LoadingBar")]),
        game_ui.button("Accept Button", game_ui.at(0, -250, 560, 150), P["primary"], "icon_check", "ACCEPT",
                       sound=None, calls=[{"target": bar_owner, "op": "AcceptPolicy"}]),
    ], active=PRIVACY_PANEL_AT_START)
    canvas_obj = canvas("Loading Canvas", [
        ui("Background", full(), image(SKY)),
        ui("Title", rect((0.5, 0.5), (0.5, 0.5), (0, 380), (1000, 220)),
           game_ui.text("TRAMLINE", 150, INK, "display")),
        ui("Subtitle", rect((0.5, 0.5), (0.5, 0.5), (0, 230), (1000, 100)),
           game_ui.text("all aboard the town line", 56, INK)),
        # Holding the tram picture for three seconds opens the log console.
        ui("Tram Icon", rect((0.5, 0.5), (0.5, 0.5), (0, -60), (440, 240)),
           game_ui.image("#ffffff00", raycast=True),
           {"type": "DebugManager", "fields": {"_holdDuration": 3, "_testMode": False}}, children=[
            # The pantograph on the roof, the body with its windows, doors and stripe, the wheels.
            ui("Pantograph", rect((0.5, 0.5), (0.5, 0.5), (0, 108), (120, 12)), image(INK, raycast=False)),
            ui("Pantograph Arm", rect((0.5, 0.5), (0.5, 0.5), (0, 88), (12, 40)), image(INK, raycast=False)),
            ui("Body", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (440, 150)),
               game_ui.image("#e63946", "button", sliced=True), children=[
                   ui("Stripe", rect((0.5, 0.5), (0.5, 0.5), (0, -34), (440, 22)), image(CREAM, raycast=False)),
               ] + [ui("Window %d" % i, rect((0.5, 0.5), (0.5, 0.5), (x, 22), (70, 54)),
                       game_ui.image("#a8d8f0", "panel_small", sliced=True))
                    for i, x in enumerate((-150, -60, 60, 150))]
               + [ui("Door", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (40, 104)), image("#ffd166", raycast=False))]),
        ] + [ui("Wheel %d" % i, rect((0.5, 0.5), (0.5, 0.5), (x, -84), (56, 56)), game_ui.image(INK, "circle"))
             for i, x in enumerate((-130, -70, 70, 130))]),
        ui("Bar", rect((0.5, 0), (0.5, 0), (0, 420), (760, 56)), game_ui.image(P["track"], "pill", sliced=True),
           children=[ui("Bar Fill", game_ui.full(8), game_ui.image(ACCENT, type="Filled", fillMethod="Horizontal",
                                                                  fillAmount=0))]),
        ui("Loading Text", rect((0.5, 0), (0.5, 0), (0, 320), (800, 80)), game_ui.text("Loading...", 52, INK)),
        ui("Tip", rect((0.5, 0), (0.5, 0), (0, 220), (900, 100)), game_ui.text(LOADING_TIPS[0], 40, INK),
           {"type": "LoadingTips", "fields": {
               "tips": ["loading.tip%d" % (i + 1) for i in range(len(LOADING_TIPS))], "secondsPerTip": 3.5}}),
        privacy,
        # The larger UI is on from the first screen, the ad overlays included.
        ui("Comfort Settings", full(), {"type": "ComfortSettingsPanel"}),
    ])
    canvas_obj["components"].append({"type": "LoadingBar", "fields": {
        "fill": {"ref": "@Bar Fill", "component": "Image"}, "loadingTime": LOADING_SECONDS,
        "privacyPolicy": {"ref": "@Privacy Policy Panel"}}})
    return game_ui.resolve([canvas_obj])[0]


def ads_overlay():
    """The overlay that explains a missing ad: a short loading card, a
    please-wait card for ads loaded on the spot, and the no-internet panel
    with shortcuts to the network settings. It rides on the ad flows'
    object, so it lasts the whole run."""
    P = game_ui.P
    here = "@Ads Overlay"
    overlay_call = lambda op, arg=None: game_ui.call(here, op, arg, "AdsLoading")

    def card(name, message):
        return ui(name, full(), children=[
            ui(name + " Card", rect((0.5, 0.5), (0.5, 0.5), (0, -300), (820, 160)),
               image("#1d2a3ae6", raycast=False), children=[
                ui(name + " Text", full(), game_ui.text(message, 56, CREAM, "display"))]),
        ], active=False)

    no_internet = game_ui.panel("No Internet Panel", 900, 980, "NO INTERNET", [
        ui("No Internet Badge", game_ui.at(0, 250, 220, 220), game_ui.image(P["danger"], "circle"), children=[
            ui("No Internet Glyph", game_ui.at(0, 0, 130, 130), game_ui.image(P["white"], "icon_close"))]),
        game_ui.label("No Internet Line", game_ui.at(0, 60, 780, 120),
                      "Turn on Wi-Fi or mobile data for ads.", 44, P["muted"]),
        game_ui.button("Wifi Settings Button", game_ui.at(-200, -120, 360, 130), P["secondary"], caption="WI-FI",
                       sound=None, calls=[overlay_call("OpenWifiSettingsScreen", True)]),
        game_ui.button("Data Settings Button", game_ui.at(200, -120, 360, 130), P["accent"], caption="DATA",
                       sound=None, calls=[overlay_call("OpenWifiSettingsScreen", False)]),
        game_ui.button("No Internet Close Button", game_ui.at(0, -300, 440, 120), P["muted"], caption="CLOSE",
                       caption_size=44, sound=None, back=True, calls=[overlay_call("NotInternetClose")]),
    ])
    wait = ui("Wait Panel", full(), image("#0b1320b3"), children=[
        ui("Wait Card", rect((0.5, 0.5), (0.5, 0.5), (0, 0), (760, 260)), image(CREAM, raycast=False), children=[
            ui("Wait Text", full(), game_ui.text("Please wait...", 60, INK, "display"))])], active=False)
    o = canvas("Ads Overlay", [card("No Rewarded Panel", "Loading ads..."), wait, no_internet], order=820)
    o["components"].append({"type": "AdsLoading", "fields": {
        "_noRewardedDuration": 1.5, "_messageSeconds": 1.25,
        "_noRewarded": {"ref": "@No Rewarded Panel"}, "_noInternet": {"ref": "@No Internet Panel"},
        "_wait": {"ref": "@Wait Panel"}}})
    return o


def with_ads_overlay(ads_objects):
    """Puts the overlay on the ad flows' object and points the facade's
    not-available and instant-load lists at it."""
    fallback = next(o for o in ads_objects if o["name"] == "FallbackAdsManager")
    overlay = ads_overlay()
    game_ui.resolve([{"name": fallback["name"], "children": [overlay]}])
    fallback.setdefault("children", []).append(overlay)
    facade = next(o for o in ads_objects if o["name"] == "AdManager")
    fields = next(c for c in facade["components"] if c["type"] == "AdManager")["fields"]
    target = {"ref": "FallbackAdsManager/Ads Overlay", "component": "AdsLoading"}
    fields.setdefault("_onAdNotAvailable", []).append({"target": target, "op": "OnAdNotAvailable"})
    fields.setdefault("_onInstantAdLoading", []).append({"target": target, "op": "DisplayWait"})
    fields.setdefault("_onInstantAdFinished", []).append({"target": target, "op": "HideWait"})
    return ads_objects


def level_ads_and_rating():
    """The level interstitials on the win panel's next control, the fail
    panel's retry and the pause control; the rating pop-up's stars and
    submit, and the main menu's control that opens it."""
    levels = lambda op: game_ui.call("LevelManager", op, component="LevelManager")
    rate = lambda op, arg=None: game_ui.call("@Rate Us Panel", op, arg, "RateUs")
    calls = game_ui.CONTROL_CALLS
    calls["Next Button"] = [levels("DiplayNextLevelInterstitialAd")] + calls.get("Next Button", [])
    calls["Retry Button"] = [levels("DiplayLevelFailInterstitialAd")] + calls.get("Retry Button", [])
    calls["Fail Home Button"] = [levels("DiplayLevelFailInterstitialAd")] + calls.get("Fail Home Button", [])
    calls["Pause Button"] = calls.get("Pause Button", []) + [levels("DiplayLevelPauseInterstitialAd")]
    for k in range(1, 6):
        calls["Rate Star %d" % k] = [rate("stars", k)]
    calls["Rate Button"] = [rate("submit")]
    calls["Rate Later Button"] = [rate("Close")]
    calls["Share Button"] = [game_ui.call("ShareAppLink", "shareText", component="ShareAppLink")]


def crash_flash(ui_objects):
    """A white flash over the level when the tram crashes into a car or a
    train: on at "OnTramCrash", fading out in real time (the crash slows the
    game), then off again."""
    root = ui_objects[0]
    flash = ui("Crash Flash", game_ui.full(), game_ui.image(game_ui.P["white"]), {"type": "Animation", "fields": {
        "length": 0.45, "useUnscaledTime": True,
        "tracks": [{"path": "", "type": "Image", "property": "alpha", "keys": [[0, 0.85], [0.4, 0]]}],
        "events": [{"time": 0.45, "calls": [game_ui.show("Crash Flash", False)]}]}}, active=False)
    kids = root["children"]
    kids.insert(next(i for i, k in enumerate(kids) if k["name"] == "Game Panel") + 1, flash)
    return obj("Crash Cues", [listener("OnTramCrash", [game_ui.show("Crash Flash")])])


def rating_popup(ui_objects):
    """Filled marks on the stars, the thank-you line, and the main menu's
    rate control."""
    P = game_ui.P
    root = ui_objects[0]
    panel_node = game_ui._find(root, "Rate Us Panel")
    marks = []
    for k in range(1, 6):
        star = game_ui._find(root, "Rate Star %d" % k)
        star["components"][1]["fields"]["color"] = P["muted"]
        mark = ui("Rate Star %d Filled" % k, game_ui.full(), game_ui.image(P["coin"], "button_round"), children=[
            ui("Rate Star %d Filled Icon" % k, game_ui.at(0, 4, 68, 68), game_ui.image(P["white"], "icon_star"))],
            active=False)
        star.setdefault("children", []).append(mark)
        marks.append({"ref": "@" + mark["name"]})
    card = game_ui._find(root, "Rate Us Panel Card")
    card["children"].append(game_ui.label("Rate Thanks", game_ui.at(0, -20, 760, 90), "Thank you!", 60,
                                          P["primary"], "display"))
    game_ui._find(root, "Rate Thanks")["active"] = False
    card["children"].append(game_ui.label("Rate Pick A Star", game_ui.at(0, -20, 760, 70), "Tap a star first", 46,
                                          P["danger"]))
    game_ui._find(root, "Rate Pick A Star")["active"] = False
    panel_node.setdefault("components", []).append({"type": "RateUs", "fields": {
        "starsBtn": marks, "Thanks": {"ref": "@Rate Thanks", "component": "Text"},
        "_pickAStar": {"ref": "@Rate Pick A Star"}, "_thanksSeconds": 0.7, "_pickAStarSeconds": 1.5}})
    right = game_ui._find(root, "Right Buttons")
    right["children"] += [
        game_ui.round_button("Rate Us Button", 0, -110, P["coin"], "icon_star",
                             calls=[game_ui.call("@Rate Us Panel", "Open", component="RateUs")]),
        game_ui.caption("Rate Caption", game_ui.at(0, -220, 260, 56), "RATE", 40),
        game_ui.round_button("Share Button", 0, -330, P["primary"], "icon_share"),
        game_ui.caption("Share Caption", game_ui.at(0, -440, 260, 56), "SHARE", 40),
    ]
    # Off the phone the share sheet is the clipboard; this line says so.
    notice = ui("Share Notice", game_ui.rect((0.5, 0), None, (0, 120), (820, 110)),
                game_ui.image(P["hudBar"], "pill", sliced=True),
                children=[game_ui.label("Share Notice Text", game_ui.full(), "Link copied to the clipboard", 44,
                                        P["white"])], active=False)
    root["children"].append(notice)


def store_services():
    """The store's review and update clients of the game scene, and the
    share control's message."""
    return [obj("InAppReviewManager", [{"type": "InAppReviewManager"}]),
            obj("InAppUpdateManager", [{"type": "InAppUpdateManager"}]),
            obj("ShareAppLink", [{"type": "ShareAppLink", "fields": {
                "subject": "Tramline", "body": "Ride the town line with me: Tramline, the tram-driving game.",
                "_copiedNotice": {"ref": "UI/Share Notice"}, "_noticeSeconds": 2}}])]


def loading_scene():
    # The music starts with the loading screen and plays on into the game
    # (the game scene's own copy of it then removes itself).
    music = obj("Background Music", [{"type": "BackGroundMusic"},
                                     {"type": "AudioSource", "fields": {"clip": {"asset": "Audio/music_loop"},
                                                                        "loop": True, "playOnAwake": True,
                                                                        "volume": 0.5}}])
    return {"objects": services() + with_ads_overlay(ads_services()) + [
        music,
        obj("Main Camera", [{"type": "Camera", "fields": {"backgroundColor": SKY}}, tagger("MainCamera")],
            tag="MainCamera"),
        obj("EventSystem", [{"type": "EventSystem"}]),
        loading_screen(),
    ]}


def vcam(name, priority, offset, fov=60, active=True, damping=(0.6, 0.4, 0.6)):
    return obj(name, [
        {"type": "VirtualCamera", "fields": {
            "priority": priority, "lens": {"fieldOfView": fov, "nearClipPlane": 0.3, "farClipPlane": 700},
            "body": {"followOffset": list(offset), "offsetInTargetSpace": True, "damping": list(damping)},
            "noise": {"amplitudeGain": 0, "frequencyGain": 0, "frequency": 1.2}}},
        {"type": "ImpulseListener"},
    ], active=active)


def game_manager():
    """The game flow with its win and fail handlers; the tram's first drive
    sends "GameStarted" here."""
    gm = {"ref": "Game Manager", "component": "LevelWin"}
    fail = {"ref": "Game Manager", "component": "LevelFail"}
    return obj("Game Manager", [
        {"type": "GamePlay", "fields": {
            "mainCamera": {"ref": "Main Camera"}, "_FollowCamera": {"ref": "Cameras/FollowCam"},
            "storeSlide": {"ref": "@Left Buttons", "component": "TweenAnimation"},
            "setingsSlide": {"ref": "@Right Buttons", "component": "TweenAnimation"},
            "EventTimerVal": 3}},
        {"type": "LevelWin"},
        {"type": "LevelFail", "fields": {"duration": 1}},
        listener("OnLevelComplete", [{"target": gm, "op": "LevelIsComplete"}]),
        listener("OnLevelFail", [{"target": fail, "op": "OnTramHitCar"}]),
    ])


SAVE_ME_SECONDS = 5


def flow_controls():
    """What the game-flow controls do, after their click sound and the
    screens' own show and hide calls."""
    flow = lambda op, arg=None: game_ui.call("@Game Manager", op, arg, "GamePlay")
    reload = game_ui.call("LevelLoader", "LoadLevel", 1, "LevelLoader")
    ad_click = flow("RVD_OnlineOffline_Events")
    game_ui.CONTROL_CALLS.update({
        "Pause Button": [flow("Pause")],
        "Resume Button": [flow("Resume")],
        "Pause Home Button": [flow("Home"), reload],
        "Fail Home Button": [flow("Home"), reload],
        "More Games Button": [flow("MoreGames")],
        "Retry Button": [flow("Restart"), reload],
        "Skip Level Button": [ad_click, flow("SkipLevel")],
        "Revive Button": [ad_click, flow("SaveMebtn")],
        "Revive Heart Button": [ad_click, flow("SaveMebtn")],
        "No Thanks Button": [flow("SaveCircleOnAnim")],
        "Next Button": [flow("Next"), reload],
        "Double Reward Button": [ad_click],
        "Free Coins Button": [ad_click],
        "Store Button": [flow("StoreBtn")],
        "Trams Button": [flow("StoreBtn")],
        "Store Back Button": [flow("BackBtn")],
        "Instruction Ok Button": [flow("ResumeTUT")],
        "Rate Button": [flow("ReteUs")],
    })


def flow_scene_data(ui_objects):
    """The flow's own pieces of the screens: the save-me countdown and the
    level progress bar's behaviour."""
    root = ui_objects[0]
    save_me = game_ui._find(root, "Save Me Panel")
    countdown = [{"time": float(t), "calls": [game_ui.call("@Countdown Text", "SetText", str(SAVE_ME_SECONDS - t),
                                                           "Text")]} for t in range(1, SAVE_ME_SECONDS)]
    countdown.append({"time": float(SAVE_ME_SECONDS), "calls": [
        game_ui.call("@Save Me Panel", "LevelFailedCheck", component="ChanceGamePlay")]})
    save_me["components"] += [
        {"type": "ChanceGamePlay"},
        # On game time, so the countdown holds while a rewarded ad plays.
        {"type": "Animation", "fields": {"length": SAVE_ME_SECONDS, "tracks": [
            {"path": "Save Me Panel Card/Countdown/Countdown Fill", "type": "Image", "property": "fillAmount",
             "keys": [[0, 1], [SAVE_ME_SECONDS, 0]]}], "events": [
            {"time": 0.0, "calls": [game_ui.call("@Countdown Text", "SetText", str(SAVE_ME_SECONDS), "Text")]}]
            + countdown}},
    ]
    # The last game frame, captured as the win panel opens, lies behind it.
    win = game_ui._find(root, "Level Complete Panel")
    win["components"].insert(1, game_ui.image(game_ui.P["white"], enabled=False))
    bar = game_ui._find(root, "Level Progress Bar")
    bar["components"] = bar.get("components", []) + [{"type": "LevelProgressBar", "fields": {
        "uiFillImage": {"ref": "@Progress Fill", "component": "Image"},
        "currentLevel": {"ref": "@Current Level Number", "component": "Text"},
        "nextLevel": {"ref": "@Next Level Number", "component": "Text"}}}]


def world_objects():
    """The level world's managers: stations, traffic, effects, and the fare
    counter they show over the level."""
    fares = canvas("Fare Counter", [
        ui("Cash", rect((0.5, 1), (0.5, 1), (0, -300), (600, 130)), text("", 96, "#2dc653", bold=True)),
        ui("Penalty", rect((0.5, 1), (0.5, 1), (0, -420), (600, 110)), text("", 80, "#e63946", bold=True)),
    ], order=5)
    ps = {"type": "PassengerSystem", "fields": {
        "_pedMinusAmount": 15, "slowMotionFactor": 0.5, "transitionDuration": 1, "returnToNormalDuration": 0.5,
        "PassengerCount": {"ref": "Fare Counter/Cash", "component": "Text"},
        "PassengerMinusCount": {"ref": "Fare Counter/Penalty", "component": "Text"},
        "_vfx": {"asset": "EFFECTS/Arrival"}}}
    vfx = {"type": "VfxManager", "fields": {
        "CarHitVFX": {"asset": "EFFECTS/CarHit"}, "TrainHitVFX": {"asset": "EFFECTS/TrainHit"},
        "PedHitVFX": {"asset": "EFFECTS/PedHit"}, "SheildVFX": {"asset": "EFFECTS/Shield"},
        "_deathVFX": {"asset": "EFFECTS/Crash"}, "_sadVFX": {"asset": "EFFECTS/Sad"}}}
    return [
        obj("PassengerSystem", [ps]),
        obj("Station Cues", [
            listener("OnPassengerPick", [{"target": {"ref": "PassengerSystem", "component": "PassengerSystem"},
                                          "op": "PickUpPassengers"}]),
            listener("OnPassengerDrop", [{"target": {"ref": "PassengerSystem", "component": "PassengerSystem"},
                                          "op": "DropOffPassengers"}]),
        ]),
        obj("AICarSpwaner", [{"type": "AICarSpwaner"}]),
        obj("PedistarianSpwaner", [{"type": "PedistarianSpwaner"}]),
        obj("VfxManager", [vfx]),
        obj("Ride Sound", [{"type": "TramRideSound", "fields": {
            "humClip": {"asset": "Audio/engine_hum_loop"}, "railClip": {"asset": "Audio/rail_loop"}}}]),
        fares,
    ]


def game_scene():
    trams = [{"asset": "TRAMS/Tram_%d" % i} for i in range(5)]
    loading = canvas("Loading Screen", [
        ui("Background", full(), image(SKY)),
        ui("Title", rect((0.5, 0.5), (0.5, 0.5), (0, 200), (1000, 200)), text("TRAMLINE", 140, INK, bold=True)),
        ui("Loading Text", rect((0.5, 0), (0.5, 0), (0, 320), (800, 80)), text("Loading...", 52, INK)),
    ], order=50, active=False)
    bar = slider("Bar", rect((0.5, 0), (0.5, 0), (0, 420), (760, 56)), ACCENT)
    bar["components"][2]["fields"]["fillRect"]["ref"] = "Loading Screen/Bar/Fill Area/Fill"
    loading["children"].append(bar)

    # The curve view rides on the follow camera: no targets of its own, set a
    # little higher and further back, with a wider lens; the brain blends to
    # it while the track bends.
    curve_cam = vcam("CurveCam", 20, (0, 0, 0), fov=68, active=False)
    curve_cam["transform"]["position"] = [0, 3, -5]
    follow_cam = vcam("FollowCam", 10, (0, 11, -19))
    follow_cam["children"] = [curve_cam]
    cameras = obj("Cameras", children=[
        follow_cam,
        vcam("StartCam", 12, (7, 5, -13), fov=55, active=False),
        vcam("LevelEndCam", 15, (-8, 6, 14), fov=55, active=False),
    ])
    cue = obj("Curve Cues", [
        listener("CamOnCurve", [{"target": {"ref": "Cameras/FollowCam/CurveCam"}, "op": "SetActive", "arg": True}]),
        listener("CamOfCurve", [{"target": {"ref": "Cameras/FollowCam/CurveCam"}, "op": "SetActive", "arg": False}]),
    ])
    follow_cam["tag"] = "FollowCamera"
    flow_controls()
    level_ads_and_rating()
    ui_objects = game_ui.game_ui_objects()
    flow_scene_data(ui_objects)
    rating_popup(ui_objects)
    crash_cues = crash_flash(ui_objects)
    flow_and_ui = game_ui.resolve([game_manager()] + ui_objects + [crash_cues])
    return {"objects": [
        flow_and_ui[0],
        obj("LevelManager", [{"type": "LevelManager"}]),
        obj("TramPlayerManager", [{"type": "TramPlayerManager", "fields": {"Trams": trams}}]),
        obj("FallbackAdsManager", [{"type": "FallbackAdsManager"}]),
        obj("Main Camera", [
            {"type": "Camera", "fields": {"fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 700,
                                          "backgroundColor": SKY}},
            {"type": "CameraBrain", "fields": {"defaultBlendTime": 1.0}},
            {"type": "AudioListener"},
            tagger("MainCamera"),
        ], pos=(0, 7, -17), tag="MainCamera"),
        obj("CameraFollow", [{"type": "CameraFollow", "fields": {
            "FollowCam": {"ref": "Cameras/FollowCam", "component": "VirtualCamera"},
            "startCam": {"ref": "Cameras/StartCam", "component": "VirtualCamera"},
            "LevelEndCam": {"ref": "Cameras/LevelEndCam", "component": "VirtualCamera"}}}]),
        cameras,
        cue,
        obj("Directional Light", [{"type": "Light", "fields": {"type": "Directional", "color": "#fff4e0",
                                                               "intensity": 1.1}}], rot=(50, -35, 0)),
        obj("Render Settings", [{"type": "SceneRenderSettings", "fields": {
            "fog": False, "fogColor": SKY, "fogMode": 0, "fogStartDistance": 90, "fogEndDistance": 420,
            "ambientLight": "#8c9bb0", "skyboxColor": SKY}}]),
        obj("EventSystem", [{"type": "EventSystem"}]),
    ] + flow_and_ui[1:] + [
        loading,
        obj("LevelLoader", [{"type": "LevelLoader", "fields": {
            "loadingScreen": {"ref": "Loading Screen"},
            "slider": {"ref": "Loading Screen/Bar", "component": "Slider"}}}]),
    ] + world_objects() + store_services()}


# --- trams: the selection screen, its material window and the try-tram offer ---

def add_tram_screens(scene):
    """Hangs the tram screens on the game scene: the selection screen's
    managers and per-tram controls, the material window, the unlock panel, the
    display stage with its camera, the try-tram pop-up and the in-game try
    button. Works on the finished scene (references already paths)."""
    import make_trams
    g = game_ui
    P = g.P
    n = len(make_trams.TRAMS)
    roots = scene["objects"]

    def find(name, objs=roots, prefix=""):
        for o in objs:
            path = prefix + o["name"]
            if o["name"] == name:
                return o, path
            hit = find(name, o.get("children", []), path + "/")
            if hit:
                return hit
        return None

    def path(name):
        return find(name)[1]

    def on_click(name, calls):
        o, _ = find(name)
        for c in o["components"]:
            if c["type"] == "Button":
                c["fields"]["onClick"].extend(calls)

    def call(target, op, arg=None, component=None):
        return g.call(target, op, arg, component)

    sel = lambda op, arg=None: call("SelectionManager", op, arg, "SelectionManager")
    custom = lambda op, arg=None: call("SelectionManager", op, arg, "TramCustomManager")
    flow = lambda op, arg=None: call("Game Manager", op, arg, "GamePlay")
    offer = lambda op, arg=None: call("TryTramManager", op, arg, "TryTramManager")

    # The selection panel: one buy and one ad button per tram past the first,
    # one name card per tram, the chosen mark, the refusal and the materials.
    panel, panel_path = find("Tram Selection Panel")
    bottom, _ = find("Selection Bottom")
    bottom["children"] = [c for c in bottom["children"]
                          if c["name"] not in ("Tram Name", "Buy Tram Button", "Unlock Tram Button")]
    for i, t in enumerate(make_trams.TRAMS):
        bottom["children"].append(g.ui("Tram Info %d" % i, g.at(0, 170, 900, 150), active=i == 0, children=[
            g.label("Tram Info %d Name" % i, g.at(0, 20, 900, 90), t["name"].upper(), 64, P["white"], "display"),
            g.label("Tram Info %d Facts" % i, g.at(0, -50, 900, 50), "%d m  ·  %s roof  ·  %s" % (
                t["length"], {"flat": "flat", "round": "rounded", "cooling": "cooled"}[t["roof"]],
                "two cars" if t["sections"] == 2 else "one car"), 36, P["cream"]),
        ]))
    for i in range(1, n):
        price = make_trams.TRAMS[i]["price"]
        bottom["children"].append(g.button("Buy Tram %d Button" % i, g.at(-220, -10, 400, 140), P["accent"],
                                           "icon_coin", str(price),
                                           icon_color=P["coin"], calls=[sel("TramBuy", price)]))
        bottom["children"].append(g.button("Unlock Tram %d Button" % i, g.at(220, -10, 400, 140), P["purple"],
                                           "icon_ad", "FREE", calls=[sel("UnlockTramAdbtn")]))
        bottom["children"][-1]["active"] = False
        bottom["children"][-2]["active"] = False
    bottom["children"].append(g.ui("Selected Text", g.at(0, 30, 560, 150), g.image(P["primaryDark"], "button",
                                                                                   sliced=True),
                                   g.text("IN USE", Z_BUTTON, P["white"], "display"), active=False))
    bottom["children"].append(g.ui("Not Enough Coins", g.at(0, -170, 900, 60),
                                   g.text("Not enough coins yet: win more levels!", 40, P["danger"]),
                                   active=False))
    select, _ = find("Select Tram Button")
    select["components"].append({"type": "TramSelection"})
    # Move the select control to the row the buy buttons share.
    select["components"][0]["fields"]["anchoredPosition"] = [0, -10]
    find("Selected Text")[0]["components"][0]["fields"]["anchoredPosition"] = [0, -10]

    tiles = []
    for i, (name, color) in enumerate(make_trams.BODY_MATERIALS):
        x = (i - (len(make_trams.BODY_MATERIALS) - 1) / 2) * 100
        tiles.append(g.button("Material Tile %d" % i, g.at(x, -20, 86, 86), color, sprite_name="button_round",
                              calls=[custom("TramCustomMat", i)], children=[
                                  g.ui("Material Mark %d" % i, g.rect((0.5, 0), None, (0, -14), (70, 14)),
                                       g.image(P["accent"], "pill", sliced=True), active=i == 0),
                                  # The tile the tram wears now, owned or only looked at.
                                  g.ui("Material Preview %d" % i, g.at(0, 0, 100, 100),
                                       g.image(P["white"], "ring"), active=i == 0),
                                  g.ui("Material Lock %d" % i, g.at(28, -28, 40, 40), g.image(P["ink"], "circle"),
                                       children=[g.ui("Material Lock Glyph %d" % i, g.at(0, 0, 26, 26),
                                                      g.image(P["white"], "icon_lock"))], active=i > 0)]))
    purchase = g.ui("Material Purchase", g.at(0, -10, 900, 150), active=False, children=[
        g.button("Material Coin Button", g.at(-220, 0, 400, 140), P["accent"], "icon_coin", "1000",
                 icon_color=P["coin"], calls=[custom("TramMatOnCash")]),
        g.button("Material Ad Button", g.at(220, 0, 400, 140), P["purple"], "icon_ad", "FREE",
                 calls=[custom("TramMatByAd")]),
    ])
    window = g.ui("Tram Custom Window", g.rect((0, 0), (1, 0), (0, 640), (0, 200)),
                  g.image(P["hudBar"]), children=[
                      g.label("Material Caption", g.rect((0.5, 1), None, (0, -30), (600, 50)), "BODY COLOUR", 36,
                              P["cream"], "display")] + tiles)
    panel["children"].insert(panel["children"].index(bottom), window)
    bottom["children"].append(purchase)
    # The town's colour themes, stepped from the top bar.
    panel["children"].append(g.ui("Theme Row", g.rect((0.5, 1), None, (0, -375), (520, 110)),
                                  g.image(P["hudBar"], "pill", sliced=True), children=[
        g.round_button("Theme Previous Button", -205, 0, P["secondary"], "icon_back", size=90,
                       calls=[call("Colour Themes", "PreviousColorCombo", component="MaterialColorChanger")]),
        g.label("Theme Caption", g.at(0, 0, 300, 60), TOWN_THEMES[0][0].upper(), 32, P["white"], "display"),
        g.round_button("Theme Next Button", 205, 0, P["secondary"], "icon_next", size=90,
                       calls=[call("Colour Themes", "NextColorCombo", component="MaterialColorChanger")]),
    ]))

    ui_canvas_obj, ui_path = find("UI")
    unlock = g.panel("Tram Unlock Panel", 860, 720, "NEW TRAM!", [
        g.ui("Unlock Icon", g.at(0, 120, 220, 220), g.image(P["purple"], "icon_trams")),
        g.label("Unlock Line", g.at(0, -40, 760, 80), "It's yours! Choose it to drive.", 46, P["ink"]),
        g.button("Unlock Ok Button", g.at(0, -220, 440, 150), P["primary"], "icon_check", "GREAT", calls=[
            sel("TramSelectionLateBtn"), sel("tramParticlesStop"), call(ui_path + "/Tram Unlock Panel",
                                                                        "SetActive", False),
            call(panel_path, "SetActive", True)]),
    ], title_color=P["purple"])
    unlock["children"][0]["components"][1]["fields"]["color"] = P["shade"][:7] + "66"
    try_panel = g.ui("Try Tram Panel", g.full(), active=False, children=[
        g.ui("Try Top", g.rect((0, 1), (1, 1), (0, -170), (0, 340)), g.image(P["hudBar"]), children=[
            g.label("Try Title", g.at(0, 40, 900, 120), "TRY THIS TRAM!", P_TITLE, P["white"], "display"),
            g.label("Try Line", g.at(0, -70, 900, 60), "Drive it on this level for free", 44, P["cream"]),
        ]),
        g.ui("Try Bottom", g.rect((0, 0), (1, 0), (0, 260), (0, 520)), g.image(P["hudBar"]), children=[
            g.button("Try Tram Ad Button", g.at(0, 70, 600, 170), P["primary"], "icon_ad", "TRY IT",
                     calls=[offer("TryTramAdbtn")]),
            g.button("Try Later Button", g.at(0, -120, 420, 120), P["muted"], caption="LATER", caption_size=48,
                     calls=[offer("Later"), offer("TryGPButtonOnGp")]),
        ]),
    ])
    try_button = g.button("Try Tram Offer Button", g.rect((1, 0.5), None, (-120, -330), (170, 170)), P["purple"],
                          sprite_name="button_round", calls=[offer("TryTramAdbtnGameplay")], children=[
                              g.ui("Try Tram Offer Icon", g.at(0, 12, 100, 100), g.image(P["white"], "icon_trams")),
                              g.label("Try Tram Offer Caption", g.at(0, -62, 170, 40), "TRY", 32, P["white"],
                                      "display"),
                              g.ui("Try Tram Offer Badge", g.rect((1, 1), None, (-22, -22), (70, 70)),
                                   g.image(P["danger"], "circle"), children=[
                                       g.ui("Try Tram Offer Glyph", g.at(0, 0, 46, 46), g.image(P["white"], "icon_ad"))]),
                          ])
    try_button["active"] = False
    try_button["components"].append({"type": "TweenAnimation", "fields": {
        "animationType": "LocalMove", "endValue": [320, 0, 0], "relative": True, "from": True, "duration": 0.45,
        "ease": "OutBack", "autoPlay": False, "autoKill": False, "id": "GamePlayTryButton"}})
    ui_canvas_obj["children"] += [unlock, try_panel, try_button]

    # The opening, browsing, leaving and choosing controls.
    main_menu_path = path("Main Menu")
    stage = "Tram Stage"
    on_click("Trams Button", [flow("DotweenBackward"), flow("DestroyLevelTram"), call(stage, "SetActive", True),
                              sel("InstantiateTramSelection")])
    on_click("Previous Tram Button", [sel("LeftButton")])
    on_click("Next Tram Button", [sel("RightButton")])
    on_click("Selection Back Button", [custom("SetSelectedMatOnBack"), flow("BackBtn"), flow("OnTramSelectionBack"),
                                       call(stage, "SetActive", False)])
    on_click("Select Tram Button", [custom("SetSelectedMatOnBack"),
                                    call(path("Select Tram Button"), "Select", component="TramSelection"),
                                    call(panel_path, "SetActive", False), call(stage, "SetActive", False)])

    btn = lambda name: {"ref": path(name), "component": "Button"}
    txt = lambda name: {"ref": path(name), "component": "Text"}
    displays = [{"asset": "TRAMDISPLAY/Tram_%d" % i} for i in range(n)]
    materials = [{"asset": make_trams.body_material_path(i)} for i in range(len(make_trams.BODY_MATERIALS))]
    selection = obj("SelectionManager", [
        {"type": "SelectionManager", "fields": {
            "tramSelectionIndex": 0, "TramsSelection": displays,
            "LeftBtn": btn("Previous Tram Button"), "Rightbtn": btn("Next Tram Button"),
            "tramsBtn": [btn("Buy Tram %d Button" % i) for i in range(1, n)],
            "tramsAdBtn": [btn("Unlock Tram %d Button" % i) for i in range(1, n)],
            "selectBtn": btn("Select Tram Button"), "selectedText": {"ref": path("Selected Text"), "component": "Text"},
            "noEnoughCoins": txt("Not Enough Coins"), "TramUnlockPanel": {"ref": ui_path + "/Tram Unlock Panel"},
            "tramBuyParticles": {"ref": stage + "/Unlock Sparkles", "component": "ParticleSystem"},
            "glowParticles": {"ref": stage + "/Unlock Glow"},
            "tramSelectionCam": {"ref": stage + "/Selection Camera", "component": "Camera"},
            "tramInfo": [{"ref": path("Tram Info %d" % i)} for i in range(n)],
            "levelNoMenu": txt("Menu Level Text"),
            "mainMenu": {"ref": main_menu_path}, "gamePanel": {"ref": path("Game Panel")},
            "customManager": {"ref": "SelectionManager", "component": "TramCustomManager"}}},
        {"type": "TramCustomManager", "fields": {
            "_tramCustomWindow": {"ref": path("Tram Custom Window")},
            "_tramCustomPurBtn": {"ref": path("Material Purchase")},
            "_tramMatSelectedImg": [{"ref": path("Material Mark %d" % i)} for i in range(len(materials))],
            "_tramMatLockImg": [{"ref": path("Material Lock %d" % i)} for i in range(len(materials))],
            "_tramMatPreviewImg": [{"ref": path("Material Preview %d" % i)} for i in range(len(materials))],
            "TramCustomMaterials": materials,
            "materialPriceText": txt("Material Coin Button Caption")}},
    ])
    # The stage far from the town where display models stand.
    pos = [565, 123, -66]
    # Seen from ahead and to the right, far enough back for the longest tram;
    # aimed a little low so the model sits in the band between the screen's
    # top and bottom bars, above the middle of the screen.
    cam_at = (17.0, 7.0, 22.0)
    yaw = math.degrees(math.atan2(-cam_at[0], -cam_at[2]))
    pitch = math.degrees(math.atan2(cam_at[1] - 1.8, math.hypot(cam_at[0], cam_at[2]))) + 6.8

    def stage_obj(name, camera_name, extra):
        return obj(name, children=[
            obj("Stage Floor", [{"type": "MeshFilter", "fields": {"primitive": "Cylinder"}},
                                {"type": "MeshRenderer", "fields": {"materials": [{"asset": "Materials/Platform"}]}}],
                pos=(0, -0.1, 0)),
            obj("Stage Rim", [{"type": "MeshFilter", "fields": {"primitive": "Cylinder"}},
                              {"type": "MeshRenderer", "fields": {"materials": [{"asset": "Materials/PlatformRoof"}]}}],
                pos=(0, -0.3, 0)),
            obj(camera_name, [{"type": "Camera", "fields": {
                "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 200, "depth": 5,
                "clearFlags": "SolidColor", "backgroundColor": "#cfe9f7"}}], pos=cam_at, rot=(pitch, yaw, 0)),
        ] + extra, pos=pos, active=False)

    stage_root = stage_obj(stage, "Selection Camera", [
        obj("Unlock Sparkles", [{"type": "ParticleSystem", "fields": {
            "playOnAwake": False, "loop": False, "duration": 1.2, "startLifetime": 1.4, "startSpeed": 6,
            "startSize": 0.5, "startColor": "#ffd23f", "rateOverTime": 0, "shape": "Sphere", "radius": 2,
            "gravityModifier": 0.6, "bursts": [{"time": 0, "count": 80}]}}], pos=(0, 2, 0)),
        obj("Unlock Glow", [{"type": "ParticleSystem", "fields": {
            "startLifetime": 1.6, "startSpeed": 0.6, "startSize": 2.2, "startColor": "#fff3b0", "rateOverTime": 12,
            "shape": "Sphere", "radius": 5}}], pos=(0, 2, 0), active=False),
    ])
    try_stage = stage_obj("Try Stage", "Try Camera", [])
    # The offer's camera is switched on its own; the stage is its backdrop.
    try_cam = try_stage["children"].pop(2)
    try_cam["transform"]["position"] = [pos[0] + cam_at[0], pos[1] + cam_at[1], pos[2] + cam_at[2]]
    try_cam["active"] = False
    for o in (stage_root, try_stage):
        o["children"][0]["transform"]["scale"] = [24, 0.1, 24]
        o["children"][1]["transform"]["scale"] = [25.5, 0.1, 25.5]
    offer_obj = obj("TryTramManager", [
        {"type": "TryTramManager", "fields": {
            "_trams": displays, "_tramsIcon": [g.sprite("icon_trams")] * n,
            "_tramButtonIcon": {"ref": path_in(ui_path, try_button, "Try Tram Offer Icon"), "component": "Image"},
            "_popUpTramPanel": {"ref": ui_path + "/Try Tram Panel"}, "_TryPopBg": {"ref": "Try Stage"},
            "_TramPopCam": {"ref": "Try Camera"}, "_mainMenu": {"ref": main_menu_path},
            "_TryPopIconButton": {"ref": ui_path + "/Try Tram Offer Button", "component": "TweenAnimation"}}},
        # Passengers ride in the player's tram from the pick-up on: no trial after it.
        listener("OnPassengerPick", [{"target": {"ref": "TryTramManager", "component": "TryTramManager"},
                                      "op": "TryOnGp", "arg": True}]),
    ])
    themes = obj("Colour Themes", [{"type": "MaterialColorChanger", "fields": {
        "colorCombos": [{"lightColor": l, "darkColor": d, "name": n, "messageId": theme_message(n)}
                        for n, l, d in TOWN_THEMES], "currentCombo": 0,
        "themeCaption": {"ref": path("Theme Caption"), "component": "Text"},
        "materials": materials, "skyMats": [], "lights": [],
        "testColorCombo": {"lightColor": TOWN_THEMES[1][1], "darkColor": TOWN_THEMES[1][2]}}}])
    roots += [selection, offer_obj, stage_root, try_stage, try_cam, themes]
    gm, _ = find("Game Manager")
    for c in gm["components"]:
        if c["type"] == "GamePlay":
            c["fields"]["tryTramManager"] = {"ref": "TryTramManager"}

    # The pieces above were made with the screens' "@Name" references.
    def fix(v):
        if isinstance(v, dict):
            if isinstance(v.get("ref"), str) and v["ref"].startswith("@"):
                hit = find(v["ref"][1:])
                if not hit:
                    raise KeyError("reference to a missing object %r" % v["ref"])
                v["ref"] = hit[1]
            for x in v.values():
                fix(x)
        elif isinstance(v, list):
            for x in v:
                fix(x)
    fix(roots)
    return scene


def path_in(parent_path, node_obj, name, prefix=None):
    """The path of `name` inside `node_obj`, which sits under `parent_path`."""
    prefix = prefix or parent_path + "/" + node_obj["name"]
    for c in node_obj.get("children", []):
        if c["name"] == name:
            return prefix + "/" + name
        hit = path_in(parent_path, c, name, prefix + "/" + c["name"])
        if hit:
            return hit
    return None


# The town's colour themes: name, light colour (sky, fog, background),
# dark colour (rims). The first is the everyday look.
TOWN_THEMES = [
    ("Clear Sky", SKY, INK), ("Golden Hour", "#ffd9a8", "#7f4f24"), ("Lilac Dusk", "#cdb8e6", "#2b2d42"),
    ("Mint Morning", "#c9f2d9", "#22577a"),
]


def theme_message(name):
    """The catalog id of a colour theme's name: "Clear Sky" is trams.theme.clear_sky."""
    return "trams.theme." + name.lower().replace(" ", "_")
Z_BUTTON = 56
P_TITLE = 88


def main():
    write("Scenes/Loading.json", loading_scene())
    write("Scenes/Game.json", add_tram_screens(game_scene()))
    write("Resources/UI/CoinFly.json", game_ui.resolve(game_ui.coin_fly_template()["objects"])[0])
    for path, doc in game_ui.fonts().items():
        write("Resources/" + path, doc)
    print("scenes written to", os.path.normpath(os.path.join(ROOT, "Scenes")))


if __name__ == "__main__":
    main()
