// Arithmetic and precedence: the operators of each level, grouping,
// operand order of the non-commutative operators, comparisons, logic,
// the conditional operator and compound assignments.
void(string s) print = #339;
string(float f) ftos = #26;

void(string label, float v) show = {
  print(label);
  print(" ");
  print(ftos(v));
  print("\n");
};

float(float v) twice = { return v * 2; };

void() main = {
  local float a, b, c;
  a = 7;
  b = 2;
  c = 10;
  show("sub", a - b);
  show("div", c / b);
  show("order", b - a);
  show("mul add", a + b * c);
  show("parens", (a + b) * c);
  show("left assoc", c - a - b);
  show("div chain", 100 / c / b);
  show("negative", a -1);
  show("minus minus", a - -1);
  show("bitand", a & 3);
  show("bitor", a | 8);
  show("bits before compare", (a & 1) == 1);
  show("shift binds like mul", b + 1 << 2);
  show("compare", a > b);
  show("compare false", a < b);
  show("le", b <= 2);
  show("and", a && 0);
  show("or", b || 0);
  show("not", !a);
  show("ternary", a > b ? a : b);
  show("ternary false", a < b ? a : b);
  show("call", twice(a) + twice(b));
  a += 3;
  show("+=", a);
  a -= 4;
  show("-=", a);
  a *= 2;
  show("*=", a);
  a /= 3;
  show("/=", a);
  c = a = b = 5;
  show("chain", a + b + c);
  show("mixed", 2 + 3 * 4 - 10 / 5);
};
