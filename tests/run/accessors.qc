// Accessors: a string accessor over an entity field with a default
// property (read and written through *) and a named one, and a vector
// accessor over a global array with a default indexed property and a named
// one, read, written and indexed; the index of the default property can be
// a name given as a string. Two get functions are inline and are copied
// into their callers.
void(string s) print = #339;
string(float f) ftos = #26;
string(vector v) vtos = #27;
entity() spawn = #14;
.string netname;
.string classname;

accessor tag : entity {
  get string = { return this.netname; },
  set string = { this.netname = value; };
  inline get string kind = { return this.classname; };
  set string kind = { this.classname = value; }
};

vector store[4];
accessor slots : float;
string(slots s, float i) slotName;
accessor slots : float {
  get vector [float i] = { return store[this + i]; };
  set vector [float i] = { store[this + i] = value; };
  inline get vector first = { return store[this]; };
  set vector first = { store[this] = value; };
  get string name [float i] = slotName;
};
string(slots s, float i) slotName = { return ftos(s + i); };

accessor table : float {
  get float [string key] = { if (key == "one") return 1; if (key == "two") return 2; return this; };
};

void() main = {
  local tag t;
  local slots s;
  local table tb;
  t = spawn();
  *t = "bob";
  t.kind = "player";
  print(*t); print(" "); print(t.kind); print(" "); print(t.netname); print("\n");
  s = 1;
  s[0] = '1 2 3';
  s[2] = '7 8 9';
  s.first = s.first + '1 1 1';
  print(vtos(store[1])); print(vtos(s[2])); print(vtos(store[3])); print("\n");
  print(s.name[2]); print("\n");
  tb = 5;
  print(ftos(tb.one + tb.two + tb["other"])); print("\n");
};
