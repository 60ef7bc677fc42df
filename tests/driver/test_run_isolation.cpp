// What one run leaves behind must not change the next: the scanner's brace
// depth (an earlier text that stopped inside braces) and the argument vector
// of a finished run.
#include <gtest/gtest.h>

#include <string>

#include "compiler/driver/session.h"
#include "compiler/language/lexer.h"
#include "tests/driver/driver_test_support.h"
#include "tests/support/memory_host.h"

namespace {

// Errors at file scope are recovered one declaration at a time even when
// the scanner was left inside braces before the run started.
TEST_F(DriverRun, RunIsolationBraceDepthStartsAtFileScope) {
  SetMemoryFile("progs.src", "progs.dat\nfew.qc\n");
  SetMemoryFile("few.qc", "; 1;\n;; 2 3;\nfloat fine;\n4;");
  g_lexer.braceDepth = 3;
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(CountOf(Printed(), ": error: "), 3) << Printed();
  EXPECT_EQ(g_lexer.braceDepth, 0);
}

// The argument vector of a memory-host run is gone with the run.
TEST_F(DriverRun, RunIsolationNoArgumentVectorOutlivesTheRun) {
  SetMemoryFile("progs.src", "progs.dat\n");
  Run({"-v"});
  EXPECT_EQ(g_session.argv, nullptr);
  EXPECT_EQ(g_session.argc, 0);
}

}  // namespace
