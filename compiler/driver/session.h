// The compiler's process-wide run state, the host operation table through
// which the core reaches the outside world, and the compile hunk.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Operations the host provides to a compile run. Any entry may be empty.
struct CompilerHost {
  // Reads up to `length` bytes of `name` into `buffer`; returns `buffer`, or
  // nullptr on failure.
  void *(*readFile)(const char *name, void *buffer, int length);
  // Size of `name` in bytes, or a negative value when it does not exist.
  long (*fileSize)(const char *name);
  // Writes a whole file; non-zero on success.
  int (*writeFile)(const char *name, const void *data, int length);
  // printf-style progress, warning and error text.
  void (*print)(const char *format, va_list args);
  // Unrecoverable condition inside an output routine; must not return.
  void (*fatalError)(const char *format, va_list args);
  // A data file named by the source could not be found.
  void (*missingFile)(const char *format, const char *fileName);
  void *(*allocate)(size_t size);
  void (*release)(void *block);
  // Modification time of `name` (larger is newer), negative when it does not
  // exist; used by the `filetimes` check.
  long long (*fileTime)(const char *name);
  // Calls `add` for every file "*.<extension>" in the current directory
  // (extension compared ignoring case); returns how many were found.
  int (*listFiles)(const char *extension,
                   void (*add)(const char *name, void *context),
                   void *context);
  // A file written in pieces: beginWrite starts it (null on failure),
  // appendWrite adds bytes at its end (non-zero on success), finishWrite
  // puts the complete file in place of any previous version (non-zero on
  // success) and abandonWrite drops it, leaving the previous version as it
  // was. Finish and abandon end the write. Without beginWrite the core
  // gathers the file and hands it to writeFile whole.
  void *(*beginWrite)(const char *name);
  int (*appendWrite)(void *write, const void *data, int length);
  int (*finishWrite)(void *write);
  void (*abandonWrite)(void *write);
};

// Limits read from qcc.cfg (signed 32-bit counts).
struct CompilerLimits {
  int32_t maxRegs;
  int32_t maxStrings;
  int32_t maxGlobals;
  int32_t maxFields;
  int32_t maxStatements;
  int32_t maxFunctions;
  int32_t maxTypes;
  int32_t maxTemps;
  int32_t constants;
};

enum : int { kMaxSourceLists = 8, kPathSize = 1024 };

// Counters of optimisation results, printed at the end of a verbose run.
struct OptimisationResults {
  int shortenifnots, overlaptemps, noduplicatestrings, constantarithmatic,
      nonvecParms, constantNames, constantNamesStrings, precacheFile, filenames,
      assignments, unreferenced, locals, functionNames, dupconstdefs,
      returnOnly, compoundJumps, stripfunctions, localsOverlapping, logicops,
      inlines, test1, test2;
};

struct CompilerSession {
  // The current run's arguments and host.
  int argc;
  const char *const *argv;
  const CompilerHost *host;

  // The source-list queue.
  char sourceLists[kMaxSourceLists][kPathSize];
  int sourceListCount;
  int sourceListIndex;

  char projectFile[kPathSize];   // project file being compiled
  char sourceDir[kPathSize];     // from -src, with a '/' appended, or empty
  char outputFile[kPathSize];    // the progs file to write
  const char *projectText;       // text of the project file
  const char *projectCursor;     // cursor into the project text (list mode)
  const char *firstSourceName;   // first name after the output name

  // Phase flags.
  bool compiling;
  bool prototyping;
  bool secondPass;
  bool parseOnly;
  bool wholeFile;

  CompilerLimits limits;

  // Counters.
  int verbosity;
  OptimisationResults optres;
  bool functionsWithoutBodies;

  // Whether the assembler listing "qc.asm" is open (takes text), and
  // whether it was opened before in this run (later openings append).
  bool asmOpen;
  bool asmOpenedThisRun;

  // Project-file mode: the first list was chosen by -qc.
  bool qcMode;

  // The compile hunk: one block per run, bump-allocated, zero-filled.
  unsigned char *hunk;
  size_t hunkSize;
  size_t hunkUsed;
  uint64_t hunkGeneration;  // counts the reservations, so tables kept
                            // across runs know when their hunk went away
};

extern CompilerSession g_session;

struct QccDef;

// The system definitions made at the start of a run: the return value
// (global offset 1) and the eight parameter slots (offsets 4, 7 ... 25).
// They lead the definition list but are not entered in the name table, so
// a program may declare globals of the same names (Quake's defs.qc declares
// float parm1 ... parm16); code that needs a slot takes it from here.
struct SystemDefinitions {
  QccDef *returnValue;
  QccDef *parms[8];
};
extern SystemDefinitions g_systemDefs;

// Thrown by the fatal-error reporter; caught by RunCompile.
struct FatalCompileError {};
// Thrown by the parse-error reporter; caught by the innermost recovery point
// (the per-file compile entry).
struct ParseErrorSignal {};

// Takes `size` bytes (rounded up to 8) from the compile hunk, zero-filled.
// A request past the end of the hunk is the fatal error "Compile hunk was
// filled".
void *HunkAlloc(size_t size);

// A 32-bit reference to a record inside the hunk (its offset in 8-byte
// units, plus one), 0 for null; fatal for a pointer outside the hunk.
// Records are 8-byte aligned and the hunk is at most 512 MiB, so the
// reference fits 32 bits.
[[noreturn]] void ReportRecordOutsideHunk();
inline uint32_t HunkRef(const void *record) {
  if (!record) return 0;
  // Unsigned, so a record below the hunk also lands past its end.
  uintptr_t offset = reinterpret_cast<uintptr_t>(record) -
                     reinterpret_cast<uintptr_t>(g_session.hunk);
  if (offset >= g_session.hunkUsed || offset % 8) ReportRecordOutsideHunk();
  return uint32_t(offset / 8 + 1);
}
// The record of a reference made by HunkRef, or null for 0.
inline void *HunkRecord(uint32_t ref) {
  return ref ? g_session.hunk + size_t(ref - 1) * 8 : nullptr;
}

// A zero-filled heap block that lives as long as the hunk unless freed
// before: storage a growing table replaces, which the bump-allocated hunk
// could not give back. Fatal ("out of memory") when the heap is exhausted.
// Big blocks come from a region of their own that the populator serves.
void *AllocHunkHeapBlock(size_t size);
// The same block with its bytes left as they are, for storage the caller
// fills at once (a file read into it).
void *AllocUnclearedHunkHeapBlock(size_t size);
// Frees a block of AllocHunkHeapBlock before the hunk goes.
void FreeHunkHeapBlock(void *block);
// Reserves the block region with a new hunk (the big heap blocks' address
// space), and frees every heap block and the region with the hunk.
void ReserveBlockRegion();
void ReleaseHeapBlocks();

// Copies `text` into the hunk and returns the copy.
char *HunkStrdup(const char *text);

// Serves the hunk from its present use on to the populator, so its window
// grows with what is taken from there, not with the tables before it.
void ServeHunkFromUse();

// Reserves a fresh hunk, releasing the previous one; false when no block of
// at least 8 MiB could be had.
bool ReserveHunk();

// Restores the limit defaults.
void ResetLimits(CompilerLimits &limits);

// Takes the host and arguments of a new run and clears the session's run
// fields: the source-list queue, the mode and pass flags and the results.
void ResetSessionRun(const CompilerHost *host, int argc, const char *const *argv);

// Stores the first error location of the run; later calls change nothing.
void RecordErrorLocation(const char *file, int line);

// Queues a further project file to compile after the current one (the
// sourcefile pragma); empty names, names already queued and a ninth are
// ignored.
void QueueSourceList(const char *name);

// The assembler listing "qc.asm": its text is kept for the run and the file
// written whole through the host when a source list ends, so a failed
// compile leaves the previous listing as it was. Opening starts the text
// (the first time in a run) or goes on with it (later); closing stops
// taking text and is harmless when it is not open.
void OpenAsmListing();
void CloseAsmListing();
// Appends formatted text while the listing is open.
void AppendAsmText(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Writes "qc.asm" when it was opened in this run; a failed write is the
// fatal error "Couldn't open file for asm output.".
void WriteAsmListing();
// Forgets the listing's text (run start).
void ClearAsmListing();

// Printing through the host; no-ops when the host has no print entry.
void HostPrint(const char *format, ...) __attribute__((format(printf, 1, 2)));
void HostPrintV(const char *format, va_list args);
