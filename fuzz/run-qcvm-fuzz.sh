#!/bin/sh
# Builds and runs the qcvm fuzzer: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer.
# It is not part of the CMake build. It needs clang from Debian ("apt-get install clang"); the clang
# package already carries the libFuzzer and sanitizer runtimes, so nothing is added to packages.txt.
# Usage: fuzz/run-qcvm-fuzz.sh [SECONDS]   (default 300; FUZZ_OUT overrides the work directory)
# Crashing inputs are left as crash-* files in the work directory.
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${FUZZ_OUT:-$ROOT/build-qcvm-fuzz}
SECONDS_TO_RUN=${1:-300}
mkdir -p "$OUT/corpus"
LIB=$(ls "$ROOT"/tools/qcvm/*.cpp | grep -v '/main\.cpp$')
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$ROOT" "$ROOT/fuzz/qcvm_fuzz.cpp" $LIB -o "$OUT/qcvm_fuzz"
clang++ -std=c++20 -O1 -I"$ROOT" "$ROOT/fuzz/make_qcvm_seeds.cpp" $LIB -o "$OUT/make_qcvm_seeds"
"$OUT/make_qcvm_seeds" "$OUT/corpus"
cd "$OUT"
exec ./qcvm_fuzz -max_total_time="$SECONDS_TO_RUN" -max_len=16384 -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 corpus
