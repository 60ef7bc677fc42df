// options: -Frootconstructor
// With rootconstructor the root class's constructor runs first, so a
// child's constructor sees and overrides what its parent set; the method
// slots are filled before any constructor runs.
void(string s) print = #339;
string(float f) ftos = #26;
entity() spawn = #14;
entity self;

class Shape : entity {
  float sides;
  virtual string() name = { return "shape"; };
  void() Shape = { sides = 0; print("Shape sees "); print(name()); print("\n"); };
};
class Polygon : Shape {
  void() Polygon = { sides = sides + 3; print("Polygon\n"); };
};
class Square : Polygon {
  virtual string() name = { return "square"; };
  void() Square = { sides = sides + 1; print("Square\n"); };
};

void() main = {
  local Shape s;
  s = spawn(Square);
  print(s.name()); print(" "); print(ftos(s.sides)); print("\n");
};
