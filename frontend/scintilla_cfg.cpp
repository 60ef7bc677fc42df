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

// The messages a scintilla.cfg line may send, and how each takes its lParam.
// A number given to a message that reads or writes through its lParam would
// be taken for an address, and text given to one that writes a result would
// overflow the line's buffer: so only styling messages that take plain
// numbers, and a few that only read a string, are sent.
struct CfgMessage {
  unsigned message;
  bool textParam;  // lParam is a string the control only reads
};
static const CfgMessage kCfgMessages[] = {
    {2021, false},  // SETVIEWWS
    {2036, false},  // SETTABWIDTH
    {2037, false},  // SETCODEPAGE
    {2040, false},  // MARKERDEFINE
    {2041, false},  // MARKERSETFORE
    {2042, false},  // MARKERSETBACK
    {2050, false},  // STYLECLEARALL
    {2051, false},  // STYLESETFORE
    {2052, false},  // STYLESETBACK
    {2053, false},  // STYLESETBOLD
    {2054, false},  // STYLESETITALIC
    {2055, false},  // STYLESETSIZE
    {2056, true},   // STYLESETFONT
    {2057, false},  // STYLESETEOLFILLED
    {2058, false},  // STYLERESETDEFAULT
    {2059, false},  // STYLESETUNDERLINE
    {2060, false},  // STYLESETCASE
    {2061, false},  // STYLESETSIZEFRACTIONAL
    {2063, false},  // STYLESETWEIGHT
    {2066, false},  // STYLESETCHARACTERSET
    {2067, false},  // SETSELFORE
    {2068, false},  // SETSELBACK
    {2069, false},  // SETCARETFORE
    {2074, false},  // STYLESETVISIBLE
    {2076, false},  // SETCARETPERIOD
    {2077, true},   // SETWORDCHARS
    {2080, false},  // INDICSETSTYLE
    {2082, false},  // INDICSETFORE
    {2084, false},  // SETWHITESPACEFORE
    {2085, false},  // SETWHITESPACEBACK
    {2096, false},  // SETCARETLINEVISIBLE
    {2098, false},  // SETCARETLINEBACK
    {2099, false},  // STYLESETCHANGEABLE
    {2122, false},  // SETINDENT
    {2124, false},  // SETUSETABS
    {2132, false},  // SETINDENTATIONGUIDES
    {2134, false},  // SETHIGHLIGHTGUIDE
    {2188, false},  // SETCARETWIDTH
    {2205, false},  // CALLTIPSETBACK
    {2206, false},  // CALLTIPSETFORE
    {2207, false},  // CALLTIPSETFOREHLT
    {2240, false},  // SETMARGINTYPEN
    {2242, false},  // SETMARGINWIDTHN
    {2244, false},  // SETMARGINMASKN
    {2246, false},  // SETMARGINSENSITIVEN
    {2264, false},  // SETMOUSEDWELLTIME
    {2268, false},  // SETWRAPMODE
    {2290, false},  // SETFOLDMARGINCOLOUR
    {2291, false},  // SETFOLDMARGINHICOLOUR
    {2356, false},  // SETVIEWEOL
    {2361, false},  // SETEDGECOLUMN
    {2363, false},  // SETEDGEMODE
    {2365, false},  // SETEDGECOLOUR
    {2373, false},  // SETZOOM
    {2409, false},  // STYLESETHOTSPOT
    {2443, true},   // SETWHITESPACECHARS
    {2470, false},  // SETCARETLINEBACKALPHA
    {2476, false},  // MARKERSETALPHA
    {2478, false},  // SETSELALPHA
    {2512, false},  // SETCARETSTYLE
    {2523, false},  // INDICSETALPHA
    {2525, false},  // SETEXTRAASCENT
    {2527, false},  // SETEXTRADESCENT
    {4005, true},   // SETKEYWORDS
};

// Tells whether a parsed line may be sent: its message is one of the table
// and its lParam has the form the message takes.
bool ScintillaCfgLineIsSafe(const ScintillaCfgLine &line) {
  for (const CfgMessage &m : kCfgMessages)
    if (m.message == line.message) return m.textParam == line.lParamIsText;
  return false;
}

// Sends every message line of a configuration text that is safe to send.
void ApplyScintillaCfg(const std::string &text, const ScintillaSender &sender) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ScintillaCfgLine line;
    if (ParseScintillaCfgLine(text.substr(start, end - start), &line) &&
        ScintillaCfgLineIsSafe(line)) {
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
