// Frame macros of model animation: the "$" directives ($frame, $flush,
// $framevalue, $framerestore, $modelname and the ignored model-tool words)
// and "$name" uses, which become float immediates.
#include <cstdlib>
#include <cstring>

#include "compiler/language/bounded_string.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/lexer.h"
#include "compiler/language/lexer_internal.h"
#include "compiler/language/preprocessor.h"

FrameMacro g_frameMacros[kMaxFrameMacros];

namespace {

enum : uint32_t { kFrameIndexBuckets = 1024 };

// The entry of exactly `name`, or null.
FrameMacro *FindExactFrame(const char *name) {
  if (!PreprocessorTablesReady() || !g_preprocessor.frameIndex.buckets)
    return nullptr;
  return static_cast<FrameMacro *>(HashGet(&g_preprocessor.frameIndex, name));
}

// Sets frame macro `name` to `value`, adding it when new; `warn` gives
// warning 35 for a name already defined by the current model or file.
void SetFrameMacro(const char *name, int32_t value, bool warn) {
  if (strlen(name) >= size_t(kFrameMacroNameSize)) {
    ReportWarning(kErrorFrameNameTooLong, "Name for frame macro %s is too long",
                  name);
    return;
  }
  if (FrameMacro *existing = FindExactFrame(name)) {
    existing->value = value;
    if (warn && existing - g_frameMacros >= g_preprocessor.modelStart)
      ReportWarning(kWarnDuplicateFrameMacro, "Duplicate macro defined (%s)",
                    name);
    return;
  }
  if (!PreprocessorTablesReady()) return;
  if (g_preprocessor.frameMacroCount >= kMaxFrameMacros)
    DirectiveError(kErrorFrameNameTooLong, "Too many frame macros defined");
  if (!g_preprocessor.frameIndex.buckets)
    NewHashTable(&g_preprocessor.frameIndex, kFrameIndexBuckets);
  FrameMacro *entry = &g_frameMacros[g_preprocessor.frameMacroCount++];
  BoundedCopy(entry->name, name, sizeof entry->name);
  entry->value = value;
  HashAdd(&g_preprocessor.frameIndex, entry->name, entry, NewHashEntry());
}

// "$frame a b c": each word gets the next frame number.
void DefineFrames() {
  for (;;) {
    if (ReadLineWord()) {
      // The word is read from the token text, which nothing below changes.
      SetFrameMacro(g_lexer.tokenText, g_preprocessor.frameCounter++, true);
      continue;
    }
    const char *p = g_lexer.scanPos;
    if (!*p || *p == '\n') return;
    if (p[0] == '/' && p[1] == '*') {
      CheckEndOfDirective(true);  // follows the comment, then the line
      return;
    }
    ++g_lexer.scanPos;  // a character no frame name may start with
  }
}

// "$modelname name": stores the old model's counter, resumes the new one's.
void SelectModel() {
  ReadLineWord();
  char name[kFrameMacroNameSize];
  BoundedCopy(name, g_lexer.tokenText, sizeof name);
  if (g_preprocessor.modelName[0])
    SetFrameMacro(g_preprocessor.modelName, g_preprocessor.frameCounter, false);
  BoundedCopy(g_preprocessor.modelName, name, sizeof g_preprocessor.modelName);
  // The new model's frame names may repeat those of the models before it.
  g_preprocessor.modelStart = g_preprocessor.frameMacroCount;
  // A model seen for the first time numbers its frames from 0.
  int32_t stored = FindFrameMacroValue(name);
  if (stored < 0)
    g_preprocessor.frameCounter = 0;
  else if (stored != 0)
    g_preprocessor.frameCounter = stored;
}

// True when `word` is `text`, the first bytes compared before the call.
inline bool WordIs(const char *word, const char *text) {
  return word[0] == text[0] && word[1] == text[1] && strcmp(word, text) == 0;
}

// False for a word no directive starts with (most frame names).
inline bool MayBeFrameDirective(const char *word) {
  switch (word[0]) {
    case 'b': case 'c': case 'f': case 'm': case 'o': case 's': return true;
    default: return false;
  }
}

// Runs the "$" directive `word`; false when it is no directive.
bool RunFrameDirective(const char *word) {
  if (WordIs(word, "frame") || WordIs(word, "framesave")) {
    DefineFrames();
  } else if (WordIs(word, "flush")) {
    g_preprocessor.frameCounter = 0;
    g_preprocessor.modelStart = g_preprocessor.frameMacroCount;
  } else if (WordIs(word, "framevalue")) {
    ReadLineWord();
    g_preprocessor.frameCounter = int32_t(strtol(g_lexer.tokenText, nullptr, 10));
  } else if (WordIs(word, "framerestore")) {
    ReadLineWord();
    char name[kDirectiveTextSize];
    BoundedCopy(name, g_lexer.tokenText, sizeof name);
    int32_t value = FindFrameMacroValue(name);
    if (value < 0)
      DirectiveError(kErrorBadFrameMacro, "Unknown frame macro $%s", name);
    g_preprocessor.frameCounter = value;
  } else if (WordIs(word, "modelname")) {
    SelectModel();
  } else if (WordIs(word, "base") || WordIs(word, "cd") ||
             WordIs(word, "flags") || WordIs(word, "origin") ||
             WordIs(word, "scale") || WordIs(word, "skin")) {
    // Words for the model tools; the compiler has no use for them.
  } else {
    return false;
  }
  SkipRestOfLine();
  return true;
}

// Writes a non-negative number in decimal and a terminating zero at
// `text` (room for 11 bytes); returns the digits written. A frame number
// becomes the token's text this way on every use, cheaper than printf.
int WriteDecimal(char *text, int32_t value) {
  char digits[12];
  int count = 0;
  uint32_t rest = uint32_t(value);
  do {
    digits[count++] = char('0' + rest % 10);
    rest /= 10;
  } while (rest);
  for (int i = 0; i < count; i++) text[i] = digits[count - 1 - i];
  text[count] = 0;
  return count;
}

}  // namespace

// Clears the table, or (at a file start) starts a new model region.
void ResetFrameMacros(bool keep) {
  if (!keep) {
    g_preprocessor.frameMacroCount = 0;
    g_preprocessor.modelName[0] = 0;
    g_preprocessor.frameIndex = HashTable{};
  }
  g_preprocessor.modelStart = g_preprocessor.frameMacroCount;
  g_preprocessor.frameCounter = 0;
  if (keep) {
    g_preprocessor.conditionalDepth = 0;
    // The first file start of a list comes before any definition of it.
    MarkDefinitionsAtStart();
  }
}

// The value of a frame macro: exact name first, then ignoring case.
int32_t FindFrameMacroValue(const char *name) {
  if (const FrameMacro *entry = FindExactFrame(name)) return entry->value;
  for (int i = g_preprocessor.frameMacroCount - 1; i >= 0; --i) {
    if (CompareNoCase(g_frameMacros[i].name, name)) continue;
    ReportWarning(kWarnCaseInsensitiveFrame, "Case insensitive frame macro");
    return g_frameMacros[i].value;
  }
  return -1;
}

// Handles "$" at scanPos: a directive line or a frame number.
FrameMacroResult HandleFrameMacroAtScanPos() {
  const char *p = g_lexer.scanPos;
  if (static_cast<unsigned char>(p[1]) <= ' ') {
    g_lexer.scanPos = p + 1;
    ParseError(kErrorBadFrameMacro, "hanging $");
  }
  g_lexer.scanPos = p + 1;
  if (!ReadLineWord()) {
    g_lexer.scanPos = p + 1;
    ParseError(kErrorBadFrameMacro, "hanging $");
  }
  // A directive reads further words into the token text: it runs on a copy.
  const char *word = g_lexer.tokenText;
  char copy[kDirectiveTextSize];
  if (MayBeFrameDirective(word)) {
    BoundedCopy(copy, word, sizeof copy);
    if (RunFrameDirective(copy)) return FrameMacroConsumed;
  }
  int32_t value = FindFrameMacroValue(word);
  if (value < 0)
    ParseError(kErrorBadFrameMacro, "Unknown frame macro $%s", word);
  LexSetFloatImmediate(float(value));
  g_lexer.tokenLength = WriteDecimal(g_lexer.tokenText, value);
  return FrameMacroToken;
}
