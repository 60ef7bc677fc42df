// Debugger requests: reading them from standard input, what each one does, and writing reports so that
// program output never shares a line with them.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/qcvm/debug_session.h"

namespace {

// A request's text made safe to echo: control and non-ASCII bytes as '?', at most 200 characters.
std::string PrintableRequest(const std::string& line) {
  std::string text;
  for (size_t i = 0; i < line.size() && i < 200; i++) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    text += c < 0x20 || c >= 0x7f ? '?' : char(c);
  }
  return text;
}

// Answers a request with a message line.
void Complain(QcvmDebugSession& s, const std::string& message) { WriteReport(s, "qcvm: " + message); }

// Splits a request into words and "quoted" strings; false when a quote is not closed.
bool SplitRequest(const std::string& line, std::vector<std::string>* words) {
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) i++;
    if (i >= line.size()) return true;
    std::string word;
    if (line[i] == '"') {
      const size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      word = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words->push_back(word);
  }
}

// Reads a whole decimal number in a range; false when the text is not one.
bool ParseNumber(const std::string& text, long low, long high, int* value) {
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  if (*end || n < low || n > high) return false;
  *value = int(n);
  return true;
}

// Takes one complete line out of the reader's buffer; false when none is complete.
bool TakeBufferedLine(QcvmRequestReader& r, std::string* line) {
  void* newline = std::memchr(r.buffer, '\n', r.used);
  if (!newline) return false;
  const size_t length = size_t(static_cast<char*>(newline) - r.buffer);
  line->assign(r.buffer, length);
  if (!line->empty() && line->back() == '\r') line->pop_back();
  std::memmove(r.buffer, r.buffer + length + 1, r.used - length - 1);
  r.used -= length + 1;
  return true;
}

// Reads what standard input holds into the buffer; false when nothing came (end of input, or nothing ready
// when not waiting).
bool FillBuffer(QcvmRequestReader& r, bool wait) {
  if (r.ended) return false;
  if (!wait) {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
  }
  ssize_t n;
  do n = read(0, r.buffer + r.used, sizeof r.buffer - r.used);
  while (n < 0 && errno == EINTR);
  if (n <= 0) {
    r.ended = true;
    return false;
  }
  r.used += size_t(n);
  return true;
}

// Handles "qcbreakpoint MODE FILE LINE".
void HandleBreakpoint(QcvmDebugSession& s, const std::vector<std::string>& w, const std::string& line) {
  int mode = 0, number = 0;
  if (w.size() != 4 || !ParseNumber(w[1], 0, 2, &mode) || !ParseNumber(w[3], 1, 100000000, &number) || w[2].empty())
    return Complain(s, "malformed request \"" + PrintableRequest(line) + "\"");
  SetBreakpoint(s, mode, w[2], number);
}

// Handles "qcstep over|into|out".
QcvmRequestAction HandleStep(QcvmDebugSession& s, const std::vector<std::string>& w, const std::string& line) {
  QcvmStepMode mode = QcvmStepNone;
  if (w.size() == 2 && w[1] == "into") mode = QcvmStepInto;
  if (w.size() == 2 && w[1] == "over") mode = QcvmStepOver;
  if (w.size() == 2 && w[1] == "out") mode = QcvmStepOut;
  if (mode == QcvmStepNone) {
    Complain(s, "malformed request \"" + PrintableRequest(line) + "\"");
    return QcvmActionNone;
  }
  if (s.phase == QcvmDebugEnded) {
    Complain(s, "the program has ended (qcreload runs it again)");
    return QcvmActionNone;
  }
  s.stepMode = s.phase == QcvmDebugWaiting ? QcvmStepInto : mode;
  s.stepDepth = s.vm.frames.size();
  return QcvmActionRun;
}

// Handles "qcjump FILE LINE": the paused program goes on at that line of its running function.
void HandleJump(QcvmDebugSession& s, const std::vector<std::string>& w, const std::string& line) {
  int number = 0;
  if (w.size() != 3 || !ParseNumber(w[2], 1, 100000000, &number))
    return Complain(s, "malformed request \"" + PrintableRequest(line) + "\"");
  if (s.phase != QcvmDebugPaused) return Complain(s, "qcjump needs a stopped program");
  const int32_t target = FindLineStatement(s, w[1], number);
  if (target < 0) return Complain(s, "no statement of the running function at " + w[1] + ":" + std::to_string(number));
  s.vm.statement = target;
  const size_t depth = s.vm.frames.size();
  if (depth < s.lastAtDepth.size()) s.lastAtDepth[depth] = target;
  ReportStop(s, "qcstep", target, "");
}

// Handles "qcinspect EXPRESSION [SCOPE]".
void HandleInspect(QcvmDebugSession& s, const std::vector<std::string>& w, const std::string& line) {
  if (w.size() < 2 || w.size() > 3) return Complain(s, "malformed request \"" + PrintableRequest(line) + "\"");
  const std::string value = InspectValue(s, w[1], w.size() == 3 ? w[2] : "");
  WriteReport(s, "qcvalue " + QuoteToken(w[1]) + " " + QuoteToken(value));
}

}  // namespace

// Reads the next request line, waiting for one when asked; false at the end of input or, when not waiting,
// when no whole line is there yet. Over-long lines are answered and dropped.
bool ReadRequestLine(QcvmDebugSession& s, std::string* line, bool wait) {
  QcvmRequestReader& r = s.reader;
  while (true) {
    if (TakeBufferedLine(r, line)) {
      if (!r.discarding) return true;
      r.discarding = false;
      continue;
    }
    if (r.used == sizeof r.buffer) {
      if (!r.discarding) Complain(s, "request too long");
      r.discarding = true;
      r.used = 0;
    }
    if (!FillBuffer(r, wait)) {
      if (!r.ended || r.used == 0 || r.discarding) return false;
      line->assign(r.buffer, r.used);  // a last line without its end
      r.used = 0;
      return true;
    }
  }
}

// Runs one request; returns what the session must do next.
QcvmRequestAction HandleRequest(QcvmDebugSession& s, const std::string& line) {
  std::vector<std::string> w;
  if (!SplitRequest(line, &w)) {
    Complain(s, "malformed request \"" + PrintableRequest(line) + "\"");
    return QcvmActionNone;
  }
  if (w.empty() || w[0] == "debuggerwnd") return QcvmActionNone;
  const std::string& verb = w[0];
  if (verb == "qcbreakpoint") HandleBreakpoint(s, w, line);
  else if (verb == "qcstep") return HandleStep(s, w, line);
  else if (verb == "qcjump") HandleJump(s, w, line);
  else if (verb == "qcinspect") HandleInspect(s, w, line);
  else if (verb == "qcreload" && w.size() == 1) return QcvmActionReload;
  else if (verb == "quit") return QcvmActionQuit;
  else if (verb == "qcresume" && w.size() == 1) {
    if (s.phase != QcvmDebugEnded) {
      s.stepMode = QcvmStepNone;
      return QcvmActionRun;
    }
    Complain(s, "the program has ended (qcreload runs it again)");
  } else {
    Complain(s, "unknown request \"" + PrintableRequest(line) + "\"");
  }
  return QcvmActionNone;
}

// A token the debugger reads back whole: "text" when plain, else the escaped \"text" form.
std::string QuoteToken(const std::string& text) {
  bool plain = true;
  for (char c : text) plain = plain && c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20;
  if (plain) return "\"" + text + "\"";
  std::string quoted = "\\\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\', quoted += c;
    else if (c == '\n') quoted += "\\n";
    else if (c == '\r') quoted += "\\r";
    else if (c == '\t') quoted += "\\t";
    else if (static_cast<unsigned char>(c) < 0x20) quoted += '?';
    else quoted += c;
  }
  return quoted + "\"";
}

namespace {

// Tells whether a line of program output would read as an engine report.
bool LooksLikeReport(const char* line, size_t size) {
  static const char* const kWords[] = {"qc", "status", "curserver", "refocuswindow"};
  for (const char* word : kWords) {
    const size_t n = std::strlen(word);
    if (size >= n && std::memcmp(line, word, n) == 0) return true;
  }
  return false;
}

// Writes program output line by line; a line that would read as a report is indented by one space, so a
// program cannot pose as the engine.
void WriteProgramText(const std::string& text) {
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (LooksLikeReport(text.data() + at, end - at)) std::fputc(' ', stdout);
    std::fwrite(text.data() + at, 1, end - at, stdout);
    at = end;
  }
}

}  // namespace

// Writes one protocol line after any program output, which is ended with a line break first.
void WriteReport(QcvmDebugSession& s, const std::string& line) {
  FlushProgramOutput(s);
  if (!s.capture.empty()) {
    WriteProgramText(s.capture + "\n");
    s.capture.clear();
  }
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Writes the program's complete output lines.
void FlushProgramOutput(QcvmDebugSession& s) {
  const size_t end = s.capture.rfind('\n');
  if (end == std::string::npos) return;
  WriteProgramText(s.capture.substr(0, end + 1));
  s.capture.erase(0, end + 1);
  std::fflush(stdout);
}
