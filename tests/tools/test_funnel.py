"""The funnel tool on a small outbox fixture: two players' events."""

import io
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "tools", "funnel.py")
FIXTURES = os.path.join(HERE, "fixtures")
sys.path.insert(0, os.path.dirname(TOOL))

import funnel  # noqa: E402


def stages(start, station, win, fail, revive, skip, stopped):
    return dict(zip(funnel.STAGES, (start, station, win, fail, revive, skip, stopped)))


class FunnelTest(unittest.TestCase):
    def test_counts_each_start_by_how_far_it_got(self):
        counts, bad = funnel.funnel([os.path.join(FIXTURES, "player_a.jsonl"), os.path.join(FIXTURES, "player_b.jsonl")])
        self.assertEqual(bad, 2)  # the line cut short and the one with no name
        self.assertEqual(list(counts), [1, 2, 3, 4])
        # Level 1: A won it; B failed it and went no further. A station event
        # before any start belongs to no start.
        self.assertEqual(counts[1], stages(2, 1, 1, 1, 0, 0, 1))
        # Level 2: failed, revived by the ad, then won, all in one start.
        self.assertEqual(counts[2], stages(1, 1, 1, 1, 1, 0, 0))
        # Level 3: failed twice, the second start skipped (the reward names level 4).
        self.assertEqual(counts[3], stages(2, 0, 0, 2, 0, 1, 0))
        # Level 4: started, and that is where A stopped.
        self.assertEqual(counts[4], stages(1, 0, 0, 0, 0, 0, 1))

    def test_reads_a_data_folder_and_draws_the_png(self):
        with tempfile.TemporaryDirectory() as d:
            os.makedirs(os.path.join(d, "player"))
            with open(os.path.join(FIXTURES, "player_b.jsonl")) as src, \
                    open(os.path.join(d, "player", funnel.OUTBOX_NAME), "w") as dst:
                dst.write(src.read())
            png = os.path.join(d, "funnel.png")
            run = subprocess.run([sys.executable, TOOL, os.path.join(d, "player"), "-o", png, "--json"],
                                 capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(json.loads(run.stdout), {"1": stages(1, 0, 0, 1, 0, 0, 1)})
            with open(png, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
            self.assertGreater(os.path.getsize(png), 10000)

    def test_a_missing_outbox_is_an_error_and_an_empty_one_an_empty_funnel(self):
        with tempfile.TemporaryDirectory() as d:
            run = subprocess.run([sys.executable, TOOL, os.path.join(d, "nobody")], capture_output=True, text=True)
            self.assertEqual(run.returncode, 2)
            self.assertIn("cannot read", run.stderr)
            empty = os.path.join(d, "empty.jsonl")
            open(empty, "w").close()
            self.assertEqual(funnel.funnel([empty]), ({}, 0))
            out = io.StringIO()
            sys.stdout, saved = out, sys.stdout
            try:
                self.assertEqual(funnel.main([empty, "-o", os.path.join(d, "e.png")]), 0)
            finally:
                sys.stdout = saved
            self.assertTrue(os.path.exists(os.path.join(d, "e.png")))


if __name__ == "__main__":
    unittest.main()
