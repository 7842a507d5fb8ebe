#!/usr/bin/env python3
"""Writes the loading scene and the game scene (content/Scenes).

    python3 tools/make_scenes.py

The scenes are plain data: objects, their components and the wiring between
them (references, button and event reactions). Keeping them in one script
keeps the UI layout consistent between panels.
"""
import os

from content_tree import node, write_json
import game_ui

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

SKY = "#a8d8f0"
INK = "#1d2a3a"
CREAM = "#fff8e7"
ACCENT = "#ff8c42"


def write(path, doc):
    write_json(ROOT, path, doc, indent=1)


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
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5}},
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
    ("LevelFailAdExclude", "1", 0), ("LevelPauseAd", "false", 1), ("LevelPauseAdExclude", "", 0),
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


def loading_scene():
    bar = slider("Bar", rect((0.5, 0), (0.5, 0), (0, 420), (760, 56)), ACCENT)
    bar_path = "Loading Canvas/Bar/Fill Area/Fill"
    bar["components"][2]["fields"]["fillRect"]["ref"] = bar_path
    loading_canvas = canvas("Loading Canvas", [
        ui("Background", full(), image(SKY)),
        ui("Title", rect((0.5, 0.5), (0.5, 0.5), (0, 380), (1000, 220)), text("TRAMLINE", 150, INK, bold=True)),
        ui("Subtitle", rect((0.5, 0.5), (0.5, 0.5), (0, 230), (1000, 100)), text("all aboard the town line", 56, INK)),
        # Holding the tram picture for three seconds opens the log console.
        ui("Tram Icon", rect((0.5, 0.5), (0.5, 0.5), (0, -60), (420, 220)), image("#e63946"),
           {"type": "DebugManager", "fields": {"_holdDuration": 3, "_testMode": False}}, children=[
            ui("Window", rect((0.5, 0.5), (0.5, 0.5), (0, 30), (340, 90)), image("#273043", raycast=False)),
            ui("Stripe", rect((0.5, 0.5), (0.5, 0.5), (0, -50), (420, 26)), image(CREAM, raycast=False)),
        ]),
        bar,
        ui("Loading Text", rect((0.5, 0), (0.5, 0), (0, 320), (800, 80)), text("Loading...", 52, INK)),
    ])
    return {"objects": services() + [
        obj("Main Camera", [{"type": "Camera", "fields": {"backgroundColor": SKY}}, tagger("MainCamera")],
            tag="MainCamera"),
        obj("EventSystem", [{"type": "EventSystem"}]),
        loading_canvas,
        obj("LevelLoader", [
            {"type": "LevelLoader", "fields": {"loadingScreen": {"ref": "Loading Canvas"},
                                               "slider": {"ref": "Loading Canvas/Bar", "component": "Slider"}}},
            # Hands over to the game scene once the services have started.
            {"type": "Animation", "fields": {"length": 1.5, "events": [
                {"time": 1.0, "calls": [{"target": {"ref": "LevelLoader", "component": "LevelLoader"},
                                         "op": "LoadLevel", "arg": 1}]}]}},
        ]),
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
        "Selection Back Button": [flow("OnTramSelectionBack"), flow("BackBtn")],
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
    ui_objects = game_ui.game_ui_objects()
    flow_scene_data(ui_objects)
    flow_and_ui = game_ui.resolve([game_manager()] + ui_objects)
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
    ] + world_objects()}


def main():
    write("Scenes/Loading.json", loading_scene())
    write("Scenes/Game.json", game_scene())
    write("Resources/UI/CoinFly.json", game_ui.resolve(game_ui.coin_fly_template()["objects"])[0])
    for path, doc in game_ui.fonts().items():
        write("Resources/" + path, doc)
    print("scenes written to", os.path.normpath(os.path.join(ROOT, "Scenes")))


if __name__ == "__main__":
    main()
