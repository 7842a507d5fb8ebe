#!/usr/bin/python3
"""The level funnel: how far the starts of each level got.

Reads one or more analytics outboxes (the JSON-lines file the game keeps in
its data folder, one file per player) and counts, per shown level number, the
starts that reached the pick-up station, were won, failed, were revived and
were skipped, and how many players stopped there (their last start was this
level). Draws the counts as a PNG with the numbers in a table beside it, and
prints the table.

    /usr/bin/python3 tools/funnel.py DATA_DIR_OR_OUTBOX... -o docs/funnel.png

Bad lines (not JSON, no event name) are skipped and counted on stderr; a file
that cannot be read is an error (exit status 2).
"""

import argparse
import json
import os
import re
import sys

OUTBOX_NAME = "analytics_outbox.jsonl"

# What each start of a level can come to, in the order of the funnel.
STAGES = ("start", "station", "win", "fail", "revive", "skip", "stopped")
LABELS = {
    "start": "starts",
    "station": "reached the station",
    "win": "won",
    "fail": "failed",
    "revive": "revived",
    "skip": "skipped",
    "stopped": "players stopped here",
}

LEVEL_EVENT = re.compile(r"^level_(\d+)_(start|station_point|win|fail)$")
# A skip is paid in its reward callback, which names the level after the skip.
SKIP_EVENT = re.compile(r"^SkipLevel(\d+)_Received$")
# A revive names no level: it belongs to the start it happened in.
REVIVE_EVENT = "save_me_Received"


def outbox_path(path):
    return os.path.join(path, OUTBOX_NAME) if os.path.isdir(path) else path


def read_events(path):
    """Event names in the order they were logged, and the number of bad lines."""
    names, bad = [], 0
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            try:
                record = json.loads(line)
            except ValueError:
                bad += 1
                continue
            name = record.get("name") if isinstance(record, dict) else None
            if not isinstance(name, str) or not name:
                bad += 1
                continue
            names.append(name)
    return names, bad


def count_player(names, counts):
    """Adds one player's events to `counts` (level -> stage -> number)."""

    def level(n):
        return counts.setdefault(n, dict.fromkeys(STAGES, 0))

    current = None  # (level, stages this start has reached)
    last_level = None

    def close():
        if current is None:
            return
        n, reached = current
        for stage in reached:
            level(n)[stage] += 1

    for name in names:
        m = LEVEL_EVENT.match(name)
        if m:
            n, what = int(m.group(1)), m.group(2)
            if what == "start":
                close()
                current = (n, {"start"})
                last_level = n
            elif current is not None and current[0] == n:
                current[1].add({"station_point": "station", "win": "win", "fail": "fail"}[what])
            continue
        m = SKIP_EVENT.match(name)
        if m:
            skipped = int(m.group(1)) - 1
            if current is not None and current[0] == skipped:
                current[1].add("skip")
            continue
        if name == REVIVE_EVENT and current is not None:
            current[1].add("revive")
    close()
    if last_level is not None:
        level(last_level)["stopped"] += 1


def funnel(paths):
    counts, bad = {}, 0
    for p in paths:
        names, b = read_events(outbox_path(p))
        bad += b
        count_player(names, counts)
    return dict(sorted(counts.items())), bad


def table_text(counts):
    head = ["level"] + [LABELS[s] for s in STAGES]
    rows = [[str(n)] + [str(c[s]) for s in STAGES] for n, c in counts.items()]
    widths = [max(len(r[i]) for r in [head] + rows) for i in range(len(head))]
    return "\n".join("  ".join(cell.rjust(w) for cell, w in zip(r, widths)) for r in [head] + rows) + "\n"


def draw(counts, out, title):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    levels = list(counts)
    rows = max(len(levels), 1)
    fig = plt.figure(figsize=(16, max(4.5, 1.2 + 0.22 * rows)), dpi=100)
    grid = fig.add_gridspec(1, 2, width_ratios=[1.25, 1])
    chart = fig.add_subplot(grid[0, 0])
    colours = {"start": "#4c72b0", "station": "#64b5cd", "win": "#55a868", "fail": "#c44e52",
               "revive": "#dd8452", "skip": "#8172b3", "stopped": "#333333"}
    shown = [s for s in STAGES if s != "stopped"]
    height = 0.8 / len(shown)
    for i, stage in enumerate(shown):
        ys = [k + (i - (len(shown) - 1) / 2) * height for k in range(len(levels))]
        chart.barh(ys, [counts[n][stage] for n in levels], height=height, color=colours[stage], label=LABELS[stage])
    stops = [counts[n]["stopped"] for n in levels]
    for k, s in enumerate(stops):
        if s:
            chart.plot([0], [k], marker="<", color=colours["stopped"], markersize=8, clip_on=False)
    chart.plot([], [], marker="<", linestyle="", color=colours["stopped"], label=LABELS["stopped"])
    chart.set_yticks(range(len(levels)))
    chart.set_yticklabels([str(n) for n in levels], fontsize=7 if rows > 40 else 9)
    chart.set_ylim(len(levels) - 0.5, -0.5)
    chart.set_ylabel("level")
    chart.set_xlabel("number of starts")
    chart.xaxis.get_major_locator().set_params(integer=True)
    chart.legend(loc="upper center", bbox_to_anchor=(0.5, -0.16), ncol=4, fontsize=8, frameon=False)
    chart.set_title(title)

    side = fig.add_subplot(grid[0, 1])
    side.axis("off")
    cells = [[str(n)] + [str(counts[n][s]) for s in STAGES] for n in levels] or [[""] * (len(STAGES) + 1)]
    table = side.table(cellText=cells, colLabels=["level"] + [LABELS[s].replace(" ", "\n", 1) for s in STAGES],
                       loc="upper center", cellLoc="center")
    table.auto_set_font_size(False)
    table.set_fontsize(7 if rows > 40 else 9)
    table.scale(1, 1.0 if rows > 40 else 1.3)
    for (r, _), cell in table.get_celld().items():
        if r == 0:  # two-line headings
            cell.set_height(cell.get_height() * 2)
    fig.tight_layout()
    fig.savefig(out)
    plt.close(fig)


def main(argv=None):
    ap = argparse.ArgumentParser(description="Per-level funnel of starts from analytics outboxes.")
    ap.add_argument("outboxes", nargs="+", help="data folders or %s files, one per player" % OUTBOX_NAME)
    ap.add_argument("-o", "--out", help="PNG to draw (default: only print the table)")
    ap.add_argument("--json", action="store_true", help="print the counts as JSON instead of a table")
    ap.add_argument("--title", default="Level funnel", help="title over the chart")
    args = ap.parse_args(argv)
    try:
        counts, bad = funnel(args.outboxes)
    except OSError as e:
        print("funnel: cannot read %s: %s" % (e.filename, e.strerror), file=sys.stderr)
        return 2
    if bad:
        print("funnel: skipped %d unreadable line%s" % (bad, "" if bad == 1 else "s"), file=sys.stderr)
    if args.json:
        print(json.dumps({str(n): c for n, c in counts.items()}, indent=1))
    else:
        sys.stdout.write(table_text(counts))
    if args.out:
        draw(counts, args.out, args.title)
    return 0


if __name__ == "__main__":
    sys.exit(main())
