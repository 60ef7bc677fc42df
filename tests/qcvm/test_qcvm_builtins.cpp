// Builtins under their game-code numbers: printing, conversions, strings, maths, entities, engine calls, errors.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "tests/qcvm/progs_builder.h"

namespace {

// Assembles a small program per check in a ProgsBuilder, runs it on the VM through RunBuilt, and
// compares the captured output, final globals, recorded engine calls or stop message with expected
// values. Call does the shared work: it emits the argument stores, the call and a copy of the
// result, so tests can nest calls and read results by global index after the run. Statements
// belong to main only if they are emitted after b.Function("main"), and opcode 0 ends it.
constexpr uint32_t kRet = kQcvmOfsReturn;

// Emits a call of fn with one-word (or, when marked, vector) arguments; returns a global with the result.
uint32_t Call(ProgsBuilder& b, uint32_t fn, std::initializer_list<uint32_t> args, bool vectors = false) {
  // Parameter slots are three words apart whatever the argument type, so a second argument goes to
  // kQcvmOfsParm0 + 3 even when the first is a single float.
  uint32_t slot = kQcvmOfsParm0;
  for (uint32_t a : args) {
    // Opcode 32 copies three words and 31 copies one. The flag covers the whole call, so in a
    // mixed call a scalar is copied with the two words after it, and its value still lands in the
    // first word of the slot.
    b.Op(vectors ? 32 : 31, a, slot);
    slot += 3;
  }
  // The call opcodes run upward from 51 by argument count: no arguments gives 51, two give 53.
  b.Op(51 + uint32_t(args.size()), fn);
  const uint32_t out = b.Words(3);
  // The next call overwrites the return slot, so the result is saved in its own globals straight
  // away. Three words are copied even for a scalar, which sits in the first.
  b.Op(32, kRet, out);
  return out;
}

TEST(QcvmBuiltins, PrintingConversionsAndStrings) {
  ProgsBuilder b;
  const uint32_t dprint = b.Builtin("dprint", 25), bprint = b.Builtin("bprint", 23), sprint = b.Builtin("sprint", 24);
  const uint32_t print = b.Builtin("print", 339), ftos = b.Builtin("ftos", 26), vtos = b.Builtin("vtos", 27);
  const uint32_t etos = b.Builtin("etos", 65), stof = b.Builtin("stof", 81), strcat = b.Builtin("strcat", 115);
  const uint32_t strlen = b.Builtin("strlen", 114), substring = b.Builtin("substring", 116);
  const uint32_t sep = b.String("|"), world = b.Int(0);
  b.Function("main");
  // Prints a value and then a separator, so the expected output shows where each result begins and
  // ends, padding included.
  auto show = [&](uint32_t s) {
    Call(b, dprint, {s});
    Call(b, dprint, {sep});
  };
  // Whole numbers print bare, while fractions get one decimal in a width of five: 3 gives "3" but
  // 2.5 gives "  2.5".
  show(Call(b, ftos, {b.Float(3)}));
  show(Call(b, ftos, {b.Float(2.5f)}));
  show(Call(b, ftos, {b.Float(-0.25f)}));
  show(Call(b, vtos, {b.Vec(1, -2, 30)}, true));
  show(Call(b, etos, {world}));
  show(Call(b, ftos, {Call(b, stof, {b.String("12.5")})}));
  show(Call(b, strcat, {b.String("ab"), b.String("cd"), b.String("e")}));
  show(Call(b, substring, {b.String("hello"), b.Float(1), b.Float(3)}));
  // The requested length runs past the end, so only the two characters left from index 3 come
  // back: "lo".
  show(Call(b, substring, {b.String("hello"), b.Float(3), b.Float(99)}));
  show(Call(b, ftos, {Call(b, strlen, {b.String("hello")})}));
  // These calls bypass show, so their text runs together as "pqSB". It also shows print joining
  // its arguments and sprint leaving its entity argument out of the text.
  Call(b, print, {b.String("p"), b.String("q")});
  Call(b, sprint, {world, b.String("S")});
  Call(b, bprint, {b.String("B")});
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
  EXPECT_EQ(run.output, "3|  2.5| -0.2|'  1.0  -2.0  30.0'|entity 0| 12.5|abcde|ell|lo|5|pqSB");
}

struct MathCase {
  const char* name;
  int32_t number;
  // Arguments are held as vectors; a float argument uses the first component and the rest stay
  // zero.
  float a[3], b[3];
  float want[3];
};

// Maths builtins: return vector (one component for float results).
const MathCase kMaths[] = {
    {"rint up", 36, {2.5f}, {}, {3}},
    {"rint negative", 36, {-2.5f}, {}, {-3}},
    {"floor", 37, {-1.5f}, {}, {-2}},
    {"ceil", 38, {1.2f}, {}, {2}},
    {"fabs", 43, {-3}, {}, {3}},
    {"sin", 60, {0}, {}, {0}},
    {"cos", 61, {0}, {}, {1}},
    {"sqrt", 62, {16}, {}, {4}},
    {"pow", 97, {2}, {10}, {1024}},
    {"vlen", 12, {3, 4, 0}, {}, {5}},
    {"normalize", 9, {0, 3, 4}, {}, {0, 0.6f, 0.8f}},
    {"normalize of zero", 9, {0, 0, 0}, {}, {0, 0, 0}},
    {"vectoyaw", 13, {0, 1, 0}, {}, {90}},
    {"vectoyaw behind", 13, {-1, 0, 0}, {}, {180}},
    {"vectoyaw south", 13, {0, -1, 0}, {}, {270}},
    {"vectoangles", 51, {1, 0, 1}, {}, {45, 0, 0}},
    {"vectoangles straight down", 51, {0, 0, -1}, {}, {270, 0, 0}},
};

TEST(QcvmBuiltins, MathsResults) {
  for (const MathCase& c : kMaths) {
    ProgsBuilder b;
    const uint32_t fn = b.Builtin(c.name, c.number);
    const uint32_t a = b.Vec(c.a[0], c.a[1], c.a[2]), bb = b.Vec(c.b[0], c.b[1], c.b[2]);
    b.Function("main");
    // Both vectors are passed in each case, even to builtins that take one argument. For pow, 2
    // and 10 arrive as the first words of the two slots.
    const uint32_t out = Call(b, fn, {a, bb}, true);
    b.Op(0);
    QcvmTestRun run;
    RunBuilt(run, b);
    ASSERT_EQ(run.result, QcvmFinished) << c.name << run.vm.message;
    // Only normalize (9) and vectoangles (51) are checked in three components; for the others just
    // the first word is compared.
    const int n = c.number == 9 || c.number == 51 ? 3 : 1;
    for (int k = 0; k < n; k++) EXPECT_NEAR(run.F(out + uint32_t(k)), c.want[k], 1e-5) << c.name << " " << k;
  }
}

TEST(QcvmBuiltins, RandomAndMakevectors) {
  ProgsBuilder b;
  // makevectors returns its result through these three named globals, so the program has to define
  // them, each three words long.
  const uint32_t forward = b.Named("v_forward", 3, 3), right = b.Named("v_right", 3, 3), up = b.Named("v_up", 3, 3);
  const uint32_t random = b.Builtin("random", 7), makevectors = b.Builtin("makevectors", 1);
  b.Function("main");
  std::vector<uint32_t> draws;
  for (int i = 0; i < 20; i++) draws.push_back(Call(b, random, {}));
  Call(b, makevectors, {b.Vec(0, 90, 0)}, true);
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message;
  for (uint32_t d : draws) {
    EXPECT_GE(run.F(d), 0.0f);
    EXPECT_LT(run.F(d), 1.0f);
  }
  // Guards against a generator that stays in range but repeats one constant.
  EXPECT_NE(run.F(draws[0]), run.F(draws[1]));
  // Yaw 90 turns forward to +y and right to +x, and leaves up at +z. The comparison needs a
  // tolerance because the cosine of 90 degrees is not exactly zero in floating point.
  const float want[9] = {0, 1, 0, 1, 0, 0, 0, 0, 1};
  const uint32_t at[3] = {forward, right, up};
  for (int v = 0; v < 3; v++)
    for (int k = 0; k < 3; k++) EXPECT_NEAR(run.F(at[v] + uint32_t(k)), want[v * 3 + k], 1e-6) << v << " " << k;
}

// spawn, find, nextent and remove, with a removed entity reused by the next spawn.
TEST(QcvmBuiltins, EntityBuiltins) {
  ProgsBuilder b;
  const uint32_t classname = b.Field("classname", 1);
  const uint32_t spawn = b.Builtin("spawn", 14), remove = b.Builtin("remove", 15), find = b.Builtin("find", 18);
  const uint32_t nextent = b.Builtin("nextent", 47);
  // Each String call appends a new copy, so the two "b" names and the wanted "b" have different
  // offsets. find can match them only by comparing text.
  const uint32_t names[3] = {b.String("a"), b.String("b"), b.String("b")};
  const uint32_t world = b.Int(0), wanted = b.String("b"), p = b.Words(1);
  b.Function("main");
  uint32_t ents[3];
  for (int i = 0; i < 3; i++) {
    ents[i] = Call(b, spawn, {});
    // Opcode 30 puts the address of the entity's classname field in p, and 39 stores the string
    // through it. p is recomputed on each pass, so one global serves all three entities.
    b.Op(30, ents[i], classname, p);
    b.Op(39, names[i], p);
  }
  const uint32_t firstB = Call(b, find, {world, classname, wanted});
  // The search resumes after the entity passed in: from world it finds 2, from 2 it finds 3, and
  // from 3 it returns world (0) for no match.
  const uint32_t secondB = Call(b, find, {firstB, classname, wanted});
  const uint32_t noMore = Call(b, find, {secondB, classname, wanted});
  Call(b, remove, {ents[0]});
  // Must come before the next spawn: with entity 1 removed, nextent skips to 2, but once the slot
  // is reused 1 would be in the way.
  const uint32_t first = Call(b, nextent, {world});
  const uint32_t reused = Call(b, spawn, {});
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message;
  EXPECT_EQ(run.I(firstB), 2);
  EXPECT_EQ(run.I(secondB), 3);
  EXPECT_EQ(run.I(noMore), 0);
  EXPECT_EQ(run.I(first), 2);
  EXPECT_EQ(run.I(reused), 1);
}

// Engine calls record or set what a headless run can keep.
TEST(QcvmBuiltins, EngineCallsRecordOrSetFields) {
  ProgsBuilder b;
  const uint32_t origin = b.Field("origin", 3, 3), model = b.Field("model", 1), size = b.Field("size", 3, 3);
  b.Field("mins", 3, 3);
  b.Field("maxs", 3, 3);
  const uint32_t precache = b.Builtin("precache_model", 20), setorigin = b.Builtin("setorigin", 2);
  const uint32_t setmodel = b.Builtin("setmodel", 3), setsize = b.Builtin("setsize", 4), cvar = b.Builtin("cvar", 45);
  const uint32_t localcmd = b.Builtin("localcmd", 46), spawn = b.Builtin("spawn", 14);
  const uint32_t name = b.String("progs/a.mdl"), out = b.Words(3), outSize = b.Words(3), outModel = b.Words(1);
  b.Function("main");
  const uint32_t back = Call(b, precache, {name});
  const uint32_t e = Call(b, spawn, {});
  Call(b, setorigin, {e, b.Vec(1, 2, 3)}, true);
  Call(b, setmodel, {e, name});
  // The box runs from -1 to 2 in y, so the size read back below has 3 as its second component.
  Call(b, setsize, {e, b.Vec(-1, -1, -1), b.Vec(1, 2, 3)}, true);
  const uint32_t c = Call(b, cvar, {b.String("skill")});
  Call(b, localcmd, {b.String("map e1m1\n")});
  // The fields are loaded into globals inside the program, after the setters have run, because the
  // checks read globals.
  b.Op(25, e, origin, out);
  b.Op(25, e, size, outSize);
  b.Op(26, e, model, outModel);
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message;
  // precache_model hands back the same string offset it was given, not just equal text.
  EXPECT_EQ(run.I(back), run.I(name));
  EXPECT_FLOAT_EQ(run.F(out + 2), 3);
  EXPECT_FLOAT_EQ(run.F(outSize + 1), 3);
  EXPECT_EQ(run.I(outModel), run.I(name));
  EXPECT_FLOAT_EQ(run.F(c), 0);
  // The exact match fixes the order of the entries and the kept newline, and shows that the
  // setters and cvar add no entries of their own.
  EXPECT_EQ(run.vm.recorded, (std::vector<std::string>{"precache_model progs/a.mdl", "localcmd map e1m1\n"}));
}

// error and objerror stop the run with the program's message, naming the function.
TEST(QcvmBuiltins, ErrorStopsWithTheMessage) {
  // 10 is error and 11 is objerror; both must stop the run in the same way.
  for (int32_t number : {10, 11}) {
    ProgsBuilder b;
    const uint32_t error = b.Builtin("error", number);
    b.Function("main");
    Call(b, error, {b.String("bad "), b.String("thing")});
    b.Op(0);
    QcvmTestRun run;
    RunBuilt(run, b);
    EXPECT_EQ(run.result, QcvmStopped);
    // Statement 0 is the builder's placeholder, so main starts at 1: two argument stores take 1
    // and 2, and the call is statement 3. The two string arguments are joined into one message.
    EXPECT_NE(run.vm.message.find("bad thing in main at statement 3"), std::string::npos) << run.vm.message;
  }
}

}  // namespace
