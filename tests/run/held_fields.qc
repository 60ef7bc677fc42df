// Components of a vector field held in a variable, a parameter, a struct
// member, an array element or a pointer target, e.f.y and e.f[i], written
// and read: they change the field f names, not the field after the
// variable (the targets with integer instructions compute the component
// field).
// targets: dp jex jexdbg jexh2
#include "expect.qc"
entity() spawn = #14;

entity self;
.vector origin;
.vector angles;
.vector velocity;
struct aim { float head; .vector fld; .vector fa[2]; };
aim a;

// Writes through a field parameter.
void(.vector g) nudge = {
  self.g.z = 4;
  self.g[0] += 1;
  self.g.y++;
};

// Writes and reads through struct members, array elements and a pointer
// to a struct, each holding velocity beside origin.
void() reached = {
  .vector arr[2];
  arr[0] = origin;
  arr[1] = velocity;
  a.fld = velocity;
  a.fa[0] = origin;
  a.fa[1] = velocity;
  aim *p = &a;
  float i = 1;
  self.velocity = '1 2 3';
  self.a.fld.y = 20;
  self.arr[1].z += 10;
  self.arr[i][2] *= 2;
  self.a.fa[i].y++;
  self.(a.fld).z -= 1;
  self.p.fld[i] += 1;
  expectv("velocity", self.velocity, '1 22 25');
  expectv("origin", self.origin, '0 0 0');
  expectv("angles", self.angles, '-2 10 20');
  expect("self.a.fld.y", self.a.fld.y, 22);
  expect("self.arr[i].z", self.arr[i].z, 25);
  expect("self.a.fa[1][2]", self.a.fa[1][2], 25);
  expect("self.p.fld.y", self.p.fld.y, 22);
  expect("self.a.fld[i]", self.a.fld[i], 22);
  expect("self.arr[i][i + 1]", self.arr[i][i + 1], 25);
  expect("self.a.fa[i][i]", self.a.fa[i][i], 22);
  expect("self.p.fld[i]", self.p.fld[i], 22);
  .float component = arr[i].z;
  expect("arr[i].z", self.component, 25);
  component = a.fa[1].y;
  expect("a.fa[1].y", self.component, 22);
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
  expect("read by index", self.f[i], 20);
  reached();
  print("done\n");
};
