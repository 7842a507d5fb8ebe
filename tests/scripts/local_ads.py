#!/usr/bin/python3
"""Runs tramline with house ads that work on a machine without internet.

The game only loads ads once its connection probe has reached a real page.
This runner serves that page itself, on 127.0.0.1 and a port the system
picks, and starts the game on a copy of the content whose settings point the
probe there and give every house-ad format the fill asked for, with no
network errors and no delays:

  tests/scripts/local_ads.py --fill 100 -- --headless \\
      --script tests/scripts/ads-full.script --report run.json
  tests/scripts/local_ads.py --fill 0 -- --headless \\
      --script tests/scripts/ads-none.script --report run.json
  tests/scripts/local_ads.py --fill 100 -- --screenshot docs/x.png ...

Everything after "--" goes to the game as it is. The exit status is the
game's. The content copy lives in a scratch folder removed at the end
(--keep-content DIR writes it to DIR instead and leaves it there).
"""

import argparse
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FULL_SCREEN_AND_BANNER = ("interstitial", "rewarded", "rewardedInterstitial", "appOpen", "banner")


class ProbePage(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        body = b"<html><body>ok</body></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def write_content(source, target, probe_url, fill):
    shutil.copytree(source, target, dirs_exist_ok=True)
    path = os.path.join(target, "settings.json")
    with open(path) as f:
        settings = json.load(f)
    settings.setdefault("connectivity", {})["probeUrl"] = probe_url
    ads = settings.setdefault("ads", {})
    # The network answers at once: on the headless clock a delay of real
    # milliseconds would be a different number of frames on every machine.
    ads["initializationLatencyMs"] = 0
    ads.setdefault("consent", {})["latencyMs"] = 0
    for name in FULL_SCREEN_AND_BANNER:
        ads.setdefault("formats", {}).setdefault(name, {}).update(
            {"fillRate": fill, "failureRate": 0.0, "latencyMs": 0})
    with open(path, "w") as f:
        json.dump(settings, f, indent=2)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--fill", type=float, default=100, help="house-ad fill in percent (0-100, default 100)")
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "release", "tramline"))
    parser.add_argument("--content", default=os.path.join(ROOT, "content"), help="the content to copy")
    parser.add_argument("--keep-content", metavar="DIR", help="write the content copy here and keep it")
    parser.add_argument("game", nargs=argparse.REMAINDER, help="-- then the game's flags")
    args = parser.parse_args()
    game = args.game[1:] if args.game[:1] == ["--"] else args.game
    if not 0 <= args.fill <= 100:
        parser.error("--fill expects a percentage from 0 to 100")
    if not os.access(args.binary, os.X_OK):
        parser.error("no game at %s (build it with ./tramline.sh play, or give --binary)" % args.binary)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), ProbePage)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    scratch = None
    try:
        if args.keep_content:
            content = args.keep_content
        else:
            scratch = tempfile.mkdtemp(prefix="tramline-local-ads-")
            content = os.path.join(scratch, "content")
        write_content(args.content, content, "http://127.0.0.1:%d/" % server.server_address[1], args.fill / 100)
        return subprocess.call([args.binary, "--content", content] + game)
    finally:
        server.shutdown()
        if scratch:
            shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
