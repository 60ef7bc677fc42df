// Same-named definitions in nested scopes: a local hides the global of its
// name only inside its function or block, the locals of one function are
// gone in the next (whose own locals of the same names, of other types,
// come and go in the name table's reused entries), vector locals bring
// their components, and a block's local hides a global until the block
// ends.
// options: -Fsubscope
#include "expect.qc"

float x = 5;
vector v = '1 2 3';
string s = "global";

// Locals named like the globals, of other types.
float() first = {
  local vector x;
  local float v;
  local float s;
  x = '10 20 30';
  v = 7;
  s = x_y + v;
  return s;
};

// The same names again, of yet other types, with nested blocks.
float() second = {
  local string x;
  local vector s;
  local float total;
  x = "local";
  s = '4 5 6';
  expects("local string x", x, "local");
  expect("local vector s_z", s_z, 6);
  total = s_x;
  {
    local float v;
    v = 100;
    total = total + v;
    {
      local vector w;
      w = '7 8 9';
      total = total + w_x;
    }
    expects("the function's x", x, "local");
  }
  expectv("block's v gone", v, '1 2 3');
  return total;
};

// After the functions with locals of those names, the globals are seen.
void() main = {
  expect("first", first(), 27);
  expect("second", second(), 111);
  expect("global x", x, 5);
  expectv("global v", v, '1 2 3');
  expect("global v_y", v_y, 2);
  expects("global s", s, "global");
  print("done\n");
};
