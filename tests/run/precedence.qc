// Precedence and grouping: unary operators, the bitwise operators at the
// level of *, comparisons below + and -, && and || on one level from the
// left, the conditional operator and assignments to the right.
#include "expect.qc"

void() main = {
  local float a, b, c;
  a = 3;
  b = 4;
  c = 0;
  expect("unary minus", -a * b, -12);
  expect("not of a name", !c, 1);
  expect("and like mul", a + b & 1, 3);
  expect("or like mul", a * 2 | 1, 7);
  expect("compare below add", a + 1 == b, 1);
  expect("compare chain", (a < b) == 1, 1);
  expect("logic left to right", c && a || b, 1);
  expect("logic left to right 2", a || b && c, 0);
  expect("conditional", c ? a : b + 1, 5);
  expect("nested conditional", a > b ? 1 : a == b ? 2 : 3, 3);
  a = b = c = 7;
  expect("assign right", a + b + c, 21);
  expect("parens", (a - b) * (c + 1), 0);
  expect("division order", 12 / 4 / 3, 1);
  expect("subtraction order", 10 - 4 - 3, 3);
  print("done\n");
};
