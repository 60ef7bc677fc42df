// Accessors: a string accessor over an entity field with a default
// property (read and written through *) and a named one, and a vector
// accessor over a global array with a default indexed property and a named
// one, read, written and indexed; the index of the default property can be
// a name given as a string. Two get functions are inline and are copied
// into their callers.
#include "expect.qc"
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
  expects("*t", *t, "bob");
  expects("t.kind", t.kind, "player");
  expects("t.netname", t.netname, "bob");
  s = 1;
  s[0] = '1 2 3';
  s[2] = '7 8 9';
  s.first = s.first + '1 1 1';
  expectv("store[1]", store[1], '2 3 4');
  expectv("s[2]", s[2], '7 8 9');
  expectv("store[3]", store[3], '7 8 9');
  expects("s.name[2]", s.name[2], "3");
  tb = 5;
  expect("tb.one + tb.two + tb[\"other\"]", tb.one + tb.two + tb["other"], 8);
  print("done\n");
};
