// Statement parser tests: one source text compiled in a fresh run (no
// progs file written), then a function's statements as readable text:
// "IFNOT x, +3; GOTO -2; ..." with jump distances signed, temporaries
// renamed t1, t2 ... in order of appearance and empty operands left out.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/codegen/program.h"
#include "compiler/codegen/values.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/parser/parser.h"
#include "tests/support/memory_host.h"

class StatementTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryHost(); }
  // The argument vector lives in this fixture: leave no pointer to it.
  void TearDown() override {
    ResetTemps();
    ResetRun(MemoryHost(), 0, nullptr);
  }

  // Compiles `source` with the option arguments (such as "-Tjex" or
  // "-Ocompound_jumps"); true when the run counted no error. Every
  // optimisation starts off unless an argument turns it on.
  bool Compile(const std::string &source, std::vector<std::string> arguments = {}) {
    ResetMemoryHost();
    source_ = source;
    arguments.insert(arguments.begin(), "-O0");
    args_ = arguments;
    argv_.assign(1, "jexqcc");
    for (const std::string &a : args_) argv_.push_back(a.c_str());
    argv_.push_back(nullptr);
    ResetRun(MemoryHost(), int(argv_.size() - 1), argv_.data());
    g_session.compiling = true;
    if (!ReserveHunk()) return false;
    int ok = 0;
    try {
      ResetLimits(g_session.limits);
      SelectHashOps(false);
      RunOptionSetup();
      AllocateRunTables();
      ResetOutputTables();
      char *name = HunkStrdup("test.qc");
      ok = PR_CompileFile(source_.c_str(), name);
    } catch (const FatalCompileError &) {
      ok = 0;
    }
    g_session.compiling = false;
    return ok != 0 && g_diag.errorCount == 0;
  }

  // Everything the run printed.
  static const std::string &Printed() { return g_memoryHost.printed; }
  // How often `text` was printed.
  static int CountPrinted(const std::string &text) {
    int n = 0;
    const std::string &all = Printed();
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
      n++;
    return n;
  }

  // The function record named `name`, or null.
  static const QccFunction *FindFunction(const char *name) {
    for (int32_t i = 1; i < g_program.numFunctions; ++i) {
      const QccFunction &f = g_program.functions[i];
      if (f.name && !strcmp(f.name, name)) return &f;
    }
    return nullptr;
  }

  // The statements of function `name` (up to the next function's first
  // statement) as text, joined by "; ".
  static std::string Body(const char *name) {
    const QccFunction *f = FindFunction(name);
    if (!f || f->firstStatement <= 0) return "<no function " + std::string(name) + ">";
    int32_t end = g_program.numStatements;
    for (int32_t i = 1; i < g_program.numFunctions; ++i) {
      int32_t s = g_program.functions[i].firstStatement;
      if (s > f->firstStatement && s < end) end = s;
    }
    std::string text;
    std::vector<const QccDef *> temps;
    for (int32_t i = f->firstStatement; i < end; ++i) {
      if (!text.empty()) text += "; ";
      text += StatementText(g_program.statements[i], &temps);
    }
    return text;
  }

  // One statement as "NAME a, b, c", leaving out trailing empty operands.
  static std::string StatementText(const QccStatement &s, std::vector<const QccDef *> *temps) {
    const QccValue operands[3] = {UnpackOperandAt(s, 0), UnpackOperandAt(s, 1), UnpackOperandAt(s, 2)};
    int jumpOperand = -1;
    switch (s.op) {
      case OP_GOTO: jumpOperand = 0; break;
      case OP_IF: case OP_IFNOT: case OP_IFS: case OP_IFNOTS: case OP_IF_F:
      case OP_IFNOT_F: case OP_CASE: case OP_SWITCH_F: case OP_SWITCH_V:
      case OP_SWITCH_S: case OP_SWITCH_E: case OP_SWITCH_FNC: case OP_SWITCH_I:
        jumpOperand = 1;
        break;
      case OP_CASERANGE: jumpOperand = 2; break;
      default: break;
    }
    std::string parts[3];
    int used = 0;
    for (int k = 0; k < 3; ++k) {
      const QccValue &v = operands[k];
      if (k == jumpOperand) {
        char buffer[32];
        snprintf(buffer, sizeof buffer, "%+d", int(v.offset));
        parts[k] = buffer;
      } else if (!v.def) {
        parts[k] = v.offset ? std::to_string(v.offset) : "-";
        if (!v.offset) continue;
      } else if (IsTemp(v.def)) {
        size_t n = 0;
        while (n < temps->size() && (*temps)[n] != v.def) n++;
        if (n == temps->size()) temps->push_back(v.def);
        parts[k] = "t" + std::to_string(n + 1);
      } else {
        char buffer[kValueTextSize];
        parts[k] = ValueText(v, buffer);
      }
      used = k + 1;
    }
    std::string text = OpcodeName(s.op);
    for (int k = 0; k < used; ++k) text += (k ? ", " : " ") + parts[k];
    return text;
  }

  std::string source_;
  std::vector<std::string> args_;
  std::vector<const char *> argv_;
};
