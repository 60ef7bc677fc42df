// Default parameter values: a call that leaves parameters out passes
// their defaults (numbers, negative numbers, strings, vectors, fields and
// functions, also through a cast); given arguments replace them.
#include "expect.qc"
entity() spawn = #14;

entity world;
.float health;
.float armor;

float(entity e) always_true = { return 1; };
float(entity e) never = { return 0; };

void(float quiet = 0) report = {
  if (quiet)
    print("quiet\n");
  else
    print("loud\n");
};

float clampv(float v, float lo = -1, float hi = 1) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
};

float(entity e, float(entity e) test = (float(entity e))always_true) check = {
  return test(e);
};

void(string label = "health", .float f = health) show = {
  local entity e;
  e = spawn();
  e.f = 5;
  print(label);
  print(" ");
  print(ftos(e.health));
  print(" ");
  print(ftos(e.armor));
  print("\n");
};

vector(vector v = '1 2 3') same = { return v; };

void() main = {
  report();
  report(1);
  expect("clampv(5)", clampv(5), 1);
  expect("clampv(-5)", clampv(-5), -1);
  expect("clampv(5, 0, 10)", clampv(5, 0, 10), 5);
  expect("clampv(-0.5, 0)", clampv(-0.5, 0), 0);
  expect("check(world)", check(world), 1);
  expect("check(world, never)", check(world, never), 0);
  show();
  show("armor", armor);
  expectv("same()", same(), '1 2 3');
  expectv("same('4 5 6')", same('4 5 6'), '4 5 6');
  print("done\n");
};
