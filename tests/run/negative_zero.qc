// Negative zero is its own constant: each vector and float literal keeps
// the sign of zero it was written with, whichever of the two comes first,
// through assignments, initialisers, arguments and returns; 0 written two
// ways is still 0.
// targets: standard hexen2 dp jex jexh2 kk7 qtest
void(string s) print = #339;
string(vector v) vtos = #27;

float minus_zero = -0;
float plus_zero = 0;
vector down = '-16 -16 -0';

void(vector v) show = {
  print(vtos(v));
  print("\n");
};

void(float f) showf = { show('1 1 1' * f); };

float() give_minus_zero = { return -0; };

void() main = {
  local float f, g;
  show('-16 -16 -0');
  show('-16 -16 0');
  show('8 8 0');
  show('8 8 -0');
  show('-0 0 -0.0');
  show('0.0 +0 0');
  show(down);
  f = -0;
  showf(f);
  f = 0;
  showf(f);
  f = 0.0;
  showf(f);
  f = -0.0;
  showf(f);
  showf(minus_zero);
  showf(plus_zero);
  showf(-0);
  showf(give_minus_zero());
  g = 5;
  showf(g -0);
  showf(g -0.0);
};
