// Components of a vector field held in a variable or a parameter, e.f.y
// and e.f[i], written and read: they change the field f names, not the
// field after the variable (the targets with integer instructions compute
// the component field).
// targets: dp jex jexdbg jexh2
void(string s) print = #339;
string(float f) ftos = #26;
entity() spawn = #14;

entity self;
.vector origin;
.vector angles;

void(string label, float v) show = {
  print(label);
  print(" ");
  print(ftos(v));
  print("\n");
};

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
  show("angles x", self.angles_x);
  show("angles y", self.angles_y);
  show("angles z", self.angles_z);
  show("origin x", self.origin_x);
  show("origin y", self.origin_y);
  show("read y", self.f.y);
};
