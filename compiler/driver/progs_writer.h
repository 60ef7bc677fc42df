// The progs writer: final storage assignment, conversion of the compiler's
// tables into file records, the file itself in every target layout, the
// line-number side file and the embedded files lump.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "compiler/driver/pragma_settings.h"
#include "compiler/driver/progs_format.h"
#include "compiler/driver/targets.h"

// Writes "Compiled [%Y/%m/%d]. JEXQCC: Dec 28 2015" with the local date
// into g_pragmas.copyrightText.
void FormatDefaultBanner();

// Writes g_session.outputFile (or "progs.dat" when it is empty) for the
// current target with `crc` in the header, then the line-number side file.
// Runs the storage assignment, the definition and function tables, the
// union and precache checks and prints the statistics. Returns true when
// the file was written, false when there was nothing to write or the
// host's write failed. Fatal conditions throw FatalCompileError.
bool WriteProgs(uint16_t crc);

// Listings of a very verbose run (verbosity 2 and above), printed after
// the field listing, between the functions and the global definitions.
// The report generator installs them; an empty entry is skipped.
struct WriterListingHooks {
  // "File lists:" and the precached names of every pack.
  void (*fileLists)();
  // "Auto Cvars:" over the global definitions just built (entry 0 is
  // reserved); values are in g_program.globals, names in the string table.
  void (*autoCvars)(const ProgsDef *globalDefs, int32_t count);
};
extern WriterListingHooks g_writerListingHooks;

// Reports an unrecoverable condition of an output routine through the
// host's fatal-error entry (or the fatal-error reporter without one).
[[noreturn]] void OutputFatalError(const char *format, ...)
    __attribute__((format(printf, 1, 2)));

// ---- Lower level: the sections of a file, ready to be laid out. ----

// One file stored in the embedded files lump.
struct EmbeddedFile {
  const char *name;
  const uint8_t *data;
  int32_t size;
};

struct QccStatement;
struct OutputStream;

// Everything the file holds, with every operand and offset final.
struct ProgsSections {
  TargetResolution format;
  uint16_t crc;
  int32_t entityFields;  // distinct field words
  const char *banner;

  const char *strings;  // offsets 0 and 1 are empty strings
  int32_t stringsSize;  // rounded up to 4 when written

  const ProgsStatement *statements;  // statement 0 is reserved
  // When set, the records are made from the compiler's statements as they
  // are written (operands turned into global offsets) and `statements` is
  // not read: the big tables are not held twice while the file is built.
  const QccStatement *compiledStatements;
  int32_t numStatements;
  const ProgsFunction *functions;  // function 0 is reserved
  int32_t numFunctions;
  const ProgsDef *globalDefs;  // entry 0 is reserved
  int32_t numGlobalDefs;
  const ProgsDef *fieldDefs;  // entry 0 is reserved
  int32_t numFieldDefs;
  const uint32_t *globals;
  int32_t numGlobals;

  const char *bodilessNames;  // NUL-terminated names one after the other
  int32_t bodilessBytes;
  int32_t bodilessCount;

  bool lineNumbersInFile;  // write one line per statement into the file
  const EmbeddedFile *embedded;
  int32_t numEmbedded;
};

// The line of statement record `index` of the sections.
int32_t SectionStatementLine(const ProgsSections &sections, int32_t index);
// Appends the line of every statement record, a little-endian word each.
void PutStatementLines(const ProgsSections &sections, OutputStream *out);

// Writes the file into `out` front to back: header, banner block and
// every section in file order. Hexen II targets get their call numbering;
// a compressed lump ends in the fatal error of the unsupported method.
void StreamProgs(const ProgsSections &sections, OutputStream *out);
// Lays the file out into `file` the same way; after a fatal error `file`
// holds the bytes laid out before it.
void SerializeProgs(const ProgsSections &sections, std::vector<uint8_t> &file);

// Appends `length` bytes of `data` stored with `method` and returns the
// stored size. Method 1 scrambles the appended copy; method 2 and unknown
// methods are fatal ("ZLIB compression not supported in this build",
// "Wierd method").
int32_t WriteLump(int32_t length, int method, const uint8_t *data,
                  OutputStream *out);
// Decodes a stored lump into `out` (`length` bytes); false with a message
// in `error` for a size mismatch or an unknown method.
bool DecodeLump(const uint8_t *stored, int32_t storedSize, int32_t length,
                int method, uint8_t *out, const char **error);

// The files the lump embeds, in load order: every loaded file for jexdbg,
// otherwise the data files. Returns the count; `files` is from the hunk.
int32_t GatherEmbeddedFiles(int target, EmbeddedFile **files);

// Writes the line-number side file for the file just laid out into `out`.
void StreamLineNumberFile(const ProgsSections &sections, OutputStream *out);
// The same side file laid out into `file`.
void BuildLineNumberFile(const ProgsSections &sections,
                         std::vector<uint8_t> &file);
// Derives the side file name from the output name: trailing ".gz"
// extensions and the extension before them are removed, ".lno" appended
// and ".gz" again when one was removed. False when the remaining name is
// longer than 1016 characters.
bool LineNumberFileName(const char *output, char *name, int nameSize);
