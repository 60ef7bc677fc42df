// switch: float and string values, case ranges, default, falling through,
// break inside a loop inside a switch, and nested switches.
#include "expect.qc"

float(float v) classify = {
  switch (v) {
    case 0:
      return 100;
    case 1:
    case 2:
      return 200;
    case 5 .. 9:
      return 300;
    default:
      return -1;
  }
  return -2;
};

float(string s) named = {
  local float r;
  r = 0;
  switch (s) {
    case "one":
      r = 1;
      break;
    case "two":
      r = 2;
    case "three":
      r = r + 3;
      break;
  }
  return r;
};

// What classify gives for each value from 0 to 10.
float classified[11] = {100, 200, 200, -1, -1, 300, 300, 300, 300, 300, -1};

void() main = {
  local float v, total;
  for (v = 0; v < 11; v = v + 1)
    expect("classify(v)", classify(v), classified[v]);
  expect("one", named("one"), 1);
  expect("two", named("two"), 5);
  expect("three", named("three"), 3);
  expect("four", named("four"), 0);

  // break in a loop leaves the loop, break in the switch leaves the switch.
  total = 0;
  switch (total) {
    case 0:
      for (v = 0; v < 10; v = v + 1) {
        if (v == 3) break;
        total = total + 1;
      }
      total = total + 10;
      break;
    default:
      total = -1;
  }
  expect("loop in switch", total, 13);

  // A switch in a loop: continue goes to the loop.
  total = 0;
  for (v = 0; v < 6; v = v + 1) {
    switch (v) {
      case 1: continue;
      case 2 .. 3:
        switch (v) {
          case 2: total = total + 20; break;
          default: total = total + 30;
        }
        break;
      default:
        total = total + 1;
    }
    total = total + 100;
  }
  expect("switch in loop", total, 553);
  print("done\n");
};
