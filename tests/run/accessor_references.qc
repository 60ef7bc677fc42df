// targets: jex dp
// Accessor properties whose functions take the object by reference change
// the global they are used on.
#include "expect.qc"

accessor counter : float {
  get *float next = { *this = *this + 1; return *this; };
  set *float reset = { *this = value; };
  get float peek = { return this; };
};

accessor point : vector {
  get *float x = { local vector v; v = *this; return v_x; };
  set *float x = { local vector v; v = *this; v_x = value; *this = v; };
};

counter k;
point p;

void() main = {
  k = 5;
  expect("k.next", k.next, 6);
  expect("k.next again", k.next, 7);
  k.reset = 0;
  expect("k.next after reset", k.next, 1);
  expect("k.peek", k.peek, 1);
  p = '1 2 3';
  p.x = p.x + 10;
  expectv("p", p, '11 2 3');
  print("done\n");
};
