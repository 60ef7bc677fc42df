// Stand-ins for the end-of-body checks: no control-path check and no jump
// shortening yet, and every function's locals kept private.
#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/parser/flow_seams.h"

// No control-path checks yet.
void CheckFunctionControlPaths(int32_t, int32_t, const QccType *) {}

// Gives the function the session's locals chain, then empties the chain.
void LayoutFunctionLocals(QccFunction *f, int32_t, int32_t) {
  QccDef *head = g_program.defHead;
  if (!head || !head->nextLocal) return;
  f->parameters = head->nextLocal;
  head->nextLocal = nullptr;
  g_program.localTail = head;
}

// No jump shortening yet.
void ShortenFunctionJumps(int32_t, int32_t) {}
