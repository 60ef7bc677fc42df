// The two listings of a finished function: its assembler text in the open
// qc.asm, and the "code: " annotation lines of the annotate flag.
#pragma once

#include <cstdint>

struct QccFunction;

// Appends the function (statements from `firstStatement` on) to qc.asm
// when the listing is open.
void WriteAsmFunction(const QccFunction *f, int32_t firstStatement);
// Prints one "code: " line per statement when the annotate flag is on.
void AnnotateFunction(const QccFunction *f, int32_t firstStatement);
// Both listings; called at the end of every body, written or generated.
void ListFunction(const QccFunction *f, int32_t firstStatement);
