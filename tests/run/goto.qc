// goto and labels: forward and backward jumps, both label forms, a label
// inside if (0) that keeps its code, and constant conditions.
#include "expect.qc"

// Prints which branch ran.
void(string label, float v) show = {
  print(label);
  print(" ");
  print(ftos(v));
  print("\n");
};

void() main = {
  local float i, total;

  // A loop made of a label and a backward goto.
  i = 0;
  total = 0;
again:
  total = total + i;
  i = i + 1;
  if (i < 5) goto again;
  expect("backward", total, 10);

  // A forward goto skips code.
  total = 1;
  goto skip;
  total = 1000;
  :skip
  expect("forward", total, 1);

  // Code under if (0) is kept when a label is inside; only the goto
  // reaches it.
  total = 0;
  if (0) {
inside:
    total = total + 7;
    goto done;
  }
  total = total + 1;
  if (total == 1) goto inside;
done:
  expect("inside", total, 8);

  // Constant conditions: the dead branch is gone, the live one runs.
  if (1) show("if 1", 1); else show("else of if 1", 0);
  if (0) show("if 0", 0); else show("else of if 0", 1);
  if not (0) show("if not 0", 1);
};
