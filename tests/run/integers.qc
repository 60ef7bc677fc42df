// Integers: native instructions on jex, and on id calls of the emulation
// functions this program supplies (the float arithmetic on converted
// values). Operand order of -, / and %, the bitwise operators, the
// comparisons, an integer loop counter and conversions both ways.
// targets: standard jex
#include "expect.qc"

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

// Checks an int against the number it should hold.
void(string label, int got, float want) expecti = {
  if ((float)got != want) expect_fail(label, ftos((float)got), ftos(want));
};

void() main = {
  local int a, b, i, total;
  a = 17i;
  b = 5i;
  expecti("add", a + b, 22);
  expecti("sub", a - b, 12);
  expecti("rsub", b - a, -12);
  expecti("mul", a * b, 85);
  expecti("div", a / b, 3);
  expecti("rdiv", 100i / b, 20);
  expecti("mod", a % b, 2);
  expecti("and", a & 13i, 1);
  expecti("or", a | 6i, 23);
  total = 0i;
  for (i = 1i; i <= 10i; i = i + 1i)
    total = total + i * i;
  expecti("squares", total, 385);
  if (a > b) print("gt yes\n");
  if (a < b) print("lt wrong\n");
  if (a != b && b == 5i) print("eq yes\n");
  expecti("fromfloat", (int)3.0 + a, 20);
  print("done\n");
};
