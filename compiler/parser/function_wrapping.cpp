// Redefinitions of a function that already has a body: "__wrap" gives it a
// new body in which "prior" calls the body it replaces, and a builtin
// declaration after the body is only warned about.
#include <cstdio>
#include <cstring>

#include "compiler/codegen/definition_notes.h"
#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/parser/parser_internal.h"

namespace {

// The function record a definition names when it is a compiled body, or
// null.
QccFunction *BodyRecord(const QccDef *def) {
  if (def->initialised != 1) return nullptr;
  uint32_t index = DefValue(def)[def->offset];
  if (index == 0 || int32_t(index) >= g_program.numFunctions) return nullptr;
  QccFunction *f = &g_program.functions[index];
  return f->builtin == 0 && f->firstStatement > 0 ? f : nullptr;
}

// A global constant of the function's type that names the replaced body
// under a name of its own ("Name:prior", "Name:prior2", ...), which the
// body's record takes too, so that the engine finds the new body by name.
QccDef *MakePriorDef(QccDef *def, QccFunction *body) {
  char name[512];
  for (int n = 1;; n++) {
    if (n == 1)
      std::snprintf(name, sizeof name, "%s:prior", def->name);
    else
      std::snprintf(name, sizeof name, "%s:prior%d", def->name, n);
    QccDef *old = LookupDef(name, nullptr, -1, kDefSilent);
    if (!old) break;
    ReleaseRef(old);
  }
  QccDef *prior = FindOrCreateDef(def->type, HunkStrdup(name), nullptr,
                                  kDefCreate, 0, kDefConstant);
  prior->constant = 1;
  prior->initialised = 1;
  prior->referenced = true;
  DefValue(prior)[prior->offset] = DefValue(def)[def->offset];
  body->name = prior->name;
  return prior;  // holding the reference that "prior" hands out copies of
}

// Makes "prior" name the replaced body while the new one is parsed.
struct PriorScope {
  QccDef *saved;
  explicit PriorScope(QccDef *prior) : saved(g_expr.priorFunction) {
    g_expr.priorFunction = prior;
  }
  ~PriorScope() { g_expr.priorFunction = saved; }
  PriorScope(const PriorScope &) = delete;
  PriorScope &operator=(const PriorScope &) = delete;
};

}  // namespace

// The new body of a function being wrapped (the current token starts it);
// returns its record.
QccFunction *ParseWrappingBody(QccDef *def, QccType *type) {
  QccFunction *body = BodyRecord(def);
  if (!body)
    ParseError(kWarnGeneral, "cannot wrap %s: it has no body yet", def->name);
  PriorScope scope(MakePriorDef(def, body));
  def->initialised = 0;
  if (g_defs.currentFunction) return ParseNestedFunctionBody(def, type);
  return ParseFunctionBody(def, type);
}

// A builtin declaration ("#" or ":" consumed) of a function that already
// has a body: warned about and skipped, the body stays. Null when the
// definition has no body.
QccFunction *SkipBuiltinAfterBody(QccDef *def) {
  QccFunction *body = BodyRecord(def);
  if (!body) return nullptr;
  char number[64] = "";
  if (g_lexer.tokenKind == TokenImmediate &&
      g_lexer.immediateKind != ImmediateString)
    std::snprintf(number, sizeof number, " %.32s", g_lexer.tokenText);
  ReportWithDefinitionNote(
      kWarnGeneral, def, "%s has a body; the builtin declaration%s is ignored",
      def->name, number);
  while (g_lexer.tokenKind != TokenEof &&
         !(g_lexer.tokenKind == TokenPunct &&
           (!std::strcmp(g_lexer.tokenText, ";") ||
            !std::strcmp(g_lexer.tokenText, ","))))
    LexNext();
  return body;
}
