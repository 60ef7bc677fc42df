#!/bin/sh
# Compiles the bundled example project with the freshly built compiler and
# runs the program it wrote in the headless QuakeC executor (qcvm).
# Usage: run-example.sh <build directory>
build=$(cd "${1:-build}" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
out="$build/example"
mkdir -p "$out" || exit 1

for program in jexqcc qcvm; do
  if [ ! -x "$build/$program" ]; then
    echo "== $build/$program is missing: build the project first (make build)."
    exit 1
  fi
done

echo "== 1. Compiling the example project $here/hello"
echo "== jexqcc -stdout -src $here/hello -o $out/progs.dat"
echo
if ! "$build/jexqcc" -stdout -src "$here/hello" -o "$out/progs.dat"; then
  echo
  echo "== The compile failed."
  exit 1
fi

echo
echo "== The compile wrote $out/progs.dat ($(wc -c <"$out/progs.dat") bytes)."
echo
# The engine calls worldspawn when a map starts; at time 12.5 the game code
# computes max(12.5 * 10, 100) = 125 and prints it.
echo "== 2. Running its function worldspawn in qcvm, as an engine would at time 12.5"
echo "== qcvm --time 12.5 $out/progs.dat worldspawn"
echo
if ! "$build/qcvm" --time 12.5 "$out/progs.dat" worldspawn; then
  echo
  echo "== The program did not run to its end."
  exit 1
fi
echo
echo "== Done: the QuakeC source compiled and ran. Edit $here/hello/world.qc and"
echo "== run 'make run' again to see the change."
