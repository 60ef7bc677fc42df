// Directive lines between the names of a project list: the conditionals
// choose which listed names are compiled; every other directive (#pragma,
// #define, #undef, #include, #warning, #error, ...) runs as it does in a
// source, for the files that follow.
#include <cstring>

#include "compiler/driver/project_file.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"

namespace {

enum : int { kMaxListConditionals = 64 };

// One open conditional of the list.
struct ListConditional {
  bool parentActive;  // names were compiled where it began
  bool active;        // names of the current branch are compiled
  bool taken;         // some branch has been chosen already
  bool elseSeen;
  int line;           // line of its #if, for the unclosed error
};

// The open conditionals of the list being read.
struct ListConditionState {
  ListConditional open[kMaxListConditionals];
  int depth;
};

ListConditionState s_conditions;

}  // namespace

// True while names are compiled (no enclosing branch is skipped).
bool ProjectNamesActive() {
  return s_conditions.depth == 0 || s_conditions.open[s_conditions.depth - 1].active;
}

namespace {

// The number of the line that `at` lies on in the project text.
int LineOf(const char *at) {
  int line = 1;
  for (const char *p = g_session.projectText; p && p < at && *p; ++p)
    if (*p == '\n') ++line;
  return line;
}

// True when the directive word at `p` is `word` and ends there.
bool IsWord(const char *p, const char *word) {
  size_t length = strlen(word);
  if (strncmp(p, word, length)) return false;
  char next = p[length];
  return !((next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z') ||
           (next >= '0' && next <= '9') || next == '_');
}

// The condition of #ifdef / #ifndef (negate) or #if / #elif at scanPos.
bool Condition(bool isExpression, bool negate) {
  if (isExpression) return EvaluateCondition() != 0;
  ReadDirectiveWord();
  bool defined = g_lexer.tokenLength > 0 && FindMacro(g_lexer.tokenText);
  return defined != negate;
}

// Opens a conditional: #if, #ifdef or #ifndef.
void OpenConditional(bool isExpression, bool negate, int line) {
  if (s_conditions.depth >= kMaxListConditionals)
    ParseError(kWarnGeneral,
               "conditionals nested too deeply in the project file");
  bool parent = ProjectNamesActive();
  bool condition = parent && Condition(isExpression, negate);
  s_conditions.open[s_conditions.depth++] =
      ListConditional{parent, condition, condition, false, line};
}

// #else or #elif (with its condition) of the innermost conditional.
void NextBranch(bool isElif) {
  if (s_conditions.depth == 0)
    ParseError(kErrorUnmatchedDirective,
               isElif ? "#elif outside of #if" : "#else outside of #if");
  ListConditional &c = s_conditions.open[s_conditions.depth - 1];
  if (c.elseSeen) ParseError(kWarnGeneral, "#else after #else");
  bool condition = c.parentActive && !c.taken;
  if (isElif) {
    if (condition) condition = Condition(true, false);
  } else {
    c.elseSeen = true;
  }
  c.active = condition;
  c.taken = c.taken || condition;
}

// Handles a conditional directive word at `word` (scanPos after it); false
// when the word is none.
bool RunConditional(const char *word, int line) {
  struct Row {
    const char *word;
    int kind;  // 0 if, 1 ifdef, 2 ifndef, 3 elif, 4 else, 5 endif
  };
  static const Row kRows[] = {{"ifdef", 1}, {"ifndef", 2}, {"if", 0},
                              {"elif", 3},  {"else", 4},   {"endif", 5}};
  for (const Row &row : kRows) {
    if (!IsWord(word, row.word)) continue;
    g_lexer.scanPos = word + strlen(row.word);
    switch (row.kind) {
      case 0: OpenConditional(true, false, line); break;
      case 1: OpenConditional(false, false, line); break;
      case 2: OpenConditional(false, true, line); break;
      case 3: NextBranch(true); break;
      case 4: NextBranch(false); break;
      default:
        if (s_conditions.depth == 0)
          ParseError(kErrorUnmatchedDirective, "unmatched #endif");
        --s_conditions.depth;
        break;
    }
    return true;
  }
  return false;
}

// Runs one directive line (a copy ending in a line feed) at `line`.
void RunLine(char *text, int line) {
  g_lexer.fileName = g_session.projectFile;
  g_lexer.filePath = g_session.projectFile;
  g_lexer.scanPos = text;
  g_lexer.lineStart = text;
  g_lexer.lineNumber = line;
  g_lexer.sourceStack = nullptr;
  const char *word = text + 1;
  while (*word == ' ' || *word == '\t') ++word;
  if (RunConditional(word, line) || !ProjectNamesActive()) return;
  ProcessDirectiveLine();
}

}  // namespace

// Forgets the open conditionals (start of a list or of its second pass).
void ResetProjectConditionals() { s_conditions.depth = 0; }

// The end of the line that starts with the directive at `start`.
const char *ProjectDirectiveEnd(const char *start) {
  const char *end = strchr(start, '\n');
  return end ? end : start + strlen(start);
}

// Runs the directive line that begins at `start` in the project text and
// returns the position after it. An error in it ends the run.
const char *RunProjectDirective(const char *start) {
  const char *end = ProjectDirectiveEnd(start);
  size_t length = size_t(end - start);
  char *text = static_cast<char *>(HunkAlloc(length + 2));
  memcpy(text, start, length);
  text[length] = '\n';
  int line = LineOf(start);
  try {
    RunLine(text, line);
  } catch (const ParseErrorSignal &) {
    CountError();
    FatalError(kWarnGeneral, "Errors have occured");
  }
  return end;
}

// The end of the list: an open conditional is an error.
void FinishProjectConditionals() {
  if (s_conditions.depth == 0) return;
  g_lexer.fileName = g_session.projectFile;
  g_lexer.lineNumber = s_conditions.open[s_conditions.depth - 1].line;
  s_conditions.depth = 0;
  try {
    ParseError(kErrorUnterminatedIf, "#if with no endif");
  } catch (const ParseErrorSignal &) {
    CountError();
    FatalError(kWarnGeneral, "Errors have occured");
  }
}
