// The per-function checks and the locals decision run at the end of every
// body: the body parser's hand-over to the flow checks.
#pragma once

#include <cstdint>

struct QccFunction;
struct QccType;

// Missing-return and unreachable-code checks over [first, end).
void CheckFunctionControlPaths(int32_t first, int32_t end,
                               const QccType *returnType);
// The locals decision; hands the session's locals chain to the function
// record and empties it.
void LayoutFunctionLocals(QccFunction *f, int32_t first, int32_t end);
// The jump-chain pass (compound_jumps) over [first, end).
void ShortenFunctionJumps(int32_t first, int32_t end);
