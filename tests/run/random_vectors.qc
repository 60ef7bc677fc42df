// randomv(): every form stays inside its bounds in each component over
// many draws and differs between draws, and a vector result survives a
// call and a later draw. (Where the RANDV rows exist the value is taken from
// the return slot, which the Hexen II engine writes in place of the third
// operand; elsewhere each component is a call of random.)
void(string s) print = #339;
float() random = #7;

void(string label, float ok) check = {
  print(label);
  if (ok)
    print(" yes\n");
  else
    print(" no\n");
};

float(vector lo, vector hi) vector_draws_inside = {
  local float i, inside, differs;
  local vector v, first;
  inside = 1;
  differs = 0;
  first = randomv(lo, hi);
  for (i = 0; i < 200; i++) {
    v = randomv(lo, hi);
    if (v_x < lo_x || v_x > hi_x) inside = 0;
    if (v_y < lo_y || v_y > hi_y) inside = 0;
    if (v_z < lo_z || v_z > hi_z) inside = 0;
    if (v_x != first_x && v_y != first_y && v_z != first_z) differs = 1;
  }
  return inside && differs;
};

vector(vector v) identity = { return v; };

void() main = {
  local float i, inside, differs;
  local vector v, w;

  inside = 1;
  differs = 0;
  w = randomv();
  for (i = 0; i < 200; i++) {
    v = randomv();
    if (v_x < 0 || v_x > 1 || v_y < 0 || v_y > 1 || v_z < 0 || v_z > 1)
      inside = 0;
    if (v_x != w_x && v_y != w_y && v_z != w_z) differs = 1;
  }
  check("randomv()", inside && differs);

  inside = 1;
  for (i = 0; i < 200; i++) {
    v = randomv('2 4 8');
    if (v_x < 0 || v_x > 2 || v_y < 0 || v_y > 4 || v_z < 0 || v_z > 8)
      inside = 0;
  }
  check("randomv('2 4 8')", inside);
  check("randomv('1 10 -5', '2 20 -4')",
        vector_draws_inside('1 10 -5', '2 20 -4'));

  v = randomv('1 1 1', '2 2 2') + identity('10 20 30');
  check("across a call", v_x >= 11 && v_x <= 12 && v_z >= 31 && v_z <= 32);
  v = randomv('1 1 1', '2 2 2') - randomv('5 5 5', '6 6 6');
  check("across a draw", v_y >= -5 && v_y <= -3);
};
