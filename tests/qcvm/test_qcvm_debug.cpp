// qcvm -qcdebug over pipes: a compiled program stopped at breakpoints,
// stepped, inspected, jumped in, reloaded and faulted, and requests that
// are wrong.
#include <gtest/gtest.h>


#include "tests/support/child_process.h"
#include "tests/support/debug_program.h"
#include "tests/support/scratch_directory.h"

namespace {

// Drives qcvm's debug mode from outside: each test runs it as a child process on a compiled
// debug.qc, writes request lines to it and compares the report lines that come back. Start has to
// come first, because Ask and Inspect talk to the process held in child_. StopAt and BreakAt look
// up line numbers by marker, so expectations follow the source when its lines move. Ask sends its
// whole text at once, which lets a test set breakpoints and resume in one string and then wait for
// the stop.
class QcvmDebug : public DebugProgramTest {
 protected:
  // The child was started with dir_, so it is stopped before the base fixture's teardown runs. A
  // pid of zero or less means there is no child to stop.
  void TearDown() override {
    if (child_.pid > 0) StopTestChild(child_);
    DebugProgramTest::TearDown();
  }
  // Starts qcvm -qcdebug on the compiled program with extra arguments.
  void Start(const std::vector<std::string> &arguments) {
    // The path is joined from adjacent literals, so JEXQCC_BINARY_DIR has to be a string literal.
    // progs.dat is a relative name and relies on dir_ being passed below.
    std::vector<std::string> argv = {JEXQCC_BINARY_DIR "/qcvm", "progs.dat"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back("-qcdebug");
    // A failed ASSERT in a helper returns from the helper only; the test that called Start still
    // goes on to its next line.
    ASSERT_TRUE(StartTestChild(child_, argv, dir_));
    SendToChild(child_, "debuggerwnd 0x1234\n");
  }
  // Sends requests and returns the next report line that begins with prefix.
  std::string Ask(const std::string &requests, const std::string &prefix) {
    SendToChild(child_, requests);
    // The prefix sets how strict a check is. With "qc" the first report of any kind is returned
    // and compared, while "qcstep" waits for a stop.
    return ReadChildLineStarting(child_, prefix);
  }
  // The "qcstep" report of a stop at a marked line.
  static std::string StopAt(const std::string &marker) {
    return "qcstep \"debug.qc\":" + std::to_string(DebugLineOf(marker));
  }
  // The breakpoint request for a marked line.
  static std::string BreakAt(const std::string &marker, int mode = 1) {
    // Mode 1 sets the breakpoint and mode 2 toggles it. The closing newline ends the request, so
    // several results can be joined with + and sent together.
    return "qcbreakpoint " + std::to_string(mode) + " \"debug.qc\" " + std::to_string(DebugLineOf(marker)) + "\n";
  }
  // The value report for an expression in the current scope.
  std::string Inspect(const std::string &expression) {
    // The second quoted argument is where a function name goes when another scope is wanted, as in
    // LocalsGlobalsAndFieldsInspectToTheirValues.
    return Ask("qcinspect \"" + expression + "\" \"\"\n", "qcvalue ");
  }
  TestChild child_;
};

// The breakpoint can be sent before the first qcresume because the program waits for that request.
// The end of the program does not end the process: a further qcresume gets the same message again,
// and only quit force closes the session.
TEST_F(QcvmDebug, BreakpointStopsAtItsLineAndResumeRunsToTheEnd) {
  Start({"--spawn-self", "main"});
  EXPECT_EQ(Ask(BreakAt("twice") + "qcresume\n", "qc"), StopAt("twice"));
  EXPECT_EQ(Inspect("x"), "qcvalue \"x\" \"3\"") << "a parameter";
  std::string line;
  SendToChild(child_, "qcresume\n");
  // ReadChildLine takes the very next line instead of searching for a prefix, so anything printed
  // ahead of "done" fails the comparison.
  ASSERT_TRUE(ReadChildLine(child_, &line));
  EXPECT_EQ(line, "done") << "program output comes on its own line";
  EXPECT_EQ(ReadChildLineStarting(child_, "qcvm: "), "qcvm: the program has ended (qcreload runs it again)");
  EXPECT_EQ(Ask("qcresume\n", "qcvm: "), "qcvm: the program has ended (qcreload runs it again)");
  SendToChild(child_, "quit force\n");
  EXPECT_EQ(StopTestChild(child_), 0);
}

TEST_F(QcvmDebug, StepsOverIntoAndOutLandOnTheirLines) {
  Start({"--spawn-self", "main"});
  EXPECT_EQ(Ask(BreakAt("n") + "qcresume\n", "qcstep"), StopAt("n"));
  EXPECT_EQ(Ask("qcstep over\n", "qcstep"), StopAt("call"));
  EXPECT_EQ(Ask("qcstep into\n", "qcstep"), StopAt("twice"));
  // Stepping out stops between the return and the store of the result, so the call line is
  // reported a second time. counter is still 0 there and becomes 6, twice 3, once the next step
  // completes the line.
  EXPECT_EQ(Ask("qcstep out\n", "qcstep"), StopAt("call")) << "back in the caller, after the call";
  EXPECT_EQ(Inspect("counter"), "qcvalue \"counter\" \"0\"") << "the call's result is not stored yet";
  EXPECT_EQ(Ask("qcstep over\n", "qcstep"), StopAt("plus"));
  EXPECT_EQ(Inspect("counter"), "qcvalue \"counter\" \"6\"");
  EXPECT_EQ(Ask("qcstep over\n", "qcstep"), StopAt("health")) << "over a line without calls";
}

// No breakpoint is set inside twice, so landing on "plus" shows that the call ran as part of the
// step.
TEST_F(QcvmDebug, StepOverRunsACallWithoutStoppingInIt) {
  Start({"--spawn-self", "main"});
  EXPECT_EQ(Ask(BreakAt("call") + "qcresume\n", "qcstep"), StopAt("call"));
  EXPECT_EQ(Ask("qcstep over\n", "qcstep"), StopAt("plus"));
}

TEST_F(QcvmDebug, LocalsGlobalsAndFieldsInspectToTheirValues) {
  Start({"--spawn-self", "main"});
  // By this line the call has stored 6 and "plus" has added 1, which gives the 7 expected in
  // counter and self.health.
  EXPECT_EQ(Ask(BreakAt("print") + "qcresume\n", "qcstep"), StopAt("print"));
  EXPECT_EQ(Inspect("n"), "qcvalue \"n\" \"3\"");
  EXPECT_EQ(Inspect("counter"), "qcvalue \"counter\" \"7\"");
  EXPECT_EQ(Inspect("self.health"), "qcvalue \"self.health\" \"7\"");
  EXPECT_EQ(Inspect("self"), "qcvalue \"self\" \"entity 1\"");
  EXPECT_EQ(Inspect("self.origin"), "qcvalue \"self.origin\" \"'0 0 0'\"");
  EXPECT_EQ(Inspect("twice"), "qcvalue \"twice\" \"twice()\"");
  // A named scope needs a live frame. twice has already returned, so its local r has no value,
  // while main is still running and n reads 3.
  EXPECT_EQ(Ask("qcinspect \"r\" \"twice\"\n", "qcvalue"), "qcvalue \"r\" \"(not running)\"");
  EXPECT_EQ(Ask("qcinspect \"n\" \"main\"\n", "qcvalue"), "qcvalue \"n\" \"3\"");
  // Expressions that cannot be resolved still get a qcvalue line, with the reason in parentheses
  // where the value would be.
  EXPECT_EQ(Inspect("nosuchname"), "qcvalue \"nosuchname\" \"(unknown)\"");
  EXPECT_EQ(Inspect("counter.health"), "qcvalue \"counter.health\" \"(counter is not an entity)\"");
  EXPECT_EQ(Inspect("self.nosuchfield"), "qcvalue \"self.nosuchfield\" \"(no field nosuchfield)\"");
}

TEST_F(QcvmDebug, JumpSkipsAStatement) {
  Start({"--spawn-self", "main"});
  EXPECT_EQ(Ask(BreakAt("plus") + BreakAt("print") + "qcresume\n", "qcstep"), StopAt("plus"));
  // The jump moves the stop to "health" without executing "plus", so counter keeps the 6 from the
  // call instead of reaching 7.
  EXPECT_EQ(Ask("qcjump \"debug.qc\" " + std::to_string(DebugLineOf("health")) + "\n", "qcstep"), StopAt("health"));
  EXPECT_EQ(Ask("qcresume\n", "qcstep"), StopAt("print"));
  EXPECT_EQ(Inspect("counter"), "qcvalue \"counter\" \"6\"") << "the skipped line added nothing";
  // The "think" line belongs to another function, and a jump may only go to a statement of the
  // running one.
  EXPECT_EQ(Ask("qcjump \"debug.qc\" " + std::to_string(DebugLineOf("think")) + "\n", "qcvm:"),
            "qcvm: no statement of the running function at debug.qc:" + std::to_string(DebugLineOf("think")));
}

TEST_F(QcvmDebug, ReloadKeepsBreakpointsAndStartsOver) {
  Start({"--spawn-self", "main"});
  EXPECT_EQ(Ask(BreakAt("twice") + "qcresume\n", "qcstep"), StopAt("twice"));
  // Both requests go out in one write, and waiting for "qcreloaded" passes over whatever the
  // finishing program prints first.
  EXPECT_EQ(Ask("qcresume\nqcreload\n", "qcreloaded"), "qcreloaded");
  EXPECT_EQ(Ask("qcresume\n", "qcstep"), StopAt("twice"));
  // Before this request "print" had no breakpoint, so the stop there comes from the toggle.
  EXPECT_EQ(Ask(BreakAt("twice", 2) + BreakAt("print", 2) + "qcresume\n", "qcstep"), StopAt("print"))
      << "toggling clears one and sets the other";
}

TEST_F(QcvmDebug, RunTimeErrorReportsItsLineAndMessage) {
  Start({"crash"});
  std::string fault = Ask("qcresume\n", "qcfault");
  EXPECT_EQ(fault.rfind("qcfault \"debug.qc\":" + std::to_string(DebugLineOf("crash")) + " ", 0), 0u) << fault;
  EXPECT_NE(fault.find("null function"), std::string::npos) << fault;
  EXPECT_EQ(Inspect("counter"), "qcvalue \"counter\" \"1\"") << "the state stays for inspection";
}

TEST_F(QcvmDebug, RequestsAreReadWhileTheProgramRuns) {
  // The huge frame count keeps the program busy while the requests below arrive.
  Start({"--think", "think", "--frames", "100000000"});
  SendToChild(child_, "qcresume\n");
  // The value depends on how far the program has got, so only the start of the report is compared.
  std::string line = Ask("qcinspect \"frames\" \"\"\n", "qcvalue");
  EXPECT_EQ(line.rfind("qcvalue \"frames\" ", 0), 0u) << line;
  EXPECT_EQ(Ask(BreakAt("think"), "qcstep"), StopAt("think"));
  SendToChild(child_, "quit force\n");
  EXPECT_EQ(StopTestChild(child_), 0);
}

TEST_F(QcvmDebug, MalformedRequestsAreAnsweredAndChangeNothing) {
  Start({"--spawn-self", "main"});
  const std::string requests[] = {
      "qcbreakpoint 1 \"debug.qc",             // unterminated quote
      "qcbreakpoint 7 \"debug.qc\" 3",         // no such mode
      "qcbreakpoint 1 \"debug.qc\" -4",        // no such line
      "qcbreakpoint 1 \"debug.qc\" 99999999999",
      "qcstep sideways",
      "qcjump \"debug.qc\" 3",                 // nothing is stopped yet
      "qcinspect",
      std::string("qc\x01\xff\x7f step"),      // binary bytes
      "frobnicate",
      std::string(5000, 'x'),                  // longer than a request may be
  };
  for (const std::string &request : requests) {
    // Asking for "qc" rather than "qcvm: " catches a wrongly accepted request too, since its
    // qcstep or qcvalue report would then fail the check.
    std::string answer = Ask(request + "\n", "qc");
    EXPECT_EQ(answer.rfind("qcvm: ", 0), 0u) << request.substr(0, 40) << " -> " << answer;
    // With the 5000-character request this bound shows that the answer does not echo the whole
    // input.
    EXPECT_LT(answer.size(), 300u);
  }
  // The ordinary breakpoint run still works from the start, so none of the bad requests moved the
  // program.
  EXPECT_EQ(Ask(BreakAt("twice") + "qcresume\n", "qcstep"), StopAt("twice"));
  EXPECT_EQ(Inspect("x"), "qcvalue \"x\" \"3\"");
}

TEST_F(QcvmDebug, ProgramOutputCannotPoseAsAReport) {
  Start({"spoof"});
  SendToChild(child_, "qcresume\n");
  std::string line;
  // Lines are read raw here because the leading space is the point: a reader that looks for
  // reports at the start of a line does not take these for one.
  ASSERT_TRUE(ReadChildLine(child_, &line));
  EXPECT_EQ(line, " qcstep \"debug.qc\":1");
  ASSERT_TRUE(ReadChildLine(child_, &line));
  EXPECT_EQ(line, " refocuswindow 5");
  ASSERT_TRUE(ReadChildLine(child_, &line));
  EXPECT_EQ(line, " status");
}

TEST_F(QcvmDebug, EndOfInputEndsTheSession) {
  Start({"--think", "think", "--frames", "100000000"});
  SendToChild(child_, "qcresume\n");
  // No quit request is sent, unlike in RequestsAreReadWhileTheProgramRuns; the child is still
  // expected to exit with 0 in the middle of its frames.
  EXPECT_EQ(StopTestChild(child_), 0);
}

}  // namespace
