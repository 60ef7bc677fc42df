#!/bin/sh
# Runs every fuzzer of a sanitizer build (BUILD/fuzz_NAME, built by
# `make sanitize-build`) at once for SECONDS, sharing the machine's cores
# among them, each from its seeds (fuzz/make-seeds.sh), its own growing
# corpus and the inputs kept under tests/fuzz/NAME. Every crashing, hanging,
# leaking or memory-exhausting input found is a finding: a new one is kept
# as tests/fuzz/NAME/FILE, which `make test` replays. Prints each fuzzer's
# executions and coverage; the exit status is 1 when anything was found.
# Usage: fuzz/run-fuzzers.sh BUILD SECONDS
# FUZZ_WORK overrides the work directory (default BUILD/fuzz); its corpora
# are kept from run to run.
set -u
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-build-asan}" && pwd) || exit 1
SECONDS_TO_RUN=${2:-600}
WORK=${FUZZ_WORK:-$BUILD/fuzz}
TARGETS=""
for program in "$BUILD"/fuzz_*; do
  [ -x "$program" ] && TARGETS="$TARGETS ${program##*/fuzz_}"
done
if [ -z "$TARGETS" ]; then
  echo "run-fuzzers: no fuzz_* programs in $BUILD (make sanitize-build)"
  exit 1
fi
mkdir -p "$WORK"
sh "$ROOT/fuzz/make-seeds.sh" "$BUILD" "$WORK/seeds" || exit 1

# Workers per fuzzer: the cores shared out, at least one each.
count=$(echo $TARGETS | wc -w)
jobs=$(($(nproc) / count))
[ "$jobs" -lt 1 ] && jobs=1

# The options of one fuzzer.
options() {
  case $1 in
    compile) echo "-max_len=65536 -timeout=30 -rss_limit_mb=4096 -dict=$WORK/seeds/quakec.dict" ;;
    preprocess) echo "-max_len=65536 -timeout=20 -rss_limit_mb=4096 -dict=$WORK/seeds/quakec.dict" ;;
    settings | engine_protocol | qcvm_debug) echo "-max_len=16384 -timeout=20 -rss_limit_mb=2048 -close_fd_mask=1" ;;
    *) echo "-max_len=65536 -timeout=20 -rss_limit_mb=2048" ;;
  esac
}

echo "== fuzzing$TARGETS for $SECONDS_TO_RUN s, $jobs worker(s) each"
for target in $TARGETS; do
  corpus="$WORK/corpus/$target" found="$WORK/found/$target" kept="$ROOT/tests/fuzz/$target"
  mkdir -p "$corpus" "$found"
  rm -f "$found"/*
  seeds="$WORK/seeds/$target"
  [ -d "$kept" ] && seeds="$seeds $kept"
  parallel=""
  [ "$jobs" -gt 1 ] && parallel="-fork=$jobs -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1"
  # shellcheck disable=SC2086
  (cd "$found" && exec "$BUILD/fuzz_$target" -max_total_time="$SECONDS_TO_RUN" -print_final_stats=1 \
    -artifact_prefix="$found/" $(options "$target") $parallel "$corpus" $seeds \
    >"$WORK/$target.log" 2>&1) &
done
wait

# The findings, and each fuzzer's last progress line.
findings=0
for target in $TARGETS; do
  found="$WORK/found/$target" kept="$ROOT/tests/fuzz/$target"
  stats=$(grep -a -E '^#[0-9]+:? *(DONE|pulse|NEW|REDUCE|INITED)?.*cov:' "$WORK/$target.log" | tail -n 1)
  executions=$(grep -a 'stat::number_of_executed_units' "$WORK/$target.log" | tail -n 1 | sed 's/.*: *//')
  echo "$target: ${stats:-no progress line} ${executions:+(executions: $executions)}"
  before=$findings
  for file in "$found"/crash-* "$found"/timeout-* "$found"/leak-* "$found"/oom-*; do
    [ -f "$file" ] || continue
    findings=$((findings + 1))
    name=${file##*/}
    if [ -f "$kept/$name" ]; then
      echo "  finding (already kept): tests/fuzz/$target/$name"
    else
      mkdir -p "$kept"
      cp "$file" "$kept/$name"
      echo "  NEW finding kept as tests/fuzz/$target/$name"
    fi
  done
  if [ "$findings" -gt "$before" ] || grep -a -q -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$WORK/$target.log"; then
    echo "  log: $WORK/$target.log"
  fi
done
if [ "$findings" -gt 0 ]; then
  echo "== $findings finding(s)"
  exit 1
fi
echo "== no findings"
