#!/bin/sh
# Writes the seed inputs of every fuzz target, one directory each under OUT
# (OUT/compile, OUT/preprocess, OUT/progs_reader, OUT/qcvm, OUT/settings,
# OUT/scintilla_cfg, OUT/engine_protocol, OUT/qcvm_debug), and the
# mutation dictionary OUT/quakec.dict. Seeds come from the checkout's
# tests/run programs and example project, and from the QuakeC game code
# under ../shared/corpus beside the checkout when it is there; progs seeds
# are compiled from them by BUILD/jexqcc, and written by BUILD/make_qcvm_seeds.
# Usage: fuzz/make-seeds.sh BUILD OUT
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "$1" && pwd)
OUT=$2
CORPUS_ROOT="$ROOT/../shared/corpus"
rm -rf "$OUT"
mkdir -p "$OUT/compile" "$OUT/preprocess" "$OUT/progs_reader" "$OUT/qcvm" "$OUT/settings" "$OUT/scintilla_cfg" \
  "$OUT/engine_protocol" "$OUT/qcvm_debug" "$OUT/scratch"

# The QuakeC sources: every game code directory of the corpus, the test
# programs and the example project.
SOURCES=$(ls "$CORPUS_ROOT"/*/*.qc "$ROOT"/tests/run/*.qc "$ROOT"/examples/*/*.qc 2>/dev/null || true)
if [ ! -d "$CORPUS_ROOT" ]; then
  echo "make-seeds: no corpus at $CORPUS_ROOT; seeding from the checkout only"
fi

# A compile seed: the selector byte (octal) before the files.
seed() {  # selector-in-octal name files...
  selector=$1 name=$2
  shift 2
  { printf "\\$selector"; cat "$@"; } >"$OUT/compile/$name"
}
# A run program that includes the shared checks gets them written in
# place of its #include line, since a seed is one text.
mkdir -p "$OUT/flat"
flatten() {  # source -> path of a text without includes of tests/run/include
  case "$1" in
    "$ROOT"/tests/run/*.qc)
      flat="$OUT/flat/$(basename "$1")"
      awk -v dir="$ROOT/tests/run/include" '
        /^#include "[a-z_]+\.qc"$/ { name = substr($2, 2, length($2) - 2)
          while ((getline line < (dir "/" name)) > 0) print line; next }
        { print }' "$1" >"$flat"
      echo "$flat" ;;
    *) echo "$1" ;;
  esac
}
index=0
for original in $SOURCES; do
  index=$((index + 1))
  dir=$(dirname "$original")
  source=$(flatten "$original")
  base=$(basename "$dir")-$(basename "$source" .qc)
  seed 000 "$base-alone" "$source"
  seed 001 "$base-prelude" "$source"
  seed "$(printf '%o' $(((index * 36 + 4) % 256)))" "$base-options" "$source"
  if [ -f "$dir/defs.qc" ] && [ "$original" != "$dir/defs.qc" ]; then
    seed "$(printf '%o' $(((index * 32) % 256)))" "$base-with-defs" "$dir/defs.qc" "$source"
  fi
  # The preprocessor target: the source alone, and with other flags.
  { printf '\000'; cat "$source"; } >"$OUT/preprocess/$base"
  { printf "\\$(printf '%o' $(((index * 37) % 256)))"; cat "$source"; } >"$OUT/preprocess/$base-flags"
done
# Preprocessor forms, after the prelude (and alone for the preprocessor).
{ printf '\001'; cat <<'QC'; } >"$OUT/seeds-preprocessor"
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
{ printf '\000'; tail -c +2 "$OUT/seeds-preprocessor"; } >"$OUT/preprocess/forms"
mv "$OUT/seeds-preprocessor" "$OUT/compile/preprocessor"
printf '\002progs.dat\ndefs.qc\na.qc\n' >"$OUT/compile/project"
printf '\002#output "progs.dat"\n#include "defs.qc"\n#include "a.qc"\n' >"$OUT/compile/preprogs"
for project in "$CORPUS_ROOT"/*/progs.src "$ROOT"/examples/*/progs.src; do
  if [ -f "$project" ]; then seed 002 "$(basename "$(dirname "$project")")-project" "$project"; fi
done
printf '\003MAX_REGS 65536\nMAX_STRINGS 1000000\nMAX_GLOBALS 16384\nMAX_FIELDS 2048\nMAX_STATEMENTS 262144\nMAX_FUNCTIONS 16384\nMAX_TYPES 512\nMAX_TEMPS 2048\nCONSTANTS 1\n' \
  >"$OUT/compile/config"

# Progs seeds: the test programs and the example compiled for every output
# layout, the progs and line-number files both.
for source in "$ROOT"/tests/run/*.qc "$ROOT"/examples/*/world.qc; do
  [ -f "$source" ] || continue
  name=$(basename "$(dirname "$source")")-$(basename "$source" .qc)
  for target in standard hexen2 jex jexh2 kk7 dp qtest; do
    scratch="$OUT/scratch/$name-$target"
    mkdir -p "$scratch"
    if [ "$(basename "$source")" = world.qc ]; then
      cp "$(dirname "$source")"/*.qc "$(dirname "$source")"/progs.src "$scratch"
    else
      cp "$source" "$scratch/prog.qc"
      cp "$ROOT"/tests/run/include/*.qc "$scratch"
      printf 'progs.dat\nprog.qc\n' >"$scratch/progs.src"
    fi
    if (cd "$scratch" && "$BUILD/jexqcc" -stdout "-T$target" >/dev/null 2>&1); then
      for file in "$scratch"/progs.dat "$scratch"/progs.lno; do
        [ -f "$file" ] || continue
        cp "$file" "$OUT/progs_reader/$name-$target.$(basename "$file" | sed 's/.*\.//')"
      done
      cp "$scratch/progs.dat" "$OUT/qcvm/$name-$target.dat"
    fi
  done
done
rm -rf "$OUT/scratch" "$OUT/flat"
"$BUILD/make_qcvm_seeds" "$OUT/qcvm"
cp "$OUT"/qcvm/seed*.dat "$OUT/progs_reader/"

# Settings files: every kind of line the front end writes and reads.
cat >"$OUT/settings/jexqcc.ini" <<'INI'
showall on # Show all keyword options in the gui
compileonstart off
log yes
enginebinary "fteqw.exe" # Location of the engine binary to run
basedir "../"
engineargs "-window -nohome -game \"my mod\"\t-tab\n"
srcfile "progs.src"
src ""
extramargins true
hexen2 no
extendedopcodes default
parameters "-DFOO -Wall"
optimisation shortenifnots on
opt overlaptemps default
flag autoproto 1
fl caseinsens off
keyword state default
unknownkey value
INI
printf 'parameters "%s"\nenginebinary %s\n' "$(printf 'x%.0s' $(seq 1 300))" "$(printf 'y%.0s' $(seq 1 300))" \
  >"$OUT/settings/long-values.ini"
printf '"unterminated\n#comment only\n\n   \t\nflag\nopt\nkeyword x 99999999999\n' >"$OUT/settings/odd-lines.ini"

# scintilla.cfg: style lines as the front end dumps them, and the other forms.
printf '2051\t0\t0x7f007f\n2052\t0\t0xffffff\n2059\t0\t0\n2054\t0\t0x1\n2053\t0\t0\n2055\t0\t0xa\n2060\t0\t0\n2056\t0\t"Courier New"\n' \
  >"$OUT/scintilla_cfg/styles.cfg"
printf '# comment\n// comment\n\n   2051 011 0x10\n2056\t1\t"a "quoted" name"\n2056 2 "unterminated\n2050 -1 -99999999999999999999\nxyz\n7\n' \
  >"$OUT/scintilla_cfg/forms.cfg"

# Engine lines as the front end reads them, and debugger requests as qcvm
# -qcdebug reads them (the first byte: paused after that many statements
# when odd).
cat >"$OUT/engine_protocol/lines" <<'LINES'
qcstep "debug.qc":13
qcstep debug.qc 14
qcfault "debug.qc":20 "division by zero"
qcfault \"odd \\ name\":3 \"a \"quoted\" message\"
qcvalue "counter" "3"
qcvalue "self.origin" \"'1 2 3'\"
qcreloaded
refocuswindow 0x1234
refocuswindow 0755
refocuswindow
status running
curserver localhost
qcstack 3
something else entirely
LINES
{ printf '\041'; cat <<'REQUESTS'; } >"$OUT/qcvm_debug/requests"
debuggerwnd 0x1234
qcbreakpoint 1 debug.qc 13
qcbreakpoint 2 "debug.qc" 18
qcbreakpoint 0 debug.qc 13
qcinspect counter
qcinspect r twice
qcinspect self.health
qcinspect "spot_x"
qcjump debug.qc 18
qcstep into
qcstep over
qcstep out
qcresume
qcreload
unknown words here
quit
REQUESTS
{ printf '\000'; tail -c +2 "$OUT/qcvm_debug/requests"; } >"$OUT/qcvm_debug/requests-waiting"

# A dictionary of the language's words, directives and punctuation for the
# mutator.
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
