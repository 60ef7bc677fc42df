// Vectors, strings and entity fields: vector arithmetic word by word,
// the dot product, scaling from either side, components read and written,
// string comparison and passing, and fields of several entities written
// and read back through entity variables, a field variable and a chain.
void(string s) print = #339;
string(float f) ftos = #26;
string(vector v) vtos = #27;
entity() spawn = #14;

.float health;
.vector origin;
.string netname;
.entity enemy;
.float armor;

entity world;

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
  showv("add", a + b);
  showv("sub", minus(a, b));
  showv("rsub", minus(b, a));
  show("dot", a * b);
  showv("scale", a * 2);
  showv("lscale", 3 * b);
  a_y = 7;
  show("comp", a_x + a_y * 10 + a_z * 100);
  a_z = a_x - a_y;
  showv("set", a);
  if (a == '1 7 -6') print("veq yes\n");
  if (a != b) print("vne yes\n");

  s = pick(2);
  t = pick(3);
  print(s); print(" "); print(t); print("\n");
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
  show("health", e1.health - e2.health);
  showv("origin", e2.origin);
  show("origin_y", e2.origin_y);
  print(e1.enemy.netname); print(" "); print(e1.enemy.enemy.netname); print("\n");
  e1.enemy.enemy.health = e1.enemy.health + 1;
  show("chain", e1.health);
  which = armor;
  e2.which = 9;
  show("fieldvar", e2.armor + e1.armor);
  which = health;
  show("fieldvar2", e2.which);
  if (e1.enemy == e2 && e2.enemy != e2) print("eeq yes\n");
  if (!e1.enemy.armor) print("not armor wrong\n");
  if (!world.health) print("world yes\n");
};
