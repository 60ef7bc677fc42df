// Components of a vector field named in parentheses, e.(field): written
// by .x/.y/.z and by a constant index (with =, compound assignments and
// both increments) they change the entity's own field; read, they give its
// value.
void(string s) print = #339;
string(float f) ftos = #26;
entity() spawn = #14;

entity self;
.vector origin;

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
  show("x", self.origin_x);
  show("y", self.origin_y);
  show("z", self.origin_z);
  show("read z", self.(origin).z);
  show("read y", self.(origin)[1]);
};
