// A session for expression parser tests: a function body being compiled,
// globals declared by type and name, and expression text parsed as a
// statement or as a value, with the emitted statements as readable text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>
#include <cctype>

#include "compiler/codegen/conversions.h"
#include "compiler/parser/parser_internal.h"
#include "tests/codegen/codegen_fixture.h"

class ExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(TargetId); }
  // Every test also checks that the reference counts stayed consistent.
  void TearDown() override {
    EXPECT_EQ(Printed().find("INTERNAL"), std::string::npos) << Printed();
    EndCodegenSession();
  }

  // Restarts the session for `target`, inside function "testfunction".
  void Start(TargetFormat target) {
    EndCodegenSession();
    StartCodegenSession(target);
    g_expr = ExpressionState{};
    g_sideEffect = false;
    function_ = BeginTestFunction("testfunction");
    first_ = g_program.numStatements;
  }

  // Declares a global of `type`.
  QccDef *Global(QccType *type, const char *name, int32_t arraySize = 0) {
    QccDef *def =
        FindOrCreateDef(type, name, nullptr, kDefCreate, arraySize, 0);
    ReleaseRef(def);
    return def;
  }

  // Declares a global function of `returnType` with no parameters.
  QccDef *Function(QccType *returnType, const char *name) {
    QccType *t = NewType("f", kTypeFunction, false);
    t->target = returnType;
    t = InternType(t);
    QccDef *def = Global(t, name);
    def->initialised = 1;
    def->constant = 1;
    return def;
  }

  // Points the scanner at `text` and reads the first token.
  void Scan(std::string_view text) {
    source_ = std::string(text);
    LexStartFile(source_.c_str(), "test.qc", "test.qc");
    LexBeginLine(false);
    LexNext();
    first_ = g_program.numStatements;
  }

  // Parses `text` as an expression statement and returns the statements
  // it emitted; "error" after a parse error.
  std::string Statement(std::string_view text) {
    Scan(text);
    try {
      ParseExpressionStatement(kLevelLogic, 0);
    } catch (const ParseErrorSignal &) {
      return "error";
    }
    EXPECT_TRUE(g_lexer.tokenKind == TokenEof ||
                (g_lexer.tokenKind == TokenPunct &&
                 std::string(g_lexer.tokenText) == ";"))
        << "stopped at " << g_lexer.tokenText << " in " << text;
    return Normalised(StatementsFrom(first_));
  }

  // The listing with its temporaries renamed t1, t2, ...
  static std::string Normalised(const std::string &text) {
    return NormaliseTemps(text);
  }

  // Parses `text` as an expression read into a value.
  QccValue Value(std::string_view text, int flags = 0) {
    Scan(text);
    return ParseExpressionValue(flags);
  }

  // The text of a value ("x", "5i", "temp_0+0").
  static std::string Text(const QccValue &value) { return OperandText(value); }

  // Everything printed so far.
  static const std::string &Printed() { return CodegenPrinted(); }
  // How often `text` was printed.
  static int CountPrinted(const std::string &text) {
    int n = 0;
    for (size_t at = Printed().find(text); at != std::string::npos;
         at = Printed().find(text, at + 1))
      n++;
    return n;
  }

  QccFunction *function_ = nullptr;
  int32_t first_ = 0;
  std::string source_;
};
