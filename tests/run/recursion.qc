// Recursion with locals: locals and parameters of every activation keep
// their values across the recursive calls (vector and string locals too),
// mutual recursion, and globals named like the engine's parm1 and parm2
// (as in Quake's definitions) that calls with arguments leave alone.
#include "expect.qc"
string(string a, string b) strcat = #115;
float(float v) floor = #37;

float parm1, parm2;

// Fibonacci with both partial results in locals across the second call.
float(float n) fib = {
  local float a, b;
  if (n < 2) return n;
  a = fib(n - 1);
  b = fib(n - 2);
  return a + b;
};

// Sum of n * depth terms, with a vector local kept across the call.
vector(float n) spread = {
  local vector v, rest;
  v = '1 0 0' * n + '0 1 0' * (n * n);
  if (n <= 0) return '0 0 0';
  rest = spread(n - 1);
  return v + rest + '0 0 1';
};

// Digits of a number, built into a string on the way back.
string(float n) digits = {
  local float d;
  local string s;
  d = n - 10 * floor(n / 10);
  if (n < 10) return ftos(d);
  s = digits(floor(n / 10));
  return strcat(s, strcat("-", ftos(d)));
};

float(float n) isodd;
float(float n) iseven = { if (!n) return 1; return isodd(n - 1); };
float(float n) isodd = { if (!n) return 0; return iseven(n - 1); };

void() main = {
  parm1 = 111;
  parm2 = 222;
  expect("fib", fib(12), 144);
  expectv("spread", spread(4), '10 30 4');
  expects("digits", digits(40213), "4-0-2-1-3");
  expect("even", iseven(10) * 10 + isodd(7), 11);
  expect("parm1", parm1, 111);
  expect("parm2", parm2, 222);
  print("done\n");
};
