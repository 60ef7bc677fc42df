// switch on vectors, entities and functions (a switch instruction where
// the target has one, equality tests elsewhere), a default placed before
// other cases and falling through, a body that ends with a return, and an
// empty body.
void(string s) print = #339;
string(float f) ftos = #26;
entity() spawn = #14;

entity world;

void() walk = { };
void() run = { };
void() idle = { };

float(vector v) vkind = {
  switch (v) {
    case '0 0 0': return 0;
    case '1 2 3': return 1;
    case '3 2 1': return 2;
    default: return 9;
  }
};

float(entity e, entity a, entity b) ekind = {
  local float r;
  r = 0;
  switch (e) {
    case world: r = 1; break;
    case a: r = 2; break;
    case b: r = 3;
  }
  return r;
};

float(void() f) fkind = {
  local float r;
  r = 0;
  switch (f) {
    default:
      r = r + 100;
    case walk:
      r = r + 1;
      break;
    case run:
      r = r + 2;
  }
  return r;
};

void() main = {
  local entity a, b;
  local float n;
  a = spawn();
  b = spawn();
  print(ftos(vkind('0 0 0')));
  print(ftos(vkind('1 2 3')));
  print(ftos(vkind('3 2 1')));
  print(ftos(vkind('1 2 4')));
  print("\n");
  print(ftos(ekind(world, a, b)));
  print(ftos(ekind(a, a, b)));
  print(ftos(ekind(b, a, b)));
  print(ftos(ekind(spawn(), a, b)));
  print("\n");
  print(ftos(fkind(walk)));
  print(" ");
  print(ftos(fkind(run)));
  print(" ");
  print(ftos(fkind(idle)));
  print("\n");
  n = 5;
  switch (n) { }
  switch (n) { case 5: n = 6; }
  print(ftos(n));
  print("\n");
};
