#!/usr/bin/env bash
# Bad input, played through the real game: each case gives the game a broken
# file, a hostile file type or a second copy of itself, and checks what a
# player would see: one line on stderr naming the file and what is wrong, the
# exit status that says so, and nothing lost or overwritten. Every case ends
# within seconds (a hang is a failure, cut off by `timeout`).
#   tests/reliability/probe.sh path/to/tramline
set -uo pipefail

game=$(realpath "$1")
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/tramline-probe.XXXXXX")
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  mountpoint -q "$work/ro" 2>/dev/null && umount "$work/ro"
  rm -rf "$work"
}
trap cleanup EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
failures=0
n=0

fail() {
  echo "FAIL $case: $*"
  sed 's/^/    /' "$work/err" | head -20
  failures=$((failures + 1))
}

# run NAME EXPECTED_STATUS [game flags...]: plays headless and quiet, keeps
# stderr in $work/err.
run() {
  case=$1 want=$2
  shift 2
  n=$((n + 1))
  timeout 60 "$game" --headless --quiet "$@" >"$work/out" 2>"$work/err"
  got=$?
  [ "$got" -eq 124 ] && { fail "did not end within 60 s"; return 1; }
  [ "$got" -eq "$want" ] || { fail "exit status $got, not $want"; return 1; }
  grep -q 'runtime error\|AddressSanitizer\|Segmentation' "$work/err" && { fail "the game crashed"; return 1; }
  return 0
}

# said TEXT: stderr has a line holding TEXT.
said() { grep -qF -- "$1" "$work/err" || fail "stderr does not say: $1"; }

content() {  # a fresh copy of the game's content to break
  rm -rf "$work/c"
  cp -r "$src/content" "$work/c"
}
level="Resources/LEVEL"

# --- Crashes and hangs ------------------------------------------------------
content
: >"$work/c/$level/Level 2.json"
if run "damaged second level" 1 --autoplay --levels 2 --step 0.05 --content "$work/c" --data-dir "$work/d1" \
     --report "$work/r1.json"; then
  said "error: $work/c/$level/Level 2.json: "
  [ -s "$work/r1.json" ] || fail "no report"
fi

content
python3 - "$work/c/Resources/TRAMS/Tram_0.json" <<'PY'
import json, sys
p = sys.argv[1]; t = json.load(open(p))
t.setdefault("components", []).append({"type": "TramPlayerManager", "fields": {"Trams": [{"asset": "TRAMS/Tram_0"}]}})
json.dump(t, open(p, "w"))
PY
run "tram template listing itself" 1 --autoplay --content "$work/c" --data-dir "$work/d2" &&
  said "Tram_0.json: instantiates itself (Tram_0 -> Tram_0)"

content
python3 - "$work/c/$level/Level 1.json" <<'PY'
import json, sys
p = sys.argv[1]; t = json.load(open(p))
t.setdefault("components", []).append({"type": "LevelManager"})
json.dump(t, open(p, "w"))
PY
run "level holding a level manager" 1 --autoplay --content "$work/c" --data-dir "$work/d3" &&
  said "Level 1.json: instantiates itself (Level 1 -> Level 1)"

content
rm "$work/c/$level/Level 1.json" && mkfifo "$work/c/$level/Level 1.json"
run "FIFO as a level" 1 --autoplay --content "$work/c" --data-dir "$work/d4" &&
  said "Level 1.json: this content cannot be loaded: (file): is a FIFO, not a regular file"

content
rm "$work/c/$level/Level 1.json" && ln -s /dev/zero "$work/c/$level/Level 1.json"
run "zero device linked as a level" 1 --autoplay --content "$work/c" --data-dir "$work/d5" &&
  said "Level 1.json: this content cannot be loaded: (file): is a symbolic link"

content
python3 - "$work/c/$level/Level 1.json" <<'PY'
import json, sys
p = sys.argv[1]; t = json.load(open(p))
for ch in t["children"]:
    for c in ch.get("components", []):
        if c["type"] == "TrackSpline": c["fields"]["points"] = [[0, 0, 0], [1e300, 0, 1], [0, 0, 2]]
json.dump(t, open(p, "w"))
PY
run "track past a float" 1 --autoplay --content "$work/c" --data-dir "$work/d6" &&
  said "Level 1.json: the level cannot be played: point 1 of the track is not a finite number"

mkfifo "$work/fifo.script"
mkdir -p "$work/folder.script"
ln -s /dev/zero "$work/zero.script"
for s in fifo:"is a FIFO" folder:"is a folder" zero:"is a character device"; do
  run "${s%%:*} as the script" 2 --script "$work/${s%%:*}.script" --data-dir "$work/d7" &&
    said "$work/${s%%:*}.script: the script ${s#*:}, not a regular file"
done
head -c $((5 << 20)) /dev/zero | tr '\0' '#' >"$work/big.script"
run "5 MB script" 2 --script "$work/big.script" --data-dir "$work/d7" &&
  said "the script is larger than the 4 MiB such a file may hold"

printf 'hold\nwait \033]0;owned\007 5\n' >"$work/escape.script"
if run "terminal escapes in a script" 2 --script "$work/escape.script" --data-dir "$work/d7"; then
  said '\x1b]0;owned\x07'
  if grep -q $'\033' "$work/err"; then fail "a raw escape byte reached stderr"; fi
fi

# --- Files the game writes ----------------------------------------------------
if [ "$(id -u)" -eq 0 ] && mknod "$work/null" c 1 3 2>/dev/null; then
  run "report over a device" 1 --frames 5 --data-dir "$work/d8" --report "$work/null" &&
    said "$work/null is a character device; only a regular file is written over"
  [ -c "$work/null" ] || fail "the device node was replaced"
else
  echo "skip report over a device: making a device node needs root"
fi
mkfifo "$work/report.fifo"
run "report over a FIFO" 1 --frames 5 --data-dir "$work/d8" --report "$work/report.fifo" &&
  said "is a FIFO; only a regular file is written over"
echo keep >"$work/victim"
ln -s "$work/victim" "$work/r9.json.part"
run "link planted beside the report" 0 --frames 5 --data-dir "$work/d9" --report "$work/r9.json" &&
  { [ "$(cat "$work/victim")" = keep ] || fail "the link's target was overwritten"; }

mkdir -p "$work/d10"
python3 - "$work/d10/analytics_outbox.jsonl" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    i = 0
    while f.tell() < 5 << 20:
        f.write('{"id":"e%d","name":"level_start","pad":"%s"}\n' % (i, "x" * 200)); i += 1
PY
if run "outbox past the read limit" 0 --frames 5 --data-dir "$work/d10" --report "$work/r10.json"; then
  if grep -q "analytics outbox: cannot read" "$work/err"; then fail "analytics was turned off"; fi
  size=$(stat -c %s "$work/d10/analytics_outbox.jsonl")
  [ "$size" -le $((1 << 20)) ] || fail "the outbox is still $size bytes"
  python3 -c "import json,sys; r=json.load(open(sys.argv[1])); sys.exit(0 if r['analyticsOutbox']['dropped'] > 0 else 1)" \
    "$work/r10.json" || fail "the report does not count the dropped events"
fi

# One level played leaves a save with a ledger; its balance is then damaged.
if run "a level to fill the save" 0 --autoplay --data-dir "$work/d11" --report "$work/r11.json"; then
  coins=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['prefs']['coinsIndex'])" "$work/r11.json")
  python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute(\"update prefs set type=7 where key='coinsIndex'\"); c.commit()" \
    "$work/d11/prefs.db"
  # The ledger opens with the game scene, ten seconds in.
  if run "damaged coin value" 0 --frames 300 --step 0.05 --data-dir "$work/d11" --report "$work/r11b.json"; then
    said "the coin balance \"coinsIndex\" is damaged; its ledger's $coins coins are kept"
    got=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['prefs']['coinsIndex'])" "$work/r11b.json")
    [ "$got" = "$coins" ] || fail "the balance is $got, not $coins"
  fi
  python3 -c "import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); c.execute(\"update prefs set type=0, value=2147483647 where key='LevelCompleteFailNo'\"); c.commit()" \
    "$work/d11/prefs.db"
  run "level count at the top of the int range" 0 --autoplay --data-dir "$work/d11"

  # The same save, its folder mounted read-only (root only).
  coins=$(python3 -c "import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(\"select value from prefs where key='coinsIndex'\").fetchone()[0])" \
    "$work/d11/prefs.db")
  mkdir -p "$work/ro"
  if mount --bind "$work/d11" "$work/ro" 2>/dev/null && mount -o remount,ro,bind "$work/ro" 2>/dev/null; then
    if run "save on a read-only mount" 0 --frames 300 --step 0.05 --data-dir "$work/ro" --report "$work/r12.json"; then
      said "the data folder cannot be written; the saved game is read and played on"
      got=$(python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['prefs']['coinsIndex'])" "$work/r12.json")
      [ "$got" = "$coins" ] || fail "the read-only save shows $got coins, not $coins"
    fi
    umount "$work/ro"
  else
    mountpoint -q "$work/ro" && umount "$work/ro"
    echo "skip save on a read-only mount: mounting is not permitted here"
  fi
fi

# A second copy on the data folder of one that is running.
timeout 120 "$game" --headless --quiet --frames 100000000 --data-dir "$work/d13" >/dev/null 2>&1 &
holder=$!
for _ in $(seq 100); do [ -s "$work/d13/tramline.lock" ] && break; sleep 0.1; done
run "second copy on one data folder" 1 --frames 5 --data-dir "$work/d13" &&
  said "error: $work/d13: another copy of the game is running on this data folder"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
holder=

echo "probe: $n runs, $failures failed"
[ "$failures" -eq 0 ]
