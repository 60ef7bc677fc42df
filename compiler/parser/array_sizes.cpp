// Array sizes of declarators: the counted "[]" of a brace list, constant
// sizes, and variable-length local arrays made room for with PUSH; and the
// look-ahead that tells a function's state clause from an array size.
#include <cmath>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/opcodes.h"
#include "compiler/driver/option_tables.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/types.h"
#include "compiler/parser/parser_internal.h"

namespace {

// The scanner state kept while scanning ahead (one look-ahead at a time).
LexerState g_savedLexer;

// Counts the elements of the brace list after "[]", leaving the scanner
// where it was.
int32_t CountListElements(const char *name) {
  g_savedLexer = g_lexer;
  LexExpect("=");
  LexExpect("{");
  int32_t count = 1, depth = 1;
  while (depth > 0) {
    if (g_lexer.tokenKind == TokenEof)
      ParseError(kErrorUnexpectedEof, "EOF inside definition of %s", name);
    if (g_lexer.tokenKind == TokenPunct) {
      const char *t = g_lexer.tokenText;
      if (!strcmp(t, "{") || !strcmp(t, "[")) {
        ++depth;
      } else if (!strcmp(t, "}") || !strcmp(t, "]")) {
        --depth;
      } else if (depth == 1 && !strcmp(t, ",")) {
        LexNext();
        if (!TokenIs("}")) ++count;
        continue;
      }
    }
    LexNext();
  }
  g_lexer = g_savedLexer;
  return count;
}

// Error 119 for a size that is not a usable number.
[[noreturn]] void BadArraySize(const char *name) {
  ParseError(kErrorBadArraySize,
             "Definition of array (%s) size is not of a numerical value", name);
}

}  // namespace

// A "[" after a function's name opens a state clause when it begins with
// "++" or "--", holds a top-level ",", or is followed by "{".
bool StateClauseFollows() {
  g_savedLexer = g_lexer;
  bool clause = false;
  LexNext();
  if (TokenIs("++") || TokenIs("--")) {
    clause = true;
  } else {
    int depth = 0;
    while (g_lexer.tokenKind != TokenEof) {
      if (g_lexer.tokenKind == TokenPunct) {
        const char *t = g_lexer.tokenText;
        if (!strcmp(t, "[") || !strcmp(t, "(") || !strcmp(t, "{")) {
          ++depth;
        } else if (!strcmp(t, ")") || !strcmp(t, "}")) {
          --depth;
        } else if (!strcmp(t, "]")) {
          if (depth-- == 0) {
            LexNext();
            clause = TokenIs("{");
            break;
          }
        } else if (depth == 0 && !strcmp(t, ",")) {
          clause = true;
          break;
        }
      }
      LexNext();
    }
  }
  g_lexer = g_savedLexer;
  return clause;
}

// The size between "[" and "]".
int32_t ParseDeclaratorArraySize(const char *name, QccValue *count) {
  if (LexCheckPunct("]")) return CountListElements(name);
  QccValue v = ParseArraySizeValue();
  LexExpect("]");
  bool constant = v.def && v.def->constant && v.def->initialised && DefValue(v.def);
  if (!constant) {
    if (!g_defs.currentFunction) BadArraySize(name);
    *count = v;
    return -1;
  }
  int32_t size = 0;
  uint32_t word = ConstantWord(v);
  if (v.type && v.type->kind == kTypeInteger) {
    size = int32_t(word);
  } else if (v.type && v.type->kind == kTypeFloat) {
    float f;
    memcpy(&f, &word, sizeof f);
    if (f != std::floor(f) || !(f >= 1.0f) || f > 2147483520.0f)
      BadArraySize(name);
    size = int32_t(f);
  } else {
    BadArraySize(name);
  }
  ReleaseRef(v);
  if (size < 1) BadArraySize(name);
  return size;
}

// A pointer local and the PUSH that makes room for the elements.
QccDef *DeclareVariableLengthArray(QccType *elementType, const char *name,
                                   const QccValue &count, uint32_t flags) {
  if (g_targetOption < TargetJex || g_targetOption > TargetJexH2)
    ParseError(kErrorNotSupported,
               "Opcode \"%s|%s\" not valid for target. Consider the use of: "
               "#pragma target jex\n",
               "<PUSH>", "PUSH");
  QccDef *pointer = FindOrCreateDef(PointerTo(elementType), name,
                                    g_defs.currentFunction, kDefCreate, 0,
                                    flags);
  // PUSH takes its word count as an integer.
  QccValue words = count;
  bool owned = false;
  if (!count.type || count.type->kind != kTypeInteger) {
    words = NewTemp(type_integer);
    EmitStatement(OP_C_FTOI, count, NoValue(), words);
    owned = true;
  }
  if (elementType->size != 1) {
    QccValue scale = IntegerImmediate(int32_t(elementType->size));
    QccValue product = NewTemp(type_integer);
    EmitStatement(OP_MUL_I, words, scale, product);
    ReleaseRef(scale);
    if (owned) ReleaseRef(words);
    words = product;
    owned = true;
  }
  EmitStatementUnchecked(OP_PUSH, words, NoValue(),
                         QccValue{pointer, 0, pointer->type}, true);
  if (owned) ReleaseRef(words);
  ReleaseRef(count);
  ReleaseRef(pointer);
  return pointer;
}
