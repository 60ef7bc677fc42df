// The link's window-free parts against a real engine: qcvm -qcdebug started
// from the settings with pipes, its lines split and read by the reader
// thread, and the requests the front end sends.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "frontend/frontend_state.h"
#include "frontend/link/engine_launch.h"
#include "frontend/link/engine_process.h"
#include "frontend/link/engine_reader.h"
#include "tests/support/debug_program.h"
#include "tests/support/scratch_directory.h"

namespace {

// What the reader thread handed over, for the test's thread to wait on.
struct ReceivedLines {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<EngineLine> lines;
  bool finished = false;
};

// Keeps a posted line (on the reader thread).
void Receive(const EngineLine &line, void *context) {
  ReceivedLines &r = *static_cast<ReceivedLines *>(context);
  std::lock_guard<std::mutex> lock(r.mutex);
  r.lines.push_back(line);
  r.arrived.notify_all();
}

// Notes that the engine's output closed (on the reader thread).
void Finish(void *context) {
  ReceivedLines &r = *static_cast<ReceivedLines *>(context);
  std::lock_guard<std::mutex> lock(r.mutex);
  r.finished = true;
  r.arrived.notify_all();
}

class EngineSession : public DebugProgramTest {
 protected:
  void TearDown() override {
    CloseEngineInput(process_);
    StopEngineReader(reader_);
    ReapEngineProcess(process_, 5);
    DebugProgramTest::TearDown();
  }
  // Starts the engine the way the front end does, from settings.
  void Start(const std::string &engineArgs) {
    FrontendSettings settings;
    settings.baseDirectory = dir_;
    settings.engineBinary = JEXQCC_BINARY_DIR "/qcvm";
    settings.engineArgs = engineArgs;
    std::string reason;
    ASSERT_TRUE(StartEngineProcess(BuildEngineLaunch(settings, "/"), "debuggerwnd 0x2a\n", &process_, &reason))
        << reason;
    ASSERT_TRUE(StartEngineReader(reader_, process_.readEnd, {Receive, Finish, &received_}));
  }
  // Sends a request line.
  void Send(const std::string &text) { ASSERT_TRUE(WriteToEngine(process_, text.data(), text.size())); }
  // Waits for the next handed-over line (kind Unknown when none came).
  EngineLine Next() {
    std::unique_lock<std::mutex> lock(received_.mutex);
    received_.arrived.wait_for(lock, std::chrono::seconds(30),
                               [&] { return !received_.lines.empty() || received_.finished; });
    if (received_.lines.empty()) return EngineLine{};
    EngineLine line = received_.lines.front();
    received_.lines.pop_front();
    return line;
  }
  // Waits until the reader has seen the end of the engine's output.
  bool WaitForFinish() {
    std::unique_lock<std::mutex> lock(received_.mutex);
    return received_.arrived.wait_for(lock, std::chrono::seconds(30), [&] { return received_.finished; });
  }
  // Sends a request and expects a stop at a marked line.
  void ExpectStop(const std::string &request, const std::string &marker, EngineLineKind kind = EngineLinePosition) {
    Send(request);
    EngineLine line = Next();
    EXPECT_EQ(line.kind, kind) << request;
    EXPECT_EQ(line.file, "debug.qc") << request;
    EXPECT_EQ(line.line, DebugLineOf(marker)) << request;
  }
  // Sends an inspection and returns the value token of the answer.
  std::string Value(const std::string &expression) {
    Send("qcinspect \"" + expression + "\" \"\"\n");
    EngineLine line = Next();
    EXPECT_EQ(line.kind, EngineLineValue);
    std::string name, value;
    ReadValueTokens(line.text, &name, &value);
    EXPECT_EQ(name, expression);
    return value;
  }
  static std::string Breakpoint(int mode, const std::string &marker) {
    return "qcbreakpoint " + std::to_string(mode) + " \"debug.qc\" " + std::to_string(DebugLineOf(marker)) + "\n";
  }
  EngineProcess process_;
  EngineReader reader_;
  ReceivedLines received_;
};

TEST_F(EngineSession, EveryRequestIsUnderstoodAndEveryReportRead) {
  Start("progs.dat --spawn-self main");
  ExpectStop(Breakpoint(1, "twice") + "qcresume\n", "twice");
  EXPECT_EQ(Value("x"), "3");
  ExpectStop("qcstep out\n", "call");
  ExpectStop("qcstep over\n", "plus");
  ExpectStop("qcjump \"debug.qc\" " + std::to_string(DebugLineOf("health")) + "\n", "health");
  ExpectStop("qcstep into\n", "print");
  EXPECT_EQ(Value("self.health"), "6");
  Send(Breakpoint(0, "twice") + Breakpoint(2, "n") + "qcresume\nqcreload\n");
  EXPECT_EQ(Next().kind, EngineLineReloaded);
  ExpectStop("qcresume\n", "n");
  Send("quit force\n");
  EXPECT_TRUE(WaitForFinish());
}

TEST_F(EngineSession, FaultIsReadWithItsMessage) {
  Start("progs.dat crash");
  Send("qcresume\n");
  EngineLine fault = Next();
  EXPECT_EQ(fault.kind, EngineLineFault);
  EXPECT_EQ(fault.line, DebugLineOf("crash"));
  EXPECT_NE(fault.text.find("call of a null function"), std::string::npos) << fault.text;
}

TEST_F(EngineSession, AnEngineThatExitsEndsTheReader) {
  Start("no-such-progs.dat");
  EXPECT_TRUE(WaitForFinish());
  ASSERT_EQ(waitpid(process_.pid, nullptr, 0), process_.pid);
  process_.pid = -1;
  EXPECT_FALSE(WriteToEngine(process_, "qcresume\n", 9))
      << "writing to a gone engine fails instead of ending the front end";
}

}  // namespace
