// Default parameter values: a call that leaves parameters out passes
// their defaults (numbers, negative numbers, strings, vectors, fields and
// functions, also through a cast); given arguments replace them.
void(string s) print = #339;
string(float f) ftos = #26;
string(vector v) vtos = #27;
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
  print(ftos(clampv(5)));
  print(" ");
  print(ftos(clampv(-5)));
  print(" ");
  print(ftos(clampv(5, 0, 10)));
  print(" ");
  print(ftos(clampv(-0.5, 0)));
  print("\n");
  print(ftos(check(world)));
  print(ftos(check(world, never)));
  print("\n");
  show();
  show("armor", armor);
  print(vtos(same()));
  print(vtos(same('4 5 6')));
  print("\n");
};
