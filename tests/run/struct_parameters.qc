// Struct parameters of one to three words arrive whole, before and after
// other parameters, and an inout struct comes back whole.
// options: -Kinout
#include "expect.qc"

struct single { float a; };
struct pair { float a; float b; };
struct triple { float a; float b; float c; };

float(single s, pair p, float after) sumpair = {
  return s.a * 1000 + p.a * 10 + p.b + after * 100;
};

float(float before, triple t, pair p) sumtriple = {
  return before * 100000 + t.a * 10000 + t.b * 1000 + t.c * 100 + p.a * 10 + p.b;
};

void(inout pair p) swap = {
  local float keep = p.a;
  p.a = p.b;
  p.b = keep;
};

void() main = {
  local single s;
  local pair p;
  local triple t;
  s.a = 6;
  p.a = 1;
  p.b = 2;
  t.a = 3;
  t.b = 4;
  t.c = 5;
  expect("pair", sumpair(s, p, 7), 6712);
  expect("triple", sumtriple(9, t, p), 934512);
  swap(p);
  expect("inout", p.a * 10 + p.b, 21);
  print("done\n");
};
