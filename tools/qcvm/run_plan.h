// What a qcvm run does: the program to load and the calls to make, in order, then the frames.
#pragma once

#include <string>
#include <vector>

#include "tools/qcvm/progs.h"
#include "tools/qcvm/vm.h"

// One step of a run: call a function, or spawn an entity as self.
struct QcvmRunStep {
  bool spawnSelf;
  std::string function;
};

// The whole run as the command line asks for it.
struct QcvmRunPlan {
  std::string path;                 // the progs file
  QcvmCallNumbering numbering = QcvmCallsAuto;
  QcvmOptions options;
  std::vector<QcvmRunStep> steps;
  bool haveTime = false;
  float timeValue = 0;
  std::string thinkFunction;        // called once per frame after the steps, when set
  int frames = 0;                   // how many frames call thinkFunction
};

// Seconds the time global advances by each frame.
constexpr float kQcvmFrameTime = 0.1f;

// Loads the plan's progs file and, when it has no in-file lines, its line-number side file; false with a
// message when the file cannot be read or loaded.
bool LoadPlanProgram(const QcvmRunPlan& plan, QcvmProgs* progs, std::string* error);

// Checks that every function the plan calls exists; false with a message naming the first missing one.
bool CheckPlanFunctions(const QcvmRunPlan& plan, const QcvmProgs& progs, std::string* error);

// Sets the time global (and frametime, when the program has it) before frame number frame (0: the steps).
void SetPlanTime(QcvmVm& vm, const QcvmRunPlan& plan, int frame);

// Runs the whole debug session of -qcdebug: requests on standard input, reports on standard output; returns
// the exit status.
int RunQcvmDebugSession(const QcvmRunPlan& plan);
