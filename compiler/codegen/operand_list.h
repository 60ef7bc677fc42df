// The operand list of one statement as the assembler listing, the "code: "
// annotations and tools/progsdump show it: which operands a row lists, the
// bare number of a jump distance, and the texts of constant values.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int { kOperandTextSize = 1024 };

// Where the texts of a statement's operands come from: `text` writes the
// text of operand `slot` (0 a, 1 b, 2 c) into a buffer of kOperandTextSize
// bytes and returns it, `number` gives the operand's raw word (a jump
// distance), `named` whether it names a definition.
struct OperandSource {
  const char *(*text)(const void *context, int slot, char *buffer);
  int32_t (*number)(const void *context, int slot);
  bool (*named)(const void *context, int slot);
  const void *context;
};

// Writes the operands of a statement of row `op` listed by the row's operand
// types into `out` (`size` bytes): the first after `first`, each further one
// after `next`.
void FormatOperandList(int op, const OperandSource &source, const char *first,
                       const char *next, char *out, size_t size);
// The statement as a line of the assembler listing, without its line
// comment: a tab, the row's name (one more tab for names of at most 5
// characters) and the operands after "\t" and ",\t".
void FormatAsmStatement(int op, const OperandSource &source, char *out,
                        size_t size);
// The text of a constant of basic type `kind` held in `words` (three for a
// vector): a quoted string (`text` is its characters), "%gf", a vector in
// quotes, the function's name (or "%ii" without one), "%ii", or IMMEDIATE.
void FormatConstantText(int kind, const uint32_t *words, const char *text,
                        const char *functionName, char *buffer);
