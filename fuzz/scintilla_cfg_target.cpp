// The scintilla.cfg fuzz target: the input is applied as the file's text to
// a stand-in control that reads every text it is sent, so a text that is not
// ended inside its buffer shows to the sanitizer; then the style dump runs
// against the same control, answering with bytes of the input. The stand-in
// takes a numeric lParam from the file as a number: only the dump hands it
// a buffer to write a font name into.
#include <cstring>
#include <string>

#include "frontend/scintilla_cfg.h"
#include "fuzz/fuzz_targets.h"

namespace {

// The stand-in control: counts messages and answers from the input.
struct FakeControl {
  const uint8_t *data;
  size_t size;
  size_t next;
  size_t messages;
  bool dumping;  // lParam of SCI_STYLEGETFONT is the dump's buffer
};

// The next input byte as an answer (0 past the end).
long NextAnswer(FakeControl *c) {
  if (!c->size) return 0;
  return long(int8_t(c->data[c->next++ % c->size])) * 4099;
}

// A numeric message; SCI_STYLEGETFONT writes a name of up to 31 bytes, as
// the real control does.
long Send(void *control, unsigned message, unsigned long, long lParam) {
  FakeControl *c = static_cast<FakeControl *>(control);
  ++c->messages;
  if (message == 2486 && lParam && c->dumping) {
    char *font = reinterpret_cast<char *>(lParam);
    size_t length = c->size ? c->data[c->next++ % c->size] % 32 : 0;
    for (size_t i = 0; i < length; ++i) font[i] = char('a' + i % 26);
    font[length] = 0;
    return long(length);
  }
  return NextAnswer(c);
}

// A text message: the text is read to its end.
long SendText(void *control, unsigned, unsigned long, const char *text) {
  FakeControl *c = static_cast<FakeControl *>(control);
  ++c->messages;
  return long(strlen(text));
}

}  // namespace

// One configuration text applied, then the styles dumped.
std::string FuzzScintillaCfg(const uint8_t *data, size_t size) {
  FakeControl control{data, size, 0, 0, false};
  const ScintillaSender sender{Send, SendText, &control};
  const std::string text(reinterpret_cast<const char *>(data), size);
  ApplyScintillaCfg(text, sender);
  control.dumping = true;
  const std::string dump = DumpScintillaStyles(sender);
  // The dump is itself a configuration the reader takes line by line.
  size_t lines = 0;
  for (size_t start = 0; start < dump.size();) {
    size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    ScintillaCfgLine line;
    if (!ParseScintillaCfgLine(dump.substr(start, end - start), &line))
      return "a dumped line does not read back: " + dump.substr(start, end - start);
    ++lines;
    start = end + 1;
  }
  if (lines != 39 * 8) return "the dump has " + std::to_string(lines) + " lines, not 312";
  return "";
}
