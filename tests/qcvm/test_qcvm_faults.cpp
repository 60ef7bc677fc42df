// Bad programs at run time: every bad value or runaway ends the run with a message naming where, never a crash.
#include <gtest/gtest.h>

#include <functional>

#include "tests/qcvm/progs_builder.h"

namespace {

// Assembles tiny programs in memory, each with one run-time mistake, and checks that the VM stops
// with QcvmFault and a message that explains it. Each table row pairs a build function with a
// piece of the expected message. The first test gives each row a fresh builder and VM under tight
// limits, and the second reuses one VM after a fault. Rows reserve their globals and builtins and
// then add instructions to "main", which is the function that runs.
struct FaultCase {
  const char* name;
  std::function<void(ProgsBuilder&)> build;  // builds function "main" (and what it needs)
  const char* message;                       // expected part of the fault message
};

// Instructions are given by number. Most operands are offsets of globals, but a jump holds its
// distance in the statement itself: op 61 with 0 jumps to itself until the 1000 instructions are
// spent.
const FaultCase kFaults[] = {
    {"runaway loop", [](ProgsBuilder& b) { b.Function("main"); b.Op(61, 0); },
     "runaway loop: instruction budget of 1000 used up in main at statement 1"},
    {"deep recursion",
     [](ProgsBuilder& b) {
       // A call finds its function through a global, so the word is reserved first and filled with
       // main's own index once Function has returned it.
       const uint32_t ref = b.Words(1);
       b.globals[ref] = uint32_t(b.Function("main"));
       // Each level costs one instruction, so the depth limit of 50 is reached long before the
       // budget of 1000.
       b.Op(51, ref);
       b.Op(0);
     },
     "call chain deeper than 50 calling main in main at statement 1"},
    {"unknown builtin",
     [](ProgsBuilder& b) {
       const uint32_t fn = b.Builtin("mystery", 999);
       b.Function("main");
       b.Op(51, fn);
     },
     "unknown builtin #999 (mystery) in main"},
    {"builtin number beyond negation",
     [](ProgsBuilder& b) {
       const uint32_t fn = b.Builtin("huge", 1);
       // A builtin's number is stored negated in firstStatement. INT32_MIN has no positive 32-bit
       // signed counterpart, so the message has to show 2147483648. back() is still the builtin
       // here because main is added afterwards.
       b.functions.back().firstStatement = INT32_MIN;
       b.Function("main");
       b.Op(51, fn);
     },
     "unknown builtin #2147483648 (huge)"},
    {"null function", [](ProgsBuilder& b) { b.Function("main"); b.Op(51, b.Int(0)); }, "call of a null function"},
    {"function out of range", [](ProgsBuilder& b) { b.Function("main"); b.Op(51, b.Int(77)); }, "call of function 77"},
    {"missing entity",
     [](ProgsBuilder& b) {
       const uint32_t f = b.Field("health", 2);
       b.Function("main");
       // The field is a valid one, so the entity check is what fails: 57 is far above the limit of
       // 8 entities.
       b.Op(24, b.Int(57), f, b.Words(1));
     },
     "entity 57 does not exist"},
    {"field out of range",
     [](ProgsBuilder& b) {
       b.Field("health", 2);
       b.Function("main");
       // Entity 0 exists and only one field word is defined, so it is field offset 5 that is
       // refused.
       b.Op(24, b.Int(0), b.Int(5), b.Words(1));
     },
     "field 5 is outside the 1 entity fields"},
    {"pointer outside memory",
     [](ProgsBuilder& b) { b.Function("main"); b.Op(37, b.Float(1), b.Int(0x7ffffff0)); }, "is outside memory"},
    {"misaligned pointer", [](ProgsBuilder& b) { b.Function("main"); b.Op(37, b.Float(1), b.Int(6)); }, "misaligned pointer 6"},
    {"pointer offset wraps",
     [](ProgsBuilder& b) { b.Function("main"); b.Op(154, b.Int(4), b.Int(-2), b.Words(1)); }, "outside memory"},
    {"integer division by zero",
     [](ProgsBuilder& b) { b.Function("main"); b.Op(133, b.Int(1), b.Int(0), b.Words(1)); }, "integer division by zero"},
    {"jump before the program", [](ProgsBuilder& b) { b.Function("main"); b.Op(61, uint32_t(-5)); }, "jump by -5 leaves the program"},
    {"running off the end", [](ProgsBuilder& b) { b.Function("main"); b.Op(31, b.Float(1), b.Words(1)); },
     "is outside the program"},
    {"array index out of bounds",
     [](ProgsBuilder& b) {
       // The highest valid index sits in the word just before the array, so bound has to be
       // created immediately before arr. With 2 stored there, indexes 0 to 2 pass and 3 faults.
       const uint32_t bound = b.Int(2), arr = b.Words(3);
       (void)bound;
       b.Function("main");
       b.Op(80, arr, b.Float(3), b.Words(1));
     },
     "array index 3 out of bounds (0 to 2)"},
    {"LOADA outside the globals",
     [](ProgsBuilder& b) { b.Function("main"); b.Op(145, b.Words(1), b.Int(100000), b.Words(1)); }, "outside the globals"},
    {"bound check",
     [](ProgsBuilder& b) { b.Function("main"); b.Op(211, b.Int(4), 4, 0); }, "array index 4 out of bounds (0 to 3)"},
    {"push stack overflow",
     [](ProgsBuilder& b) { b.Function("main"); b.Op(213, b.Int(1 << 20), 0, b.Words(1)); }, "push stack overflow"},
    {"pop below the stack", [](ProgsBuilder& b) { b.Function("main"); b.Op(214, b.Int(1)); }, "push stack underflow"},
    {"bad string",
     [](ProgsBuilder& b) { b.Function("main"); b.Op(12, b.Int(1 << 30), b.Int(0), b.Words(1)); }, "bad string value"},
    {"character store outside strings",
     [](ProgsBuilder& b) { b.Function("main"); b.Op(177, b.Float(65), b.Int(-1)); }, "bad string position"},
    {"remove world",
     [](ProgsBuilder& b) {
       const uint32_t fn = b.Builtin("remove", 15);
       b.Function("main");
       // Entity 0 is the world. It goes into the first parameter slot, where the one-argument call
       // below picks it up.
       b.Op(31, b.Int(0), kQcvmOfsParm0);
       b.Op(52, fn);
     },
     "tried to remove world"},
    {"too many entities",
     [](ProgsBuilder& b) {
       const uint32_t fn = b.Builtin("spawn", 14);
       b.Function("main");
       b.Op(51, fn);
       // Jumping back by one repeats the spawn. With two instructions a turn, the entity limit of
       // 8 is met well within the budget of 1000.
       b.Op(61, uint32_t(-1));
     },
     "no free entities (limit 8)"},
    {"CASE without SWITCH", [](ProgsBuilder& b) { b.Function("main"); b.Op(103, b.Float(1), 1); }, "CASE without a SWITCH"},
    {"STATE without fields", [](ProgsBuilder& b) { b.Function("main"); b.Op(60, b.Float(1), b.Int(1)); },
     "the program has no field nextthink"},
};

TEST(QcvmFaults, BadRunsStopWithAMessage) {
  QcvmOptions options;
  // These three limits appear word for word in expected messages above, so changing one means
  // changing its rows as well.
  options.instructionBudget = 1000;
  options.maxDepth = 50;
  options.maxEntities = 8;
  for (const FaultCase& c : kFaults) {
    ProgsBuilder b;
    c.build(b);
    QcvmTestRun run;
    RunBuilt(run, b, QcvmLayout32, options);
    // A row has to get past the loader, or it would say nothing about run-time checks. The ASSERT
    // ends the whole loop, while a failed EXPECT lets later rows run.
    ASSERT_TRUE(run.loaded) << c.name << ": " << run.loadError;
    EXPECT_EQ(run.result, QcvmFault) << c.name;
    EXPECT_NE(run.vm.message.find(c.message), std::string::npos) << c.name << ": " << run.vm.message;
    EXPECT_FALSE(run.vm.running) << c.name;
  }
}

// After a fault the VM can run again from the start.
TEST(QcvmFaults, VmRunsAgainAfterAFault) {
  ProgsBuilder b;
  const uint32_t flag = b.Float(0), one = b.Float(1);
  b.Function("main");
  // Op 50 jumps when flag is zero. The first run therefore goes three statements ahead to the
  // store of one, and the second falls through to the reset and returns.
  b.Op(50, flag, 3);
  b.Op(31, b.Float(0), flag);
  b.Op(0);
  b.Op(31, one, flag);  // first run: set the flag, then divide by zero
  b.Op(133, b.Int(1), b.Int(0), b.Words(1));
  QcvmTestRun run;
  RunBuilt(run, b);
  EXPECT_EQ(run.result, QcvmFault);
  // The VM is not initialised again: this run finishes only because flag still holds the 1 written
  // before the fault.
  EXPECT_EQ(RunVmFunction(run.vm, FindProgsFunction(run.progs, "main")), QcvmFinished) << run.vm.message;
  // Frames of the faulted run must not stay behind either.
  EXPECT_TRUE(run.vm.frames.empty());
}

}  // namespace
