// Loops: while, do while, do until, for with a declared counter, until,
// loop, and where continue and break land.
// options: -Kuntil -Kloop
void(string s) print = #339;
string(float f) ftos = #26;

void(string label, float v) show = {
  print(label);
  print(" ");
  print(ftos(v));
  print("\n");
};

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
  show("while", total);

  // do while: continue tests the condition, so the loop ends.
  i = 0;
  total = 0;
  do {
    i = i + 1;
    if (i > 3) continue;
    total = total + i;
  } while (i < 6);
  show("do-while", total);
  show("do-while i", i);

  // do until with continue.
  i = 0;
  do {
    i = i + 2;
    continue;
  } until (i >= 7);
  show("do-until", i);

  // A do loop whose body runs once.
  i = 5;
  do i = i * 2; while (0);
  show("do-once", i);

  // for with a declared counter; continue lands on the update.
  total = 0;
  for (float k = 0; k < 5; k = k + 1) {
    if (k == 2) continue;
    total = total * 10 + k;
  }
  show("for", total);

  // Nested for loops with break out of the inner one.
  total = 0;
  for (i = 1; i <= 3; i = i + 1) {
    for (float j = 1; ; j = j + 1) {
      if (j > i) break;
      total = total + j;
    }
  }
  show("nested", total);

  // until and loop.
  i = 1;
  until (i > 100) i = i * 3;
  show("until", i);
  i = 0;
  loop {
    i = i + 1;
    if (i == 4) break;
  }
  show("loop", i);

  // while (0) never runs its body.
  while (0) show("never", 0);
  show("end", 0);
};
