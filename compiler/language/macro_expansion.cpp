// Macro expansion: the word at scanPos, arguments of function-like macros,
// the expansion text with "#", "##", parameters and __VA_ARGS__, and the
// frame pushed for the scanner.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "compiler/driver/option_tables.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/preprocessor.h"

namespace {

// A growable text buffer on the heap (at least 64 bytes, doubling).
struct GrowBuffer {
  char *data;
  size_t length;
  size_t capacity;
};

GrowBuffer s_expansion;  // the expansion being built
GrowBuffer s_arguments;  // the argument texts, one after the other

// Reports an expansion buffer failure (error-class 68) and ends the run.
[[noreturn]] void BufferFailure(const char *message) {
  ReportWarning(kErrorGeneral, "%s", message);
  throw FatalCompileError{};
}

// Makes room for `extra` more bytes and a terminator.
void Reserve(GrowBuffer &buffer, size_t extra) {
  if (extra >= UINT32_MAX || buffer.length + extra + 1 > UINT32_MAX)
    BufferFailure("exceeds 4gb");
  size_t needed = buffer.length + extra + 1;
  if (needed <= buffer.capacity) return;
  size_t capacity = buffer.capacity < 64 ? 64 : buffer.capacity;
  while (capacity < needed) capacity *= 2;
  char *grown = static_cast<char *>(realloc(buffer.data, capacity));
  if (!grown) BufferFailure("out of memory");
  buffer.data = grown;
  buffer.capacity = capacity;
}

// Appends `length` bytes.
void Append(GrowBuffer &buffer, const char *text, size_t length) {
  Reserve(buffer, length);
  if (length) memcpy(buffer.data + buffer.length, text, length);
  buffer.length += length;
  buffer.data[buffer.length] = 0;
}

inline void AppendChar(GrowBuffer &buffer, char c) { Append(buffer, &c, 1); }

// Removes trailing blanks.
void TrimBlanks(GrowBuffer &buffer) {
  while (buffer.length && (buffer.data[buffer.length - 1] == ' ' ||
                           buffer.data[buffer.length - 1] == '\t' ||
                           buffer.data[buffer.length - 1] == '\r' ||
                           buffer.data[buffer.length - 1] == '\n'))
    --buffer.length;
  if (buffer.data) buffer.data[buffer.length] = 0;
}

// Name characters of a macro body word.
inline bool IsBodyNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         static_cast<unsigned char>(c) >= 0x80;
}
inline bool IsBodyNameChar(char c) {
  return IsBodyNameStart(c) || (c >= '0' && c <= '9');
}
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsHexDigit(char c) {
  return IsDigit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// The end of a string literal whose quote is at `p` (escapes \" and \\).
const char *StringEnd(const char *p) {
  ++p;
  while (*p && *p != '"') {
    if (*p == '\\' && (p[1] == '"' || p[1] == '\\')) ++p;
    ++p;
  }
  return *p ? p + 1 : p;
}

// The end of the macro-body word at `p` (never `p` itself unless at the end).
const char *BodyWordEnd(const char *p) {
  if (!*p) return p;
  if (IsBodyNameStart(*p)) {
    while (IsBodyNameChar(*p)) ++p;
  } else if (IsDigit(*p)) {
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
      p += 2;
      while (IsHexDigit(*p)) ++p;
    } else {
      while (IsDigit(*p) || *p == '.') ++p;
    }
  } else if (*p == '"') {
    p = StringEnd(p);
  } else {
    ++p;
  }
  return p;
}

// One argument of a macro call (offsets into s_arguments).
struct ArgumentText {
  size_t start;
  size_t length;
};

struct MacroCall {
  const MacroDef *macro;
  ArgumentText arguments[kMaxMacroParams + 1];
  int count;
};

// The parameter index of the word [word, end), or -1.
int ParameterIndex(const MacroDef *macro, const char *word, const char *end) {
  size_t length = size_t(end - word);
  for (int i = 0; i < macro->macroParamCount; ++i)
    if (strlen(macro->macroParams[i]) == length &&
        !memcmp(macro->macroParams[i], word, length))
      return i;
  return -1;
}

// Skips a block comment in a call's arguments, counting lines.
const char *SkipCallComment(const char *p) {
  p += 2;
  while (*p && !(p[0] == '*' && p[1] == '/')) {
    if (*p == '\n') {
      g_lexer.lineNumber++;
      g_lexer.lineStart = p + 1;
    }
    ++p;
  }
  if (!*p) {
    g_lexer.scanPos = p;
    ParseError(kErrorUnexpectedEof, "EOF on macro call");
  }
  return p + 2;
}

// Adds one blank to the argument text (runs of blanks become one).
void AppendBlank() {
  if (s_arguments.length && s_arguments.data[s_arguments.length - 1] != ' ')
    AppendChar(s_arguments, ' ');
}

// Ends the argument being collected: trailing blanks go.
void CloseArgument(MacroCall &call) {
  TrimBlanks(s_arguments);
  ArgumentText &argument = call.arguments[call.count];
  argument.length = s_arguments.length - argument.start;
  ++call.count;
}

// Collects the arguments after the "(" at `p`; returns the position after
// the closing ")".
const char *CollectArguments(MacroCall &call, const char *p) {
  const MacroDef *macro = call.macro;
  bool variadic = (macro->macroFlags & MacroVariadic) != 0;
  int named = macro->macroParamCount;
  int limit = variadic ? named + 1 : named;
  s_arguments.length = 0;
  call.count = 0;
  call.arguments[0].start = 0;
  int nesting = 0;
  bool atStart = true;  // blanks before an argument are not kept
  ++p;
  for (;;) {
    char c = *p;
    if (c == 0) {
      g_lexer.scanPos = p;
      ParseError(kErrorUnexpectedEof, "EOF on macro call");
    }
    if (c == '\n') {
      g_lexer.scanPos = p + 1;
      LexBeginLine(false);
      p = g_lexer.scanPos;
      if (!atStart) AppendBlank();
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\v') {
      if (!atStart) AppendBlank();
      ++p;
      continue;
    }
    if (c == '/' && p[1] == '/') {
      while (*p && *p != '\n') ++p;
      continue;
    }
    if (c == '/' && p[1] == '*') {
      p = SkipCallComment(p);
      if (!atStart) AppendBlank();
      continue;
    }
    atStart = false;
    if (c == '"') {
      const char *end = StringEnd(p);
      if (!*end) {  // the ")" can no longer follow
        g_lexer.scanPos = end;
        ParseError(kErrorUnexpectedEof, "EOF on macro call");
      }
      Append(s_arguments, p, size_t(end - p));
      p = end;
      continue;
    }
    if (c == '(') ++nesting;
    if (c == ')' && nesting-- == 0) {
      CloseArgument(call);
      return p + 1;
    }
    if (c == ',' && nesting == 0 && !(variadic && call.count == named)) {
      CloseArgument(call);
      if (call.count >= limit || call.count >= kMaxMacroParams + 1) {
        g_lexer.scanPos = p + 1;
        ParseError(kErrorTooManyMacroArguments,
                   "Too many parameters in macro call");
      }
      call.arguments[call.count].start = s_arguments.length;
      atStart = true;
      ++p;
      continue;
    }
    AppendChar(s_arguments, c);
    ++p;
  }
}

// Appends an argument's text, with built-in macro names replaced by their
// texts when `withBuiltins`.
void AppendArgument(const MacroCall &call, int index, bool withBuiltins) {
  if (index >= call.count) return;
  const ArgumentText &argument = call.arguments[index];
  const char *text = s_arguments.data + argument.start;
  const char *end = text + argument.length;
  if (!withBuiltins) {
    Append(s_expansion, text, argument.length);
    return;
  }
  while (text < end) {
    const char *wordEnd = BodyWordEnd(text);
    if (wordEnd > end) wordEnd = end;
    size_t length = size_t(wordEnd - text);
    if (IsBodyNameStart(*text) && text[0] == '_' && length < kMacroNameSize) {
      char name[kMacroNameSize];
      memcpy(name, text, length);
      name[length] = 0;
      const char *builtin = FindMacro(name) ? nullptr : BuiltinMacroText(name);
      if (builtin) {
        Append(s_expansion, builtin, strlen(builtin));
        text = wordEnd;
        continue;
      }
    }
    Append(s_expansion, text, length);
    text = wordEnd;
  }
}

// True when the value at `p`, after blanks, continues with "##".
bool PasteFollows(const char *p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p[0] == '#' && p[1] == '#';
}

inline bool IsVaArgs(const char *word, const char *end) {
  return end - word == 11 && !memcmp(word, "__VA_ARGS__", 11);
}

// Appends the substitution of the word [word, end): a parameter's
// argument, __VA_ARGS__, or the word itself.
void AppendWord(const MacroCall &call, const char *word, const char *end,
                bool withBuiltins) {
  const MacroDef *macro = call.macro;
  int index = ParameterIndex(macro, word, end);
  if (index < 0 && (macro->macroFlags & MacroVariadic) && IsVaArgs(word, end))
    index = macro->macroParamCount;
  if (index >= 0)
    AppendArgument(call, index, withBuiltins);
  else
    Append(s_expansion, word, size_t(end - word));
}

// Builds the expansion of `call` into s_expansion.
void BuildExpansion(const MacroCall &call) {
  const MacroDef *macro = call.macro;
  const char *v = macro->value;
  s_expansion.length = 0;
  Append(s_expansion, "", 0);
  while (*v) {
    char c = *v;
    if (c == '/' && v[1] == '/') {
      const char *end = v;
      while (*end && *end != '\n') ++end;
      Append(s_expansion, v, size_t(end - v));
      v = end;
    } else if (c == '/' && v[1] == '*') {
      const char *end = strstr(v + 2, "*/");
      end = end ? end + 2 : v + strlen(v);
      Append(s_expansion, v, size_t(end - v));
      v = end;
    } else if (c == '#' && v[1] == '#') {
      TrimBlanks(s_expansion);
      v += 2;
      while (*v == ' ' || *v == '\t') ++v;
      const char *end = BodyWordEnd(v);
      AppendWord(call, v, end, false);
      v = end;
    } else if (c == '#') {
      const char *word = v + 1;
      while (*word == ' ' || *word == '\t') ++word;
      const char *end = BodyWordEnd(word);
      int index = ParameterIndex(macro, word, end);
      if (index < 0 && (macro->macroFlags & MacroVariadic) && IsVaArgs(word, end))
        index = macro->macroParamCount;
      if (index >= 0) {
        AppendChar(s_expansion, '"');
        AppendArgument(call, index, false);
        AppendChar(s_expansion, '"');
      } else {
        if (!(macro->macroFlags & MacroHasDirectives))
          ReportWarning(kWarnGeneral,
                        "'#' is not followed by a macro parameter in %s",
                        macro->name);
        Append(s_expansion, v, size_t(end - v));
      }
      v = end;
    } else if (IsBodyNameStart(c)) {
      const char *end = BodyWordEnd(v);
      AppendWord(call, v, end, !PasteFollows(end));
      v = end;
    } else {
      const char *end = BodyWordEnd(v);
      Append(s_expansion, v, size_t(end - v));
      v = end;
    }
  }
}

// Prints an expansion for the debugmacros flag.
void PrintExpansion(const MacroDef *macro, const char *text) {
  const char *file = g_lexer.fileName ? g_lexer.fileName : "";
  if (UsesMsvcStyle())
    HostPrint("%s(%i) : macro %s: %s\n", file, g_lexer.line, macro->name, text);
  else
    HostPrint("%s:%i: macro %s: %s\n", file, g_lexer.line, macro->name, text);
}

// Continues scanning in `text` (hunk) for `macro`, from `resume` on.
void PushExpansion(MacroDef *macro, const char *text, const char *resume) {
  g_lexer.scanPos = resume;
  if (!*text) return;
  if (FlagOn(FlagDebugmacros)) PrintExpansion(macro, text);
  LexPushText(text, false, macro);
}

// Expands a function-like macro whose name ends at `p`.
void ExpandCall(MacroDef *macro, const char *p) {
  const char *q = p;
  while (*q == ' ' || *q == '\t') ++q;
  if (*q != '(') {
    g_lexer.scanPos = p;
    ParseError(kErrorTooFewMacroArguments, "Macro without argument list");
  }
  MacroCall call;
  call.macro = macro;
  const char *resume = CollectArguments(call, q);
  bool variadic = (macro->macroFlags & MacroVariadic) != 0;
  if (call.count < macro->macroParamCount) {
    g_lexer.scanPos = resume;
    ParseError(kErrorTooFewMacroArguments, "Not enough macro parameters");
  }
  if (!variadic && call.count > macro->macroParamCount) {
    g_lexer.scanPos = resume;
    ParseError(kErrorTooManyMacroArguments,
               "Too many parameters in macro call");
  }
  BuildExpansion(call);
  PushExpansion(macro, HunkStrdup(s_expansion.data), resume);
}

// True when one of the scanner's pushed texts is an expansion of `macro`.
bool OnSourceStack(const MacroDef *macro) {
  for (const SourceFrame *frame = g_lexer.sourceStack; frame; frame = frame->next)
    if (frame->macro == macro) return true;
  return false;
}

}  // namespace

// Replaces the name at scanPos by a macro's or built-in macro's text.
bool ExpandMacroAtScanPos() {
  const char *start = g_lexer.scanPos;
  if (!start) return false;
  const char *end = start;
  while (!EndsMacroWord(*end)) ++end;
  size_t length = size_t(end - start);
  if (length == 0 || length >= size_t(kMacroNameSize)) return false;
  bool builtinShape = start[0] == '_' && start[1] == '_';
  if (!builtinShape && !MayBeMacroName(start, length)) return false;
  char name[kMacroNameSize];
  memcpy(name, start, length);
  name[length] = 0;
  MacroDef *macro = FindMacro(name);
  if (macro && (macro->macroFlags & MacroInUse) && !OnSourceStack(macro))
    macro->macroFlags &= ~MacroInUse;  // its frame was dropped, not popped
  if (!macro || (macro->macroFlags & MacroInUse)) {
    const char *builtin = BuiltinMacroText(name);
    if (!builtin) return false;
    g_lexer.scanPos = end;
    LexPushText(builtin, true, nullptr);
    return true;
  }
  if (macro->macroParamCount < 0 && !(macro->macroFlags & MacroVariadic)) {
    PushExpansion(macro, macro->value, end);
    return true;
  }
  ExpandCall(macro, end);
  return true;
}

// Frees the expansion buffers.
void ReleaseExpansionBuffers() {
  free(s_expansion.data);
  free(s_arguments.data);
  s_expansion = GrowBuffer{};
  s_arguments = GrowBuffer{};
}
