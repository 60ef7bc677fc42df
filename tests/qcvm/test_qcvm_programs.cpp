// Hand-assembled programs: entity fields, calls with locals, jumps, switches, frame rows, the push stack,
// character access and the step hook.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/qcvm/progs_builder.h"

namespace {

constexpr uint32_t kRet = kQcvmOfsReturn, kParm0 = kQcvmOfsParm0;
uint32_t Jump(int32_t d) { return uint32_t(d); }

// Spawned entities keep their own field storage, reached through FLDADDRESS/STOREP and LOADF.
TEST(QcvmPrograms, EntityFieldsThroughAddressesAndLoads) {
  ProgsBuilder b;
  const uint32_t health = b.Field("health", 2), origin = b.Field("origin", 3, 3);
  const uint32_t spawn = b.Builtin("spawn", 14);
  const uint32_t e = b.Words(1), p = b.Words(1), five = b.Float(5), vec = b.Vec(1, 2, 3);
  const uint32_t out = b.Words(1), outv = b.Words(3), worldHealth = b.Words(1), zero = b.Int(0);
  b.Function("main");
  b.Op(51, spawn);
  b.Op(34, kRet, e);
  b.Op(30, e, health, p);
  b.Op(37, five, p);
  b.Op(30, e, origin, p);
  b.Op(38, vec, p);
  b.Op(75, vec, p);  // origin += vec through the pointer
  b.Op(24, e, health, out);
  b.Op(25, e, origin, outv);
  b.Op(24, zero, health, worldHealth);
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
  EXPECT_EQ(run.I(e), 1);
  EXPECT_FLOAT_EQ(run.F(out), 5);
  EXPECT_FLOAT_EQ(run.F(outv), 2);
  EXPECT_FLOAT_EQ(run.F(outv + 2), 6);
  EXPECT_FLOAT_EQ(run.F(worldHealth), 0);
}

// Builds a recursive factorial whose parameter must survive its own recursive call.
ProgsBuilder FactorialProgram(uint32_t* out) {
  ProgsBuilder b;
  const uint32_t one = b.Float(1), five = b.Float(5);
  *out = b.Words(1);
  const uint32_t n = b.Words(1), t = b.Words(1);
  const uint32_t factRef = b.Words(1);
  const int32_t fact = b.Function("fact", n, 2, {1});
  b.globals[factRef] = uint32_t(fact);
  b.Op(20, n, one, t);      // t = n <= 1
  b.Op(50, t, Jump(2));     // if not, skip the base case
  b.Op(43, one);            // return 1
  b.Op(8, n, one, t);       // t = n - 1
  b.Op(31, t, kParm0);
  b.Op(52, factRef);        // fact(n - 1)
  b.Op(1, n, kRet, t);      // n is this call's own again
  b.Op(43, t);
  b.Function("main");
  b.Op(31, five, kParm0);
  b.Op(52, factRef);
  b.Op(31, kRet, *out);
  b.Op(0);
  return b;
}

TEST(QcvmPrograms, RecursionRestoresParametersAndLocals) {
  uint32_t out = 0;
  const ProgsBuilder b = FactorialProgram(&out);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
  EXPECT_FLOAT_EQ(run.F(out), 120);
  EXPECT_TRUE(run.vm.localStack.empty());
}

// A vector parameter is copied whole; CALL2H passes its first two arguments in the statement.
TEST(QcvmPrograms, VectorParametersAndStatementArguments) {
  ProgsBuilder b;
  const uint32_t v = b.Words(3), f = b.Words(1), sum = b.Words(3), out = b.Words(3);
  const uint32_t ref = b.Words(1), arg = b.Vec(1, 2, 3), scale = b.Float(10);
  b.globals[ref] = uint32_t(b.Function("scaled", v, 4, {3, 1}));
  b.Op(4, v, f, sum);
  b.Op(43, sum);
  b.Function("main");
  b.Op(106, ref, arg, scale);
  b.Op(32, kRet, out);
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
  EXPECT_FLOAT_EQ(run.F(out), 10);
  EXPECT_FLOAT_EQ(run.F(out + 1), 20);
  EXPECT_FLOAT_EQ(run.F(out + 2), 30);
}

// A counted loop with a backward IF: 1 + 2 + ... + 10.
TEST(QcvmPrograms, BackwardJumpLoop) {
  ProgsBuilder b;
  const uint32_t i = b.Float(0), sum = b.Float(0), one = b.Float(1), ten = b.Float(10), t = b.Words(1);
  b.Function("main");
  b.Op(6, i, one, i);
  b.Op(6, sum, i, sum);
  b.Op(22, i, ten, t);
  b.Op(49, t, Jump(-3));
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b, QcvmLayout16);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
  EXPECT_FLOAT_EQ(run.F(sum), 55);
}

struct JumpCase {
  const char* name;
  uint32_t op;
  bool isString;
  float value;
  const char* text;
  bool taken;
};

// Each conditional jump row with a value that separates bit tests from value tests.
const JumpCase kJumps[] = {
    {"IF on -0.0 (bits set)", 49, false, -0.0f, nullptr, true},
    {"IFNOT on 0", 50, false, 0.0f, nullptr, true},
    {"IF_F on -0.0 (value zero)", 217, false, -0.0f, nullptr, false},
    {"IFNOT_F on -0.0", 218, false, -0.0f, nullptr, true},
    {"IF_F on 2", 217, false, 2.0f, nullptr, true},
    {"IFS on empty", 137, true, 0, "", false},
    {"IFS on text", 137, true, 0, "x", true},
    {"IFNOTS on empty", 136, true, 0, "", true},
};

TEST(QcvmPrograms, ConditionalJumpsTestTheirOperandType) {
  for (const JumpCase& c : kJumps) {
    ProgsBuilder b;
    const uint32_t v = c.isString ? b.String(c.text) : b.Float(c.value), marker = b.Float(0), one = b.Float(1);
    b.Function("main");
    b.Op(c.op, v, Jump(2));
    b.Op(31, one, marker);  // runs only when the jump is not taken
    b.Op(0);
    QcvmTestRun run;
    RunBuilt(run, b);
    ASSERT_EQ(run.result, QcvmFinished) << c.name << run.vm.message;
    EXPECT_EQ(run.F(marker) == 0, c.taken) << c.name;
  }
}

// A switch jumps to its case tests, which compare by the switch's type.
TEST(QcvmPrograms, SwitchCasesAndRanges) {
  struct Case { uint32_t switchOp; float value; const char* text; float want; };
  const Case cases[] = {{98, 1, nullptr, 10}, {98, 4, nullptr, 20}, {98, 9, nullptr, 30},
                        {100, 0, "two", 40}, {100, 0, "none", 30}};
  for (const Case& c : cases) {
    ProgsBuilder b;
    const uint32_t v = c.text ? b.String(c.text) : b.Float(c.value);
    const uint32_t one = b.Float(1), lo = b.Float(2), hi = b.Float(5), two = b.String("two");
    const uint32_t out = b.Words(1), r10 = b.Float(10), r20 = b.Float(20), r30 = b.Float(30), r40 = b.Float(40);
    b.Function("main");
    b.Op(c.switchOp, v, Jump(9));  // m+0: to the case tests at m+9
    b.Op(31, r10, out);           // m+1: case 1
    b.Op(61, Jump(10));
    b.Op(31, r20, out);           // m+3: case 2 .. 5
    b.Op(61, Jump(8));
    b.Op(31, r30, out);           // m+5: default
    b.Op(61, Jump(6));
    b.Op(31, r40, out);           // m+7: case "two"
    b.Op(61, Jump(4));
    if (c.switchOp == 98) {
      b.Op(103, one, Jump(-8));     // m+9
      b.Op(104, lo, hi, Jump(-7));  // m+10
    } else {
      b.Op(103, two, Jump(-2));
      b.Op(212);
    }
    b.Op(61, Jump(-6));           // m+11: default
    b.Op(0);                      // m+12
    QcvmTestRun run;
    RunBuilt(run, b);
    ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
    EXPECT_FLOAT_EQ(run.F(out), c.want) << c.value << (c.text ? c.text : "");
  }
}

// STATE sets the frame, think and next think of self; CSTATE cycles frames and reports the wrap.
TEST(QcvmPrograms, FrameRowsUpdateSelf) {
  ProgsBuilder b;
  const uint32_t self = b.Named("self", 4), time = b.Named("time", 2), wrapped = b.Named("cycle_wrapped", 2);
  const uint32_t frame = b.Field("frame", 2), think = b.Field("think", 6), next = b.Field("nextthink", 2);
  const uint32_t spawn = b.Builtin("spawn", 14);
  const uint32_t seven = b.Float(7), first = b.Float(3), last = b.Float(4), out = b.Words(3);
  const uint32_t ref = b.Words(1);
  b.globals[time] = std::bit_cast<uint32_t>(10.0f);
  b.globals[ref] = uint32_t(b.Function("main"));
  b.Op(51, spawn);
  b.Op(34, kRet, self);
  b.Op(60, seven, ref);        // frame 7
  b.Op(85, first, last);       // outside 3..4: back to 3
  b.Op(85, first, last);       // 4
  b.Op(85, first, last);       // wraps to 3
  b.Op(24, self, frame, out);
  b.Op(24, self, think, out + 1);
  b.Op(24, self, next, out + 2);
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
  EXPECT_FLOAT_EQ(run.F(out), 3);
  EXPECT_EQ(run.I(out + 1), run.I(ref));
  EXPECT_FLOAT_EQ(run.F(out + 2), 10.05f);
  EXPECT_FLOAT_EQ(run.F(wrapped), 1);
}

// PUSH gives zeroed words that a pointer reaches; they are released when the function returns.
TEST(QcvmPrograms, PushStackIsReleasedOnReturn) {
  ProgsBuilder b;
  const uint32_t four = b.Int(4), p = b.Words(1), val = b.Float(2.5f), three = b.Int(3), out = b.Words(1);
  const uint32_t ref = b.Words(1);
  b.globals[ref] = uint32_t(b.Function("inner"));
  b.Op(213, four, 0, p);
  b.Op(37, val, p, three);
  b.Op(154, p, three, out);
  b.Op(214, four);
  b.Op(213, four, 0, p);
  b.Op(0);
  b.Function("main");
  b.Op(51, ref);
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
  EXPECT_FLOAT_EQ(run.F(out), 2.5f);
  EXPECT_EQ(run.vm.pushTop, run.vm.pushBase);
}

// Strings as character arrays: LOADP_C reads, STOREP_C writes a zoned copy, ADD_SF advances.
TEST(QcvmPrograms, CharacterAccessToStrings) {
  ProgsBuilder b;
  const uint32_t text = b.String("abc"), strzone = b.Builtin("strzone", 118), print = b.Builtin("dprint", 25);
  const uint32_t z = b.Words(1), at = b.Words(1), one = b.Float(1), two = b.Float(2), chr = b.Words(1);
  const uint32_t upperB = b.Float('B');
  b.Function("main");
  b.Op(31, text, kParm0);
  b.Op(52, strzone);
  b.Op(33, kRet, z);
  b.Op(178, z, two, chr);    // 'c'
  b.Op(175, z, one, at);     // z + 1
  b.Op(177, upperB, at);     // "aBc"
  b.Op(33, z, kParm0);
  b.Op(52, print);
  b.Op(33, at, kParm0);
  b.Op(52, print);
  b.Op(0);
  QcvmTestRun run;
  RunBuilt(run, b);
  ASSERT_EQ(run.result, QcvmFinished) << run.vm.message << run.loadError;
  EXPECT_FLOAT_EQ(run.F(chr), 'c');
  EXPECT_EQ(run.output, "aBcBc");
}

// The step hook sees every statement and can pause; ContinueVm resumes where it stopped.
TEST(QcvmPrograms, StepHookPausesAndContinues) {
  uint32_t out = 0;
  const ProgsBuilder b = FactorialProgram(&out);
  const std::vector<uint8_t> bytes = b.Write(QcvmLayout32);
  QcvmTestRun run;
  ASSERT_TRUE(LoadProgs(bytes.data(), bytes.size(), QcvmCallsAuto, &run.progs, &run.loadError));
  InitVm(run.vm, run.progs, QcvmOptions{});
  struct Breakpoint { int32_t statement; int hits; } bp{b.functions[1].firstStatement, 0};
  run.vm.hookData = &bp;
  run.vm.hook = [](QcvmVm&, int32_t statement, void* data) {
    Breakpoint* p = static_cast<Breakpoint*>(data);
    return !(statement == p->statement && ++p->hits == 3);
  };
  ASSERT_EQ(RunVmFunction(run.vm, FindProgsFunction(run.progs, "main")), QcvmPaused);
  EXPECT_EQ(run.vm.statement, bp.statement);
  EXPECT_EQ(run.vm.frames.size(), 4u);  // main, fact(5), fact(4), fact(3)
  bp.hits = 2;                          // the breakpoint stays: continuing stops at the next call
  ASSERT_EQ(ContinueVm(run.vm), QcvmPaused);
  EXPECT_EQ(run.vm.frames.size(), 5u);
  run.vm.hook = nullptr;
  ASSERT_EQ(ContinueVm(run.vm), QcvmFinished) << run.vm.message;
  EXPECT_FLOAT_EQ(run.F(out), 120);
}

}  // namespace
