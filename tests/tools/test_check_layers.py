"""The layer check on small source trees written to a temporary folder."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "check_layers.py")
sys.path.insert(0, os.path.dirname(TOOL))

import check_layers  # noqa: E402

# A tree that keeps to the order: every folder includes only downwards.
GOOD = {
    "platform/engine/core/World.h": "",
    "platform/engine/core/World.cpp": '#include "platform/engine/core/World.h"\n',
    "platform/spline/Track.h": '#include "platform/engine/core/World.h"\n',
    "platform/camera/Brain.h": '#include "platform/spline/Track.h"\n#include <vector>\n',
    "platform/desktop/gl/Gl.h": '#include "platform/engine/core/World.h"\n',
    "services/Sound.h": '#include "platform/engine/core/World.h"\n',
    "tram/Tram.h": '#include "services/Sound.h"\n#include "platform/spline/Track.h"\n',
    "ads/Ads.h": '#include "services/Sound.h"\n',
    "economy/Coins.h": '#include "ads/Ads.h"\n#include "tram/Tram.h"\n',
    "world/Pickup.cpp": '#include "economy/Coins.h"\n#include "generated/NotInTheTree.h"\n',
    "flow/Level.cpp": '#include "world/Pickup.cpp"\n',
    "app/Runner.cpp": '#include "flow/Level.cpp"\n',
    "app/desktop/Main.cpp": '#include "app/Runner.cpp"\n#include "platform/desktop/gl/Gl.h"\n',
    "main/main.cpp": '#include "app/desktop/Main.cpp"\n',
    # The page's backends reuse the desktop's GL code.
    "platform/web/gl/Page.h": '#include "platform/desktop/gl/Gl.h"\n',
    "app/web/Main.cpp": '#include "app/Runner.cpp"\n#include "platform/web/gl/Page.h"\n',
}


def write(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)


class CheckLayersTest(unittest.TestCase):
    def problems(self, changes):
        with tempfile.TemporaryDirectory() as d:
            write(d, dict(GOOD, **changes))
            problems, _ = check_layers.check(d)
            return problems

    def test_a_tree_in_order_passes(self):
        self.assertEqual(self.problems({}), [])

    def test_includes_against_the_order_are_named_with_their_line(self):
        cases = [
            # (file, text, what the one problem line must say)
            ("world/Spawner.cpp", '#include "platform/engine/core/World.h"\n#include "flow/Level.cpp"\n',
             'src/world/Spawner.cpp:2: includes "flow/Level.cpp": flow is above world'),
            ("ads/Retry.cpp", '#include "tram/Tram.h"\n', "ads and tram are on the same layer"),
            ("platform/engine/core/Time.cpp", '#include "services/Sound.h"\n', "services is above platform/engine"),
            ("flow/Panel.cpp", '#include "platform/desktop/gl/Gl.h"\n',
             "platform/desktop is a front end's device folder"),
            ("app/Boot.cpp", '#include "platform/desktop/gl/Gl.h"\n', "only the front ends reach it"),
            ("newfolder/X.cpp", '#include "services/Sound.h"\n', "folder newfolder has no layer"),
        ]
        for rel, text, expected in cases:
            with self.subTest(rel):
                problems = [p for p in self.problems({rel: text}) if not p.startswith("circle")]
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(expected, problems[0])

    def test_a_bad_include_that_closes_a_circle_names_the_circle(self):
        problems = self.problems({"services/Sound.cpp": '#include "flow/Level.cpp"\n'})
        circles = [p for p in problems if p.startswith("circle")]
        self.assertEqual(len(circles), 1, problems)
        self.assertIn("services -> flow (services/Sound.cpp:1)", circles[0])
        self.assertIn("world", circles[0])  # flow reaches services through world

    def test_platform_folders_may_use_each_other_but_not_in_a_circle(self):
        self.assertEqual(self.problems({"platform/spline/Follow.h": '#include "platform/camera/Brain.h"\n'}),
                         ["circle between platform/camera, platform/spline: "
                          "platform/camera -> platform/spline (platform/camera/Brain.h:1); "
                          "platform/spline -> platform/camera (platform/spline/Follow.h:1)"])

    def test_the_command_fails_on_a_bad_include_and_passes_on_the_good_tree(self):
        with tempfile.TemporaryDirectory() as d:
            write(d, GOOD)
            ok = subprocess.run([sys.executable, TOOL, d], capture_output=True, text=True)
            self.assertEqual(ok.returncode, 0, ok.stdout)
            self.assertIn("every include goes down the order", ok.stdout)
            write(d, {"tram/Follower.cpp": '#include "world/Pickup.cpp"\n'})
            bad = subprocess.run([sys.executable, TOOL, d], capture_output=True, text=True)
            self.assertEqual(bad.returncode, 1)
            self.assertIn('src/tram/Follower.cpp:1: includes "world/Pickup.cpp": world is above tram', bad.stdout)


if __name__ == "__main__":
    unittest.main()
