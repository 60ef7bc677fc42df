// Conditional compilation: #if, #ifdef, #ifndef, #elif, #else, #endif, the
// skipping of blocks whose condition is false, and condition expressions.
#include <cstdlib>
#include <cstring>

#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"

namespace {

// Deepest nesting of brackets and operators a condition may have.
enum : int { kMaxConditionNesting = 256 };

int s_conditionNesting;

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Skips blanks of a condition (not line feeds).
void SkipConditionBlanks() {
  const char *p = g_lexer.scanPos;
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v') ++p;
  g_lexer.scanPos = p;
}

// Converts a text as a decimal integer (0 when it is no number).
int32_t DecimalValue(const char *text) {
  return int32_t(strtoll(text, nullptr, 10));
}

// True when the text at scanPos starts with `word` and the next character
// cannot continue a name.
bool AtKeyword(const char *word) {
  size_t length = strlen(word);
  if (strncmp(g_lexer.scanPos, word, length)) return false;
  char next = g_lexer.scanPos[length];
  return !((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
           (next >= '0' && next <= '9') || next == '_');
}

int32_t EvaluateLogical();

// "defined ( name )" with scanPos after "defined".
int32_t EvaluateDefined() {
  SkipConditionBlanks();
  if (*g_lexer.scanPos != '(')
    DirectiveError(kErrorExpected, "no opening bracket after defined\n");
  ++g_lexer.scanPos;
  ReadDirectiveWord();
  int32_t result = FindMacro(g_lexer.tokenText) != nullptr;
  SkipConditionBlanks();
  if (*g_lexer.scanPos != ')')
    DirectiveError(kErrorExpected, "unclosed defined condition\n");
  ++g_lexer.scanPos;
  return result;
}

// A primary: bracketed expression, "!", defined(...) or a word.
int32_t EvaluatePrimary() {
  if (++s_conditionNesting > kMaxConditionNesting)
    DirectiveError(kErrorExpected, "condition nested too deeply\n");
  SkipConditionBlanks();
  int32_t result;
  char c = *g_lexer.scanPos;
  if (c == '(') {
    ++g_lexer.scanPos;
    result = EvaluateLogical();
    SkipConditionBlanks();
    if (*g_lexer.scanPos != ')')
      DirectiveError(kErrorExpected, "unclosed bracket condition\n");
    ++g_lexer.scanPos;
  } else if (c == '!') {
    ++g_lexer.scanPos;
    result = !EvaluatePrimary();
  } else if (AtKeyword("defined")) {
    g_lexer.scanPos += 7;
    result = EvaluateDefined();
  } else {
    if (!ReadDirectiveWord())
      DirectiveError(kErrorExpected, "unexpected end-of-line\n");
    const MacroDef *macro = FindMacro(g_lexer.tokenText);
    result = DecimalValue(macro ? macro->value : g_lexer.tokenText);
  }
  --s_conditionNesting;
  return result;
}

// A primary, optionally compared with a comparison (right grouping).
int32_t EvaluateComparison() {
  int32_t left = EvaluatePrimary();
  SkipConditionBlanks();
  const char *p = g_lexer.scanPos;
  static const char *const kOperators[] = {"<=", ">=", "<", ">", "!=", "=="};
  for (int op = 0; op < 6; ++op) {
    size_t length = strlen(kOperators[op]);
    if (strncmp(p, kOperators[op], length)) continue;
    g_lexer.scanPos = p + length;
    if (++s_conditionNesting > kMaxConditionNesting)
      DirectiveError(kErrorExpected, "condition nested too deeply\n");
    int32_t right = EvaluateComparison();
    --s_conditionNesting;
    switch (op) {
      case 0: return left <= right;
      case 1: return left >= right;
      case 2: return left < right;
      case 3: return left > right;
      case 4: return left != right;
      default: return left == right;
    }
  }
  return left;
}

// A comparison, optionally joined by "||" or "&&" to a logical expression;
// both sides are always evaluated.
int32_t EvaluateLogical() {
  int32_t left = EvaluateComparison();
  SkipConditionBlanks();
  const char *p = g_lexer.scanPos;
  bool isOr = p[0] == '|' && p[1] == '|';
  bool isAnd = p[0] == '&' && p[1] == '&';
  if (!isOr && !isAnd) return left;
  g_lexer.scanPos = p + 2;
  if (++s_conditionNesting > kMaxConditionNesting)
    DirectiveError(kErrorExpected, "condition nested too deeply\n");
  int32_t right = EvaluateLogical();
  --s_conditionNesting;
  return isOr ? (left || right) : (left && right);
}

// The condition of an #ifdef / #ifndef (scanPos before the name).
bool MacroCondition(bool negate) {
  ReadDirectiveWord();
  bool defined = g_lexer.tokenLength > 0 && FindMacro(g_lexer.tokenText);
  CheckEndOfDirective(true);  // the rest of the line is passed over
  return defined != negate;
}

// The condition of an #if or #elif expression, with the line's end check.
bool ExpressionCondition() {
  bool result = EvaluateCondition() != 0;
  CheckEndOfDirective(false);
  return result;
}

// Skips lines from the end of the current directive line. In to-endif mode
// only the nesting counts; otherwise an #else or a true #elif at the outer
// level resumes compilation (depth raised). `ifLine` is reported when the
// text ends first.
void SkipConditional(bool toEndif, int ifLine) {
  int nesting = 1;
  for (;;) {
    SkipRestOfLine();
    if (!*g_lexer.scanPos) {
      g_lexer.lineNumber = ifLine;
      ParseError(kErrorUnterminatedIf, "#if with no endif");
    }
    AdvanceLine();
    const char *p = g_lexer.scanPos;
    while (IsBlank(*p)) ++p;
    g_lexer.scanPos = p;
    if (*p != '#') {
      CheckEndOfDirective(true);
      continue;
    }
    ++p;
    while (IsBlank(*p)) ++p;
    g_lexer.scanPos = p;
    // "#endif" followed by a blank, the line's end or a comment
    if (!strncmp(p, "endif", 5) &&
        (static_cast<unsigned char>(p[5]) <= ' ' ||
         (p[5] == '/' && (p[6] == '/' || p[6] == '*')))) {
      g_lexer.scanPos = p + 5;
      if (--nesting == 0) {
        CheckEndOfDirective(true);
        return;
      }
    } else if (!strncmp(p, "if", 2)) {
      ++nesting;
    } else if (nesting == 1 && !toEndif && !strncmp(p, "else", 4)) {
      g_lexer.scanPos = p + 4;
      CheckEndOfDirective(false);
      ++g_preprocessor.conditionalDepth;
      return;
    } else if (nesting == 1 && !toEndif && !strncmp(p, "elif", 4)) {
      g_lexer.scanPos = p + 4;
      bool taken;
      if (!strncmp(g_lexer.scanPos, "def", 3)) {
        g_lexer.scanPos += 3;
        taken = MacroCondition(false);
      } else if (!strncmp(g_lexer.scanPos, "ndef", 4)) {
        g_lexer.scanPos += 4;
        taken = MacroCondition(true);
      } else if (IsBlank(*g_lexer.scanPos)) {
        taken = ExpressionCondition();
      } else {
        DirectiveError(kWarnGeneral, "malformed #elif\n");
      }
      if (taken) {
        ++g_preprocessor.conditionalDepth;
        return;
      }
    }
    CheckEndOfDirective(true);
  }
}

// Compiles the block (depth raised) or skips to its #else / #elif / #endif.
void EnterConditional(bool condition, int ifLine) {
  if (condition)
    ++g_preprocessor.conditionalDepth;
  else
    SkipConditional(false, ifLine);
}

}  // namespace

// Evaluates a condition: a comparison, optionally joined by "||" or "&&".
int32_t EvaluateCondition() {
  s_conditionNesting = 0;
  return EvaluateLogical();
}

// "#if", "#ifdef" or "#ifndef"; scanPos is after "if".
void IfDirective() {
  const char *word = g_lexer.scanPos - 2;
  int ifLine = g_lexer.lineNumber;
  int kind = 0;  // 0 if, 1 ifdef, 2 ifndef
  if (!strncmp(g_lexer.scanPos, "def", 3)) {
    kind = 1;
    g_lexer.scanPos += 3;
  } else if (!strncmp(g_lexer.scanPos, "ndef", 4)) {
    kind = 2;
    g_lexer.scanPos += 4;
  }
  if (!IsBlank(*g_lexer.scanPos)) {
    const char *end = word;
    while (*end && !IsBlank(*end) && *end != '\n' && *end != '\r') ++end;
    int length = end - word > 255 ? 255 : int(end - word);
    ReportWarning(kWarnBadPragma, "Unknown pragma '%.*s'", length, word);
    SkipRestOfLine();
    return;
  }
  bool condition =
      kind == 0 ? ExpressionCondition() : MacroCondition(kind == 2);
  EnterConditional(condition, ifLine);
}

// "#else" or "#elif" reached while compiling a branch: skip to the #endif.
void ElseDirective(bool isElif) {
  if (g_preprocessor.conditionalDepth <= 0)
    DirectiveError(kErrorSyntax, "#else outside of #if\n");
  --g_preprocessor.conditionalDepth;
  CheckEndOfDirective(isElif);
  SkipConditional(true, g_lexer.lineNumber);
}

// "#endif" of a branch being compiled.
void EndifDirective() {
  CheckEndOfDirective(false);
  if (g_preprocessor.conditionalDepth <= 0)
    ParseError(kErrorUnmatchedDirective, "unmatched #endif");
  --g_preprocessor.conditionalDepth;
}
