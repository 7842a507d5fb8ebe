#!/usr/bin/env python3
"""The web build's figures, printed as the other benchmarks print theirs:
    ROW <name> <value> <unit> target <target>

- web_download_gzip_mb: the page's files as a server sends them (gzip -6).
- web_open_to_first_frame_s / web_open_to_menu_s: a fresh browser profile
  (cold cache) opening the page on 127.0.0.1 until the game draws its first
  frame, and until the main menu is on screen. The content's loading screen
  holds for its own ten seconds of game time on every platform; that hold is
  reported too (web_loading_hold_s) and the menu figure less it
  (web_open_to_menu_less_hold_s).
- web_frame_ms / native_frame_ms / web_vs_native_frame: the main menu's frame
  at 540 x 960, step and draw finished inside the frame, in headless
  Chromium on SwiftShader and in the desktop build on Mesa's llvmpipe
  (bench_game_frame), in the same run.

    /usr/bin/python3 bench/web_page.py --page build/web --native-bench build/bench/bench_game_frame
"""
import argparse
import gzip
import os
import re
import subprocess
import sys
import time

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "web"))

from browser import Browser, PageServer  # noqa: E402

SERVED = ("index.html", "tramline-page.js", "tramline-page.css", "tramline.js", "tramline.worker.js",
          "tramline.wasm", "tramline-content.pack", "probe.txt")


def row(name, value, unit, target="-"):
    print(f"ROW {name} {value:.3g} {unit} target {target}", flush=True)


def download_size(page):
    total = 0
    for name in SERVED:
        with open(os.path.join(page, name), "rb") as f:
            total += len(gzip.compress(f.read(), compresslevel=6))
    return total / 1e6


def open_times(server):
    with Browser(540, 960, exact=True) as b:
        start = time.monotonic()
        b.open(server.url("?data-dir=/saved/bench-open"))
        b.wait_for(lambda: (b.progress() or {}).get("frame", 0) > 0, 60, "the first frame")
        first = time.monotonic() - start
        b.wait_for(lambda: "UI/Main Menu" in (b.progress() or {}).get("panels", []), 120, "the main menu")
        menu = time.monotonic() - start
    return first, menu


def web_frame_ms(server):
    with Browser(540, 960, exact=True) as b:
        b.open(server.url("?measure=1&data-dir=/saved/bench-frame"))
        b.wait_for(lambda: "UI/Main Menu" in (b.progress() or {}).get("panels", []), 120, "the main menu")
        at = b.progress()["frame"]
        b.wait_for(lambda: b.progress()["frame"] > at + 150, 120, "150 frames at the menu")
        return b.progress()["frameMs"]


def native_frame_ms(binary):
    out = subprocess.run([binary], capture_output=True, text=True, timeout=600)
    m = re.search(r"ROW game_frame_native_ms (\S+)", out.stdout)
    if not m:
        raise RuntimeError("bench_game_frame printed no figure: " + out.stdout + out.stderr)
    return float(m.group(1))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--page", default=os.path.join(ROOT, "build", "web"))
    ap.add_argument("--native-bench", default=os.path.join(ROOT, "build", "bench", "bench_game_frame"))
    args = ap.parse_args()
    row("web_download_gzip_mb", download_size(args.page), "MB", "<=12")
    with PageServer(args.page) as server:
        first, menu = open_times(server)
        hold = 10.0  # LoadingBar's hold, in game seconds (src/flow/LoadingBar.cpp)
        row("web_open_to_first_frame_s", first, "s", "-")
        row("web_open_to_menu_s", menu, "s", "<=3")
        row("web_loading_hold_s", hold, "s", "-")
        row("web_open_to_menu_less_hold_s", menu - hold, "s", "<=3")
        web = web_frame_ms(server)
    native = native_frame_ms(args.native_bench)
    row("web_frame_ms", web, "ms", "-")
    row("native_frame_ms", native, "ms", "-")
    row("web_vs_native_frame", web / native, "x", "<=1.5")


if __name__ == "__main__":
    main()
