// Operand lists of listed statements, shared by the assembler listing, the
// annotations and tools/progsdump, so a function reads the same in each.
#include "compiler/codegen/operand_list.h"

#include <cstdio>
#include <cstring>

#include "compiler/codegen/opcodes.h"
#include "compiler/language/types.h"

namespace {

// A bounded appender into a caller's buffer.
struct TextOut {
  char *data;
  size_t size, used;
};

// Appends `text`, cutting it at the end of the buffer.
void Append(TextOut &out, const char *text) {
  if (out.size == 0) return;
  size_t room = out.size - 1 - out.used;
  size_t length = strlen(text);
  if (length > room) length = room;
  memcpy(out.data + out.used, text, length);
  out.used += length;
  out.data[out.used] = 0;
}

// Appends one operand: its text, or the bare number of a jump distance
// when the row gives the operand no type.
void AppendOperand(TextOut &out, const OperandSource &source, int slot,
                   OperandKind kind, const char *separator) {
  char buffer[kOperandTextSize];
  Append(out, separator);
  if (kind == OperandNone) {
    snprintf(buffer, sizeof buffer, "%i", source.number(source.context, slot));
    Append(out, buffer);
  } else {
    Append(out, source.text(source.context, slot, buffer));
  }
}

// A string constant quoted, with escapes, cut so that the closing quote and
// terminator still fit.
void QuoteString(const char *text, char *buffer) {
  const int limit = kOperandTextSize - 3;
  int used = 0;
  buffer[used++] = '"';
  for (const char *p = text; *p; p++) {
    char escape = 0;
    switch (*p) {
      case '\t': escape = 't'; break;
      case '\n': escape = 'n'; break;
      case '\r': escape = 'r'; break;
      case '"': escape = '"'; break;
      case '\'': escape = '\''; break;
      default: break;
    }
    int need = escape ? 2 : 1;
    if (used + need > limit) break;
    if (escape) {
      buffer[used++] = '\\';
      buffer[used++] = escape;
    } else {
      buffer[used++] = *p;
    }
  }
  buffer[used++] = '"';
  buffer[used] = 0;
}

// A float stored in a word.
float WordFloat(uint32_t word) {
  float f;
  memcpy(&f, &word, sizeof f);
  return f;
}

}  // namespace

// The operands by the row: c alone after a void a; else a, then b (or c
// after a void b), then c when it has a type and the row is no store or
// jump (associativity 0) or c names a definition.
void FormatOperandList(int op, const OperandSource &source, const char *first,
                       const char *next, char *out, size_t size) {
  TextOut text{out, size, 0};
  if (size) out[0] = 0;
  if (op < 0 || op >= kOpcodeCount) return;
  const OpcodeInfo &row = g_opcodes[op];
  if (row.kindA == OperandVoid) {
    if (row.kindC != OperandVoid) AppendOperand(text, source, 2, row.kindC, first);
    return;
  }
  AppendOperand(text, source, 0, row.kindA, first);
  if (row.kindB == OperandVoid) {
    if (row.kindC != OperandVoid) AppendOperand(text, source, 2, row.kindC, next);
    return;
  }
  AppendOperand(text, source, 1, row.kindB, next);
  if (row.kindC != OperandVoid &&
      (row.associativity == 0 || source.named(source.context, 2)))
    AppendOperand(text, source, 2, row.kindC, next);
}

// "\tNAME\t[\t]operands" of the listing.
void FormatAsmStatement(int op, const OperandSource &source, char *out,
                        size_t size) {
  TextOut text{out, size, 0};
  if (size) out[0] = 0;
  const char *name = OpcodeName(op);
  Append(text, "\t");
  Append(text, name);
  if (strlen(name) <= 5) Append(text, "\t");
  char operands[4 * kOperandTextSize];
  FormatOperandList(op, source, "\t", ",\t", operands, sizeof operands);
  Append(text, operands);
}

// The text of a constant by its basic type.
void FormatConstantText(int kind, const uint32_t *words, const char *text,
                        const char *functionName, char *buffer) {
  if (!words) kind = -1;
  switch (kind) {
    case kTypeString:
      QuoteString(text ? text : "", buffer);
      break;
    case kTypeFloat:
      snprintf(buffer, kOperandTextSize, "%gf", double(WordFloat(words[0])));
      break;
    case kTypeVector:
      snprintf(buffer, kOperandTextSize, "'%g %g %g'", double(WordFloat(words[0])),
               double(WordFloat(words[1])), double(WordFloat(words[2])));
      break;
    case kTypeFunction:
      if (functionName && functionName[0])
        snprintf(buffer, kOperandTextSize, "%s", functionName);
      else
        snprintf(buffer, kOperandTextSize, "%ii", int32_t(words[0]));
      break;
    case kTypeInteger:
      snprintf(buffer, kOperandTextSize, "%ii", int32_t(words[0]));
      break;
    default:
      snprintf(buffer, kOperandTextSize, "IMMEDIATE");
      break;
  }
}
