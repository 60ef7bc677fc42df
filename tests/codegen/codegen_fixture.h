// A code-generator session for tests: a fresh hunk with the run's tables
// and system definitions, types and options for a chosen target, printing
// into the memory host; helpers that make globals, locals, constants and
// function bodies by type and name, and print statements as readable text.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/emit.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/option_tables.h"
#include "compiler/driver/options.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "tests/support/memory_run.h"

// Starts a run for `target`: every optimisation off, flags and warnings at
// their defaults, the run tables and system definitions made, file scope.
inline void StartCodegenSession(TargetFormat target = TargetId) {
  ASSERT_TRUE(StartMemoryRun(target));
  g_session.limits.maxStatements = 16384;
  g_session.limits.maxFunctions = 256;
  g_session.limits.maxStrings = 65536;
  g_lexer.fileName = "test.qc";
  g_lexer.fileNameOffset = 0;
  g_lexer.line = 1;
  g_lexer.previousTokenLine = 1;
  AllocateRunTables();
  ResetOutputTables();
}

// Frees what a session keeps on the heap and leaves file scope.
inline void EndCodegenSession() {
  ResetTemps();
  g_defs.currentFunction = nullptr;
  g_defs.currentClass = nullptr;
}

// A test base class running one session per test.
class CodegenTest : public ::testing::Test {
 protected:
  void SetUp() override { StartCodegenSession(TargetId); }
  void TearDown() override { EndCodegenSession(); }
};

// A global of `type` (find-or-create), holding one reference.
inline QccValue MakeGlobal(QccType *type, const char *name) {
  QccDef *def = FindOrCreateDef(type, name, nullptr, kDefCreate, 0, 0);
  return QccValue{def, 0, type};
}

// A local of the current function, holding one reference.
inline QccValue MakeLocal(QccType *type, const char *name) {
  QccDef *def =
      FindOrCreateDef(type, name, g_defs.currentFunction, kDefCreate, 0, 0);
  return QccValue{def, 0, type};
}

// A named global constant of `type` whose storage holds `words`, holding one
// reference.
inline QccValue MakeConstant(QccType *type, const char *name,
                             const void *words, size_t bytes) {
  QccDef *def = FindOrCreateDef(type, name, nullptr, kDefCreate, 0,
                                kDefConstant);
  def->initialised = 1;
  memcpy(DefValue(def), words, bytes);
  return QccValue{def, 0, type};
}
inline QccValue MakeFloatConstant(const char *name, float f) {
  return MakeConstant(type_float, name, &f, sizeof f);
}
inline QccValue MakeIntConstant(const char *name, int32_t i) {
  return MakeConstant(type_integer, name, &i, sizeof i);
}

// Enters the body of a new function `name` (the statements that follow
// belong to it).
inline QccFunction *BeginTestFunction(const char *name) {
  QccDef *def = MakeDef(type_function, name, nullptr, 0, nullptr, 0, true, 0);
  QccFunction *function = NewFunctionForBody(def, type_function);
  function->firstStatement = g_program.numStatements;
  g_defs.currentFunction = function;
  return function;
}

// A function type returning `returnType` with unnamed parameters.
inline QccType *MakeFunctionType(QccType *returnType,
                                 std::initializer_list<QccType *> params) {
  QccType *type = NewType("", kTypeFunction, false);
  type->target = returnType;
  type->paramCount = uint32_t(params.size());
  type->params = static_cast<QccParam *>(
      HunkAlloc(sizeof(QccParam) * (params.size() ? params.size() : 1)));
  uint32_t i = 0;
  for (QccType *p : params) {
    type->params[i].type = p;
    type->params[i].name = "";
    i++;
  }
  NoteTypeChanged(type);
  return type;
}

// Declares a program function (a global of a function type, by default
// the plain one) that the emitter may call.
inline QccDef *DeclareProgramFunction(const char *name,
                                      QccType *type = nullptr) {
  QccValue v = MakeGlobal(type ? type : type_function, name);
  ReleaseRef(v);
  return v.def;
}

// Declares one of the emulation functions the emitter calls ("AddInt",
// "itof", "memgetval", ...) with its usual type.
inline QccDef *DeclareEmulationFunction(const char *name) {
  struct Signature {
    const char *name;
    QccType **result, **first, **second;
  };
  static const Signature kSignatures[] = {
      {"AddInt", &type_integer, &type_integer, &type_integer},
      {"SubInt", &type_integer, &type_integer, &type_integer},
      {"BitandInt", &type_integer, &type_integer, &type_integer},
      {"BitorInt", &type_integer, &type_integer, &type_integer},
      {"MulInt", &type_integer, &type_integer, &type_integer},
      {"DivInt", &type_integer, &type_integer, &type_integer},
      {"ModInt", &type_integer, &type_integer, &type_integer},
      {"ModVec", &type_vector, &type_vector, &type_vector},
      {"mod", &type_float, &type_float, &type_float},
      {"itof", &type_float, &type_integer, nullptr},
      {"ftoi", &type_integer, &type_float, nullptr},
      {"memgetval", &type_variant, &type_pointer, &type_float},
      {"AddStringFloat", &type_string, &type_string, &type_float},
  };
  for (const Signature &s : kSignatures) {
    if (strcmp(s.name, name) != 0) continue;
    QccType *type = s.second ? MakeFunctionType(*s.result, {*s.first, *s.second})
                             : MakeFunctionType(*s.result, {*s.first});
    return DeclareProgramFunction(name, type);
  }
  return DeclareProgramFunction(name);
}

// An operand as text: "-" for the empty value, else its listing name
// ("x", "temp_0+0", "2f", "'0 0 0'", "4i").
inline std::string OperandText(const QccValue &value) {
  if (!value.def && !value.type && value.offset == 0) return "-";
  char buffer[kValueTextSize];
  return ValueText(value, buffer);
}

// One statement as "NAME a, b, c".
inline std::string StatementText(const QccStatement &s) {
  return std::string(OpcodeName(s.op)) + " " + OperandText(UnpackOperandAt(s, 0)) + ", " +
         OperandText(UnpackOperandAt(s, 1)) + ", " + OperandText(UnpackOperandAt(s, 2));
}

// The statements from index `first` on, joined by "; ".
inline std::string StatementsFrom(int32_t first) {
  std::string text;
  for (int32_t i = first; i < g_program.numStatements; i++) {
    if (!text.empty()) text += "; ";
    text += StatementText(g_program.statements[i]);
  }
  return text;
}

// Renames the temporaries of a listing t1, t2, ... in order of first
// appearance, so that expectations do not depend on slot numbers.
inline std::string NormaliseTemps(const std::string &text) {
  std::string out;
  std::vector<std::string> seen;
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 5, "temp_") != 0) {
      out += text[i++];
      continue;
    }
    size_t end = i + 5;
    while (end < text.size() && isdigit(static_cast<unsigned char>(text[end])))
      end++;
    std::string name = text.substr(i, end - i);
    size_t k = 0;
    while (k < seen.size() && seen[k] != name) k++;
    if (k == seen.size()) seen.push_back(name);
    out += "t" + std::to_string(k + 1);
    if (text.compare(end, 2, "+0") == 0) end += 2;
    i = end;
  }
  return out;
}

// Everything printed since the session started.
inline const std::string &CodegenPrinted() { return g_memoryHost.printed; }

// Runs `body`; true when it ended with a parse error.
template <typename Body>
bool ThrowsParseError(Body body) {
  try {
    body();
  } catch (const ParseErrorSignal &) {
    return true;
  }
  return false;
}
