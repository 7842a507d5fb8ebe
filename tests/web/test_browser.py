"""The web build in headless Chromium, served from 127.0.0.1.

Run by ./tramline.sh test after the web build:
    /usr/bin/python3 tests/web/test_browser.py --page build/web --native build/asan/tramline --shots DIR
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))

from browser import Browser, PageServer  # noqa: E402

ARGS = None
RUN = "autoplay=win&levels=3&seed=5&step=0.05&quiet=1"


def native_content(probe_url):
    """The content folder with the connectivity probe pointed at the page's server, as the page points it."""
    folder = tempfile.mkdtemp(prefix="tramline-content-")
    src = os.path.join(ROOT, "content")
    # Copied, not linked: the game reads no content through a link inside its folder.
    shutil.copytree(src, folder, dirs_exist_ok=True, ignore=lambda d, names: ["settings.json"] if d == src else [])
    with open(os.path.join(src, "settings.json"), encoding="utf-8") as f:
        settings = json.load(f)
    settings["connectivity"]["probeUrl"] = probe_url
    with open(os.path.join(folder, "settings.json"), "w", encoding="utf-8") as f:
        json.dump(settings, f)
    return folder


def page_copy(page, leave_out=(), write=None):
    """A folder serving the page's files (linked), less `leave_out`, plus `write` {name: bytes}."""
    folder = tempfile.mkdtemp(prefix="tramline-page-")
    for name in os.listdir(page):
        path = os.path.join(page, name)
        if os.path.isfile(path) and name not in leave_out and name not in (write or {}):
            os.symlink(os.path.abspath(path), os.path.join(folder, name))
    for name, data in (write or {}).items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return folder


def comparable(report):
    """The run's report without what only says which front end ran it (and where its script was)."""
    report = dict(report)
    report["run"] = {k: v for k, v in report["run"].items() if k not in ("headless", "script")}
    # What waits in the analytics outbox says which kind of build ran: a
    # development build (the native one the tests use) sends no events there.
    report.pop("analyticsOutbox", None)
    return report


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = PageServer(ARGS.page).__enter__()
        cls.browser = Browser(540, 960).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.__exit__(None, None, None)

    def run_page(self, query, browser=None):
        b = browser or self.browser
        b.open(self.server.url("?" + query))
        state = b.wait_ended()
        self.assertEqual(state["state"], "ended", state.get("error"))
        return state

    def play_both(self, query, native_args, extra_files=None):
        """The page's run of `query` and the native headless run of `native_args`: both reports."""
        # When the connectivity probe's answer comes is a race between the
        # network and the fixed-step frames, in either build; a probe that is
        # always answered 404 takes the race out, so both runs play offline.
        folder = page_copy(ARGS.page, leave_out=("probe.txt",), write=extra_files)
        try:
            with PageServer(folder) as server:
                self.browser.read_console()
                self.browser.open(server.url("?" + query))
                state = self.browser.wait_ended()
                probe = server.url("probe.txt")
        finally:
            shutil.rmtree(folder)
        self.assertEqual(state["state"], "ended", state.get("error"))
        self.assertEqual(state["status"], 0, self.browser.log())
        web = json.loads(state["report"])
        # The short report reaches the console as the native build prints it.
        self.assertIn("result: ok", "\n".join(self.browser.read_console()))

        content = native_content(probe)
        data = tempfile.mkdtemp(prefix="tramline-data-")
        report = os.path.join(data, "report.json")
        try:
            out = subprocess.run([ARGS.native, "--headless", "--quiet", "--content", content, "--data-dir", data,
                                  "--report", report] + native_args, capture_output=True, text=True, timeout=600)
            self.assertEqual(out.returncode, 0, out.stdout + out.stderr)
            with open(report, encoding="utf-8") as f:
                native = json.load(f)
        finally:
            shutil.rmtree(content)
            shutil.rmtree(data)
        return web, native

    def assert_same_run(self, web, native):
        # Every level, coin change, event, panel and saved value, frame for frame.
        web, native = comparable(web), comparable(native)
        self.assertEqual(set(web), set(native))
        for key in native:
            self.assertEqual(web[key], native[key], key)

    def test_autoplay_matches_the_native_headless_run(self):
        web, native = self.play_both(RUN + "&data-dir=/saved/autoplay",
                                     ["--autoplay=win", "--levels", "3", "--seed", "5", "--step", "0.05"])
        self.assertEqual([lv["outcome"] for lv in web["levels"]], ["won", "won", "won"])
        self.assert_same_run(web, native)

    def test_a_script_fetched_by_address_plays_the_menu_screens_as_natively(self):
        script = os.path.join(ROOT, "tests", "scripts", "screens.script")
        with open(script, "rb") as f:
            body = f.read()
        web, native = self.play_both("script=screens.script&step=0.05&quiet=1&data-dir=/saved/script",
                                     ["--script", script, "--step", "0.05"], {"screens.script": body})
        self.assertIn("Store Panel", [p["name"].split("/")[-1] for p in web["panels"]])
        self.assert_same_run(web, native)

    def test_progress_and_coins_survive_a_reload(self):
        first = json.loads(self.run_page("autoplay=win&levels=1&seed=2&step=0.05&quiet=1&data-dir=/saved/reload")["report"])
        self.assertEqual(first["levels"][0]["outcome"], "won")
        coins = first["coins"]["end"]
        self.assertGreater(coins, 0)
        files = "return Module.FS.readFile('/saved/reload/' + arguments[0], {encoding: 'utf8'})"
        instance = self.browser.js(files, "app_instance_id")
        outbox = self.browser.js(files, "analytics_outbox.jsonl").splitlines()
        self.assertTrue(instance and outbox)
        # The files reach the browser's database once the run has ended.
        saved = self.browser.state()["filesSaved"]
        self.browser.wait_for(lambda: self.browser.state()["filesSaved"] > saved, 30, "the files being saved")
        # A plain reload of the page, then the next run on the same save.
        self.browser.driver.refresh()
        second = json.loads(self.run_page("autoplay=win&levels=1&seed=2&step=0.05&quiet=1&data-dir=/saved/reload")["report"])
        self.assertEqual(second["coins"]["start"], coins)
        self.assertEqual(second["levels"][0]["shownLevel"], first["levels"][0]["shownLevel"] + 1)
        # The analytics files too: the same instance, the first run's events and the second's.
        self.assertEqual(self.browser.js(files, "app_instance_id"), instance)
        after = self.browser.js(files, "analytics_outbox.jsonl").splitlines()
        self.assertEqual(after[: len(outbox)], outbox)
        self.assertGreater(len(after), len(outbox))

    def test_a_second_tab_does_not_corrupt_the_store(self):
        query = "autoplay=win&levels=1&seed=3&step=0.05&quiet=1&data-dir=/saved/tabs"
        d = self.browser.driver
        first = d.current_window_handle
        d.get(self.server.url("?" + query))
        d.switch_to.new_window("tab")
        second = d.current_window_handle
        d.get(self.server.url("?" + query))
        ends = []
        for handle in (first, second):
            d.switch_to.window(handle)
            state = self.browser.wait_ended()
            self.assertEqual(state["status"], 0, self.browser.log())
            ends.append(json.loads(state["report"])["coins"]["end"])
        d.close()
        d.switch_to.window(first)
        # Both tabs won the same level from the same start; the store holds a
        # whole save written by one of them, which the next run reads.
        self.assertEqual(ends[0], ends[1])
        self.browser.driver.refresh()
        after = json.loads(self.run_page(query)["report"])
        self.assertEqual(after["coins"]["start"], ends[0])
        self.assertNotIn("not one this game wrote", self.browser.log())

    def test_a_held_finger_drives_to_the_pick_up_at_a_phone_viewport(self):
        with Browser(390, 844, mobile=True) as phone:
            phone.open(self.server.url("?data-dir=/saved/touch&report=/tmp/touch-report.json"))
            phone.wait_for(lambda: "UI/Main Menu" in (phone.progress() or {}).get("panels", []), 120, "the main menu")
            # The menu's buttons slide in as it opens: the picture waits a second
            # of the game's frames for them to settle.
            opened = phone.progress().get("frame", 0)
            phone.wait_for(lambda: phone.progress().get("frame", 0) >= opened + 60, 60, "the menu settled")
            menu = os.path.join(ARGS.shots, "menu-phone.png")
            phone.screenshot(menu)
            self.assert_drawn(menu)
            # Browsers hold sound back until the player's first touch.
            sound = "return Module.tlAudio ? Module.tlAudio.ctx.state : 'none'"
            self.assertEqual(phone.js(sound), "suspended")
            # The finger goes down below the title, away from the menu's buttons, and stays.
            phone.touch("touchStart", 195, 560)
            phone.wait_for(lambda: "OnCarReachedToEndPos" in phone.progress().get("broadcasts", [])
                           or "OnPassengerPick" in phone.progress().get("broadcasts", []), 180, "the tram moving")
            driving = os.path.join(ARGS.shots, "driving-phone.png")
            phone.screenshot(driving)
            self.assert_drawn(driving)
            phone.wait_for(lambda: "OnPassengerPick" in phone.progress().get("broadcasts", []), 180,
                           "the pick-up")
            phone.touch("touchEnd")
            # The lifted finger was the player's first tap: the sound starts.
            phone.wait_for(lambda: phone.js(sound) == "running", 10, "the sound starting")
            phone.js("window.tramline.endRun()")
            state = phone.wait_ended(60)
            report = json.loads(state["report"])
            self.assertEqual(report["levels"][0]["template"], "LEVEL/Level 1")
            self.assertIn("OnPassengerPick", [e["name"] for e in report["broadcastEvents"]])
            # The page fits the phone: no scrolling, the canvas fills the width.
            fit = phone.js("const c = document.getElementById('canvas').getBoundingClientRect();"
                           "return [c.width, c.height, document.documentElement.scrollWidth, "
                           "document.documentElement.scrollHeight, innerWidth, innerHeight];")
            self.assertEqual(fit[0], fit[4])
            self.assertLessEqual(fit[2], fit[4])
            self.assertLessEqual(fit[3], fit[5])

    def test_the_autoplay_is_drawn_on_the_page(self):
        self.browser.open(self.server.url("?autoplay=win&levels=1&seed=4&step=0.05&quiet=1&data-dir=/saved/shots"))
        # A level of driven frames can end between two looks on a busy
        # machine: the picture is then the run's last frame, still the game's.
        def drove():
            progress = self.browser.progress() or {}
            return progress.get("broadcasts") or progress.get("ended")
        self.browser.wait_for(drove, 120, "the level's first event")
        shot = os.path.join(ARGS.shots, "autoplay-driving.png")
        self.browser.screenshot(shot)
        self.assert_drawn(shot)
        state = self.browser.wait_ended()
        self.assertEqual(state["status"], 0)
        self.assertTrue(json.loads(state["report"])["broadcastEvents"], "the autoplay drove no level")

    def assert_drawn(self, path):
        """The picture is the game's, not a blank or one-colour canvas."""
        from PIL import Image
        with Image.open(path) as im:
            colours = im.convert("RGB").resize((64, 64)).getcolors(64 * 64)
        self.assertGreater(len(colours), 40, path + " looks blank")

    def test_a_scene_that_does_not_load_is_reported_on_the_page(self):
        # A whole pack whose game scene is not JSON: the game stops on the
        # loading screen and the page says which file.
        content = tempfile.mkdtemp(prefix="tramline-content-")
        src = os.path.join(ROOT, "content")
        try:
            for name in os.listdir(src):
                if name != "Scenes":
                    os.symlink(os.path.join(src, name), os.path.join(content, name))
            os.mkdir(os.path.join(content, "Scenes"))
            os.symlink(os.path.join(src, "Scenes", "Loading.json"), os.path.join(content, "Scenes", "Loading.json"))
            with open(os.path.join(content, "Scenes", "Game.json"), "w") as f:
                f.write('{"name": "Game", "objects": [')
            pack = os.path.join(content, "pack")
            subprocess.run([sys.executable, os.path.join(ROOT, "tools", "web", "pack_content.py"), "--content", content,
                            "--out", pack], check=True, capture_output=True)
            with open(pack, "rb") as f:
                folder = page_copy(ARGS.page, leave_out=("tramline-content.pack",), write={"tramline-content.pack": f.read()})
        finally:
            shutil.rmtree(content)
        try:
            with PageServer(folder) as server:
                self.browser.open(server.url("?data-dir=/saved/broken"))
                self.browser.wait_for(lambda: self.browser.state().get("state") == "error", 120, "the error page")
                shown = self.browser.js("return document.getElementById('error').innerText")
                self.assertIn("cannot go on", shown)
                self.assertIn("Game.json", shown)
                self.browser.screenshot(os.path.join(ARGS.shots, "error-scene.png"))
        finally:
            shutil.rmtree(folder)

    def test_a_damaged_content_pack_is_reported_on_the_page(self):
        for damage in ("cut", "flipped", "missing"):
            with self.subTest(damage=damage):
                with open(os.path.join(ARGS.page, "tramline-content.pack"), "rb") as f:
                    pack = bytearray(f.read())
                if damage == "cut":
                    pack = pack[: len(pack) // 2]
                elif damage == "flipped":
                    pack[len(pack) // 2] ^= 0xFF
                write = {} if damage == "missing" else {"tramline-content.pack": bytes(pack)}
                folder = page_copy(ARGS.page, leave_out=("tramline-content.pack",), write=write)
                try:
                    with PageServer(folder) as server:
                        self.browser.open(server.url())
                        state = self.browser.wait_for(
                            lambda: self.browser.state().get("state") == "error" and self.browser.state(), 60,
                            "the error page")
                        shown = self.browser.js("return document.getElementById('error').hidden ? '' : "
                                                "document.getElementById('error').innerText")
                        self.assertIn("cannot start", shown)
                        self.assertIn("content", shown)
                        self.assertIn("content", state["error"])
                finally:
                    shutil.rmtree(folder)


def main():
    global ARGS
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", default=os.path.join(ROOT, "build", "web"))
    ap.add_argument("--native", default=os.path.join(ROOT, "build", "asan", "tramline"))
    ap.add_argument("--shots", default=os.path.join(ROOT, "build", "web-shots"))
    ARGS, rest = ap.parse_known_args()
    os.makedirs(ARGS.shots, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
