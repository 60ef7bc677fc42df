// The state of a -qcdebug session: the program, the executor, the plan's progress, breakpoints and stepping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/qcvm/progs.h"
#include "tools/qcvm/run_plan.h"
#include "tools/qcvm/vm.h"

// Where the plan is: not started, running or paused inside it, or ended.
enum QcvmDebugPhase : int { QcvmDebugWaiting = 0, QcvmDebugRunning = 1, QcvmDebugPaused = 2, QcvmDebugEnded = 3 };

// What a stepping request waits for.
enum QcvmStepMode : int { QcvmStepNone = 0, QcvmStepInto = 1, QcvmStepOver = 2, QcvmStepOut = 3 };

// What the session does after a request.
enum QcvmRequestAction : int { QcvmActionNone = 0, QcvmActionRun = 1, QcvmActionReload = 2, QcvmActionQuit = 3 };

// One breakpoint as the debugger named it.
struct QcvmBreakpoint {
  std::string file;
  int line;
};

// Standard input split into request lines.
struct QcvmRequestReader {
  char buffer[4096];
  size_t used = 0;
  bool ended = false;       // end of input (or a read error)
  bool discarding = false;  // skipping the rest of an over-long line
};

// Everything one debug session keeps.
struct QcvmDebugSession {
  QcvmRunPlan plan;
  QcvmProgs progs;
  QcvmVm vm;
  std::string capture;                    // program output not yet written
  std::vector<int32_t> statementFunction; // the function each statement belongs to (0: none)
  std::vector<uint8_t> breakAt;           // statements on a line with a breakpoint
  std::vector<QcvmBreakpoint> breakpoints;
  std::vector<int32_t> lastAtDepth;       // per call depth, the statement the hook saw last
  size_t hookDepth = 0;                   // the call depth the hook saw last
  QcvmDebugPhase phase = QcvmDebugWaiting;
  QcvmStepMode stepMode = QcvmStepNone;
  size_t stepDepth = 0;                   // call depth when the step request came
  size_t nextStep = 0;                    // the plan step to start next
  int frame = 0;                          // frames started so far
  QcvmRequestAction pendingAction = QcvmActionNone;  // asked for while running
  uint64_t pollCountdown = 0;
  QcvmRequestReader reader;
};

// Positions: statement ownership, file names, breakpoints and the reports that name a place.
void IndexStatements(QcvmDebugSession& s);
void RebuildBreakpoints(QcvmDebugSession& s);
bool SameSourceFile(const std::string& a, const std::string& b);
std::string StatementFile(const QcvmDebugSession& s, int32_t statement);
int32_t LineKey(const QcvmDebugSession& s, int32_t statement);
void SetBreakpoint(QcvmDebugSession& s, int mode, const std::string& file, int line);
int32_t FindLineStatement(const QcvmDebugSession& s, const std::string& file, int line);
void ReportStop(QcvmDebugSession& s, const char* kind, int32_t statement, const std::string& message);

// Output: protocol lines and program output, kept apart.
std::string QuoteToken(const std::string& text);
void WriteReport(QcvmDebugSession& s, const std::string& line);
void FlushProgramOutput(QcvmDebugSession& s);

// Requests: reading, and what each one does.
bool ReadRequestLine(QcvmDebugSession& s, std::string* line, bool wait);
QcvmRequestAction HandleRequest(QcvmDebugSession& s, const std::string& line);

// Inspection: the text of a value the debugger asks for.
std::string InspectValue(QcvmDebugSession& s, const std::string& expression, const std::string& scope);
