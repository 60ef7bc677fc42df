// The operations of the parser and the code generator that the language
// layer calls during a run: the type parser meets array sizes, parameter
// defaults, class and accessor definitions; the preprocessor compiles
// included files and asks how far the program has grown. The parser's run
// set-up fills the table; an entry left empty ends the run with a clear
// error (or, where noted, falls back to a simpler reading).
#pragma once

#include <cstdint>

#include "compiler/language/diagnostics.h"

struct QccDef;
struct QccParam;
struct QccType;

struct CompileOps {
  // Reads the integer constant expression of a member array size; when
  // empty, a numeric constant token is accepted.
  int32_t (*parseArraySize)();
  // Reads the default value of a parameter after its "=" into
  // param->defaultDef and defaultOffset; when empty, a default is an error.
  void (*parseParamDefault)(QccParam *param);
  // A class definition, forward declaration or use, after "class": the
  // class type when no body follows, null after a whole definition.
  QccType *(*parseClassDefinition)(bool copyMode);
  // An accessor definition or use, after "accessor": the accessor type.
  QccType *(*parseAccessorDefinition)(bool copyMode);
  // Compiles an included file in the middle of the current one.
  void (*compileIncludedFile)(const char *path);
  // The last definition made so far, or null.
  QccDef *(*lastDefinition)();
  // The number of statements generated so far.
  int32_t (*statementCount)();
  // Told the bit pattern of each number the scanner makes, so the code
  // generator can start fetching the pool slot the parser will look the
  // number up in; may be empty.
  void (*noteNumberScanned)(uint32_t bits);
};

extern CompileOps g_compileOps;

// The entry `op`, or a fatal error naming `what` when the run set-up left
// it empty.
template <typename Op>
Op RequireCompileOp(Op op, const char *what) {
  if (!op)
    FatalError(kWarnGeneral, "%s: the parser is not set up for this run",
               what);
  return op;
}
