// Loops: while, do while, do until, for with a declared counter, until,
// loop, and where continue and break land.
// options: -Kuntil -Kloop
#include "expect.qc"

void() main = {
  local float i, total;

  // while with continue: sums the odd numbers below 10.
  i = 0;
  total = 0;
  while (i < 10) {
    i = i + 1;
    if (i == 2 || i == 4 || i == 6 || i == 8 || i == 10) continue;
    total = total + i;
  }
  expect("while", total, 25);

  // do while: continue tests the condition, so the loop ends.
  i = 0;
  total = 0;
  do {
    i = i + 1;
    if (i > 3) continue;
    total = total + i;
  } while (i < 6);
  expect("do-while", total, 6);
  expect("do-while i", i, 6);

  // do until with continue.
  i = 0;
  do {
    i = i + 2;
    continue;
  } until (i >= 7);
  expect("do-until", i, 8);

  // A do loop whose body runs once.
  i = 5;
  do i = i * 2; while (0);
  expect("do-once", i, 10);

  // for with a declared counter; continue lands on the update.
  total = 0;
  for (float k = 0; k < 5; k = k + 1) {
    if (k == 2) continue;
    total = total * 10 + k;
  }
  expect("for", total, 134);

  // Nested for loops with break out of the inner one.
  total = 0;
  for (i = 1; i <= 3; i = i + 1) {
    for (float j = 1; ; j = j + 1) {
      if (j > i) break;
      total = total + j;
    }
  }
  expect("nested", total, 10);

  // until and loop.
  i = 1;
  until (i > 100) i = i * 3;
  expect("until", i, 243);
  i = 0;
  loop {
    i = i + 1;
    if (i == 4) break;
  }
  expect("loop", i, 4);

  // while (0) never runs its body.
  while (0) print("FAIL never: the body of while (0) ran\n");
  print("done\n");
};
