// The fuzz targets: each takes one input and says which promise the run
// broke ("" when it kept them all). The libFuzzer programs stop on a
// non-empty answer; the regression test replays the kept inputs through the
// same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One input of a fuzz target; "" when the run kept every promise.
using FuzzTarget = std::string (*)(const uint8_t *data, size_t size);

// A fuzz target by name.
struct FuzzTargetRow {
  const char *name;
  FuzzTarget run;
};

// A whole compile of in-memory sources; the first byte chooses the input's
// role, the option set and the target.
std::string FuzzCompile(const uint8_t *data, size_t size);
// The scanner and preprocessor alone over one source (and an include).
std::string FuzzPreprocess(const uint8_t *data, size_t size);
// The compiler's progs and line-number file readers.
std::string FuzzProgsReader(const uint8_t *data, size_t size);
// qcvm: a progs file loaded and run, or assembled statements run.
std::string FuzzQcvm(const uint8_t *data, size_t size);
// The front end's settings file reader (jexqcc.ini).
std::string FuzzSettings(const uint8_t *data, size_t size);
// The scintilla.cfg reader, sending to a stand-in control.
std::string FuzzScintillaCfg(const uint8_t *data, size_t size);
// The engine protocol line reader of the front end's engine link.
std::string FuzzEngineProtocol(const uint8_t *data, size_t size);
// The request lines of qcvm -qcdebug, handled by a debug session.
std::string FuzzQcvmDebug(const uint8_t *data, size_t size);

// The targets of the compiler, qcvm and the front end's Qt-free readers,
// ended by a null row.
extern const FuzzTargetRow kCoreFuzzTargets[];
// The target named `name` in a null-ended table, or null.
const FuzzTargetRow *FindFuzzTarget(const FuzzTargetRow *table,
                                    const char *name);
