"""Headless Chromium on the web build, for the browser tests and benchmarks.

    with PageServer("build/web") as server, Browser(width=540, height=960) as b:
        b.open(server.url("?autoplay=win&levels=3&seed=5&step=0.05"))
        state = b.wait_ended()

Chromium draws WebGL 2 with SwiftShader (software), so no GPU is needed.
"""
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


class PageServer:
    """tools/web/serve.py on a free port of 127.0.0.1, for as long as the block runs."""

    def __init__(self, directory):
        self.directory = directory
        self.proc = None
        self.base = None

    def __enter__(self):
        self.proc = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "serve.py"), "--dir", self.directory, "--port", "0", "--quiet"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        line = self.proc.stdout.readline()
        m = re.search(r"(http://127\.0\.0\.1:\d+/)", line)
        if not m:
            self.proc.kill()
            raise RuntimeError("the page server did not start: " + line + self.proc.stdout.read())
        self.base = m.group(1)
        return self

    def url(self, query=""):
        return self.base + query

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(timeout=10)
        self.proc.stdout.close()


class Browser:
    def __init__(self, width=540, height=960, mobile=False, exact=False):
        """A window of width x height; `mobile` emulates a phone (touch, pixel ratio 2), `exact`
        makes the page's viewport exactly width x height at pixel ratio 1."""
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for a in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--enable-unsafe-swiftshader",
                  "--use-angle=swiftshader", "--ignore-gpu-blocklist",
                  "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                  "--disable-backgrounding-occluded-windows", f"--window-size={width},{height}"):
            options.add_argument(a)
        if mobile:
            options.add_experimental_option("mobileEmulation", {
                "deviceMetrics": {"width": width, "height": height, "pixelRatio": 2.0, "touch": True},
                "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) "
                             "Chrome/120.0 Mobile Safari/537.36"})
        elif exact:
            options.add_experimental_option("mobileEmulation", {
                "deviceMetrics": {"width": width, "height": height, "pixelRatio": 1.0, "touch": False}})
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(60)
        self.console = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.driver.quit()

    def open(self, url):
        self.driver.get(url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def state(self):
        return self.js("const t = window.tramline; return t ? {state: t.state, status: t.status, report: t.report, "
                       "error: t.error, filesSaved: t.filesSaved} : null") or {}

    def progress(self):
        """What the running game has seen so far: frame, coins, broadcasts, panels."""
        return self.js("return window.tramline && window.tramline.progress ? window.tramline.progress() : null")

    def touch(self, kind, x=0, y=0):
        """A finger on the page at CSS pixel (x, y): kind is touchStart, touchMove or touchEnd."""
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def read_console(self):
        """The console's lines since the last call (also kept in self.console)."""
        lines = [e["message"] for e in self.driver.get_log("browser")]
        self.console += lines
        return lines

    def wait_for(self, predicate, timeout, what):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            value = predicate()
            if value:
                return value
            time.sleep(0.2)
        raise TimeoutError(f"{what} did not happen within {timeout} s; page state {self.state()}")

    def wait_ended(self, timeout=600):
        """Waits for a driven run to end (or the page to show an error); its state."""
        self.wait_for(lambda: self.state().get("state") in ("ended", "error"), timeout, "the run's end")
        return self.state()

    def log(self):
        """Everything the game printed (stdout and stderr) in this page."""
        return self.js("return (window.tramline && window.tramline.log || []).join('\\n')") or ""

    def screenshot(self, path):
        self.driver.save_screenshot(path)
