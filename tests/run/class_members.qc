// Class members of vector, array and class type, a method with parameters,
// a non-virtual method given self as its argument (the object is put into
// self for the call and self is restored after it), and a virtual method
// stored as a think function and called through it.
void(string s) print = #339;
string(float f) ftos = #26;
string(vector v) vtos = #27;
entity() spawn = #14;
entity self;
.string classname;
.void() think;

class Node : entity {
  vector pos;
  float marks[3];
  Node next;
  virtual float(float a, float b) combine = { return a + b + marks[1]; };
  nonvirtual void(entity other) link = { next = (Node)other; other.classname = "linked"; };
  virtual void() tick = { marks[1] = marks[1] + 1; think = tick; };
};

void() main = {
  local Node n, m;
  n = spawn(Node);
  m = spawn(Node);
  self = m;
  n.pos = '1 2 3';
  n.marks[1] = 5;
  print(ftos(n.combine(1, 2))); print(" ");
  n.link(self);
  print(n.next.classname); print(" "); print(vtos(n.pos)); print(" ");
  n.tick(); n.tick();
  print(ftos(n.marks[1])); print(" ");
  self = n; self.think();
  print(ftos(n.marks[1])); print(" "); print(self == n ? "self kept" : "self lost"); print("\n");
};
