// Vectors, strings and entity fields: vector arithmetic word by word,
// the dot product, scaling from either side, components read and written,
// string comparison and passing, and fields of several entities written
// and read back through entity variables, a field variable and a chain.
#include "expect.qc"
entity() spawn = #14;

.float health;
.vector origin;
.string netname;
.entity enemy;
.float armor;

entity world;

vector(vector a, vector b) minus = { return a - b; };

string(float n) pick = {
  if (n == 1) return "one";
  if (n == 2) return "two";
  return "many";
};

void() main = {
  local vector a, b;
  local string s, t;
  local entity e1, e2;
  local .float which;

  a = '1 2 3';
  b = '10 20 30';
  expectv("add", a + b, '11 22 33');
  expectv("sub", minus(a, b), '-9 -18 -27');
  expectv("rsub", minus(b, a), '9 18 27');
  expect("dot", a * b, 140);
  expectv("scale", a * 2, '2 4 6');
  expectv("lscale", 3 * b, '30 60 90');
  a_y = 7;
  expect("comp", a_x + a_y * 10 + a_z * 100, 371);
  a_z = a_x - a_y;
  expectv("set", a, '1 7 -6');
  if (a == '1 7 -6') print("veq yes\n");
  if (a != b) print("vne yes\n");

  s = pick(2);
  t = pick(3);
  expects("pick 2", s, "two");
  expects("pick 3", t, "many");
  if (s == "two") print("seq yes\n");
  if (s != t) print("sne yes\n");
  if (pick(1) == "two") print("seq wrong\n");

  e1 = spawn();
  e2 = spawn();
  e1.health = 50;
  e2.health = 70;
  e1.origin = '4 5 6';
  e2.origin = e1.origin * 2;
  e1.netname = "first";
  e2.netname = "second";
  e1.enemy = e2;
  e2.enemy = e1;
  expect("health", e1.health - e2.health, -20);
  expectv("origin", e2.origin, '8 10 12');
  expect("origin_y", e2.origin_y, 10);
  expects("enemy's name", e1.enemy.netname, "second");
  expects("enemy's enemy's name", e1.enemy.enemy.netname, "first");
  e1.enemy.enemy.health = e1.enemy.health + 1;
  expect("chain", e1.health, 71);
  which = armor;
  e2.which = 9;
  expect("fieldvar", e2.armor + e1.armor, 9);
  which = health;
  expect("fieldvar2", e2.which, 70);
  if (e1.enemy == e2 && e2.enemy != e2) print("eeq yes\n");
  if (!e1.enemy.armor) print("not armor wrong\n");
  if (!world.health) print("world yes\n");
  print("done\n");
};
