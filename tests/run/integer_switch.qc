// Integer values in loops and switches, on the targets with integer
// instructions: a switch on an integer compares every case.
// targets: jex dp
void(string s) print = #339;
string(float f) ftos = #26;

float(int v) kind = {
  switch (v) {
    case 0i: return 1;
    case 1i .. 3i: return 2;
    case 7i: return 3;
    default: return 4;
  }
};

void() main = {
  local int i;
  for (i = 0i; i < 9i; i = i + 1i) {
    print(ftos(kind(i)));
  }
  print("\n");
};
