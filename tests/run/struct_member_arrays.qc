// Array members of structs, read and written by constant and variable
// indexes, in a global and a local struct.
#include "expect.qc"

struct holder { float head; float tail[3]; vector far[2]; };

holder g;

void() main = {
  local holder h;
  float i;
  i = 1;
  expect("unset", g.tail[i], 0);
  g.head = 7;
  g.tail[0] = 1;
  g.tail[1] = 2;
  g.tail[2] = 3;
  expect("constant", g.tail[1], 2);
  for (i = 0; i < 3; i++)
    expect("variable", g.tail[i], i + 1);
  i = 2;
  g.tail[i] = 8;
  expect("written", g.tail[2] * 10 + g.head, 87);
  g.far[1] = '4 5 6';
  i = 1;
  expect("vector", g.far[i].y, 5);
  h.head = 4;
  h.tail[2] = 6;
  i = 1;
  h.tail[i] = 5;
  expect("local", h.tail[1] * 10 + h.tail[2] + h.head * 100, 456);
  print("done\n");
};
