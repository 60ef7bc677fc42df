// The text of the assembler listing "qc.asm", gathered while the listing is
// open and written whole through the host's write operation, like every
// other output.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "compiler/codegen/defs.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/output_buffer.h"

namespace {

// The listing's text of the run.
std::string g_asmText;

// Lists a new global while the listing is open.
void ListGlobalInAsm(const char *text) { AppendAsmText("%s", text); }

}  // namespace

// Opens the listing; new globals are listed in it while it is open.
void OpenAsmListing() {
  if (g_session.asmOpen) return;
  if (!g_session.asmOpenedThisRun) g_asmText.clear();
  g_session.asmOpen = true;
  g_session.asmOpenedThisRun = true;
  g_defs.listGlobal = ListGlobalInAsm;
}

// Stops taking text.
void CloseAsmListing() {
  g_session.asmOpen = false;
  g_defs.listGlobal = nullptr;
}

// Appends formatted text while the listing is open.
void AppendAsmText(const char *format, ...) {
  if (!g_session.asmOpen) return;
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  int length = vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length > 0) {
    size_t at = g_asmText.size();
    g_asmText.resize(at + size_t(length) + 1);
    vsnprintf(&g_asmText[at], size_t(length) + 1, format, again);
    g_asmText.resize(at + size_t(length));
  }
  va_end(again);
}

// Writes the whole listing through an output buffer.
void WriteAsmListing() {
  if (!g_session.asmOpenedThisRun) return;
  int slot = OpenOutputBuffer("qc.asm", int32_t(g_asmText.size()));
  WriteOutputBuffer(slot, g_asmText.data(), int32_t(g_asmText.size()));
  if (!CloseOutputBuffer(slot)) FatalError(kWarnGeneral, "Couldn't open file for asm output.");
}

// Forgets the text, giving its memory back.
void ClearAsmListing() {
  g_session.asmOpen = false;
  std::string().swap(g_asmText);
}
