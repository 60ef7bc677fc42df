// The checks the other run programs rely on must speak when a value is
// wrong: every check here is given a wrong want and must print its FAIL
// line; the ones given the right want must stay silent.
#include "expect.qc"

void() main = {
  local float f;
  local vector v;
  local string s;
  f = 3;
  v = '1 2 3';
  s = "abc";
  expect("float right", f, 3);
  expect("float wrong", f, 4);
  expect("float zero", 0, 1);
  expectv("vector right", v, '1 2 3');
  expectv("vector x", v, '9 2 3');
  expectv("vector z", v, '1 2 9');
  expects("string right", s, "abc");
  expects("string wrong", s, "abd");
  print("done\n");
};
