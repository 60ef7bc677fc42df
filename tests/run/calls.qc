// Calls: recursion, more than eight arguments, variadic functions with a
// named argument count and va_arg, inout parameters, functions marked inline, and
// results of calls passed on as arguments.
// options: -Kinout
#include "expect.qc"

float(float n) fact = {
  if (n <= 1)
    return 1;
  return n * fact(n - 1);
};

float(float a, float b, float c, float d, float e, float f, float g, float h,
      float i, float j) weighted = {
  return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i +
         10 * j;
};

vector(float a, vector v, float b, float c, float d, float e, float f, float g,
       vector w) lastvec = {
  return v + w * a;
};

float(float first, ... count) counted = {
  return count * 100 + first;
};

float(float n, ...) pick = {
  return va_arg(1, float) * 10 + va_arg(0, float);
};

float(float n, ...) sum = {
  local float i, total;
  total = 0;
  for (i = 0; i < n; i++)
    total = total + va_arg(i, float);
  return total;
};

void(inout float x, float by) bump = {
  x = x + by;
};

inline float(float x) sq = { return x * x; };

float(float a, float b) minus = { return a - b; };
float(float a) twice = { return a * 2; };

void() main = {
  local float v;
  local vector r;
  expect("fact", fact(6), 720);
  expect("ten", weighted(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), 385);
  r = lastvec(2, '1 2 3', 0, 0, 0, 0, 0, 0, '10 20 30');
  expect("vec x", r_x, 21);
  expect("vec z", r_z, 63);
  expect("counted", counted(7, 1, 2, 3), 307);
  expect("counted none", counted(5), 5);
  expect("va_arg", pick(9, 4, 6, 8), 64);
  expect("va_arg loop", sum(4, 1, 2, 3, 4), 10);
  v = 3;
  bump(v, 4);
  expect("inout", v, 7);
  expect("inline", sq(v) + 1, 50);
  expect("nested", minus(twice(5), twice(2)), 6);
  expect("sum of calls", twice(1) + twice(10) * twice(100), 4002);
  print("done\n");
};
