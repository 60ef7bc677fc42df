// Vectors written the newer ways: brace initializers for globals, arrays
// and locals (constant or not, missing components 0), .x .y .z read and
// written on locals, fields, struct members, array elements, call results
// and sums, and ^ / ^= component by component.
#include "expect.qc"
entity() spawn = #14;
float(float f) fabs = #43;

entity self;
.vector origin;
struct pair { vector v; float w; };

vector base = { 1, 2, 3 };
vector corners[2] = { {4, 5, 6}, '7 8 9' };

vector() unit = { return '0.5 1.5 2.5'; };

void() main = {
  local float m_x = -3, m_y = 4, level;
  local vector r = { fabs(m_x), fabs(m_y), 0 };
  local vector q = { m_x, 1 };
  local vector d;
  local pair p;
  local vector list[3];
  expectv("r", r, '3 4 0');
  expectv("q", q, '-3 1 0');
  expectv("base", base, '1 2 3');
  expectv("corners[0]", corners[0], '4 5 6');
  expectv("corners[1]", corners[1], '7 8 9');
  d = '1 2 3';
  d.y = 0;
  level = d.x;
  expectv("d", d, '1 0 3');
  expect("level", level, 1);
  self = spawn();
  self.origin = '10 20 30';
  self.origin.z += 4;
  self.origin.x = self.origin.y - 1;
  expectv("self.origin", self.origin, '19 20 34');
  p.v = '4 5 6';
  p.v.y = 50;
  expectv("p.v", p.v, '4 50 6');
  list[1] = '1 1 1';
  list[1].z = 9;
  expectv("list[1]", list[1], '1 1 9');
  expect("unit().y", unit().y, 1.5);
  expect("(d + '1 1 1').z", (d + '1 1 1').z, 4);
  expectv("'5 3 255' ^ '1 6 15'", '5 3 255' ^ '1 6 15', '4 5 240');
  d = '12 -1 7.5';
  d ^= '10 1 3';
  expectv("d", d, '6 -2 4');
  print("done\n");
};
