// Arrays read and written by a variable index on every target: small and
// large float arrays, vector arrays whole and by word, string arrays and
// local arrays of two functions.
// targets: standard hexen2 dp jex jexdbg jexh2 kk7 qtest
void(string s) print = #339;
string(float f) ftos = #26;
string(vector v) vtos = #27;
void(string e) error = #10;
float(float v) floor = #37;

float small[5];
float big[40];
vector vecs[4];
string names[3];

void(string label, float v) show = {
  print(label);
  print(" ");
  print(ftos(v));
  print("\n");
};

float(float n) localsum = {
  local float tmp[6];
  local float i, total;
  for (i = 0; i < 6; i = i + 1)
    tmp[i] = i * n;
  total = 0;
  for (i = 5; i >= 0; i = i - 1)
    total = total * 2 + tmp[i];
  return total;
};

void() main = {
  local float i, total;
  local vector v;
  for (i = 0; i < 5; i = i + 1)
    small[i] = i * 10 + 1;
  total = 0;
  for (i = 4; i >= 0; i = i - 1)
    total = total * 3 + small[i];
  show("small", total);

  for (i = 0; i < 40; i = i + 1)
    big[i] = i * i;
  total = 0;
  for (i = 0; i < 40; i = i + 3)
    total = total + big[i];
  show("big", total);
  i = 39;
  show("big last", big[i]);
  i = 13.7;
  show("big fraction", big[i]);

  for (i = 0; i < 4; i = i + 1)
    vecs[i] = '1 2 3' * (i + 1);
  total = 0;
  for (i = 0; i < 4; i = i + 1)
  {
    v = vecs[i];
    total = total + v_z * (i + 1);
  }
  show("vecs", total);
  i = 2;
  print(vtos(vecs[i]));
  print("\n");

  names[0] = "zero";
  names[1] = "one";
  names[2] = "two";
  for (i = 2; i >= 0; i = i - 1) {
    print(names[i]);
    print(" ");
  }
  print("\n");
  show("local", localsum(3));
  show("local again", localsum(1));

  // One word of a vector element, read and written by a variable index.
  i = 1;
  show("word y", vecs[i][1]);
  vecs[i][2] = 60;
  i = 3;
  vecs[i][0] = 70;
  print(vtos(vecs[1]));
  print(vtos(vecs[3]));
  print("\n");
  total = 0;
  for (i = 0; i < 12; i = i + 1)
    total = total * 2 + vecs[floor(i / 3)][i - floor(i / 3) * 3];
  show("words", total);
};
