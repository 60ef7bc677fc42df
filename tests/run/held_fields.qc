// Components of a vector field held in a variable or a parameter, e.f.y
// and e.f[i], written and read: they change the field f names, not the
// field after the variable (the targets with integer instructions compute
// the component field).
// targets: dp jex jexdbg jexh2
#include "expect.qc"
entity() spawn = #14;

entity self;
.vector origin;
.vector angles;

// Writes through a field parameter.
void(.vector g) nudge = {
  self.g.z = 4;
  self.g[0] += 1;
  self.g.y++;
};

void() main = {
  self = spawn();
  .vector f = angles;
  self.f.y = 9;
  nudge(f);
  float i = 2;
  self.f[i] *= 5;
  .float component = f.x;
  self.component -= 3;
  expect("angles x", self.angles_x, -2);
  expect("angles y", self.angles_y, 10);
  expect("angles z", self.angles_z, 20);
  expect("origin x", self.origin_x, 0);
  expect("origin y", self.origin_y, 0);
  expect("read y", self.f.y, 10);
  print("done\n");
};
