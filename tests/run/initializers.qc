// Brace lists of structs and unions (globals, constants, statics, locals,
// nested, in arrays), translatable strings, local integers initialised at
// run time, and randomv within its bounds on every target.
#include "expect.qc"
float() random = #7;

struct pt { float a; vector b; float c; int n; };
union un { float f; int i; };
typedef union { float f; vector v; } vu;
struct outer { float head; pt p; float tail; };

pt gq = { 1, '2 3 4', 5, 6i };
const pt cq = { 7, '8 9 10' };
pt arr[2] = { {11, '12 13 14', 15, 16i}, {21, '22 23 24'} };
outer o = { 31, { 32, '33 34 35', 36, 37i }, 38 };
un u = { 41 };
un ue = {};
vu uv = { 43 };
string greeting = _("Hello");
const string farewell = _("Goodbye");

// Checks an int against the number it should hold.
void(string label, int got, float want) expecti = {
  if ((float)got != want) expect_fail(label, ftos((float)got), ftos(want));
};

void() globals = {
  expect("gq.a", gq.a, 1);
  expectv("gq.b", gq.b, '2 3 4');
  expect("gq.c", gq.c, 5);
  expecti("gq.n", gq.n, 6);
  expect("cq.a", cq.a, 7);
  expectv("cq.b", cq.b, '8 9 10');
  expect("cq.c", cq.c, 0);
  expecti("cq.n", cq.n, 0);
  expect("arr0.a", arr[0].a, 11);
  expectv("arr0.b", arr[0].b, '12 13 14');
  expecti("arr0.n", arr[0].n, 16);
  expect("arr1.a", arr[1].a, 21);
  expectv("arr1.b", arr[1].b, '22 23 24');
  expect("arr1.c", arr[1].c, 0);
  expect("o.head", o.head, 31);
  expect("o.p.a", o.p.a, 32);
  expectv("o.p.b", o.p.b, '33 34 35');
  expect("o.p.c", o.p.c, 36);
  expecti("o.p.n", o.p.n, 37);
  expect("o.tail", o.tail, 38);
  expect("u.f", u.f, 41);
  expect("ue.f", ue.f, 0);
  expectv("uv.v", uv.v, '43 0 0');
};

void() locals = {
  local pt lp = { 42, '43 44 45', 46, 46i };
  static pt sp = { 51, '52 53 54' };
  local un lu = { 55 };
  local vu luv = { 56 };
  local int li = 3i;
  local string ls = _("Local");
  expect("lp.a", lp.a, 42);
  expectv("lp.b", lp.b, '43 44 45');
  expect("lp.c", lp.c, 46);
  expecti("lp.n", lp.n, 46);
  expect("sp.a", sp.a, 51);
  expectv("sp.b", sp.b, '52 53 54');
  expect("sp.c", sp.c, 0);
  expect("lu.f", lu.f, 55);
  expectv("luv.v", luv.v, '56 0 0');
  expecti("li", li, 3);
  expects("greeting", greeting, "Hello");
  expects("farewell", farewell, "Goodbye");
  expects("ls", ls, "Local");
};

void() randoms = {
  local float i, bad, seen;
  local vector v;
  for (i = 0; i < 200; i++) {
    v = randomv('1 2 3', '2 4 8');
    if (v_x < 1 || v_x > 2 || v_y < 2 || v_y > 4 || v_z < 3 || v_z > 8) bad++;
    if (v_x != v_y - 1) seen = 1;  // the components are drawn apart
    v = randomv('5 5 5');
    if (v_x < 0 || v_x > 5 || v_y < 0 || v_y > 5 || v_z < 0 || v_z > 5) bad++;
    v = randomv();
    if (v_x < 0 || v_x > 1 || v_y < 0 || v_y > 1 || v_z < 0 || v_z > 1) bad++;
  }
  expect("out of bounds", bad, 0);
  expect("components differ", seen, 1);
};

void() main = {
  globals();
  locals();
  randoms();
  print("done\n");
};
