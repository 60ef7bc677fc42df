// A macro named like a global or a local stands for its text until it is
// undefined, and the name then finds the definition again; a local hides
// the global and a macro-free use inside the function finds the local;
// a name joined by "##" is looked up like one written out; vector
// components are found for globals and locals alike.
#include "expect.qc"

float count = 3;
vector spot = '1 2 3';

#define count 4
float() viaMacro = { return count; };
#undef count

#define JOIN(a, b) a ## b

float() localAndMacro = {
  local float count, r;
  local vector spot;
  count = 7;
  spot = '10 20 30';
#define count 40
  r = count;
#undef count
  return r + count + JOIN(sp, ot_y);
};

void() main = {
  expect("macro for a global", viaMacro(), 4);
  expect("macro, then the local", localAndMacro(), 67);
  expect("the global again", count, 3);
  expect("global component", JOIN(sp, ot_z), 3);
  print("done\n");
};
