// Lump storage methods and the files embedded into the extended formats.
#include <cstdio>
#include <cstring>

#include "compiler/driver/output_stream.h"
#include "compiler/driver/progs_writer.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/text_loading.h"

// Reports an output routine's unrecoverable condition through the host.
void OutputFatalError(const char *format, ...) {
  va_list args;
  va_start(args, format);
  if (g_session.host && g_session.host->fatalError)
    g_session.host->fatalError(format, args);  // does not return
  char text[2048];
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  FatalError(kWarnGeneral, "%s", text);
}

// Appends a lump stored with `method`; returns the stored size.
int32_t WriteLump(int32_t length, int method, const uint8_t *data,
                  OutputStream *out) {
  if (length < 0) length = 0;
  switch (method) {
    case LumpStored:
      PutStreamBytes(out, data, size_t(length));
      return length;
    case LumpScrambled:
      // Scrambled in the stream's buffer, a buffer's worth at a time.
      for (size_t done = 0; done < size_t(length);) {
        size_t piece = size_t(length) - done;
        if (piece > kOutputStreamChunk) piece = kOutputStreamChunk;
        uint8_t *p = StreamRoom(out, piece);
        for (size_t i = 0; i < piece; ++i) p[i] = data[done + i] ^ kLumpScrambleByte;
        AdvanceStream(out, piece);
        done += piece;
      }
      return length;
    case LumpZlib:
      OutputFatalError("ZLIB compression not supported in this build");
    default:
      OutputFatalError("Wierd method");
  }
}

// Decodes a stored lump; the inverse of WriteLump for methods 0 and 1.
bool DecodeLump(const uint8_t *stored, int32_t storedSize, int32_t length,
                int method, uint8_t *out, const char **error) {
  if (method != LumpStored && method != LumpScrambled) {
    *error = "Bad file encryption routine\n";
    return false;
  }
  if (storedSize != length || length < 0) {
    *error = "lengths do not match";
    return false;
  }
  for (int32_t i = 0; i < length; ++i)
    out[i] = method == LumpScrambled ? stored[i] ^ kLumpScrambleByte : stored[i];
  return true;
}

// The files to embed, oldest first.
int32_t GatherEmbeddedFiles(int target, EmbeddedFile **files) {
  int32_t count = 0;
  bool all = target == TargetJexDbg;
  for (LoadedFile *f = g_loadedFiles; f; f = f->next)
    if (all || f->kind == 1) ++count;
  *files = nullptr;
  if (!count) return 0;
  EmbeddedFile *list =
      static_cast<EmbeddedFile *>(HunkAlloc(sizeof(EmbeddedFile) * count));
  int32_t slot = count;
  for (LoadedFile *f = g_loadedFiles; f; f = f->next) {
    if (!all && f->kind != 1) continue;
    const char *text = LoadedFileText(f);
    list[--slot] = EmbeddedFile{f->name, reinterpret_cast<const uint8_t *>(text),
                                f->length < 0 ? 0 : f->length};
  }
  *files = list;
  return count;
}
