// Classes: virtual methods overridden in children and called through a
// parent-typed variable, pure methods, constructors run on spawn (the
// class's own first), member fields through this and implicitly, super
// calls, a static member and a method body written outside its class.
void(string s) print = #339;
string(float f) ftos = #26;
entity() spawn = #14;
entity self;
.string classname;
.float health;

class Animal : entity {
  float legs;
  static float count;
  virtual void() speak = { print("...\n"); };
  virtual float() weight = 0;
  nonvirtual void() describe;
  void() Animal = { count = count + 1; legs = 4; health = 10; print("Animal\n"); };
};

// The body of a method declared in the class.
void() Animal::describe = {
  print(this.classname); print(" has "); print(ftos(legs)); print(" legs, weighs ");
  print(ftos(weight())); print("\n");
};

class Dog : Animal {
  float barks;
  virtual void() speak = { barks = barks + 1; print("woof "); print(ftos(this.barks)); print("\n"); };
  virtual float() weight = { return 30; };
  void() Dog = { print("Dog\n"); };
};

class Bird : Animal {
  float wings;
  virtual void() speak = { print("tweet, then "); super::speak(); };
  virtual float() weight = { return wings / 4; };
  void() Bird = { wings = 2; print("Bird\n"); };
};

// A method called on one object from a method of another keeps self.
void(Animal a) speakTwice = { a.speak(); a.speak(); };

void() main = {
  local Animal a, b;
  local Dog d;
  a = spawn(Dog);
  b = spawn(Bird);
  speakTwice(a);
  b.speak();
  a.legs = 3;
  a.describe();
  b.describe();
  d = (Dog)a;
  print(ftos(d.barks)); print(" "); print(ftos(d.health)); print(" ");
  print(ftos(Animal::count)); print("\n");
};
