// __wrap: a new body for a function that has one; inside it prior calls
// the body it replaces, with arguments and result. Wrapping twice chains,
// and every call (also one compiled before the wrap) reaches the last body.
void(string s) print = #339;
string(float f) ftos = #26;

void(float apilevel) Init = {
  print("base ");
  print(ftos(apilevel));
  print("\n");
};

void() extra = { print("extra\n"); };

void() early = { Init(1); };

__wrap void(float apilevel) Init = {
  print("first wrap\n");
  prior(apilevel);
  extra();
};

__wrap void(float apilevel) Init = {
  print("second wrap\n");
  prior(apilevel + 1);
};

float(float a) twice = { return a * 2; };
__wrap float(float a) twice = { return prior(a) + 1; };

void() main = {
  early();
  Init(5);
  print(ftos(twice(10)));
  print("\n");
};
