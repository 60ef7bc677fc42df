// Arithmetic and precedence: the operators of each level, grouping,
// operand order of the non-commutative operators, comparisons, logic,
// the conditional operator and compound assignments.
#include "expect.qc"

float(float v) twice = { return v * 2; };

void() main = {
  local float a, b, c;
  a = 7;
  b = 2;
  c = 10;
  expect("sub", a - b, 5);
  expect("div", c / b, 5);
  expect("order", b - a, -5);
  expect("mul add", a + b * c, 27);
  expect("parens", (a + b) * c, 90);
  expect("left assoc", c - a - b, 1);
  expect("div chain", 100 / c / b, 5);
  expect("negative", a -1, 6);
  expect("minus minus", a - -1, 8);
  expect("bitand", a & 3, 3);
  expect("bitor", a | 8, 15);
  expect("bits before compare", (a & 1) == 1, 1);
  expect("shift binds like mul", b + 1 << 2, 6);
  expect("compare", a > b, 1);
  expect("compare false", a < b, 0);
  expect("le", b <= 2, 1);
  expect("and", a && 0, 0);
  expect("or", b || 0, 1);
  expect("not", !a, 0);
  expect("ternary", a > b ? a : b, 7);
  expect("ternary false", a < b ? a : b, 2);
  expect("call", twice(a) + twice(b), 18);
  a += 3;
  expect("+=", a, 10);
  a -= 4;
  expect("-=", a, 6);
  a *= 2;
  expect("*=", a, 12);
  a /= 3;
  expect("/=", a, 4);
  c = a = b = 5;
  expect("chain", a + b + c, 15);
  expect("mixed", 2 + 3 * 4 - 10 / 5, 12);
  print("done\n");
};
