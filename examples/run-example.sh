#!/bin/sh
# Compiles the bundled example project with the freshly built compiler and
# shows the program file it wrote. Usage: run-example.sh <build directory>
build=$(cd "${1:-build}" && pwd) || exit 1
here=$(cd "$(dirname "$0")" && pwd)
out="$build/example"
mkdir -p "$out"

echo "== Compiling the example project $here/hello"
echo "== jexqcc -stdout -src $here/hello -o $out/progs.dat"
echo
if ! "$build/jexqcc" -stdout -src "$here/hello" -o "$out/progs.dat"; then
  echo
  echo "== The compile failed (exit status 1)."
  exit 1
fi

echo
echo "== The compile succeeded and wrote $out/progs.dat:"
ls -l "$out"
if [ -x "$build/progsdump" ]; then
  echo
  echo "== Its header and definitions (progsdump):"
  "$build/progsdump" "$out/progs.dat" | head -100
fi
