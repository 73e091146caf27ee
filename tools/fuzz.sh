#!/usr/bin/env bash
# Builds the libFuzzer targets (the `fuzz` preset: clang 14, ASan + UBSan) and runs them.
# Usage: tools/fuzz.sh [TARGET|all] [SECONDS] [-- LIBFUZZER-OPTIONS...]
#   TARGET   one of tests/fuzz/targets.txt (scene, template, clip, …), or all (the default)
#   SECONDS  how long each target runs (default 60)
# Environment: FUSEBOLT_FUZZ_JOBS targets at once (default 4), FUSEBOLT_JOBS build jobs (default 4).
# Each target starts from its corpus in build/fuzz/corpus/<target>, seeded from content/, the test data,
# tests/fuzz/seeds/<target> and tests/fuzz/regressions/<target>. An input that crashes, hangs or leaks is
# copied to tests/fuzz/regressions/<target>/ (commit it with the fix) and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# The targets and their dictionaries: the one list, tests/fuzz/targets.txt.
mapfile -t all_targets < <(awk '/^[a-z]+ +[A-Za-z]+/ {print $1}' tests/fuzz/targets.txt)
dictionary() { awk -v t="$1" '$1 == t {print "tests/fuzz/" $3}' tests/fuzz/targets.txt; }
target=${1:-all}
seconds=${2:-60}
shift $(( $# > 2 ? 2 : $# ))
[ "${1:-}" = "--" ] && shift
extra=("$@")

if [ "$target" = all ]; then
  targets=("${all_targets[@]}")
else
  case " ${all_targets[*]} " in
    *" $target "*) targets=("$target") ;;
    *) echo "fuzz: unknown target '$target' (${all_targets[*]} or all)" >&2; exit 2 ;;
  esac
fi
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "fuzz: seconds must be a whole number above 0, not '$seconds'" >&2
  exit 2
fi

bash tools/install-deps.sh base clang
# The sound target decodes with libogg and libvorbis built under the same sanitizers and coverage.
vorbis=$(FUSEBOLT_JOBS="${FUSEBOLT_JOBS:-4}" bash tools/build-vorbis-web.sh --fuzz)
cmake --preset fuzz -DFUSEBOLT_VORBIS_PREFIX="$vorbis" >/dev/null
cmake --build --preset fuzz -j "${FUSEBOLT_JOBS:-4}"

build=build/fuzz
tests_data=$(find tests -path '*/data/*' -type f 2>/dev/null | sort)

# Fills the seed folder of one target from the files that already exist in the repo.
seed() {
  local t=$1 dir=$build/seeds/$1
  rm -rf "$dir"
  mkdir -p "$dir"
  local files=()
  case "$t" in
    scene) files=(content/scenes/*.json $(grep '/scenes/' <<<"$tests_data" || true)) ;;
    template) files=(content/templates/*.json $(grep '/templates/' <<<"$tests_data" || true)) ;;
    clip) files=(content/animation/clips/*.json $(grep '/animation/clips/' <<<"$tests_data" || true)) ;;
    controller) files=(content/animation/controllers/*.json
                       $(grep '/animation/controllers/' <<<"$tests_data" || true)) ;;
    sound) files=(content/audio/*.ogg) ;;
    picture) files=(content/sprites/*.png $(grep '\.png$' <<<"$tests_data" || true)) ;;
    model) files=(content/models/*.glb) ;;
  esac
  for dir_extra in tests/fuzz/seeds/$t tests/fuzz/regressions/$t; do
    [ -d "$dir_extra" ] && files+=($(find "$dir_extra" -type f ! -name README.md))
  done
  local i=0
  for f in "${files[@]}"; do
    [ -f "$f" ] && cp "$f" "$dir/$((i++))-$(basename "$f")"
  done
}

run() {
  local t=$1
  local corpus=$build/corpus/$t artifacts=$build/artifacts/$t log=$build/logs/$t.log
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  seed "$t"
  local dict
  dict=$(dictionary "$t")
  # Leaks are checked after each input; a frame of any input must end within 10 s. Scratch files go to
  # memory where it can: the settings store syncs every write to disk.
  local scratch=${TMPDIR:-/tmp}
  [ -d /dev/shm ] && [ -w /dev/shm ] && scratch=/dev/shm
  scratch=$(mktemp -d "$scratch/fusebolt-fuzz-$t.XXXXXX")
  local status=0
  TMPDIR=$scratch ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
      -dict="$dict" -artifact_prefix="$artifacts/" -print_final_stats=1 "${extra[@]}" \
      "$corpus" "$build/seeds/$t" >"$log" 2>&1 || status=$?
  rm -rf "$scratch"
  return "$status"
}

report() {
  local t=$1 log=$build/logs/$1.log
  local done_line execs
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  # -fork=N runs report only their progress lines.
  [ -n "$done_line" ] || done_line=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true)
  execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}' || true)
  echo "fuzz $t: ${execs:-?} runs; ${done_line:-no final line}"
}

failed=()
pids=()
names=()
jobs_at_once=${FUSEBOLT_FUZZ_JOBS:-4}
finish_one() {
  local pid=$1 t=$2
  if wait "$pid"; then
    report "$t"
  else
    report "$t"
    failed+=("$t")
    mkdir -p "tests/fuzz/regressions/$t"
    for a in "$build/artifacts/$t"/*; do
      [ -f "$a" ] || continue
      cp "$a" "tests/fuzz/regressions/$t/"
      echo "fuzz $t: kept $(basename "$a") in tests/fuzz/regressions/$t/" >&2
    done
    echo "fuzz $t: FAILED; the end of $build/logs/$t.log:" >&2
    tail -40 "$build/logs/$t.log" >&2
  fi
}

for t in "${targets[@]}"; do
  rm -rf "$build/artifacts/$t"
  run "$t" &
  pids+=($!)
  names+=("$t")
  if [ "${#pids[@]}" -ge "$jobs_at_once" ]; then
    finish_one "${pids[0]}" "${names[0]}"
    pids=("${pids[@]:1}")
    names=("${names[@]:1}")
  fi
done
for i in "${!pids[@]}"; do
  finish_one "${pids[$i]}" "${names[$i]}"
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: ${failed[*]} failed" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets ran ${seconds} s each with no crash, hang or leak"
