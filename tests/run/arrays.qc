// Arrays read and written by a variable index on every target: small and
// large float arrays, vector arrays whole and by word, string arrays and
// local arrays (float, vector and string) of two functions.
// targets: standard hexen2 dp jex jexdbg jexh2 kk7 qtest
#include "expect.qc"
void(string e) error = #10;
float(float v) floor = #37;

float small[5];
float big[40];
vector vecs[4];
string names[3];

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

// Local arrays of a function without parameters, each kind read and
// written by a variable index; total, just before the float array, holds 0
// when it is first read.
void() localkinds = {
  local float i, total;
  local float lf[3];
  local vector lv[2];
  local string ls[2];
  for (i = 0; i < 3; i = i + 1)
    lf[i] = i * 2 + 1;
  total = 0;
  for (i = 2; i >= 0; i = i - 1)
    total = total * 10 + lf[i];
  expect("local floats", total, 531);
  for (i = 0; i < 2; i = i + 1)
    lv[i] = '1 2 3' * (i + 1);
  i = 1;
  expectv("local vectors", lv[i], '2 4 6');
  expect("local word", lv[i][2], 6);
  lv[i][0] = 9;
  expectv("local word written", lv[1], '9 4 6');
  ls[0] = "a";
  ls[1] = "b";
  expects("local strings", ls[i], "b");
};

void() main = {
  local float i, total;
  local vector v;
  for (i = 0; i < 5; i = i + 1)
    small[i] = i * 10 + 1;
  total = 0;
  for (i = 4; i >= 0; i = i - 1)
    total = total * 3 + small[i];
  expect("small", total, 4381);

  for (i = 0; i < 40; i = i + 1)
    big[i] = i * i;
  total = 0;
  for (i = 0; i < 40; i = i + 3)
    total = total + big[i];
  expect("big", total, 7371);
  i = 39;
  expect("big last", big[i], 1521);
  i = 13.7;
  expect("big fraction", big[i], 169);

  for (i = 0; i < 4; i = i + 1)
    vecs[i] = '1 2 3' * (i + 1);
  total = 0;
  for (i = 0; i < 4; i = i + 1)
  {
    v = vecs[i];
    total = total + v_z * (i + 1);
  }
  expect("vecs", total, 90);
  i = 2;
  expectv("vecs[2]", vecs[i], '3 6 9');

  names[0] = "zero";
  names[1] = "one";
  names[2] = "two";
  i = 2;
  expects("names[2]", names[i], "two");
  i = 1;
  expects("names[1]", names[i], "one");
  i = 0;
  expects("names[0]", names[i], "zero");
  expect("local", localsum(3), 774);
  expect("local again", localsum(1), 258);
  localkinds();

  // One word of a vector element, read and written by a variable index.
  i = 1;
  expect("word y", vecs[i][1], 4);
  vecs[i][2] = 60;
  i = 3;
  vecs[i][0] = 70;
  expectv("vecs[1]", vecs[1], '2 4 60');
  expectv("vecs[3]", vecs[3], '70 8 12');
  total = 0;
  for (i = 0; i < 12; i = i + 1)
    total = total * 2 + vecs[floor(i / 3)][i - floor(i / 3) * 3];
  expect("words", total, 11068);
  print("done\n");
};
