"""Which catalog message each text of the generated scenes shows.

The scenes keep their English words (what tests and scripts read); the game
draws the message of content/lang/<language>.json whose id is written into
the text as "messageId". Texts are matched by object name. A text that is only
a number (a price, a coin count) is marked "formatNumbers" instead, so its
digits follow the language's number format; the game's name is never
translated. Any other text without an id stops the generator, so no new label
ships in English only.
"""
import re

MESSAGES = {
    # loading screen, privacy and connection panels
    "Loading Text": "loading.loading",
    "Subtitle": "loading.strap",
    "Wait Text": "loading.wait",
    "Tip": "loading.tip1",
    "Label": "ads.loading_ad",
    "No Rewarded Panel Text": "ads.loading_ads",
    "Badge Text": "ads.badge",
    "No Internet Panel Card Title": "net.title",
    "No Internet Line": "net.line",
    "Wifi Settings Button Caption": "net.wifi",
    "Data Settings Button Caption": "net.data",
    "No Internet Close Button Caption": "common.close",
    "Privacy Policy Panel Card Title": "privacy.title",
    "Privacy Line 1": "privacy.line1",
    "Privacy Line 2": "privacy.line2",
    "Privacy Link Button Caption": "privacy.link",
    "Accept Button Caption": "privacy.accept",
    # main menu
    "Logo Strap": "menu.strap",
    "Store Caption Shadow": "menu.store",
    "Store Caption Text": "menu.store",
    "Trams Caption Shadow": "menu.trams",
    "Trams Caption Text": "menu.trams",
    "Settings Caption Shadow": "menu.settings",
    "Settings Caption Text": "menu.settings",
    "Rate Caption Shadow": "menu.rate",
    "Rate Caption Text": "menu.rate",
    "Tap Text": "menu.tap",
    "Tap Hint": "menu.tap_hint",
    "More Games Caption Shadow": "menu.more_games",
    "More Games Caption Text": "menu.more_games",
    "Share Caption Shadow": "menu.share",
    "Share Caption Text": "menu.share",
    "Share Notice Text": "menu.share_copied",
    # pause and settings
    "Pause Panel Card Title": "pause.title",
    "Resume Button Caption": "pause.resume",
    "Pause Home Button Caption": "pause.home",
    "Settings Panel Card Title": "settings.title",
    "Effects Label": "settings.effects",
    "Pause Effects Label": "settings.effects",
    "Music Label": "settings.music",
    "Pause Music Label": "settings.music",
    "Vibration Label": "settings.vibration",
    "Vibration On Button Caption": "common.on",
    "Vibration Off Button Caption": "common.off",
    "Camera Shake Label": "settings.camera_shake",
    "Camera Shake Button Caption": "common.on",
    "Larger UI Label": "settings.larger_ui",
    "Larger UI Button Caption": "common.off",
    "Drive Key Label": "settings.drive_key",
    "Drive Key Button Caption": "key.space",
    "Pause Key Label": "settings.pause_key",
    "Pause Key Button Caption": "key.escape",
    "Language Label": "settings.language",
    "Language Button Caption": "language.name",
    "Settings Back Button Caption": "common.back",
    # save me, fail, win
    "Save Me Panel Card Title": "saveme.title",
    "Save Me Hint": "saveme.hint",
    "Revive Button Caption": "saveme.revive",
    "No Thanks Button Caption": "saveme.no_thanks",
    "Level Fail Panel Card Title": "fail.title",
    "Fail Line": "fail.line",
    "Retry Button Caption": "fail.retry",
    "Skip Level Button Caption": "fail.skip",
    "Fail Home Button Caption": "fail.home",
    "Level Complete Panel Card Title": "win.title",
    "Earned Label": "win.earned",
    "Double Reward Button Caption": "win.double",
    "Next Button Caption": "win.next",
    # store
    "Store Panel Card Title": "store.title",
    "Free Coins Hint": "store.free_coins_hint",
    "Free Coins Button Caption": "store.free_coins",
    "Store Note": "store.note",
    "Store Back Button Caption": "common.back",
    # trams, body colours, try and unlock offers
    "Selection Title": "trams.title",
    "Select Tram Button Caption": "trams.select",
    "Selected Text": "trams.in_use",
    "Not Enough Coins": "trams.not_enough",
    "Material Caption": "trams.body_colour",
    "Material Ad Button Caption": "common.free",
    "Theme Caption": "trams.theme.clear_sky",
    "Tram Unlock Panel Card Title": "trams.new_title",
    "Unlock Line": "trams.new_line",
    "Unlock Ok Button Caption": "trams.new_ok",
    "Try Title": "trytram.title",
    "Try Line": "trytram.line",
    "Try Tram Ad Button Caption": "trytram.try_it",
    "Try Tram Offer Caption": "trytram.offer",
    "Try Later Button Caption": "common.later",
    # how to drive, rating
    "Instruction Panel Card Title": "howto.title",
    "Instruction Line 1": "howto.line1",
    "Instruction Line 2": "howto.line2",
    "Instruction Line 3": "howto.line3",
    "Instruction Ok Button Caption": "howto.ok",
    "Rate Us Panel Card Title": "rate.title",
    "Rate Line": "rate.line",
    "Rate Button Caption": "rate.rate",
    "Rate Later Button Caption": "common.later",
    "Rate Thanks": "rate.thanks",
    "Rate Pick A Star": "rate.pick_star",
}
for _i in range(1, 10):
    MESSAGES["Unlock Tram %d Button Caption" % _i] = "common.free"
for _i in range(10):
    MESSAGES["Tram Info %d Name" % _i] = "trams.%d.name" % _i
    MESSAGES["Tram Info %d Facts" % _i] = "trams.%d.facts" % _i

# Texts the game writes itself before anyone reads them (the level number in
# its message, "LEVEL {level}"); the scene's words are a placeholder.
SET_BY_CODE = {"Menu Level Text", "Level Complete Number", "Level Fail Number"}
NOT_TRANSLATED = {"TRAMLINE"}
_NUMBER = re.compile(r"^[+\-x]?[0-9][0-9 ]*\$?$")


def mark(tree, where):
    """Writes each text's message id (or number mark) into the object tree."""
    missing = []

    def walk(o):
        for c in o.get("components", []):
            if c.get("type") != "Text":
                continue
            f = c["fields"]
            value = f.get("text", "")
            if o["name"] in MESSAGES and value:
                f["messageId"] = MESSAGES[o["name"]]
            elif _NUMBER.match(value):
                f["formatNumbers"] = True
            elif value and value not in NOT_TRANSLATED and o["name"] not in SET_BY_CODE:
                missing.append("%s: %r" % (o["name"], value))
        for ch in o.get("children", []):
            walk(ch)
    for root in tree if isinstance(tree, list) else tree.get("objects", [tree]):
        walk(root)
    if missing:
        raise SystemExit("%s: texts without a message id (add them to tools/ui_messages.py):\n  %s"
                         % (where, "\n  ".join(missing)))
    return tree
