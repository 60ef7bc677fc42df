// Debug positions: which function and file each statement belongs to, breakpoints matched to statements,
// and the reports that name a place.
#include <algorithm>
#include <cctype>

#include "tools/qcvm/debug_session.h"

namespace {

// Breakpoints kept at most; further ones are not set.
constexpr size_t kMaxBreakpoints = 4096;

// A file name for comparison: forward slashes, lower case, no leading "./".
std::string NormalisedFile(const std::string& name) {
  std::string text;
  for (char c : name) text += c == '\\' ? '/' : char(std::tolower(static_cast<unsigned char>(c)));
  while (text.compare(0, 2, "./") == 0) text.erase(0, 2);
  return text;
}

// The function record's file name ("" when unusable).
std::string FunctionFile(const QcvmDebugSession& s, int32_t function) {
  if (function <= 0 || size_t(function) >= s.progs.functions.size()) return "";
  const char* name = ProgsString(s.progs, s.progs.functions[size_t(function)].file);
  return name ? name : "";
}

// The name the debugger uses for a file of the program: its own spelling from a breakpoint when one names
// the same file, else the program's without a leading "./".
std::string DebuggerFileName(const QcvmDebugSession& s, const std::string& programFile) {
  for (const QcvmBreakpoint& b : s.breakpoints)
    if (SameSourceFile(b.file, programFile)) return b.file;
  std::string name = programFile;
  while (name.compare(0, 2, "./") == 0) name.erase(0, 2);
  return name;
}

}  // namespace

// Records for every statement the function whose body holds it.
void IndexStatements(QcvmDebugSession& s) {
  std::vector<std::pair<int32_t, int32_t>> starts;
  for (size_t f = 1; f < s.progs.functions.size(); f++)
    if (s.progs.functions[f].firstStatement > 0) starts.push_back({s.progs.functions[f].firstStatement, int32_t(f)});
  std::sort(starts.begin(), starts.end());
  s.statementFunction.assign(s.progs.statements.size(), 0);
  size_t next = 0;
  int32_t owner = 0;
  for (size_t st = 0; st < s.statementFunction.size(); st++) {
    while (next < starts.size() && size_t(starts[next].first) <= st) owner = starts[next++].second;
    s.statementFunction[st] = owner;
  }
}

// Tells whether two names denote the same source file: equal, or one ends with "/" and the other.
bool SameSourceFile(const std::string& a, const std::string& b) {
  const std::string x = NormalisedFile(a), y = NormalisedFile(b);
  if (x.empty() || y.empty()) return false;
  if (x == y) return true;
  const std::string& longer = x.size() > y.size() ? x : y;
  const std::string& shorter = x.size() > y.size() ? y : x;
  return longer.compare(longer.size() - shorter.size(), shorter.size(), shorter) == 0 &&
         longer[longer.size() - shorter.size() - 1] == '/';
}

// The program's file name of the function holding a statement.
std::string StatementFile(const QcvmDebugSession& s, int32_t statement) {
  if (statement < 0 || size_t(statement) >= s.statementFunction.size()) return "";
  return FunctionFile(s, s.statementFunction[size_t(statement)]);
}

// A number that differs between statements of different source lines (statements without a line each get
// their own).
int32_t LineKey(const QcvmDebugSession& s, int32_t statement) {
  const int32_t line = VmStatementLine(s.vm, statement);
  return line > 0 ? line : -statement;
}

// Marks the statements that lie on a breakpoint's line in a breakpoint's file (file names are compared
// once per function, not per statement).
void RebuildBreakpoints(QcvmDebugSession& s) {
  s.breakAt.assign(s.progs.statements.size(), 0);
  if (s.breakpoints.empty()) return;
  std::vector<std::vector<int>> linesOf(s.progs.functions.size());
  for (size_t f = 1; f < s.progs.functions.size(); f++) {
    if (s.progs.functions[f].firstStatement <= 0) continue;
    const std::string file = FunctionFile(s, int32_t(f));
    for (const QcvmBreakpoint& b : s.breakpoints)
      if (SameSourceFile(b.file, file)) linesOf[f].push_back(b.line);
  }
  for (size_t st = 1; st < s.breakAt.size(); st++) {
    const std::vector<int>& lines = linesOf[size_t(s.statementFunction[st])];
    const int32_t line = VmStatementLine(s.vm, int32_t(st));
    if (line > 0 && std::find(lines.begin(), lines.end(), line) != lines.end()) s.breakAt[st] = 1;
  }
}

// Sets (1), clears (0) or toggles (2) the breakpoint at a file and 1-based line.
void SetBreakpoint(QcvmDebugSession& s, int mode, const std::string& file, int line) {
  auto at = std::find_if(s.breakpoints.begin(), s.breakpoints.end(), [&](const QcvmBreakpoint& b) {
    return b.line == line && SameSourceFile(b.file, file);
  });
  const bool present = at != s.breakpoints.end();
  const bool want = mode == 2 ? !present : mode != 0;
  if (present && !want) s.breakpoints.erase(at);
  if (!present && want && s.breakpoints.size() < kMaxBreakpoints) s.breakpoints.push_back({file, line});
  RebuildBreakpoints(s);
}

// The first statement of a file's line inside the running function, or -1.
int32_t FindLineStatement(const QcvmDebugSession& s, const std::string& file, int line) {
  for (size_t st = 1; st < s.statementFunction.size(); st++)
    if (s.statementFunction[st] == s.vm.function && VmStatementLine(s.vm, int32_t(st)) == line &&
        SameSourceFile(file, StatementFile(s, int32_t(st))))
      return int32_t(st);
  return -1;
}

// Writes "qcstep FILE:LINE" or "qcfault FILE:LINE MESSAGE" for a statement.
void ReportStop(QcvmDebugSession& s, const char* kind, int32_t statement, const std::string& message) {
  std::string line = std::string(kind) + " " + QuoteToken(DebuggerFileName(s, StatementFile(s, statement))) + ":" +
                     std::to_string(VmStatementLine(s.vm, statement));
  if (!message.empty()) line += " " + QuoteToken(message);
  WriteReport(s, line);
}
