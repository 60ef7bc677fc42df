// Float << and >> on variables: every value shifted by every count from 0
// to 23, printed one value a line. Targets with integer instructions
// shift integers; the others emulate the shift with float instructions,
// which must give the same whole numbers (negative values shift
// arithmetically, fractions are cut off first).
void(string s) print = #339;
string(float f) ftos = #26;

float values[12] = {0, 1, 3, 7.9, -1, -6, 255, -128, 1000, -12345, 65535, 16777215};

// Prints `v << n` (when it stays within 31 bits) and then `v >> n` for
// every count.
void(float v) shifts = {
  local float n;
  print(ftos(v));
  print(":");
  for (n = 0; n < 24; n++) {
    if (v >= -256 && v < 256) {
      print(" ");
      print(ftos(v << n));
    }
  }
  print(" |");
  for (n = 0; n < 24; n++) {
    print(" ");
    print(ftos(v >> n));
  }
  print("\n");
};

void() main = {
  local float i, bit, mask;
  for (i = 0; i < 12; i++) shifts(values[i]);
  // Constant counts and the common flag idioms.
  mask = 0;
  for (bit = 0; bit < 8; bit = bit + 2) mask = mask | (1 << bit);
  print(ftos(mask));
  print(" ");
  print(ftos(mask >> 4));
  print(" ");
  print(ftos(mask << 3));
  print("\n");
};
