// Checks for the run programs, included by those that put each expected
// value beside the expression that makes it: an expect call prints nothing
// when the two agree and one "FAIL label: got X, want Y" line when not.
// The programs end by printing "done", so a run that stops early shows too.
void(string s) print = #339;
string(float f) ftos = #26;
string(vector v) vtos = #27;

// Prints the line of a check that does not hold.
void(string label, string got, string want) expect_fail = {
  print("FAIL ");
  print(label);
  print(": got ");
  print(got);
  print(", want ");
  print(want);
  print("\n");
};

// Checks a float.
void(string label, float got, float want) expect = {
  if (got != want) expect_fail(label, ftos(got), ftos(want));
};

// Checks a vector, all three components.
void(string label, vector got, vector want) expectv = {
  if (got != want) expect_fail(label, vtos(got), vtos(want));
};

// Checks a string by its text.
void(string label, string got, string want) expects = {
  if (got != want) expect_fail(label, got, want);
};
