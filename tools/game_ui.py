"""The game scene's screens: main menu, in-game panel, pause, settings, save-me,
fail, win, coin store, tram selection, instruction and rate pop-up, plus the
sound objects and the managers that own them.

Every panel is built from the same few pieces (card, title ribbon, rounded
buttons with icons, coin pill) in the palette and fonts of
content/UI/style.json, for a portrait canvas of 1080 x 1920 reference units
that scales with the window.

References are written "@Name" while the tree is built and turned into
paths at the end, so panels can be moved without rewriting their wiring:
names that are referenced must be unique in the scene.

CONTROL_CALLS lets the game-flow wiring add reactions to a control by its
name (they run after the click sound); the flows behind pause, save-me, fail,
win and the selection screen hang their operations there.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
STYLE = json.load(open(os.path.join(HERE, "..", "content", "UI", "style.json")))
P = STYLE["palette"]
Z = STYLE["sizes"]

# control name -> extra persistent calls appended to its click list
CONTROL_CALLS = {}

# Clip slots of SoundManager.Sounds, and the files that fill them.
SOUND_SLOTS = [
    "click",            # 0 button click
    "pop",              # 1 panel opens
    "win",              # 2 win panel
    "fail",             # 3 fail panel
    "door_chime",       # 4 end of a station stop
    "impact",           # 5 obstacle hit, gold cart
    "pedestrian_hit",   # 6 pedestrian hit
    "passenger_board",  # 7 passengers walking (long source)
    "tram_bell",        # 8 start of pick-up and drop-off
    "ouch",             # 9 pedestrian's cry
    "coin",             # 10 coin drop
    "doors_open",       # 11 pick-up
    "crash",            # 12 car or train crash
    "car_horn",         # 13 traffic horn
    "coin_fly",         # 14 coin flying to the counter
    "counter_tick",     # 15 passenger counter step
    "cash",             # 16 drop-off fares
    "warning",          # 17 danger warning
    "crossing_bell",    # 18 crossing bell
    "doors_close",      # 19 end of the drop-off
    "shield",           # 20 shield
    "big_coin",         # 21 bonus coins
    "unlock",           # 22 tram bought or unlocked
    "magnet",           # 23 magnet
    "gold_cart",        # 24 gold cart sparkle
]
CLICK = 0


def _obj(name, components=None, children=None, active=True):
    o = {"name": name, "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0]}}
    if not active:
        o["active"] = False
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    anchor_max = anchor_min if anchor_max is None else anchor_max
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
                                                "anchoredPosition": list(pos), "sizeDelta": list(size),
                                                "pivot": list(pivot)}}


def at(x, y, w, h):
    """A rectangle centred at (x, y) from the parent's centre."""
    return rect((0.5, 0.5), None, (x, y), (w, h))


def full(inset=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * inset, -2 * inset))


def sprite(name):
    return {"asset": "UI/Sprites/" + name}


def image(color, sprite_name=None, raycast=False, sliced=False, enabled=True, **extra):
    f = {"color": color, "raycastTarget": raycast}
    if sprite_name:
        f["sprite"] = sprite(sprite_name)
    if sliced:
        f["type"] = "Sliced"
    f.update(extra)
    c = {"type": "Image", "fields": f}
    if not enabled:
        c["enabled"] = False
    return c


def text(value, size, color=None, font="body", align="MiddleCenter"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color or P["ink"],
                                       "alignment": align, "font": {"asset": "UI/Fonts/" + font.capitalize()},
                                       "raycastTarget": False}}


def ui(name, r, *components, children=None, active=True):
    return _obj(name, [r] + list(components), children, active)


def label(name, r, value, size, color=None, font="body", align="MiddleCenter"):
    return ui(name, r, text(value, size, color, font, align))


def call(target, op, arg=None, component=None):
    t = {"ref": target}
    if component:
        t["component"] = component
    c = {"target": t, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def click_sound(slot=CLICK):
    return call("@Sound Manager", "buttonClickSound", slot, "SoundManager")


def show(name, on=True):
    return call("@" + name, "SetActive", on)


def button(name, r, color, icon=None, caption=None, calls=(), sprite_name="button", icon_size=None,
           caption_size=None, back=False, interactable=True, children=(), icon_color=None, caption_font="body",
           sound=CLICK):
    """A rounded, tinted button with an icon and/or a caption."""
    w, h = r["fields"]["sizeDelta"]
    kids = []
    if icon and caption:
        s = icon_size or h * 0.5
        kids.append(ui(name + " Icon", rect((0, 0.5), None, (h * 0.55, h * 0.04), (s, s)),
                       image(icon_color or P["white"], icon)))
        kids.append(label(name + " Caption", rect((0, 0), (1, 1), (h * 0.35, h * 0.04), (-h * 0.9, 0)), caption,
                          caption_size or Z["buttonText"], P["white"], caption_font))
    elif icon:
        s = icon_size or min(w, h) * 0.52
        kids.append(ui(name + " Icon", at(0, min(w, h) * 0.03, s, s), image(icon_color or P["white"], icon)))
    elif caption:
        kids.append(label(name + " Caption", rect((0, 0), (1, 1), (0, h * 0.04), (-20, 0)), caption,
                          caption_size or Z["buttonText"], P["white"], caption_font))
    kids.extend(children)
    on_click = ([click_sound(sound)] if sound is not None else []) + list(calls) + CONTROL_CALLS.get(name, [])
    comps = [image(color, sprite_name, raycast=True, sliced=sprite_name == "button"),
             {"type": "Button", "fields": {"interactable": interactable, "targetGraphic": {"ref": "@" + name,
                                                                                          "component": "Image"},
                                           "colors": {"pressedColor": [0.8, 0.8, 0.8, 1],
                                                      "disabledColor": [0.62, 0.62, 0.62, 0.8]},
                                           "onClick": on_click}}]
    if back:
        comps.append({"type": "BackButton"})
    return ui(name, r, *comps, children=kids)


def round_button(name, x, y, color, icon, calls=(), size=None, anchor=(0.5, 0.5), back=False, children=()):
    size = size or Z["roundButton"]
    return button(name, rect(anchor, None, (x, y), (size, size)), color, icon, calls=calls,
                  sprite_name="button_round", back=back, children=children)


def coin_pill(name, r, text_name, value="0"):
    """The coin balance: a coin on a dark pill with the number."""
    w, h = r["fields"]["sizeDelta"]
    return ui(name, r, image(P["hudBar"], "pill", sliced=True), children=[
        ui(name + " Coin", rect((0, 0.5), None, (h * 0.5, 0), (h * 1.05, h * 1.05)), image(P["coin"], "icon_coin")),
        label(text_name, rect((0, 0), (1, 1), (h * 0.6, 0), (-h * 1.5, 0)), value, int(h * 0.52), P["white"],
              "display"),
    ])


def caption(name, r, value, size):
    """White display text with a dark drop shadow, for words over the level."""
    x, y = r["fields"]["anchoredPosition"]
    w, h = r["fields"]["sizeDelta"]
    return ui(name, r, children=[
        label(name + " Shadow", at(3, -4, w, h), value, size, P["ink"] + "aa", "display"),
        label(name + " Text", at(0, 0, w, h), value, size, P["white"], "display")])


def shade(name="Shade"):
    return ui(name, full(), image(P["shade"], raycast=True))


def card(name, w, h, title, children, y=0, title_color=None):
    """A cream card with a soft shadow and a ribbon title on its top edge."""
    return ui(name, at(0, y, w, h), children=[
        ui(name + " Shadow", rect((0, 0), (1, 1), (0, -18), (60, 60)), image("#0000004d", "panel_shadow",
                                                                             sliced=True)),
        ui(name + " Face", full(), image(P["panel"], "panel", sliced=True)),
        ui(name + " Rim", full(10), image(P["panelEdge"] + "55", "panel", sliced=True)),
        ui(name + " Inner", full(22), image(P["panel"], "panel", sliced=True)),
        ui(name + " Ribbon", rect((0.5, 1), None, (0, 0), (min(w - 120, 720), 150)),
           image(title_color or P["title"], "button", sliced=True), children=[
               label(name + " Title", rect((0, 0), (1, 1), (0, 8), (-40, 0)), title, Z["heading"], P["white"],
                     "display")]),
    ] + children)


def panel(name, w, h, title, children, active=False, title_color=None, y=0, extra=()):
    return ui(name, full(), children=[shade(name + " Shade"), card(name + " Card", w, h, title, children, y,
                                                                   title_color)] + list(extra), active=active)


def slider(name, r, fill_color):
    """A volume slider: pill track, coloured fill, round knob."""
    w, h = r["fields"]["sizeDelta"]
    return ui(name, r, image(P["track"], "pill", raycast=True, sliced=True),
              {"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 0.5,
                                            "fillRect": {"ref": "@" + name + " Fill", "component": "RectTransform"},
                                            "handleRect": {"ref": "@" + name + " Knob",
                                                           "component": "RectTransform"},
                                            "targetGraphic": {"ref": "@" + name + " Knob", "component": "Image"},
                                            "onValueChanged": CONTROL_CALLS.get(name, [])}},
              children=[
                  ui(name + " Fill Area", rect((0, 0), (1, 1), (0, 0), (-16, -16)), children=[
                      ui(name + " Fill", rect((0, 0), (0, 1), (0, 0), (0, 0), (0, 0.5)),
                         image(fill_color, "pill", sliced=True))]),
                  ui(name + " Handle Area", rect((0, 0), (1, 1), (0, 0), (-h, 0)), children=[
                      ui(name + " Knob", rect((0, 0.5), (0, 0.5), (0, 0), (h * 1.5, h * 1.5)),
                         image(P["white"], "button_round"))]),
              ])


def volume_row(prefix, y, icon_on, icon_off, color, dark, toggle_call, change_call):
    """One settings row: a mute toggle (on and off icons) and a slider."""
    slider_node = slider(prefix + " Slider", at(90, y, 560, 52), color)
    slider_node["components"][2]["fields"]["onValueChanged"] = [change_call] + \
        slider_node["components"][2]["fields"]["onValueChanged"]
    return [
        button(prefix + " Toggle", at(-290, y, 140, 140), color, sprite_name="button_round", calls=[toggle_call],
               children=[ui(prefix + " On Icon", at(0, 6, 80, 80), image(P["white"], icon_on)),
                         ui(prefix + " Off Icon", at(0, 6, 80, 80), image(P["white"], icon_off, enabled=False))]),
        slider_node,
    ]


# --- the screens -------------------------------------------------------------

def main_menu():
    # Kept after playing, so that leaving the menu can play them backwards.
    slide = lambda name, dx, delay: {"type": "TweenAnimation", "fields": {
        "animationType": "LocalMove", "endValue": [dx, 0, 0], "relative": True, "from": True, "duration": 0.6,
        "delay": delay, "ease": "OutBack", "id": "MainMenuSlide", "autoKill": False}}
    pulse = {"type": "TweenAnimation", "fields": {"animationType": "Scale", "endValue": [1.08, 1.08, 1.08],
                                                  "duration": 0.7, "loops": -1, "loopType": "Yoyo",
                                                  "ease": "InOutSine", "id": "TapPulse"}}
    return ui("Main Menu", full(), children=[
        coin_pill("Menu Coins", rect((1, 1), None, (-230, -110), (380, 110)), "Menu Coins Text"),
        ui("Level Progress", rect((0, 1), None, (230, -110), (380, 110)), image(P["hudBar"], "pill", sliced=True),
           children=[label("Menu Level Text", full(), "LEVEL 1", 46, P["white"], "display")]),
        ui("Logo", at(0, 560, 980, 300), children=[
            label("Logo Shadow", at(6, -10, 980, 260), "TRAMLINE", Z["title"] + 40, P["ink"] + "66", "display"),
            label("Logo Text", at(0, 0, 980, 260), "TRAMLINE", Z["title"] + 40, P["white"], "display"),
            label("Logo Strap", at(0, -150, 900, 80), "ALL ABOARD THE TOWN LINE", 40, P["ink"]),
        ]),
        ui("Left Buttons", rect((0, 0.5), None, (130, 80), (200, 420)), slide("Left Buttons", -360, 0.1), children=[
            round_button("Store Button", 0, 110, P["accent"], "icon_store", calls=[show("Store Panel")]),
            caption("Store Caption", at(0, 0, 240, 56), "STORE", 40),
            round_button("Trams Button", 0, -110, P["purple"], "icon_trams", calls=[show("Tram Selection Panel"), show("Main Menu", False)]),
            caption("Trams Caption", at(0, -220, 240, 56), "TRAMS", 40),
            round_button("More Games Button", 0, -330, P["danger"], "icon_games"),
            caption("More Games Caption", at(0, -440, 260, 56), "MORE GAMES", 32),
        ]),
        ui("Right Buttons", rect((1, 0.5), None, (-130, 80), (200, 420)), slide("Right Buttons", 360, 0.2),
           children=[
               round_button("Settings Button", 0, 110, P["secondary"], "icon_settings",
                            calls=[show("Settings Panel")]),
               caption("Settings Caption", at(0, 0, 260, 56), "SETTINGS", 40),
           ]),
        ui("Tap To Play", rect((0.5, 0), None, (0, 330), (760, 200)), pulse, children=[
            ui("Tap Plate", full(), image(P["hudBar"], "pill", sliced=True)),
            ui("Tap Icon", rect((0, 0.5), None, (120, 0), (130, 130)), image(P["coin"], "icon_tap")),
            label("Tap Text", rect((0, 0), (1, 1), (70, 22), (-200, -40)), "HOLD TO DRIVE", 64, P["white"],
                  "display"),
            label("Tap Hint", rect((0, 0), (1, 1), (70, -48), (-200, -100)), "let go to coast", 38, P["cream"]),
        ]),
        # Catches nothing: the level behind the menu takes the first touch.
        ui("Dummy Panel", full(), image(P["white"] + "00")),
    ])


def game_panel():
    def power_up(name, y, icon, color, badge, ask, magnet):
        node = button(name, rect((1, 0.5), None, (-120, y), (170, 170)), color, sprite_name="button_round",
                      calls=[ask],
                      children=[
                          # While the power-up is on: a ring that empties with its time.
                          ui(name + " Timer", at(0, 0, 190, 190), image(P["coin"], "ring", type="Filled",
                                                                       fillMethod="Radial360", fillOrigin=2,
                                                                       fillAmount=1, enabled=False)),
                          ui(name + " Face", at(0, 6, 96, 96), image(P["white"], icon)),
                          ui(badge, rect((1, 1), None, (-22, -22), (78, 78)), image(P["danger"], "circle"),
                             children=[ui(badge + " Glyph", at(0, 0, 52, 52), image(P["white"], "icon_ad"))]),
                      ])
        node["components"].append({"type": "PowerUpRing", "fields": {
            "ring": {"ref": "@" + name + " Timer", "component": "Image"}, "magnet": magnet}})
        return node
    return ui("Game Panel", full(), children=[
        ui("Top Bar", rect((0, 1), (1, 1), (0, -100), (0, 200)), image(P["shade"][:7] + "00"), children=[
            coin_pill("Game Coins", rect((0, 0.5), None, (210, 0), (320, 110)), "Game Coins Text"),
            # Progress along the track, from this level's number to the next.
            ui("Level Progress Bar", at(95, 0, 380, 100), children=[
                ui("Progress Track", at(0, 0, 290, 40), image(P["hudBar"], "pill", sliced=True), children=[
                    ui("Progress Fill", full(6), image(P["primary"], type="Filled", fillMethod="Horizontal",
                                                       fillOrigin=0, fillAmount=0))]),
                ui("Current Level Badge", rect((0, 0.5), None, (50, 0), (100, 100)), image(P["primary"], "circle"),
                   children=[label("Current Level Number", full(), "1", 50, P["white"], "display")]),
                ui("Next Level Badge", rect((1, 0.5), None, (-50, 0), (100, 100)), image(P["hudBar"], "circle"),
                   children=[label("Next Level Number", full(), "2", 50, P["white"], "display")]),
            ]),
            round_button("Pause Button", -110, 0, P["secondary"], "icon_pause", size=140, anchor=(1, 0.5),
                         back=True, calls=[show("Pause Panel")]),
        ]),
        ui("Power Ups", rect((1, 0.5), None, (0, 0), (10, 500)),
           {"type": "TweenAnimation", "fields": {"animationType": "LocalMove", "endValue": [300, 0, 0],
                                                  "relative": True, "from": True, "duration": 0.5,
                                                  "ease": "OutBack", "id": "GamePlayButton", "autoKill": False}},
           children=[
               power_up("Shield Button", 110, "icon_shield", P["secondary"], "Shield Ad Icon",
                        call("@UI Manager", "SheildOnByAD", component="UiManager"), False),
               power_up("Magnet Button", -110, "icon_magnet", P["danger"], "Magnet Ad Icon",
                        call("@UI Manager", "MagnetOnByAd", component="UiManager"), True),
           ]),
    ], active=False)


def pause_panel():
    return panel("Pause Panel", 900, 980, "PAUSED", [
        label("Pause Effects Label", at(0, 300, 700, 60), "SOUND EFFECTS", 40, P["muted"]),
        *volume_row("Game Sound", 200, "icon_sound_on", "icon_sound_off", P["primary"], P["primaryDark"],
                    call("@Sound Manager", "onSoundButtonPress", component="SoundManager"),
                    call("@Sound Manager", "SoundChangeGame", component="SoundManager")),
        label("Pause Music Label", at(0, 60, 700, 60), "MUSIC", 40, P["muted"]),
        *volume_row("Game Music", -40, "icon_music_on", "icon_music_off", P["secondary"], P["secondaryDark"],
                    call("@Music Manager", "onMusicButtonPress", component="MusicManager"),
                    call("@Music Manager", "MusicChangeGame", component="MusicManager")),
        button("Resume Button", at(0, -230, 560, 150), P["primary"], "icon_play", "RESUME", back=True,
               calls=[show("Pause Panel", False)]),
        button("Pause Home Button", at(0, -390, 560, 130), P["secondary"], "icon_home", "HOME"),
    ])


def comfort_rows(top):
    """The desktop's comfort rows of the settings panel, from `top` down:
    camera shake, the larger UI, the drive key and the pause key. Each is a
    caption and a button showing the value; ComfortSettingsPanel (on
    comfort_settings(), always on) keeps the values and handles the presses."""
    rows = [("Camera Shake", "CAMERA SHAKE", "ON", "ToggleCameraShake"),
            ("Larger UI", "LARGER UI", "OFF", "ToggleLargeUi"),
            ("Drive Key", "DRIVE KEY", "SPACE", "RebindDriveKey"),
            ("Pause Key", "PAUSE KEY", "ESCAPE", "RebindPauseKey")]
    out = []
    for i, (name, caption_text, value, op) in enumerate(rows):
        y = top - i * 96
        out.append(label(name + " Label", at(-160, y, 420, 60), caption_text, 40, P["muted"], align="MiddleLeft"))
        out.append(button(name + " Button", at(220, y, 320, 84), P["secondary"], caption=value, caption_size=40,
                          caption_font="display",
                          calls=[call("@Comfort Settings", op, component="ComfortSettingsPanel")]))
    return out


def comfort_settings():
    """The always-on holder of the comfort settings (applies the larger UI from the first frame)."""
    text_of = lambda name: {"ref": "@" + name + " Button Caption", "component": "Text"}
    return ui("Comfort Settings", full(), {"type": "ComfortSettingsPanel", "fields": {
        "shakeValue": text_of("Camera Shake"), "largeUiValue": text_of("Larger UI"),
        "driveKeyValue": text_of("Drive Key"), "pauseKeyValue": text_of("Pause Key")}})


def language_row(y):
    """The settings row that steps through the languages; its button names the
    language in its own words (LanguageRow keeps it up to date)."""
    return ui("Language Row", at(0, y, 860, 100), {"type": "LanguageRow", "fields": {
        "languageValue": {"ref": "@Language Button Caption", "component": "Text"}}}, children=[
        label("Language Label", at(-170, 0, 400, 60), "LANGUAGE", 40, P["muted"], align="MiddleLeft"),
        button("Language Button", at(230, 0, 380, 90), P["secondary"], caption="English", caption_size=36,
               calls=[call("@Language Row", "NextLanguage", component="LanguageRow")]),
    ])


def settings_panel():
    def segment(name, x, caption, value, on_name):
        return button(name, at(x, -60, 250, 120), P["track"], caption=None, calls=[
            call("@UI Manager", "VibrationOnOff", value, "UiManager")], children=[
            ui(on_name + " Plate", full(), image(P["primary"] if value else P["danger"], "button", sliced=True)),
            label(name + " Caption", full(), caption, 52, P["white"], "display")])
    return panel("Settings Panel", 900, 1540, "SETTINGS", [
        language_row(630),
        label("Effects Label", at(0, 490, 700, 60), "SOUND EFFECTS", 40, P["muted"]),
        *volume_row("Menu Sound", 390, "icon_sound_on", "icon_sound_off", P["primary"], P["primaryDark"],
                    call("@Sound Manager", "onSoundButtonPress", component="SoundManager"),
                    call("@Sound Manager", "SoundChangeMain", component="SoundManager")),
        label("Music Label", at(0, 270, 700, 60), "MUSIC", 40, P["muted"]),
        *volume_row("Menu Music", 170, "icon_music_on", "icon_music_off", P["secondary"], P["secondaryDark"],
                    call("@Music Manager", "onMusicButtonPress", component="MusicManager"),
                    call("@Music Manager", "MusicChangeMain", component="MusicManager")),
        label("Vibration Label", at(0, 50, 700, 60), "VIBRATION", 40, P["muted"]),
        ui("Vibration Icon On", at(-340, -60, 110, 110), image(P["primary"], "icon_vibrate_on")),
        ui("Vibration Icon Off", at(-340, -60, 110, 110), image(P["danger"], "icon_vibrate_off", enabled=False)),
        segment("Vibration On Button", -40, "ON", True, "Vibration On"),
        segment("Vibration Off Button", 230, "OFF", False, "Vibration Off"),
        *comfort_rows(-190),
        button("Settings Back Button", at(0, -640, 520, 140), P["accent"], "icon_back", "BACK", back=True,
               calls=[call("@UI Manager", "SettingsBackBtn", component="UiManager"),
                      show("Settings Panel", False)]),
    ])


def save_me_panel():
    return panel("Save Me Panel", 900, 1080, "SAVE ME?", [
        ui("Countdown", at(0, 200, 360, 360), children=[
            ui("Countdown Track", full(), image(P["track"], "ring")),
            ui("Countdown Fill", full(), image(P["danger"], "ring", type="Filled", fillMethod="Radial360",
                                              fillOrigin=2, fillAmount=1)),
            button("Revive Heart Button", at(0, 0, 230, 230), P["danger"], "icon_heart", sprite_name="circle",
                   icon_size=140),
            label("Countdown Text", rect((0.5, 0), None, (0, -70), (300, 90)), "5", 80, P["danger"], "display"),
        ]),
        label("Save Me Hint", at(0, -150, 760, 80), "Watch a video to keep your run!", 42, P["ink"]),
        button("Revive Button", at(0, -280, 600, 160), P["primary"], "icon_ad", "REVIVE"),
        button("No Thanks Button", at(0, -440, 420, 110), P["muted"], caption="NO THANKS", caption_size=44),
    ])


def fail_panel():
    return panel("Level Fail Panel", 900, 1240, "OH NO!", [
        label("Level Fail Number", at(0, 390, 700, 100), "LEVEL 1", 80, P["ink"], "display"),
        label("Fail Line", at(0, 290, 760, 70), "The tram crashed", 46, P["muted"]),
        ui("Fail Badge", at(0, 100, 260, 260), image(P["danger"], "circle"), children=[
            ui("Fail Glyph", at(0, 0, 150, 150), image(P["white"], "icon_close"))]),
        button("Retry Button", at(0, -130, 600, 150), P["primary"], "icon_retry", "RETRY"),
        button("Skip Level Button", at(0, -300, 600, 140), P["purple"], "icon_ad", "SKIP LEVEL"),
        button("Fail Home Button", at(0, -460, 420, 120), P["muted"], "icon_home", "HOME", caption_size=48),
    ], title_color=P["danger"])


def win_panel():
    stars = [ui("Win Star %d" % i, at(x, y, s, s), image(P["coin"], "icon_star"))
             for i, (x, y, s) in enumerate([(-210, 320, 150), (0, 350, 200), (210, 320, 150)])]
    return panel("Level Complete Panel", 900, 1100, "LEVEL CLEAR!", stars + [
        label("Level Complete Number", at(0, 190, 700, 100), "LEVEL 1", 80, P["ink"], "display"),
        label("Earned Label", at(0, 95, 700, 60), "COINS EARNED", 40, P["muted"]),
        ui("Earned Plate", at(0, 0, 520, 130), image(P["hudBar"], "pill", sliced=True), children=[
            ui("Earned Coin", rect((0, 0.5), None, (70, 0), (120, 120)), image(P["coin"], "icon_coin")),
            label("Level Complete Coins Text", rect((0, 0), (1, 1), (50, 0), (-150, 0)), "0", 76, P["white"],
                  "display"),
        ]),
        button("Double Reward Button", at(0, -175, 640, 160), P["accent"], "icon_ad", "x2 COINS",
               calls=[call("@Store Manager", "DoubleReward", component="StoreManager")]),
        button("Next Button", at(0, -355, 640, 150), P["primary"], "icon_next", "NEXT"),
    ], title_color=P["primary"], extra=[
        coin_pill("Win Coins", rect((1, 1), None, (-230, -110), (380, 110)), "Win Coins Text"),
    ])


def store_panel():
    return panel("Store Panel", 920, 1280, "COIN STORE", [
        coin_pill("Store Coins", at(0, 450, 420, 120), "Store Coins Text"),
        ui("Free Coins Card", at(0, 40, 760, 620), image(P["secondary"] + "22", "panel", sliced=True), children=[
            ui("Free Coins Gift", at(0, 180, 220, 220), image(P["accent"], "icon_gift")),
            ui("Free Coins Amount", at(0, 20, 460, 110), children=[
                ui("Free Coins Coin", rect((0, 0.5), None, (60, 0), (110, 110)), image(P["coin"], "icon_coin")),
                label("Free Coins Value", rect((0, 0), (1, 1), (60, 0), (-120, 0)), "+1000", 90, P["accentDark"],
                      "display")]),
            label("Free Coins Hint", at(0, -80, 700, 70), "Watch a short video for free coins", 40, P["ink"]),
            button("Free Coins Button", at(0, -200, 560, 150), P["primary"], "icon_ad", "FREE COINS",
                   calls=[call("@Store Manager", "RewardedAdCoins", component="StoreManager")]),
        ]),
        label("Store Note", at(0, -340, 760, 70), "Win levels to earn more coins!", 40, P["muted"]),
        button("Store Back Button", at(0, -480, 520, 140), P["accent"], "icon_back", "BACK", back=True,
               calls=[call("@Store Manager", "ShopBackInterstitial", component="StoreManager"),
                      show("Store Panel", False)]),
    ], title_color=P["accent"])


def tram_selection_panel():
    return ui("Tram Selection Panel", full(), children=[
        ui("Selection Top", rect((0, 1), (1, 1), (0, -150), (0, 300)), image(P["hudBar"])),
        label("Selection Title", rect((0.5, 1), None, (0, -120), (800, 140)), "TRAMS", Z["title"], P["white"],
              "display"),
        coin_pill("Selection Coins", rect((1, 1), None, (-230, -250), (380, 100)), "Selection Coins Text"),
        round_button("Selection Back Button", 120, -250, P["accent"], "icon_back", size=130, anchor=(0, 1),
                     back=True, calls=[show("Tram Selection Panel", False), show("Main Menu")]),
        round_button("Previous Tram Button", 120, 0, P["secondary"], "icon_back", size=150, anchor=(0, 0.5)),
        round_button("Next Tram Button", -120, 0, P["secondary"], "icon_next", size=150, anchor=(1, 0.5)),
        ui("Selection Bottom", rect((0, 0), (1, 0), (0, 260), (0, 520)), image(P["hudBar"]), children=[
            label("Tram Name", at(0, 170, 800, 90), "CITY RUNNER", 64, P["white"], "display"),
            button("Select Tram Button", at(0, 30, 560, 150), P["primary"], "icon_check", "SELECT"),
            button("Buy Tram Button", at(-220, -140, 400, 140), P["accent"], "icon_coin", "1500",
                   icon_color=P["coin"]),
            button("Unlock Tram Button", at(220, -140, 400, 140), P["purple"], "icon_ad", "UNLOCK"),
        ]),
    ], active=False)


def instruction_panel():
    return panel("Instruction Panel", 880, 900, "HOW TO DRIVE", [
        ui("Instruction Tap", at(0, 200, 240, 240), image(P["secondary"], "icon_tap")),
        label("Instruction Line 1", at(0, 20, 780, 80), "Hold the screen to drive", 50, P["ink"], "display"),
        label("Instruction Line 2", at(0, -60, 780, 70), "Let go to coast and stop", 44, P["muted"]),
        label("Instruction Line 3", at(0, -120, 780, 70), "Watch out for cars and trains!", 44, P["muted"]),
        button("Instruction Ok Button", at(0, -300, 480, 150), P["primary"], "icon_check", "GOT IT"),
    ])


def rate_panel():
    stars = [round_button("Rate Star %d" % (i + 1), -300 + 150 * i, 80, P["coin"], "icon_star", size=130)
             for i in range(5)]
    return panel("Rate Us Panel", 900, 860, "ENJOYING IT?", stars + [
        label("Rate Line", at(0, 230, 760, 80), "Tell us how we're doing!", 46, P["ink"]),
        button("Rate Button", at(0, -130, 520, 150), P["primary"], "icon_star", "RATE"),
        # LATER is the pop-up's back control: Esc answers it too.
        button("Rate Later Button", at(0, -290, 420, 110), P["muted"], caption="LATER", caption_size=44,
               back=True),
    ])


def ui_canvas():
    return _obj("UI", [
        {"type": "Canvas", "fields": {"sortingOrder": 10}},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [1080, 1920], "screenMatchMode": "Expand"}},
        full(),
    ], [main_menu(), game_panel(), tram_selection_panel(), pause_panel(), settings_panel(), save_me_panel(),
        fail_panel(), win_panel(), store_panel(), instruction_panel(), rate_panel(), comfort_settings()])


def coin_fly_template():
    """One UI coin of the win panel's burst (content/Resources/UI/CoinFly)."""
    return {"objects": [ui("CoinFly", at(0, 0, 110, 110), image(P["coin"], "icon_coin"))]}


# --- managers and sounds ---------------------------------------------------------

def managers():
    def source(name, clip=None, loop=False, play=False):
        f = {"loop": loop, "playOnAwake": play, "volume": 0.5}
        if clip:
            f["clip"] = {"asset": "Audio/" + clip}
        return _obj(name, [{"type": "AudioSource", "fields": f}])

    ref = lambda name, comp=None: {"ref": "@" + name, **({"component": comp} if comp else {})}
    refs = lambda names, comp: [ref(n, comp) for n in names]
    sound = _obj("Sound Manager", [{"type": "SoundManager", "fields": {
        "soundSlider": refs(["Menu Sound Slider", "Game Sound Slider"], "Slider"),
        "soundOnIcon": refs(["Menu Sound On Icon", "Game Sound On Icon"], "Image"),
        "soundOffIcon": refs(["Menu Sound Off Icon", "Game Sound Off Icon"], "Image"),
        "sliderOpacity": refs(["Menu Sound Slider", "Game Sound Slider"], "Image"),
        "soundSources": refs(["Effects", "Effects Long"], "AudioSource"),
        "Sounds": [{"asset": "Audio/" + n} for n in SOUND_SLOTS],
    }}], [source("Effects"), source("Effects Long")])
    music = _obj("Music Manager", [{"type": "MusicManager", "fields": {
        "musicSlider": refs(["Menu Music Slider", "Game Music Slider"], "Slider"),
        "musicOnIcon": refs(["Menu Music On Icon", "Game Music On Icon"], "Image"),
        "musicOffIcon": refs(["Menu Music Off Icon", "Game Music Off Icon"], "Image"),
        "musicSliderOpacity": refs(["Menu Music Slider", "Game Music Slider"], "Image"),
        "audioSource": ref("Background Music", "AudioSource"),
    }}])
    ui_manager = _obj("UI Manager", [{"type": "UiManager", "fields": {
        "mainMenu": ref("Main Menu"), "tapToPlay": ref("Tap To Play"), "dummyPanel": ref("Dummy Panel"),
        "levelProgressMainMenu": ref("Level Progress"), "menuCoins": ref("Menu Coins"),
        "GamePanel": ref("Game Panel"),
        "PausePanel": ref("Pause Panel"), "SettingsPanel": ref("Settings Panel"),
        "saveMePanel": ref("Save Me Panel"), "LevelFailPanel": ref("Level Fail Panel"),
        "LevelComplete": ref("Level Complete Panel"), "tramSelectionPanel": ref("Tram Selection Panel"),
        "InstructionPanel": ref("Instruction Panel"), "rateUs": ref("Rate Us Panel"),
        "StorePanel": ref("Store Panel"),
        "levelcompleteNo": ref("Level Complete Number", "Text"), "levelFailNo": ref("Level Fail Number", "Text"),
        "pauseBtn": ref("Pause Button", "Button"), "lifeBtn1": ref("Revive Heart Button", "Button"),
        "lifeBtn2": ref("Revive Button", "Button"), "DoubleRewardButton": ref("Double Reward Button", "Button"),
        "vibrationOn": refs(["Vibration Icon On", "Vibration On Plate"], "Image"),
        "vibrationOff": refs(["Vibration Icon Off", "Vibration Off Plate"], "Image"),
        "SheildButton": ref("Shield Button", "Button"), "MagnetButton": ref("Magnet Button", "Button"),
        "SheildButtonImg": ref("Shield Button", "Image"), "MagnetButtonImg": ref("Magnet Button", "Image"),
        "_selectedImg": sprite("circle"), "_unselectedImg": sprite("button_round"),
        "SheildAdIcon": ref("Shield Ad Icon"), "MagnetAdIcon": ref("Magnet Ad Icon"),
        "AnimComponent": ref("Power Ups", "TweenAnimation"),
    }}])
    store = _obj("Store Manager", [{"type": "StoreManager", "fields": {
        "_pickupAnim": ref("Level Complete Panel", "PickUpAnim"),
        "coinsText": refs(["Menu Coins Text", "Store Coins Text", "Selection Coins Text", "Win Coins Text"], "Text"),
        "levelCompleteCoinsText": ref("Level Complete Coins Text", "Text"),
        "GpCoinsText": ref("Game Coins Text", "Text"),
    }}])
    bgm = _obj("Background Music", [{"type": "BackGroundMusic"},
                                    {"type": "AudioSource", "fields": {"clip": {"asset": "Audio/music_loop"},
                                                                       "loop": True, "playOnAwake": True,
                                                                       "volume": 0.5}}])
    clicks = _obj("Button Click Sound", [{"type": "ClickSound"},
                                         {"type": "AudioSource", "fields": {"clip": {"asset": "Audio/click"},
                                                                            "playOnAwake": False}}])
    return [ui_manager, sound, music, store, bgm, clicks]


def add_pickup_anim(ui_root):
    win = _find(ui_root, "Level Complete Panel")
    win["components"].append({"type": "PickUpAnim", "fields": {
        "coinTemplate": {"asset": "UI/CoinFly"}, "centerTransform": {"ref": "@Earned Coin",
                                                                     "component": "RectTransform"},
        "destinationTransform": {"ref": "@Win Coins Coin", "component": "RectTransform"},
        "canvas": {"ref": "@UI", "component": "Canvas"}, "radius": 160}})


def _find(o, name):
    if o.get("name") == name:
        return o
    for c in o.get("children", []):
        r = _find(c, name)
        if r:
            return r
    return None


def _paths(objects):
    out = {}

    def walk(o, prefix):
        p = prefix + o["name"]
        if o["name"] in out:
            raise ValueError("two objects named %r: references by name would be ambiguous" % o["name"])
        out[o["name"]] = p
        for c in o.get("children", []):
            walk(c, p + "/")
    for o in objects:
        walk(o, "")
    return out


def resolve(objects):
    """Turns every {"ref": "@Name"} into the object's path."""
    paths = _paths(objects)

    def fix(v):
        if isinstance(v, dict):
            if isinstance(v.get("ref"), str) and v["ref"].startswith("@"):
                name = v["ref"][1:]
                if name not in paths:
                    raise KeyError("reference to a missing object %r" % name)
                v["ref"] = paths[name]
            for x in v.values():
                fix(x)
        elif isinstance(v, list):
            for x in v:
                fix(x)
    fix(objects)
    return objects


def fonts():
    return {"UI/Fonts/Display.json": {"type": "Font", "fields": {"file": STYLE["fonts"]["display"]}},
            "UI/Fonts/Body.json": {"type": "Font", "fields": {"file": STYLE["fonts"]["body"]}}}


def game_ui_objects():
    """The UI canvas and the managers, references resolved among themselves."""
    canvas_root = ui_canvas()
    add_pickup_anim(canvas_root)
    return [canvas_root] + managers()
