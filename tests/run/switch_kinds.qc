// switch on vectors, entities and functions (a switch instruction where
// the target has one, equality tests elsewhere), a default placed before
// other cases and falling through, a body that ends with a return, and an
// empty body.
#include "expect.qc"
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
  expect("vkind('0 0 0')", vkind('0 0 0'), 0);
  expect("vkind('1 2 3')", vkind('1 2 3'), 1);
  expect("vkind('3 2 1')", vkind('3 2 1'), 2);
  expect("vkind('1 2 4')", vkind('1 2 4'), 9);
  expect("ekind(world)", ekind(world, a, b), 1);
  expect("ekind(a)", ekind(a, a, b), 2);
  expect("ekind(b)", ekind(b, a, b), 3);
  expect("ekind(spawn())", ekind(spawn(), a, b), 0);
  expect("fkind(walk)", fkind(walk), 1);
  expect("fkind(run)", fkind(run), 2);
  expect("fkind(idle)", fkind(idle), 101);
  n = 5;
  switch (n) { }
  switch (n) { case 5: n = 6; }
  expect("n", n, 6);
  print("done\n");
};
