// spawn(Class, field: value): the new entity gets its fields and its
// generated spawn function runs with it as self (setting its classname);
// self is restored afterwards.
#include "expect.qc"
entity() spawn = #14;
entity self;
.string classname;
.float health;
typedef entity monster;

void() main = {
  local entity e;
  self = spawn();
  self.classname = "caller";
  e = spawn(monster, health: 5);
  expects("e.classname", e.classname, "monster");
  expect("e.health", e.health, 5);
  expects("self.classname", self.classname, "caller");
  print("done\n");
};
