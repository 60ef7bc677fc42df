// Components of a vector field named in parentheses, e.(field), or by a
// variable index, e.field[i]: written by .x/.y/.z, by a constant index and
// by a variable one (with =, compound assignments and both increments) they
// change the entity's own field; read, they give its value. A component of
// e.f, where f holds a field, reads the field f names.
#include "expect.qc"
entity() spawn = #14;

entity self;
.vector origin;
.vector angles;

void() main = {
  self = spawn();
  self.(origin).z = 5;
  self.(origin)[1] = 6;
  self.(origin).x += 2;
  self.(origin).x++;
  ++self.(origin)[0];
  self.(origin)[2] *= 3;
  float i = 1;
  self.(origin)[i] -= 2;
  self.(origin)[i]++;
  expect("x", self.origin_x, 4);
  expect("y", self.origin_y, 5);
  expect("z", self.origin_z, 15);
  expect("read z", self.(origin).z, 15);
  expect("read y", self.(origin)[1], 5);
  expect("read [i]", self.(origin)[i], 5);
  i = 2;
  expect("read origin[i]", self.origin[i], 15);
  self.origin[i] = 16;
  expect("z after origin[i]", self.origin_z, 16);
  self.angles = '7 8 9';
  .vector heading = angles;
  expect("heading y", self.heading.y, 8);
  expect("heading z", self.heading[2], 9);
  print("done\n");
};
