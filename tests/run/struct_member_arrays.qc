// Array members of structs, read and written by constant and variable
// indexes, in a global and a local struct.
void(string s) print = #339;
string(float f) ftos = #26;

struct holder { float head; float tail[3]; vector far[2]; };

holder g;

void(string label, float v) show = {
  print(label);
  print(" ");
  print(ftos(v));
  print("\n");
};

void() main = {
  local holder h;
  float i;
  g.head = 7;
  g.tail[0] = 1;
  g.tail[1] = 2;
  g.tail[2] = 3;
  show("constant", g.tail[1]);
  for (i = 0; i < 3; i++)
    show("variable", g.tail[i]);
  i = 2;
  g.tail[i] = 8;
  show("written", g.tail[2] * 10 + g.head);
  g.far[1] = '4 5 6';
  i = 1;
  show("vector", g.far[i].y);
  h.head = 4;
  h.tail[2] = 6;
  i = 1;
  h.tail[i] = 5;
  show("local", h.tail[1] * 10 + h.tail[2] + h.head * 100);
};
