// Components of a vector field named in parentheses, e.(field): written
// by .x/.y/.z, by a constant index and by a variable one (with =, compound
// assignments and both increments) they change the entity's own field;
// read, they give its value. A component of e.f, where f holds a field,
// reads the field f names.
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
  show("x", self.origin_x);
  show("y", self.origin_y);
  show("z", self.origin_z);
  show("read z", self.(origin).z);
  show("read y", self.(origin)[1]);
  self.angles = '7 8 9';
  .vector heading = angles;
  show("heading y", self.heading.y);
  show("heading z", self.heading[2]);
};
