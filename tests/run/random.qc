// random(): every form stays inside its bounds over many draws and differs
// between draws, a result survives the calls and draws after
// it, and a loop that waits for a wanted value ends. (Where the RAND rows
// exist their value is taken from the return slot, which the Hexen II
// engine writes in place of the third operand.)
void(string s) print = #339;
string(float f) ftos = #26;
float() random = #7;
float(float f) rint = #36;

void(string label, float ok) check = {
  print(label);
  if (ok)
    print(" yes\n");
  else
    print(" no\n");
};

float(float lo, float hi) draws_inside = {
  local float i, r, first, inside, differs;
  inside = 1;
  differs = 0;
  first = random(lo, hi);
  for (i = 0; i < 200; i++) {
    r = random(lo, hi);
    if (r < lo || r > hi) inside = 0;
    if (r != first) differs = 1;
  }
  return inside && differs;
};

float(float v) identity = { return v; };

void() main = {
  local float i, r, inside, differs, first, n;

  inside = 1;
  differs = 0;
  first = random();
  for (i = 0; i < 200; i++) {
    r = random();
    if (r < 0 || r > 1) inside = 0;
    if (r != first) differs = 1;
  }
  check("random()", inside && differs);

  inside = 1;
  differs = 0;
  first = random(5);
  for (i = 0; i < 200; i++) {
    r = random(5);
    if (r < 0 || r > 5) inside = 0;
    if (r != first) differs = 1;
  }
  check("random(5)", inside && differs);
  check("random(2, 3)", draws_inside(2, 3));

  // A result kept across a call and a later draw, and as an argument.
  r = random(10, 20) + identity(100);
  check("across a call", r >= 110 && r <= 120);
  r = random(10, 20) - random(30, 40);
  check("across a draw", r >= -30 && r <= -10);
  check("as an argument", identity(random(7, 8)) >= 7);

  n = 0;
  while (rint(random(1, 5)) != 3)
    n++;
  check("waited for 3", n >= 0);
};
