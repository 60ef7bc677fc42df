// The engine header progdefs.h: the C declarations of the global and
// entity-field records an engine shares with the program, built from the
// system definitions, and the CRC of its canonical form, which goes into
// the progs header.
#include "compiler/driver/progdefs.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "compiler/codegen/defs.h"
#include "compiler/codegen/program.h"
#include "compiler/driver/arguments.h"
#include "compiler/driver/options.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/output_buffer.h"
#include "compiler/language/preprocessor.h"
#include "compiler/language/types.h"

namespace {

// Where a piece of header text goes.
enum PieceTarget : int {
  ToFile = 1,       // only the written text
  ToCanonical = 2,  // only the text the CRC is computed over
  ToBoth = 3,
};

// Appends `piece` to the texts it belongs to. A piece that would not fit,
// with its terminator, within the buffer's 16383 usable bytes (measured on
// the written text, which is never the shorter) is left out of both.
void AddPiece(HeaderText *text, int target, const char *piece, size_t length) {
  if (size_t(text->fileLength) + length + 1 > size_t(kHeaderTextSize - 1))
    return;
  if (target & ToFile) {
    memcpy(text->file + text->fileLength, piece, length);
    text->fileLength += int32_t(length);
    text->file[text->fileLength] = '\0';
  }
  if ((target & ToCanonical) &&
      size_t(text->canonicalLength) + length + 1 <= size_t(kHeaderTextSize - 1)) {
    memcpy(text->canonical + text->canonicalLength, piece, length);
    text->canonicalLength += int32_t(length);
    text->canonical[text->canonicalLength] = '\0';
  }
}

// Appends a literal piece.
void Add(HeaderText *text, int target, const char *piece) {
  AddPiece(text, target, piece, strlen(piece));
}

// Appends a formatted piece; one too long for the buffer is left out.
void AddFormatted(HeaderText *text, int target, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void AddFormatted(HeaderText *text, int target, const char *format, ...) {
  static char piece[kHeaderTextSize];
  va_list args;
  va_start(args, format);
  int length = vsnprintf(piece, sizeof piece, format, args);
  va_end(args);
  if (length < 0 || length >= int(sizeof piece)) return;
  AddPiece(text, target, piece, size_t(length));
}

// The line form of a value kind in the C structures.
const char *LineFormat(int kind) {
  switch (kind) {
    case kTypeString: return "\tstring_t\t%s;\n";
    case kTypeFloat: return "\tfloat\t%s;\n";
    case kTypeVector: return "\tvec3_t\t%s;\n";
    case kTypeFunction: return "\tfunc_t\t%s;\n";
    default: return "\tint\t%s;\n";
  }
}

// True for the reserved return and parameter vectors the driver makes at
// the head of the list (and their components), also under their upper-case
// names of the parms flag: the engine's structure covers their words with
// the leading padding, so they are not listed.
bool IsReservedSystemDef(const QccDef *def) {
  const QccDef *root = DefRoot(def) ? DefRoot(def) : def;
  if (root == g_systemDefs.returnValue) return true;
  for (const QccDef *parm : g_systemDefs.parms)
    if (root == parm) return true;
  if (DefScope(def) || !root->type || root->type->kind != kTypeVector ||
      !root->name)
    return false;
  const char *name = root->name;
  return !strcmp(name, "RETURN") || (!strncmp(name, "PARM", 4) &&
                                     name[4] >= '0' && name[4] <= '7' &&
                                     name[5] == '\0');
}

// The first definition after the head record and the reserved system
// definitions.
const QccDef *FirstListedDef() {
  const QccDef *def = g_program.defHead ? DefNext(g_program.defHead) : nullptr;
  while (def && IsReservedSystemDef(def)) def = DefNext(def);
  return def;
}

// True when `def` is the marker named `marker`, which ends a walk.
bool IsMarker(const QccDef *def, const char *marker) {
  return def->name && !strcmp(def->name, marker);
}

// Skips the three component definitions that follow a vector.
const QccDef *SkipComponents(const QccDef *def) {
  for (int i = 0; i < 3 && def; ++i) def = DefNext(def);
  return def;
}

// One line per system global, up to end_sys_globals.
void AddGlobalLines(HeaderText *text) {
  const QccDef *def = FirstListedDef();
  while (def && !IsMarker(def, "end_sys_globals")) {
    if (!def->type) {
      def = DefNext(def);
      continue;
    }
    int kind = def->type->kind;
    AddFormatted(text, ToBoth, LineFormat(kind), def->name ? def->name : "");
    if (kind == kTypeVector) def = SkipComponents(def);
    if (def) def = DefNext(def);
  }
}

// One line per system field, up to end_sys_fields.
void AddFieldLines(HeaderText *text) {
  const QccDef *def = FirstListedDef();
  while (def && !IsMarker(def, "end_sys_fields")) {
    if (!def->type || def->type->kind != kTypeField) {
      def = DefNext(def);
      continue;
    }
    int kind = def->type->target ? def->type->target->kind : kTypeVoid;
    AddFormatted(text, ToBoth, LineFormat(kind), def->name ? def->name : "");
    if (kind == kTypeVector) def = SkipComponents(def);
    if (def) def = DefNext(def);
  }
}

// Whether `target` is one of the Hexen II targets.
bool IsHexen2Target(int target) {
  return target == TargetHexen2 || target == TargetJexH2;
}

HeaderText s_headerText;

}  // namespace

// Builds the written and the canonical header text and the CRC.
void BuildHeaderText(int target, HeaderText *text) {
  text->fileLength = 0;
  text->canonicalLength = 0;
  text->file[0] = '\0';
  text->canonical[0] = '\0';
  Add(text, ToBoth, "\n/* ");
  Add(text, ToCanonical,
      IsHexen2Target(target) ? "generated by hcc, do not modify"
                             : "file generated by qcc, do not modify");
  Add(text, ToFile,
      "File generated by JEXQCC, relevent for engine modding only, the "
      "generated crc must be the same as your engine expects.");
  Add(text, ToBoth, " */\n\ntypedef struct");
  Add(text, ToFile, " globalvars_s");
  Add(text, ToBoth, "\n{");
  Add(text, ToFile,
      "\tint pad;\n\tint ofs_return[3];\n\tint ofs_parm0[3];\n"
      "\tint ofs_parm1[3];\n\tint ofs_parm2[3];\n\tint ofs_parm3[3];\n"
      "\tint ofs_parm4[3];\n\tint ofs_parm5[3];\n\tint ofs_parm6[3];\n"
      "\tint ofs_parm7[3];\n");
  AddFormatted(text, ToCanonical, "\tint\tpad[%i];\n", 28);
  AddGlobalLines(text);
  Add(text, ToBoth, "} globalvars_t;\n\n");
  Add(text, ToBoth, "typedef struct");
  Add(text, ToFile, " entvars_s");
  Add(text, ToBoth, "\n{\n");
  AddFieldLines(text);
  Add(text, ToBoth, "} entvars_t;\n\n");
  text->crc = Crc16(text->canonical, size_t(text->canonicalLength));
  AddFormatted(text, ToFile, "#define PROGHEADER_CRC %i\n", int(text->crc));
}

// Builds the header, writes it when asked, reports the program kind and
// returns the effective CRC.
uint16_t GenerateProgdefs(const char *fileName) {
  BuildHeaderText(int(g_targetOption), &s_headerText);
  if (FindArgument("-progdefs")) {
    HostPrint("writing %s\n", fileName);
    int slot = OpenOutputBuffer(fileName, s_headerText.fileLength + 1);
    WriteOutputBuffer(slot, s_headerText.file, s_headerText.fileLength);
    // A header that was asked for and not written fails the run.
    if (!CloseOutputBuffer(slot))
      FatalError(kWarnGeneral, "Error while writing %s", fileName);
  }
  uint16_t crc = g_pragmas.forcedCrc ? uint16_t(g_pragmas.forcedCrc) : s_headerText.crc;
  ReportProgsRecognition(crc);
  InstallReportListings();
  return crc;
}
