// Brace lists of structs and unions (globals, constants, statics, locals,
// nested, in arrays), translatable strings, local integers initialised at
// run time, and randomv within its bounds on every target.
void(string s) print = #339;
string(float f) ftos = #26;
string(vector v) vtos = #27;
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

void(string label, float v) show = {
  print(label);
  print(" ");
  print(ftos(v));
  print("\n");
};

void(string label, vector v) showv = {
  print(label);
  print(" ");
  print(vtos(v));
  print("\n");
};

void(string label, int v) showi = {
  print(label);
  if (v == 0i) print(" zero\n");
  else if (v == 3i) print(" three\n");
  else if (v == 6i) print(" six\n");
  else if (v == 16i) print(" sixteen\n");
  else if (v == 37i) print(" thirty-seven\n");
  else if (v == 46i) print(" forty-six\n");
  else print(" other\n");
};

void() globals = {
  show("gq.a", gq.a); showv("gq.b", gq.b); show("gq.c", gq.c); showi("gq.n", gq.n);
  show("cq.a", cq.a); showv("cq.b", cq.b); show("cq.c", cq.c); showi("cq.n", cq.n);
  show("arr0.a", arr[0].a); showv("arr0.b", arr[0].b); showi("arr0.n", arr[0].n);
  show("arr1.a", arr[1].a); showv("arr1.b", arr[1].b); show("arr1.c", arr[1].c);
  show("o.head", o.head); show("o.p.a", o.p.a); showv("o.p.b", o.p.b);
  show("o.p.c", o.p.c); showi("o.p.n", o.p.n); show("o.tail", o.tail);
  show("u.f", u.f); show("ue.f", ue.f); showv("uv.v", uv.v);
};

void() locals = {
  local pt lp = { 42, '43 44 45', 46, 46i };
  static pt sp = { 51, '52 53 54' };
  local un lu = { 55 };
  local vu luv = { 56 };
  local int li = 3i;
  local string ls = _("Local");
  show("lp.a", lp.a); showv("lp.b", lp.b); show("lp.c", lp.c); showi("lp.n", lp.n);
  show("sp.a", sp.a); showv("sp.b", sp.b); show("sp.c", sp.c);
  show("lu.f", lu.f); showv("luv.v", luv.v); showi("li", li);
  print(greeting); print(" "); print(farewell); print(" "); print(ls); print("\n");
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
  show("out of bounds", bad);
  show("components differ", seen);
};

void() main = {
  globals();
  locals();
  randoms();
};
