// Integer values in loops and switches, on the targets with integer
// instructions: a switch on an integer compares every case.
// targets: jex dp
#include "expect.qc"

float(int v) kind = {
  switch (v) {
    case 0i: return 1;
    case 1i .. 3i: return 2;
    case 7i: return 3;
    default: return 4;
  }
};

// The kind of each value from 0 to 8.
float kinds[9] = {1, 2, 2, 2, 4, 4, 4, 3, 4};

void() main = {
  local int i;
  for (i = 0i; i < 9i; i = i + 1i)
    expect("kind(i)", kind(i), kinds[(float)i]);
  print("done\n");
};
