// targets: jex dp
// Accessor properties whose functions take the object by reference change
// the global they are used on.
void(string s) print = #339;
string(float f) ftos = #26;
string(vector v) vtos = #27;

accessor counter : float {
  get *float next = { *this = *this + 1; return *this; };
  set *float reset = { *this = value; };
  get float peek = { return this; };
};

accessor point : vector {
  get *float x = { local vector v; v = *this; return v_x; };
  set *float x = { local vector v; v = *this; v_x = value; *this = v; };
};

counter k;
point p;

void() main = {
  k = 5;
  print(ftos(k.next)); print(" "); print(ftos(k.next)); print(" ");
  k.reset = 0;
  print(ftos(k.next)); print(" "); print(ftos(k.peek)); print("\n");
  p = '1 2 3';
  p.x = p.x + 10;
  print(vtos(p)); print("\n");
};
