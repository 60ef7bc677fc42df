// With caseinsens a name finds a definition of its own spelling first,
// local or global, else the newest one spelt in any case, locals before
// globals: a local spelt otherwise hides only the spellings no global has.
// options: -Fcaseinsens
#include "expect.qc"

float count = 3;
float Count = 30;

float() cases = { return COUNT + Count + count; };

float() withLocal = {
  local float cOUNT;
  cOUNT = 500;
  return cOUNT + COUNT + count;
};

void() main = {
  expect("exact spellings first, else the newest", cases(), 63);
  expect("the own spelling, else the local", withLocal(), 1003);
  print("done\n");
};
