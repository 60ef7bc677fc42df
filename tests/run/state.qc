// State functions: [frame, think] stores the frame, the think function and
// nextthink = time + 0.1 into self before the body runs; frame names from
// $frame, a chain of states run by hand, and a think of 0.
#include "expect.qc"
entity() spawn = #14;

entity self;
float time;
.float frame;
.void() think;
.float nextthink;
.float count;

$frame stand1 stand2 stand3

void() walk2;

void() walk1 = [$stand2, walk2] { self.count = self.count + 1; };
void() walk2 = [$stand3, walk1] { self.count = self.count + 10; };
void() halt = [7, 0] { self.count = self.frame * 100; };

// Runs the think function self holds, as an engine would.
void() runthink = {
  time = self.nextthink;
  self.think();
};

void() main = {
  self = spawn();
  time = 2;
  walk1();
  expect("frame", self.frame, 1);
  if (self.nextthink == time + 0.1) print("nextthink yes\n");
  expect("count", self.count, 1);
  if (self.think == walk2) print("think walk2\n");
  runthink();
  expect("frame", self.frame, 2);
  if (self.nextthink == time + 0.1) print("nextthink yes\n");
  expect("count", self.count, 11);
  if (self.think == walk1) print("think walk1\n");
  runthink();
  expect("frame", self.frame, 1);
  expect("count", self.count, 12);
  halt();
  expect("frame", self.frame, 7);
  expect("count", self.count, 700);
  if (!self.think) print("think none\n");
  print("done\n");
};
