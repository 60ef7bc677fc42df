// Locals shared between functions: with locals_overlapping, functions
// whose locals are always written before they are read place them in one
// shared area, and a call keeps the caller's values intact.
// options: -Olocals_overlapping
#include "expect.qc"

float(float n) square = {
  local float r;
  r = n * n;
  return r;
};

float(float n) sumsquares = {
  local float i, total;
  total = 0;
  for (i = 1; i <= n; i = i + 1)
    total = total + square(i);
  return total;
};

float(float depth) nested = {
  local float mine;
  mine = depth * 10;
  if (depth > 0)
    mine = mine + nested(depth - 1);
  return mine;
};

// Reads its local before writing it: keeps a storage of its own, so the
// value survives from one call to the next.
float() counter = {
  local float count;
  count = count + 1;
  return count;
};

void() main = {
  local float a, b;
  a = sumsquares(4);
  b = nested(3);
  counter();
  sumsquares(2);
  expect("sumsquares(4)", a, 30);
  expect("nested(3)", b, 60);
  expect("counter()", counter(), 1);
  print("done\n");
};
