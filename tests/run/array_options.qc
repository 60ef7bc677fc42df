// Arrays by a variable index with the array options: setters with the
// engine-assisted path (skipped where the engine does not offer it) and
// accessors without bounds checks.
// options: -Ffastarrays -Fnoboundchecks -O3
// targets: standard hexen2 dp jex jexdbg jexh2 kk7 qtest
#include "expect.qc"

float ten[10];
float many[20];
vector vecs[8];

void() main = {
  local float i, total;
  local vector v;
  for (i = 0; i < 10; i = i + 1)
    ten[i] = 10 - i;
  for (i = 0; i < 20; i = i + 1)
    many[i] = ten[i / 2] * i;
  for (i = 0; i < 8; i = i + 1)
    vecs[i] = '1 1 1' * many[i * 2 + 1];
  total = 0;
  for (i = 19; i >= 0; i = i - 1)
    total = total + many[i];
  expect("total", total, 715);
  v = vecs[7];
  expect("v_x + v_y + v_z", v_x + v_y + v_z, 135);
  print("done\n");
};
