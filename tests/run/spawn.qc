// spawn(Class, field: value): the new entity gets its fields and its
// generated spawn function runs with it as self (setting its classname);
// self is restored afterwards.
void(string s) print = #339;
string(float f) ftos = #26;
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
  print(e.classname);
  print(" ");
  print(ftos(e.health));
  print(" ");
  print(self.classname);
  print("\n");
};
