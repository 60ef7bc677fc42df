// The engine header generated from a program's system definitions
// (progdefs.h), its 16-bit header CRC, the recognition of well-known CRCs,
// and the listings of a very verbose run: automatic cvars and the
// precached file lists of every pack.
#pragma once

#include <cstddef>
#include <cstdint>

struct ProgsDef;

enum : int {
  kHeaderTextSize = 16384,  // bytes of the header text buffer
  kPrecacheTableKinds = 4,  // sounds, textures, models, files
  kFileListPacks = 64,      // pack numbers 0..63 are listed
};

// The two texts of the header: the one written to the file and the
// canonical one the CRC is computed over. Both are NUL-terminated.
struct HeaderText {
  char file[kHeaderTextSize];
  int32_t fileLength;
  char canonical[kHeaderTextSize];
  int32_t canonicalLength;
  uint16_t crc;  // CRC of the canonical text
};

// CRC-16/CCITT-FALSE (polynomial 0x1021, start 0xFFFF, no reflection, no
// final exclusive-or) of `length` bytes.
uint16_t Crc16(const void *data, size_t length);
// Continues a CRC-16/CCITT-FALSE over `length` more bytes.
uint16_t Crc16Update(uint16_t crc, const void *data, size_t length);

// Builds both header texts from the definition list for `target` (a
// TargetFormat; the Hexen II targets name another generator in the
// canonical comment) and computes the CRC.
void BuildHeaderText(int target, HeaderText *text);

// Builds the header for the current target, writes it to `fileName` when
// -progdefs is among the arguments, reports what kind of program the
// effective CRC belongs to, and returns that CRC: the forced one (the
// forcecrc directive or pragma) when it is set, the computed one otherwise.
// Also installs the writer's listing hooks for this run.
uint16_t GenerateProgdefs(const char *fileName);

// Prints the recognition report (or warning 57) for an effective CRC.
void ReportProgsRecognition(uint16_t crc);

// ---- Listings of a very verbose run ----

// One precache table as the file lists read it: `count` entries laid out
// `stride` bytes apart, each with a NUL-terminated name of at most
// `nameSize` bytes and a pack number (0: used but not precached).
struct PrecacheTableView {
  const char *firstName;
  const int32_t *firstPack;
  size_t stride;
  size_t nameSize;
  int32_t count;
};

// Fills the four precache tables in listing order (sounds, textures,
// models, files) and returns true; installed by the owner of the tables.
// While it is empty the file lists name no files.
extern bool (*g_precacheTableSource)(PrecacheTableView tables[kPrecacheTableKinds]);

// "\nFile lists:\n" and, for each pack 0..63, the precached names of that
// pack ("*" names skipped) under "pak%i:\n", followed by an empty line.
void PrintFileLists(const PrecacheTableView tables[kPrecacheTableKinds]);
// The file lists over the installed precache tables.
void PrintCurrentFileLists();
// "Auto Cvars:\n" and one "set" line per global whose name begins
// "autocvar_", with its value in g_program.globals and its description.
void PrintAutoCvars(const ProgsDef *globalDefs, int32_t count);
// Points the progs writer's listing hooks at the two listings above.
void InstallReportListings();
