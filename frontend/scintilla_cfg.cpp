// Reading, applying and filling scintilla.cfg.
#include "frontend/scintilla_cfg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "frontend/editor_encoding.h"

// Whether a byte separates fields.
static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads one number field (decimal, 0x hexadecimal or leading-0 octal) and
// moves past it; false when there is none.
static bool ReadNumber(const char *&p, long long *value) {
  while (IsBlank(*p)) ++p;
  if (!*p) return false;
  char *end = nullptr;
  *value = strtoll(p, &end, 0);
  if (end == p) return false;
  p = end;
  return true;
}

// Parses one line of scintilla.cfg.
bool ParseScintillaCfgLine(const std::string &line, ScintillaCfgLine *out) {
  std::string body = line;
  while (!body.empty() && (body.back() == '\r' || body.back() == '\n')) body.pop_back();
  const char *p = body.c_str();
  while (IsBlank(*p)) ++p;
  if (!*p || *p == '#' || (p[0] == '/' && p[1] == '/')) return false;
  long long message = 0, wParam = 0, lParam = 0;
  if (!ReadNumber(p, &message) || !ReadNumber(p, &wParam)) return false;
  *out = ScintillaCfgLine{};
  out->message = unsigned(message);
  out->wParam = (unsigned long)wParam;
  while (IsBlank(*p)) ++p;
  if (*p == '"') {
    const char *last = strrchr(p + 1, '"');
    out->lParamIsText = true;
    out->text = last ? std::string(p + 1, size_t(last - p - 1)) : std::string(p + 1);
    return true;
  }
  if (ReadNumber(p, &lParam)) out->lParam = long(lParam);
  return true;
}

// Sends every message line of a configuration text.
void ApplyScintillaCfg(const std::string &text, const ScintillaSender &sender) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ScintillaCfgLine line;
    if (ParseScintillaCfgLine(text.substr(start, end - start), &line)) {
      if (line.lParamIsText)
        sender.sendText(sender.control, line.message, line.wParam, line.text.c_str());
      else
        sender.send(sender.control, line.message, line.wParam, line.lParam);
    }
    start = end + 1;
  }
}

// Style setters and the getters that read them back.
static const unsigned kStyleMessages[][2] = {
    {2051, 2481}, {2052, 2482}, {2059, 2488}, {2054, 2484},
    {2053, 2483}, {2055, 2485}, {2060, 2489},
};

// Returns the lines that restore the current settings of styles 0-38.
std::string DumpScintillaStyles(const ScintillaSender &sender) {
  std::string out;
  char line[320];
  for (int style = 0; style <= 38; ++style) {
    for (const auto &m : kStyleMessages) {
      long value = sender.send(sender.control, m[1], (unsigned long)style, 0);
      snprintf(line, sizeof line, "%i\t%i\t%#x\n", int(m[0]), style, unsigned(value));
      out += line;
    }
    char font[256] = "";
    // SCI_STYLEGETFONT writes the name; the buffer is larger than any font name.
    sender.send(sender.control, 2486, (unsigned long)style, long(reinterpret_cast<intptr_t>(font)));
    font[sizeof font - 1] = 0;
    snprintf(line, sizeof line, "%i\t%i\t\"%s\"\n", 2056, style, font);
    out += line;
  }
  return out;
}

// Applies ./scintilla.cfg when it exists, filling an empty one first.
void LoadScintillaCfgFile(const ScintillaSender &sender) {
  std::string text;
  if (!ReadWholeFile("scintilla.cfg", &text)) return;
  if (text.empty()) {
    ReplaceFileContents("scintilla.cfg", DumpScintillaStyles(sender));
    return;
  }
  ApplyScintillaCfg(text, sender);
}
