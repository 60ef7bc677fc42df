// Vectors written the newer ways: brace initializers for globals, arrays
// and locals (constant or not, missing components 0), .x .y .z read and
// written on locals, fields, struct members, array elements, call results
// and sums, and ^ / ^= component by component.
void(string s) print = #339;
string(float f) ftos = #26;
string(vector v) vtos = #27;
entity() spawn = #14;
float(float f) fabs = #43;

entity self;
.vector origin;
struct pair { vector v; float w; };

vector base = { 1, 2, 3 };
vector corners[2] = { {4, 5, 6}, '7 8 9' };

vector() unit = { return '0.5 1.5 2.5'; };

void(vector v) show = {
  print(vtos(v));
  print("\n");
};

void(float f) number = {
  print(ftos(f));
  print("\n");
};

void() main = {
  local float m_x = -3, m_y = 4, level;
  local vector r = { fabs(m_x), fabs(m_y), 0 };
  local vector q = { m_x, 1 };
  local vector d;
  local pair p;
  local vector list[3];
  show(r);
  show(q);
  show(base);
  show(corners[0]);
  show(corners[1]);
  d = '1 2 3';
  d.y = 0;
  level = d.x;
  show(d);
  number(level);
  self = spawn();
  self.origin = '10 20 30';
  self.origin.z += 4;
  self.origin.x = self.origin.y - 1;
  show(self.origin);
  p.v = '4 5 6';
  p.v.y = 50;
  show(p.v);
  list[1] = '1 1 1';
  list[1].z = 9;
  show(list[1]);
  number(unit().y);
  number((d + '1 1 1').z);
  show('5 3 255' ^ '1 6 15');
  d = '12 -1 7.5';
  d ^= '10 1 3';
  show(d);
};
