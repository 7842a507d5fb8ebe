#!/usr/bin/env bash
# Tramline's one driver: setup, play, test, bench.
#   ./tramline.sh play [game flags]   set up, build and play (headless autoplay without a display)
#   ./tramline.sh test                set up, build with sanitizers and run every test
#   ./tramline.sh bench               set up, build optimised and run the benchmarks
#   ./tramline.sh fuzz [seconds]      set up, build the fuzz targets and run each longer (default 300 s)
#   ./tramline.sh soak [seed]         set up, build optimised and play 1000 levels with faults (default seed 1)
#   ./tramline.sh web                 set up and build the game's web page into build/web
#   ./tramline.sh web serve [port]    build it and serve it on 127.0.0.1 (default port 8080)
#   ./tramline.sh web bench           build it and print its download size, start and frame time
#   ./tramline.sh setup               install the Debian packages the build needs
# JOBS=N limits test, bench, fuzz and soak to N compile jobs and test processes
# (default: every core).
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  cmake ninja-build g++ clang lld pkg-config ccache
  libsdl2-dev libx11-dev libfreetype-dev libepoxy-dev libpng-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev libssl-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
  libclang-rt-14-dev
  fonts-dejavu-core fonts-cherrybomb fonts-lato python3-pil python3-matplotlib xvfb xauth libgl1-mesa-dri xdotool sox
  emscripten node-acorn libstb-dev chromium chromium-driver python3-selenium
)

missing_packages() {
  local p
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || echo "$p"
  done
}

setup() {
  local missing
  missing=$(missing_packages | tr '\n' ' ')
  if [ -z "${missing// /}" ]; then
    return 0
  fi
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
  else
    echo "Tramline needs these Debian packages. Install them with:"
    echo "  sudo apt-get install $missing"
    exit 1
  fi
}

# How many compile jobs and test processes run at once: JOBS, or every core.
if [ -n "${JOBS:-}" ]; then
  case "$JOBS" in
    *[!0-9]* | 0*) echo "JOBS must be a whole number of at least 1, not '$JOBS'" >&2; exit 2 ;;
  esac
fi
jobs() { echo "${JOBS:-$(nproc 2>/dev/null || echo 2)}"; }

# Every checkout shares one compiler cache; paths are rewritten relative to the
# checkout so that a fresh clone hits what another one compiled.
export CCACHE_BASEDIR="$PWD"
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/tramline-ccache}"
export CCACHE_NOHASHDIR=1
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"

# `timed WHAT command...` runs the command and then prints how long it took
# ("== WHAT: N s"), so that a slow step stands out in CI's log.
timed() {
  local what=$1 start=$SECONDS; shift
  "$@"
  echo "== $what: $((SECONDS - start)) s"
}

configure() { cmake --preset "$@" >/dev/null; }

build() {
  local preset=$1; shift
  if [ ! -f "build/$preset/build.ninja" ]; then
    timed "configure $preset" configure "$preset"
  fi
  timed "build $preset" cmake --build "build/$preset" -j "$(jobs)" "$@"
}

play() {
  build release --target tramline
  if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "$#" -eq 0 ]; then
    exec ./build/release/tramline --headless --autoplay
  fi
  exec ./build/release/tramline "$@"
}

run_tests() {
  local start=$SECONDS
  build asan
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export UBSAN_OPTIONS=print_stacktrace=1
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
  timed "ctest asan" in_dir build/asan ctest --output-on-failure -j "$(jobs)"
  # The soak's summary, from the suite's run of it above.
  sed -n '/^Soak summary/,/result:/p' build/asan/Testing/Temporary/LastTest.log || true
  timed "browser" web_browser_tests
  # ctest runs each test in a process of its own; every suite also runs
  # whole in one process, so no test passes only because it ran alone.
  timed "suites in one process" suites_whole build/asan
  # The SDK stand-ins deliver completions on worker threads: their tests run
  # once more under ThreadSanitizer, built with clang. Only they and what they
  # link are compiled there; clang then reads every other file of the tree
  # with the same flags, so the whole tree is still shown warning-free with
  # the second compiler. The sanitizer builds compile in batches, so the
  # check reads each file on its own, from a file-by-file configuration
  # of the same preset: a file that leans on a neighbour's includes fails
  # here as it would in the play build.
  build tsan --target tests_threaded
  timed "configure clang check" configure tsan -B build/tsan-files -DCMAKE_UNITY_BUILD=OFF
  timed "clang check" clang_check_rest build/tsan-files build/tsan tests_threaded
  export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp"
  timed "ctest tsan" in_dir build/tsan ctest --output-on-failure -j "$(jobs)" -L threaded
  run_fuzz 8
  echo "== test command: $((SECONDS - start)) s"
}

in_dir() { (cd "$1" && shift && "$@"); }

suites_whole() {
  (cd "$1" && ls -1 | grep -E '^test_[a-z_]+$' |
    xargs -P "$(jobs)" -I{} sh -c "./{} --gtest_brief=1 >{}.whole.log 2>&1 || { echo '{} fails in one process:'; tail -40 {}.whole.log; exit 1; }")
}

# Runs clang with -fsyntax-only over every file of the compile database in
# `files` that `target` in `built` does not compile as a file of its own
# (front-end warnings are all clang has; with -Werror they fail the run as in
# a build).
clang_check_rest() {
  local files=$1 dir=$2 target=$3
  ninja -C "$dir" -t commands "$target" >"$dir/built-commands.txt"
  /usr/bin/python3 - "$files" "$dir" <<'PY' | xargs -0 -r -n1 -P "$(jobs)" sh -c 'eval "$1"' sh
import json, os, shlex, sys
files, d = sys.argv[1], sys.argv[2]
built = set()
for line in open(os.path.join(d, "built-commands.txt")):
    args = shlex.split(line)
    if "-c" in args:
        built.add(args[args.index("-c") + 1])
for e in json.load(open(os.path.join(files, "compile_commands.json"))):
    if e["file"] in built:
        continue
    args = shlex.split(e["command"])
    i = args.index("-o")
    del args[i:i + 2]
    args = [a for a in args if a != "-c"] + ["-fsyntax-only"]
    print("cd %s && %s" % (shlex.quote(e["directory"]), shlex.join(args)), end="\0")
PY
}

# Every fuzz target replays its kept inputs (tests/fuzz/corpus/<name>: seeds
# and the inputs of past findings), then explores for `seconds` from them.
# New inputs go to a scratch folder; a finding stops the run and is written
# to build/fuzz/findings to be fixed and kept.
run_fuzz() {
  local seconds=$1 t name work start
  build fuzz --target fuzz_all
  start=$SECONDS
  mkdir -p build/fuzz/findings
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  for t in build/fuzz/tests/fuzz/fuzz_*; do
    [ -x "$t" ] || continue
    name=$(basename "$t"); name=${name#fuzz_}
    work=$(mktemp -d)
    echo "== fuzz $name (${seconds}s)"
    "$t" -runs=0 "tests/fuzz/corpus/$name" 2>&1 | tail -1
    "$t" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$name-" \
      "$work" "tests/fuzz/corpus/$name" 2>&1 | grep -E '^(stat::number_of_executed_units|Done|==[0-9]+==ERROR|SUMMARY)'
    rm -rf "$work"
  done
  echo "== fuzz run: $((SECONDS - start)) s"
}

# A thousand levels of the random player in one process while the ad
# network, the network, the probe, the collector and the app's focus fail
# at random, seeded. A frame is 1/20 s of game time: the same play in a
# third of the frames of the default step. The summary ends the output; the
# exit status is 1 when the soak found a fault.
soak() {
  local seed=${1:-1} data status=0
  build release --target tramline
  # The game syncs every saved write; a data folder in memory keeps the
  # run from waiting on the disk.
  data=$(mktemp -d -p "$( [ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")" tramline-soak.XXXXXX)
  ./build/release/tramline --headless --autoplay=random --levels 1000 --faults "$seed" --seed "$seed" --step 0.05 \
    --quiet --data-dir "$data" --report build/release/soak-report.json || status=$?
  rm -rf "$data"
  return "$status"
}

# Every benchmark prints its figures as lines
#   ROW <name> <value> <unit> target <target>
# and the summary at the end lists every such line of every benchmark.
bench() {
  build bench
  local b rows
  rows=$(mktemp)
  for b in build/bench/bench_*; do
    [ -x "$b" ] || continue
    echo "== $b"
    "$b" | tee -a "$rows" || echo "ROW $(basename "$b") failed - target -" >>"$rows"
  done
  echo
  echo "== Summary"
  awk '$1 == "ROW" {
         if (!w) { printf "%-44s %12s %-13s %s\n", "figure", "value", "unit", "target"; w = 1 }
         printf "%-44s %12s %-13s %s\n", $2, $3, $4, $6
       }' "$rows"
  rm -f "$rows"
}

# The web build: Debian's emscripten, whose JavaScript optimiser needs to be
# told where Debian keeps node's modules.
web_build() {
  export NODE_PATH=/usr/share/nodejs
  build web
}

web() {
  web_build
  if [ "${1:-}" = serve ]; then
    exec /usr/bin/python3 tools/web/serve.py --dir build/web --port "${2:-8080}"
  fi
  if [ "${1:-}" = bench ]; then
    # The page's figures, with the native frame beside the web one.
    build bench --target bench_game_frame
    exec /usr/bin/python3 bench/web_page.py --page build/web --native-bench build/bench/bench_game_frame
  fi
  echo "The page is in build/web; ./tramline.sh web serve serves it."
}

# The page in headless Chromium: the autoplay against the native headless
# run, touch, storage across reloads and tabs, screenshots, a damaged pack.
web_browser_tests() {
  web_build
  /usr/bin/python3 tests/web/test_browser.py --page build/web --native build/asan/tramline --shots build/web-shots
}

cmd=${1:-play}
shift || true
case "$cmd" in
  setup) setup ;;
  play) setup; play "$@" ;;
  test) setup; run_tests ;;
  bench) setup; bench ;;
  fuzz) setup; run_fuzz "${1:-300}" ;;
  soak) setup; soak "$@" ;;
  web) setup; web "$@" ;;
  *) echo "usage: $0 {play|test|bench|fuzz|soak|web|setup}"; exit 2 ;;
esac
