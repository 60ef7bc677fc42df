// Precedence and grouping: unary operators, the bitwise operators at the
// level of *, comparisons below + and -, && and || on one level from the
// left, the conditional operator and assignments to the right.
void(string s) print = #339;
string(float f) ftos = #26;

void(string label, float v) show = {
  print(label);
  print(" ");
  print(ftos(v));
  print("\n");
};

void() main = {
  local float a, b, c;
  a = 3;
  b = 4;
  c = 0;
  show("unary minus", -a * b);
  show("not of a name", !c);
  show("and like mul", a + b & 1);
  show("or like mul", a * 2 | 1);
  show("compare below add", a + 1 == b);
  show("compare chain", (a < b) == 1);
  show("logic left to right", c && a || b);
  show("logic left to right 2", a || b && c);
  show("conditional", c ? a : b + 1);
  show("nested conditional", a > b ? 1 : a == b ? 2 : 3);
  a = b = c = 7;
  show("assign right", a + b + c);
  show("parens", (a - b) * (c + 1));
  show("division order", 12 / 4 / 3);
  show("subtraction order", 10 - 4 - 3);
};
