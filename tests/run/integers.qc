// Integers: native instructions on jex, and on id calls of the emulation
// functions this program supplies (the float arithmetic on converted
// values). Operand order of -, / and %, the bitwise operators, the
// comparisons, an integer loop counter and conversions both ways.
// targets: standard jex
void(string s) print = #339;
string(float f) ftos = #26;

int(int a, int b) AddInt = { return (int)((float)a + (float)b); };
int(int a, int b) SubInt = { return (int)((float)a - (float)b); };
int(int a, int b) MulInt = { return (int)((float)a * (float)b); };
int(int a, int b) DivInt = { return (int)((float)a / (float)b); };
int(int a, int b) ModInt = {
  local float q;
  q = (float)a / (float)b;
  q = q - (q % 1);
  return (int)((float)a - q * (float)b);
};
int(int a, int b) BitandInt = { return (int)((float)a & (float)b); };
int(int a, int b) BitorInt = { return (int)((float)a | (float)b); };

void(string label, int v) show = {
  print(label);
  print(" ");
  print(ftos((float)v));
  print("\n");
};

void() main = {
  local int a, b, i, total;
  a = 17i;
  b = 5i;
  show("add", a + b);
  show("sub", a - b);
  show("rsub", b - a);
  show("mul", a * b);
  show("div", a / b);
  show("rdiv", 100i / b);
  show("mod", a % b);
  show("and", a & 13i);
  show("or", a | 6i);
  total = 0i;
  for (i = 1i; i <= 10i; i = i + 1i)
    total = total + i * i;
  show("squares", total);
  if (a > b) print("gt yes\n");
  if (a < b) print("lt wrong\n");
  if (a != b && b == 5i) print("eq yes\n");
  show("fromfloat", (int)3.0 + a);
};
