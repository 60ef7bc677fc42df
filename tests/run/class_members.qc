// Class members of vector, array and class type, a method with parameters,
// a non-virtual method given self as its argument (the object is put into
// self for the call and self is restored after it), and a virtual method
// stored as a think function and called through it.
#include "expect.qc"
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
  expect("n.combine(1, 2)", n.combine(1, 2), 8);
  n.link(self);
  expects("n.next.classname", n.next.classname, "linked");
  expectv("n.pos", n.pos, '1 2 3');
  n.tick(); n.tick();
  expect("n.marks[1] after two ticks", n.marks[1], 7);
  self = n; self.think();
  expect("n.marks[1] after think", n.marks[1], 8);
  expect("self kept", self == n, 1);
  print("done\n");
};
