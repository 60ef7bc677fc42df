// The end-of-body checks called by the body parser, with the labels of the
// function being compiled made known to the control-path check.
#include "compiler/parser/flow_seams.h"

#include "compiler/codegen/flow_checks.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_state.h"

namespace {

// True when a label of the function being compiled is at `statement`.
bool LabelAt(int32_t statement) {
  for (int32_t i = 0; i < g_parser.labelCount; ++i)
    if (g_parser.labels[i].statement == statement) return true;
  return false;
}

}  // namespace

// The control-path checks, for a value-returning function when the return
// type is not void.
void CheckFunctionControlPaths(int32_t first, int32_t end,
                               const QccType *returnType) {
  g_flowLabelAt = LabelAt;
  CheckControlPaths(first, end, returnType && returnType->kind != kTypeVoid);
  g_flowLabelAt = nullptr;
}

// The locals decision of a finished body.
void LayoutFunctionLocals(QccFunction *f, int32_t first, int32_t end) {
  LayoutLocals(f, first, end);
}

// The jump-chain pass.
void ShortenFunctionJumps(int32_t first, int32_t end) {
  ShortenJumpChains(first, end);
}
