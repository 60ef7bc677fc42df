// Set-up of the conversion and reference tests: a code-generator session
// with a function being compiled and a small world of globals, fields, pointers and arrays;
// the statements emitted by an operation as text; and checks that the
// operation left no reference behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "compiler/codegen/conversions.h"
#include "compiler/codegen/emit.h"
#include "tests/codegen/codegen_fixture.h"

namespace conversions_test {

// The definitions every case can use.
struct World {
  QccDef *f, *g, *i, *v, *e, *s, *variant;  // globals
  QccDef *pf, *pi, *pv, *ps, *pp, *pbig;    // pointers
  QccDef *ff, *fv, *fi, *fs, *fnofield;     // fields; fnofield a field
                                            // without a value type
  QccDef *arr, *big, *big2, *method;        // float[10], two 7-word structs
  QccType *bigType, *methodType;
  QccFunction *function;
};

// Option bits of a case.
enum : int {
  kOptAssignments = 1,
  kOptTypeexplicit = 2,
  kOptLax = 4,
};

// Makes a global definition.
inline QccDef *Global(QccType *type, const char *name, int32_t arraySize = 0) {
  return MakeDef(type, name, nullptr, arraySize, nullptr, 0, true, 0);
}

// A value of the definition holding one reference, counted the way
// find-or-create counts the one it hands the parser.
inline QccValue Val(QccDef *def) {
  ++DefRoot(def)->refCount;
  return QccValue{def, 0, def->type};
}

// Starts a run on `target` with the options and makes the world.
inline void StartConversionRun(World *w, int target, int options) {
  StartCodegenSession(TargetFormat(target));
  SetOptimisation(OptAssignments, options & kOptAssignments);
  SetFlag(FlagTypeexplicit, options & kOptTypeexplicit);
  SetFlag(FlagLax, options & kOptLax);
  g_sideEffect = false;

  w->function = BeginTestFunction("testfunction");

  w->f = Global(type_float, "f");
  w->g = Global(type_float, "g");
  w->i = Global(type_integer, "i");
  w->v = Global(type_vector, "v");
  w->e = Global(type_entity, "e");
  w->s = Global(type_string, "s");
  w->variant = Global(type_variant, "vnt");
  w->pf = Global(PointerTo(type_float), "pf");
  w->pi = Global(PointerTo(type_integer), "pi");
  w->pv = Global(PointerTo(type_vector), "pv");
  w->ps = Global(PointerTo(type_string), "ps");
  w->pp = Global(PointerTo(PointerTo(type_float)), "pp");
  w->ff = Global(FieldOf(type_float), "ff");
  w->fv = Global(FieldOf(type_vector), "fv");
  w->fi = Global(FieldOf(type_integer), "fi");
  w->fs = Global(FieldOf(type_string), "fs");
  QccType *bareField = NewType("", kTypeField, false);
  w->fnofield = Global(bareField, "fnone");
  w->arr = Global(type_float, "arr", 10);
  w->bigType = NewType("big", kTypeStruct, true);
  w->bigType->size = 7;
  w->big = Global(w->bigType, "big");
  w->big2 = Global(w->bigType, "big2");
  w->pbig = Global(PointerTo(w->bigType), "pbig");
  w->methodType = type_function;
  w->method = Global(type_function, "method");
}

// Names operands for comparison: temporaries as t0, t1... in order of first
// appearance, immediates by their listing text, definitions by name and
// offset, an empty operand as "-".
class OperandNamer {
 public:
  std::string Name(const QccValue &value) {
    std::string text;
    if (!value.def) {
      if (value.offset == 0) return "-";
      return "#" + std::to_string(value.offset);
    }
    if (IsTemp(value.def)) {
      const void *key = TempSlotOf(value.def);
      auto found = temps_.find(key);
      if (found == temps_.end())
        found = temps_.emplace(key, "t" + std::to_string(temps_.size())).first;
      text = found->second;
    } else if (value.def->name && std::string(value.def->name) == "IMMEDIATE") {
      char buffer[kValueTextSize];
      return ValueText(value, buffer);
    } else {
      text = value.def->name ? value.def->name : "";
    }
    if (value.offset) text += "+" + std::to_string(value.offset);
    return text;
  }

 private:
  std::map<const void *, std::string> temps_;
};

// The statements from index `first` on, each as "NAME a b c".
inline std::vector<std::string> StatementsFrom(int32_t first,
                                               OperandNamer *namer) {
  std::vector<std::string> out;
  for (int32_t n = first; n < g_program.numStatements; ++n) {
    const QccStatement &st = g_program.statements[n];
    out.push_back(std::string(OpcodeName(st.op)) + " " + namer->Name(UnpackOperandAt(st, 0)) +
                  " " + namer->Name(UnpackOperandAt(st, 1)) + " " + namer->Name(UnpackOperandAt(st, 2)));
  }
  return out;
}

// Rows among the statements from `first` on that the target refuses.
inline std::vector<std::string> RowsRefusedByTarget(int32_t first) {
  std::vector<std::string> out;
  for (int32_t n = first; n < g_program.numStatements; ++n)
    if (!RowValidForTarget(g_program.statements[n].op))
      out.push_back(OpcodeName(g_program.statements[n].op));
  return out;
}

// Temporaries that still hold references.
inline int LiveTemps() {
  int live = 0;
  for (int32_t n = 0; n < g_temps.used; ++n) {
    TempSlot *slot = TempSlotAt(n);
    if (slot->size && slot->def->refCount != 0) ++live;
  }
  return live;
}

// Definitions of the run (temporaries aside) whose references were not
// all released.
inline std::vector<std::string> HeldDefinitions() {
  std::vector<std::string> out;
  for (QccDef *d = g_program.defHead ? DefNext(g_program.defHead) : nullptr; d;
       d = DefNext(d))
    if (DefRoot(d) == d && d->refCount != 0)
      out.push_back(std::string(d->name ? d->name : "") + ":" +
                    std::to_string(d->refCount));
  return out;
}

// One operation on given operands for a given target, with the statements
// it must emit and the text of its result.
struct EmitCase {
  const char *name;
  int target;
  int options;
  std::function<QccValue(World &)> run;  // returns the result (one reference)
  std::vector<std::string> statements;
  const char *result;            // operand text of the result
  const char *type = nullptr;    // type name of the result (null: any)
  const char *printed = "";      // text the run must print ("" for nothing)
};

// Runs a table of cases: exact statements, result, printed text, no row
// the target refuses, no reference left behind.
inline void RunEmitCases(const std::vector<EmitCase> &cases) {
  for (const EmitCase &c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    StartConversionRun(&w, c.target, c.options);
    int32_t first = g_program.numStatements;
    QccValue result = NoValue();
    try {
      result = c.run(w);
    } catch (const ParseErrorSignal &) {
      ADD_FAILURE() << "parse error: " << CodegenPrinted();
      EndCodegenSession();
      continue;
    }
    OperandNamer namer;
    EXPECT_EQ(StatementsFrom(first, &namer), c.statements);
    EXPECT_EQ(namer.Name(result), c.result);
    if (c.type) {
      char name[256];
      EXPECT_STREQ(TypeName(result.type, name, sizeof name), c.type);
    }
    EXPECT_EQ(RowsRefusedByTarget(first), std::vector<std::string>{});
    ReleaseRef(result);
    EXPECT_EQ(LiveTemps(), 0);
    EXPECT_EQ(HeldDefinitions(), std::vector<std::string>{});
    if (c.printed[0])
      EXPECT_NE(CodegenPrinted().find(c.printed), std::string::npos)
          << CodegenPrinted();
    else
      EXPECT_EQ(CodegenPrinted(), "");
    EndCodegenSession();
  }
}

// One operation that must fail with a parse error or an error-class report.
struct ErrorCase {
  const char *name;
  int target;
  int options;
  std::function<void(World &)> run;
  const char *message;  // text the report must contain
  bool parseError;      // thrown as a parse error (else counted and going on)
};

// Runs a table of failing cases.
inline void RunErrorCases(const std::vector<ErrorCase> &cases) {
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    StartConversionRun(&w, c.target, c.options);
    bool thrown = false;
    try {
      c.run(w);
    } catch (const ParseErrorSignal &) {
      thrown = true;
    }
    EXPECT_EQ(thrown, c.parseError);
    EXPECT_GE(g_diag.errorCount, c.parseError ? 0 : 1);
    EXPECT_NE(CodegenPrinted().find(c.message), std::string::npos)
        << CodegenPrinted();
    EndCodegenSession();
  }
}

}  // namespace conversions_test
