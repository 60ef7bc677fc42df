// The executor's state, its memory accessors and its entry points.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/qcvm/progs.h"

struct QcvmVm;

// Called before each statement; returning false pauses execution before that statement.
using QcvmStepHook = bool (*)(QcvmVm& vm, int32_t statement, void* data);

// How a run ended.
enum QcvmResult : int {
  QcvmFinished = 0,  // the entry function returned
  QcvmStopped = 1,   // the program called error or objerror
  QcvmFault = 2,     // bad program, runaway loop, too deep, bad value
  QcvmPaused = 3     // the step hook asked to pause; ContinueVm resumes
};

// Thrown inside the executor; caught by the run functions, which turn it into a message.
struct QcvmFaultSignal {
  std::string message;
  bool programError;  // error/objerror rather than a fault
};

// One active call.
struct QcvmFrame {
  int32_t function;
  int32_t returnStatement;
  uint32_t localsBase;  // where the caller's copy of the locals starts in localStack
  uint32_t pushTop;     // the push stack top on entry
};

// Whose builtin numbers the program calls.
enum QcvmGame : int {
  QcvmGameQuake = 0,
  QcvmGameHexen2 = 1,
};

// Run limits and choices, set before InitVm.
struct QcvmOptions {
  QcvmGame game = QcvmGameQuake;
  uint64_t instructionBudget = 100000000;
  int maxDepth = 1024;
  int maxEntities = 4096;
  uint32_t pushWords = 65536;
  uint32_t seed = 1;
};

// The whole state of one executor.
struct QcvmVm {
  const QcvmProgs* progs = nullptr;
  QcvmOptions options;
  // Word memory: globals, then the push stack, then entity field storage.
  std::vector<uint32_t> mem;
  uint32_t numGlobals = 0;
  uint32_t pushBase = 0;
  uint32_t pushTop = 0;
  uint32_t entityBase = 0;
  uint32_t fieldWords = 0;
  int32_t numEntities = 0;   // entities with storage (world included)
  int32_t maxEntities = 0;
  std::vector<uint8_t> entityFree;
  // Calls.
  std::vector<uint32_t> localStack;
  std::vector<QcvmFrame> frames;
  int32_t function = 0;      // the running function
  int32_t statement = 0;     // the next statement to run
  int32_t current = 0;       // the statement being run (for messages)
  int argc = 0;              // argument count of the current builtin call
  uint64_t executed = 0;
  bool running = false;
  QcvmStepHook hook = nullptr;
  void* hookData = nullptr;
  // Switch state.
  uint32_t switchOp = 0;
  uint32_t switchValue[3] = {0, 0, 0};
  // Strings made at run time live after the program's strings in this buffer.
  std::vector<char> strings;
  uint32_t tempBase = 0;
  uint32_t tempNext = 0;
  uint32_t zoneBase = 0;
  // Globals and fields found by name (-1 when the program lacks them).
  int32_t gSelf = -1, gOther = -1, gTime = -1, gForward = -1, gRight = -1, gUp = -1, gCycleWrapped = -1;
  int32_t fFrame = -1, fNextThink = -1, fThink = -1, fWeaponFrame = -1, fOrigin = -1, fMins = -1, fMaxs = -1,
          fSize = -1, fModel = -1;
  // Output: appended to capture when set, else written to standard output.
  std::string* capture = nullptr;
  std::vector<std::string> recorded;  // engine calls that only record (precaches, localcmd)
  uint32_t random = 1;
  std::string message;  // the message of the last stop or fault
};

// Prepares a VM for a loaded program (which must outlive it).
void InitVm(QcvmVm& vm, const QcvmProgs& progs, const QcvmOptions& options);

// Starts running a function by index and runs until it returns, stops, faults or pauses.
QcvmResult RunVmFunction(QcvmVm& vm, int32_t function);

// Resumes a paused run: the statement it paused before runs without consulting the hook again.
QcvmResult ContinueVm(QcvmVm& vm);

// Executes exactly one statement (the hook is not consulted); throws QcvmFaultSignal.
void StepStatement(QcvmVm& vm);

// Stops execution with a fault message (printf-style).
[[noreturn]] void VmFault(QcvmVm& vm, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Stops execution because the program asked to (error, objerror).
[[noreturn]] void VmProgramError(QcvmVm& vm, const std::string& text);

// Appends program output.
void VmPrint(QcvmVm& vm, const char* text);

// Calls a function: enters a compiled function or runs a builtin.
void VmCall(QcvmVm& vm, uint32_t function, int argc);

// Leaves the running function after its RETURN or DONE.
void VmReturn(QcvmVm& vm);

// Moves to the statement at distance from the current one, checking it.
void VmJump(QcvmVm& vm, int32_t distance);

// Word access to globals (offsets checked by the loader).
inline uint32_t& G(QcvmVm& vm, uint32_t ofs) { return vm.mem[ofs]; }
inline float GF(QcvmVm& vm, uint32_t ofs) { return std::bit_cast<float>(vm.mem[ofs]); }
inline int32_t GI(QcvmVm& vm, uint32_t ofs) { return int32_t(vm.mem[ofs]); }
inline void SetF(QcvmVm& vm, uint32_t ofs, float v) { vm.mem[ofs] = std::bit_cast<uint32_t>(v); }
inline void SetI(QcvmVm& vm, uint32_t ofs, int32_t v) { vm.mem[ofs] = uint32_t(v); }

// Checked memory access through a byte pointer: the word index of words words at pointer.
uint32_t VmPointerWord(QcvmVm& vm, uint32_t pointer, uint32_t words);

// Checked global access by a computed index (arrays): the word index.
uint32_t VmGlobalIndex(QcvmVm& vm, int64_t index, uint32_t words);

// Checked entity field access: the word index of field of entity.
uint32_t VmFieldWord(QcvmVm& vm, uint32_t entity, uint32_t field, uint32_t words);

// Float to integer without undefined behaviour: NaN gives 0, out-of-range values are clamped.
int32_t SafeFloatToInt(float f);

// Strings: the text at a string value (checked), a new temporary string, a zoned copy.
const char* VmString(QcvmVm& vm, uint32_t value);
uint32_t VmTempString(QcvmVm& vm, const std::string& text);
uint32_t VmZoneString(QcvmVm& vm, const char* text);
void InitVmStrings(QcvmVm& vm);

// Entities: spawn (zeroed), remove, validity.
uint32_t VmSpawn(QcvmVm& vm);
void VmRemove(QcvmVm& vm, uint32_t entity);
bool VmEntityInUse(const QcvmVm& vm, int32_t entity);

// Runs builtin number; an unknown number stops with a message naming it.
void VmCallBuiltin(QcvmVm& vm, int32_t number, int32_t function);

// The source line of a statement, or 0.
int32_t VmStatementLine(const QcvmVm& vm, int32_t statement);
