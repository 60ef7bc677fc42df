#!/bin/sh
# Builds and runs the compiler fuzzer: libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer
# over the whole compiler core, run on the in-memory host. It is not part of the CMake build; it needs
# clang from Debian ("apt-get install clang"), whose package carries the libFuzzer runtime.
# Usage: fuzz/run-compiler-fuzz.sh [SECONDS] [JOBS]   (default 300 seconds, 1 job; 0 seconds only
# builds the fuzzer and its seeds)
# FUZZ_OUT overrides the work directory (default /tmp/jexqcc-compiler-fuzz, outside the tree);
# FUZZ_CORPUS names the directory of QuakeC seed sources (default /work/shared/corpus/quake106).
# JEXQCC_FUZZ_INTERNAL=1 also stops at "INTERNAL: " warnings. Crashing inputs are left as crash-*,
# timeout-* and oom-* files in the work directory. A saved input
# is replayed with: $FUZZ_OUT/compiler_fuzz FILE
set -e
ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${FUZZ_OUT:-/tmp/jexqcc-compiler-fuzz}
SEED_SOURCES=${FUZZ_CORPUS:-/work/shared/corpus/quake106}
SECONDS_TO_RUN=${1:-300}
JOBS=${2:-1}
FLAGS="-std=c++20 -O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
mkdir -p "$OUT/obj" "$OUT/corpus" "$OUT/seeds"

# Compiles every core source (in parallel, only when the object is older than the source or any
# header of the core), then links the fuzzer.
NEWEST_HEADER=$(ls -t $(find "$ROOT/compiler" -name '*.h') | head -n 1)
# Objects of sources that are gone are dropped first.
find "$ROOT/compiler" -name '*.cpp' | sed "s|^$ROOT/||; s|/|_|g; s|\$|.o|" >"$OUT/objects.txt"
for object in "$OUT"/obj/*.o; do
  [ -f "$object" ] && ! grep -qxF "$(basename "$object")" "$OUT/objects.txt" && rm -f "$object"
done
find "$ROOT/compiler" -name '*.cpp' | while read -r source; do
  object="$OUT/obj/$(echo "${source#$ROOT/}" | tr '/' '_').o"
  if [ ! -f "$object" ] || [ "$source" -nt "$object" ] || [ "$NEWEST_HEADER" -nt "$object" ]; then
    echo "$source $object"
  fi
done | xargs -r -n 2 -P "$(nproc)" sh -c "clang++ $FLAGS -I'$ROOT' -c \"\$0\" -o \"\$1\""
clang++ $FLAGS -I"$ROOT" -c "$ROOT/fuzz/compiler_fuzz.cpp" -o "$OUT/compiler_fuzz.o"
clang++ -fsanitize=fuzzer,address,undefined "$OUT/compiler_fuzz.o" "$OUT"/obj/*.o -o "$OUT/compiler_fuzz"

# Seeds: each source as the only file, after the prelude, and with another option set and target;
# the game code also after its own defs.qc; the project file and a qcc.cfg. The first byte of a
# seed is the fuzzer's mode selector.
seed() {  # selector-in-octal name files...
  selector=$1 name=$2
  shift 2
  { printf "\\$selector"; cat "$@"; } >"$OUT/seeds/$name"
}
index=0
for source in "$SEED_SOURCES"/*.qc "$ROOT"/tests/run/*.qc; do
  [ -f "$source" ] || continue
  index=$((index + 1))
  base=$(basename "$source" .qc)
  seed 000 "$base-alone" "$source"
  seed 001 "$base-prelude" "$source"
  seed "$(printf '%o' $(((index * 36 + 4) % 256)))" "$base-options" "$source"
  if [ -f "$SEED_SOURCES/defs.qc" ] && [ "$source" != "$SEED_SOURCES/defs.qc" ] &&
     [ "${source#$SEED_SOURCES}" != "$source" ]; then
    seed "$(printf '%o' $(((index * 32) % 256)))" "$base-with-defs" "$SEED_SOURCES/defs.qc" "$source"
  fi
done
# Preprocessor forms, after the prelude.
{ printf '\001'; cat <<'QC'; } >"$OUT/seeds/preprocessor"
#define ADD(x, y) ((x) + (y))
#define TEXT "text"
#define PASTE(a, b) a##b
#define STR(a) #a
#ifdef ADD
float sum = ADD(1, 2);
#elif defined(OTHER)
float sum = 0;
#else
#endif
#if 7 == 7 && !defined(MISSING)
string s = TEXT;
string t = STR(word);
float PASTE(fl, oat) = 3;
#endif
#undef ADD
#pragma warning disable Q302
#pragma keyword enable state
#pragma flag enable lo
$frame stand1 stand2 stand3
void() th = [$stand1, th] { self.frame = $stand3; };
#include "defs.qc"
#message __FILE__ __LINE__
QC
printf '\002progs.dat\ndefs.qc\na.qc\n' >"$OUT/seeds/project"
printf '\002#output "progs.dat"\n#include "defs.qc"\n#include "a.qc"\n' >"$OUT/seeds/preprogs"
[ -f "$SEED_SOURCES/progs.src" ] && seed 002 quake-project "$SEED_SOURCES/progs.src"
printf '\003MAX_REGS 65536\nMAX_STRINGS 1000000\nMAX_GLOBALS 16384\nMAX_FIELDS 2048\nMAX_STATEMENTS 262144\nMAX_FUNCTIONS 16384\nMAX_TYPES 512\nMAX_TEMPS 2048\nCONSTANTS 1\n' \
  >"$OUT/seeds/config"

# A dictionary of the language's words, directives and punctuation for the mutator.
cat >"$OUT/quakec.dict" <<'DICT'
"void"
"float"
"vector"
"entity"
"string"
"int"
"integer"
"local"
"if"
"else"
"while"
"do"
"for"
"switch"
"case"
"default"
"break"
"continue"
"return"
"goto"
"struct"
"union"
"class"
"typedef"
"enum"
"enumflags"
"const"
"var"
"static"
"nonstatic"
"shared"
"extern"
"noref"
"unused"
"used"
"ignore"
"strip"
"inline"
"nosave"
"optional"
"inout"
"asm"
"state"
"thinktime"
"until"
"loop"
"accessor"
"get"
"set"
"this"
"super"
"sizeof"
"alloca"
"va_arg"
"random"
"randomv"
"spawn"
"nextent"
"entnum"
"autocvar"
"used_model"
"used_sound"
"__va_list"
"__FILE__"
"__LINE__"
"__FUNC__"
"#define"
"#undef"
"#ifdef"
"#ifndef"
"#if"
"#elif"
"#else"
"#endif"
"#include"
"#pragma"
"#error"
"#warning"
"#message"
"#output"
"#copyright"
"#datafile"
"#forcecrc"
"$frame"
"$framevalue"
"$modelname"
"$flush"
"$base"
"$skin"
"$origin"
"$cd"
"$scale"
"target"
"warning"
"optimise"
"keyword"
"flag"
"compress"
"forcecrc"
"noref"
"defaultstatic"
"autoproto"
"wrasm"
"sourcefile"
"+="
"-="
"*="
"/="
"&="
"|="
"^="
"++"
"--"
"&&"
"||"
"=="
"!="
"<="
">="
"<<"
">>"
"->"
"::"
"..."
"["
"]"
"{"
"}"
"("
")"
";"
","
"="
"?"
":"
"#"
"##"
"@"
"$"
"~"
"!"
"%"
"&"
"|"
"^"
"'0 0 0'"
"'1 2 3'"
"0x7fffffff"
"0xffffffff"
"1e38"
"-1"
"2147483648"
"16777217"
"\""
"\\"
"\x0a"
"/*"
"*/"
"//"
DICT

[ "$SECONDS_TO_RUN" -eq 0 ] && exit 0

# More than one job forks workers that go on past a crash, each finding saved.
PARALLEL=""
[ "$JOBS" -gt 1 ] && PARALLEL="-fork=$JOBS -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1"
cd "$OUT"
exec ./compiler_fuzz -max_total_time="$SECONDS_TO_RUN" -max_len=65536 -rss_limit_mb=4096 -timeout=20 \
  -dict="$OUT/quakec.dict" $PARALLEL -print_final_stats=1 corpus seeds
