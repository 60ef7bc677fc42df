// Reading progs files and line-number side files, with every offset and
// count checked against the data.
#include "compiler/driver/progs_reader.h"

#include <cstring>

#include "compiler/driver/progs_writer.h"

namespace {

// A bounds-checked view of the input.
struct Input {
  // Borrowed from the caller and never freed here; strings and tables are copied out, so the
  // results do not point into it.
  const uint8_t *data;
  size_t size;
  // May be null when the caller wants no message; Fail checks before writing.
  std::string *error;
};

// Stores a message and returns false.
bool Fail(Input &in, const std::string &message) {
  if (in.error) *in.error = message;
  return false;
}

// Whether [offset, offset + count * recordSize) lies in the data.
bool Fits(const Input &in, int64_t offset, int64_t count, int64_t recordSize) {
  // Offsets and counts come from signed header fields, so a negative one has to be refused before
  // it is converted to size_t by the readers.
  if (offset < 0 || count < 0) return false;
  // A record takes at least one byte, so a count above the file size can never fit. With the count
  // capped this way, the 64-bit product below cannot overflow.
  if (count > int64_t(in.size)) return false;  // keeps the product in range
  // The end is exclusive: in a file of 100 bytes, offset 60 with 5 records of 8 bytes ends at 100
  // and passes, while 6 records end at 108 and fail. An empty table may start exactly at the end
  // of the file.
  int64_t end = offset + count * recordSize;
  return end <= int64_t(in.size);
}

uint16_t U16(const Input &in, size_t at) {
  // No bounds check here or in U32: callers first prove the range with Fits, CheckSection or a
  // size test. Reading byte by byte also works on any host byte order and at unaligned offsets.
  return uint16_t(in.data[at] | in.data[at + 1] << 8);
}

uint32_t U32(const Input &in, size_t at) {
  // Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more shifted
  // by 24 would not fit a signed int.
  return uint32_t(in.data[at]) | uint32_t(in.data[at + 1]) << 8 |
         uint32_t(in.data[at + 2]) << 16 | uint32_t(in.data[at + 3]) << 24;
}

// Checks a section given by two header fields.
bool CheckSection(Input &in, const int32_t *h, int offsetField, int64_t count,
                  int recordSize, const char *what) {
  if (Fits(in, h[offsetField], count, recordSize)) return true;
  return Fail(in, std::string(what) + " section lies outside the file");
}

// The banner block right after the header, when there is one.
void ReadBanner(const Input &in, ProgsFile *out) {
  static const uint8_t kBreak[4] = {'\r', '\n', '\r', '\n'};
  out->hasBanner = false;
  // Depends on the header size ReadHeader settled on: the banner is looked for at byte 60 after a
  // classic header and at byte 92 after a full one.
  size_t at = size_t(out->headerFields) * 4;
  // Eight bytes are the least a banner can take, an opening and a closing break with nothing
  // between them.
  if (in.size < at + 8 || memcmp(in.data + at, kBreak, 4) != 0) return;
  // The search starts right after the opening break, so an empty banner is found too. With the
  // header ending at 92, text starts at 96, and a closing break at 106 gives 10 bytes of text. If
  // no closing break turns up, the file counts as having no banner.
  for (size_t i = at + 4; i + 4 <= in.size; ++i) {
    if (memcmp(in.data + i, kBreak, 4) != 0) continue;
    out->hasBanner = true;
    out->banner.assign(reinterpret_cast<const char *>(in.data + at + 4),
                       i - at - 4);
    return;
  }
}

// The statement records.
bool ReadStatements(Input &in, ProgsFile *out) {
  const int32_t *h = out->header;
  int size = ProgsStatementSize(out->layout);
  if (!CheckSection(in, h, HdrStatementsOffset, h[HdrStatementCount], size,
                    "statement"))
    return false;
  // Sized only after the section check, so a corrupt count cannot ask for more records than the
  // file could hold.
  out->statements.resize(size_t(h[HdrStatementCount]));
  size_t at = size_t(h[HdrStatementsOffset]);
  for (ProgsStatement &st : out->statements) {
    st = ProgsStatement{};
    // These two layouts share the 16-byte statement of four 32-bit words; KK7 differs from the
    // 32-bit layout only in its definitions.
    if (out->layout == Layout32 || out->layout == LayoutKk7) {
      st.op = U32(in, at), st.a = U32(in, at + 4), st.b = U32(in, at + 8),
      st.c = U32(in, at + 12);
    } else {
      size_t p = at;
      // The line word comes first and moves the four 16-bit fields along by 4 bytes, which makes
      // the 12-byte record. In the other layouts the line stays 0 here, and ReadProgs fills a
      // separate line table when the file has one.
      if (out->layout == LayoutQtest) st.line = int32_t(U32(in, p)), p += 4;
      st.op = U16(in, p), st.a = U16(in, p + 2), st.b = U16(in, p + 4),
      st.c = U16(in, p + 6);
    }
    at += size_t(size);
  }
  return true;
}

// The function records.
bool ReadFunctions(Input &in, ProgsFile *out) {
  const int32_t *h = out->header;
  int size = ProgsFunctionSize(out->layout);
  if (!CheckSection(in, h, HdrFunctionsOffset, h[HdrFunctionCount], size,
                    "function"))
    return false;
  out->functions.resize(size_t(h[HdrFunctionCount]));
  size_t at = size_t(h[HdrFunctionsOffset]);
  for (ProgsFunction &f : out->functions) {
    f = ProgsFunction{};
    f.firstStatement = int32_t(U32(in, at));
    // This record holds the parameter sizes as eight 32-bit words, of which the low byte is kept.
    // The words at offsets 12 and 60 are not read, so profile stays 0.
    if (out->layout == LayoutQtest) {
      f.parmStart = int32_t(U32(in, at + 4));
      f.locals = int32_t(U32(in, at + 8));
      f.name = int32_t(U32(in, at + 16));
      f.file = int32_t(U32(in, at + 20));
      f.numParms = int32_t(U32(in, at + 24));
      for (int k = 0; k < kMaxParmSizes; ++k)
        f.parmSize[k] = uint8_t(U32(in, at + 28 + size_t(k) * 4));
    } else {
      f.parmStart = int32_t(U32(in, at + 4));
      f.locals = int32_t(U32(in, at + 8));
      f.profile = int32_t(U32(in, at + 12));
      f.name = int32_t(U32(in, at + 16));
      f.file = int32_t(U32(in, at + 20));
      f.numParms = int32_t(U32(in, at + 24));
      // Seven words take 28 bytes and the eight one-byte sizes bring the record to 36, so the
      // sizes can be copied as they stand.
      memcpy(f.parmSize, in.data + at + 28, kMaxParmSizes);
    }
    at += size_t(size);
  }
  return true;
}

// One definition table.
bool ReadDefs(Input &in, ProgsFile *out, int offsetField, int countField,
              std::vector<ProgsDef> &defs, const char *what) {
  const int32_t *h = out->header;
  int size = ProgsDefSize(out->layout);
  if (!CheckSection(in, h, offsetField, h[countField], size, what))
    return false;
  defs.resize(size_t(h[countField]));
  size_t at = size_t(h[offsetField]);
  for (ProgsDef &d : defs) {
    // ProgsDef is filled in the order type, offset, name, whatever the order on disk. QTest stores
    // the name before the offset, hence its swapped positions 8 and 4. The 16-bit and KK7 records
    // pack type and offset into the first 4 bytes. The saved and shared bits stay in the type.
    if (out->layout == Layout32)
      d = ProgsDef{U32(in, at), U32(in, at + 4), int32_t(U32(in, at + 8))};
    else if (out->layout == LayoutQtest)
      d = ProgsDef{U32(in, at), U32(in, at + 8), int32_t(U32(in, at + 4))};
    else
      d = ProgsDef{U16(in, at), U16(in, at + 2), int32_t(U32(in, at + 4))};
    at += size_t(size);
  }
  return true;
}

// The names of bodiless functions: NUL-terminated, one after the other.
bool ReadBodilessNames(Input &in, ProgsFile *out) {
  const int32_t *h = out->header;
  // With no names the offset is not looked at, so it may hold anything.
  if (h[HdrBodilessCount] == 0) return true;
  // A count of 0 makes Fits test the offset alone, since the byte length of the names is not known
  // until they are walked.
  if (h[HdrBodilessCount] < 0 || !Fits(in, h[HdrBodilessOffset], 0, 1))
    return Fail(in, "bodiless names lie outside the file");
  size_t at = size_t(h[HdrBodilessOffset]);
  for (int32_t i = 0; i < h[HdrBodilessCount]; ++i) {
    // After a name that ends the file, the position equals the file size; the test keeps memchr
    // from being called there. It also bounds the loop for a huge count, because each name uses up
    // at least its NUL byte.
    const void *end = at < in.size ? memchr(in.data + at, 0, in.size - at)
                                   : nullptr;
    if (!end) return Fail(in, "bodiless names run past the end of the file");
    size_t length = size_t(static_cast<const uint8_t *>(end) - (in.data + at));
    out->bodilessNames.emplace_back(
        reinterpret_cast<const char *>(in.data + at), length);
    // Steps over the NUL as well: for "foo" at offset 200 the next name starts at 204.
    at += length + 1;
  }
  return true;
}

// The embedded files lump: a count word and one record per file.
bool ReadEmbeddedFiles(Input &in, ProgsFile *out) {
  int32_t offset = out->header[HdrFilesOffset];
  // Offset 0 is where the header lies, so it serves as the mark for no embedded files.
  if (offset == 0) return true;
  if (!Fits(in, offset, 1, 4))
    return Fail(in, "embedded files lie outside the file");
  int32_t count = int32_t(U32(in, size_t(offset)));
  // A negative count is refused here too, by Fits.
  if (!Fits(in, int64_t(offset) + 4, count, kEmbeddedRecordSize))
    return Fail(in, "embedded file records lie outside the file");
  size_t at = size_t(offset) + 4;
  for (int32_t i = 0; i < count; ++i, at += kEmbeddedRecordSize) {
    ProgsEmbeddedFile f;
    const char *name = reinterpret_cast<const char *>(in.data + at);
    // A name may fill all 128 bytes without a NUL, so the length is capped at the field size.
    f.name.assign(name, strnlen(name, kEmbeddedNameSize));
    // The four words after the 128-byte name complete the 144-byte record.
    f.size = int32_t(U32(in, at + 128));
    f.storedSize = int32_t(U32(in, at + 132));
    f.method = int32_t(U32(in, at + 136));
    f.offset = int32_t(U32(in, at + 140));
    if (!Fits(in, f.offset, f.storedSize, 1))
      return Fail(in, "embedded file " + f.name + " lies outside the file");
    // The decoded size is a separate field from the stored size checked above, so it needs its own
    // limit before it sets the size of the buffer below.
    if (f.size < 0 || f.size > int32_t(in.size))
      return Fail(in, "embedded file " + f.name + " has a bad size");
    f.data.resize(size_t(f.size));
    // Starts as an empty string so that the message below can be built even if the decoder sets no
    // reason.
    const char *problem = "";
    if (!DecodeLump(in.data + f.offset, f.storedSize, f.size, f.method,
                    f.data.data(), &problem))
      return Fail(in, "embedded file " + f.name + ": " + problem);
    out->embedded.push_back(std::move(f));
  }
  return true;
}

// A byte range of the file that one table occupies.
struct Extent {
  // Half open: end is the first byte after the table.
  int64_t begin, end;
  const char *what;
};

// Refuses tables that share bytes with each other or with the header; an
// empty table shares none. Every extent was already checked to fit.
bool CheckNoOverlap(Input &in, const std::vector<Extent> &extents) {
  // Compares each pair once, so the work grows with the square of the number of tables, and each
  // embedded file adds one.
  for (size_t i = 0; i < extents.size(); ++i)
    for (size_t j = i + 1; j < extents.size(); ++j) {
      const Extent &a = extents[i], &b = extents[j];
      // Tables that only touch pass: [60,100) and [100,140) share no byte, while [60,101) and
      // [100,140) share byte 100. The first two tests let empty tables through wherever their
      // offset points.
      if (a.begin < a.end && b.begin < b.end && a.begin < b.end &&
          b.begin < a.end)
        return Fail(in, std::string("the ") + a.what + " and the " + b.what +
                            " sections overlap");
    }
  return true;
}

// The extent of `count` records of `size` bytes at header field `field`.
Extent TableExtent(const int32_t *h, int field, int64_t count, int64_t size,
                   const char *what) {
  // The arithmetic is done in 64 bits, so an offset plus a table length cannot wrap.
  return Extent{h[field], h[field] + count * size, what};
}

// The tables of a file that was read: header, strings, statements,
// functions, definitions, globals, line numbers, bodiless names and the
// embedded files' records and bytes.
std::vector<Extent> FileExtents(const ProgsFile &file) {
  const int32_t *h = file.header;
  std::vector<Extent> extents = {
      {0, int64_t(file.headerFields) * 4, "header"},
      TableExtent(h, HdrStringsOffset, h[HdrStringsSize], 1, "string"),
      TableExtent(h, HdrStatementsOffset, h[HdrStatementCount],
                  ProgsStatementSize(file.layout), "statement"),
      TableExtent(h, HdrFunctionsOffset, h[HdrFunctionCount],
                  ProgsFunctionSize(file.layout), "function"),
      TableExtent(h, HdrGlobalDefsOffset, h[HdrGlobalDefCount],
                  ProgsDefSize(file.layout), "global definition"),
      TableExtent(h, HdrFieldDefsOffset, h[HdrFieldDefCount],
                  ProgsDefSize(file.layout), "field definition"),
      TableExtent(h, HdrGlobalsOffset, h[HdrGlobalCount], 4, "globals")};
  // The line table has no count field of its own; it holds one word per statement.
  if (h[HdrLineNumbersOffset] != 0)
    extents.push_back(TableExtent(h, HdrLineNumbersOffset,
                                  h[HdrStatementCount], 4, "line number"));
  // The header gives only the number of names, so their byte length is added up again from the
  // names already read, with one NUL each. This is why the extents can be built only after
  // ReadBodilessNames and ReadEmbeddedFiles.
  int64_t bodiless = 0;
  for (const std::string &name : file.bodilessNames)
    bodiless += int64_t(name.size()) + 1;
  extents.push_back(
      TableExtent(h, HdrBodilessOffset, bodiless, 1, "bodiless names"));
  // Treated as a single record: the count word plus 144 bytes per file, so three files take 436
  // bytes.
  if (h[HdrFilesOffset] != 0)
    extents.push_back(TableExtent(
        h, HdrFilesOffset, 1, 4 + int64_t(file.embedded.size()) *
                                      kEmbeddedRecordSize,
        "embedded file records"));
  for (const ProgsEmbeddedFile &f : file.embedded)
    extents.push_back(
        Extent{f.offset, int64_t(f.offset) + f.storedSize, "embedded file"});
  return extents;
}

// The lowest offset at which a section of the classic header has content.
int64_t FirstSectionOffset(const Input &in, const int32_t *h) {
  // Pairs of offset field and count field; a section counts only when its count is above zero.
  static const int kSections[][2] = {
      {HdrStatementsOffset, HdrStatementCount},
      {HdrGlobalDefsOffset, HdrGlobalDefCount},
      {HdrFieldDefsOffset, HdrFieldDefCount},
      {HdrFunctionsOffset, HdrFunctionCount},
      {HdrStringsOffset, HdrStringsSize},
      {HdrGlobalsOffset, HdrGlobalCount}};
  // The file size is the answer when no section has content. The offsets have not been checked yet
  // at this point, so negative ones are passed over.
  int64_t first = int64_t(in.size);
  for (const auto &section : kSections)
    if (h[section[1]] > 0 && h[section[0]] >= 0 && h[section[0]] < first)
      first = h[section[0]];
  return first;
}

// Reads the header: the 15 classic fields, then the extended ones where the
// file has them. Version 7 always does; a version 6 or 3 file only when its
// sections leave room for them and the words there read as this compiler
// writes them for those versions (reserved, compression and secondary
// version 0). Other compilers' files put their first section at offset 60.
void ReadHeader(const Input &in, ProgsFile *out) {
  int32_t *h = out->header;
  // The caller has already made sure that the 60 classic bytes are there.
  for (int i = 0; i < kProgsClassicHeaderFields; ++i)
    h[i] = int32_t(U32(in, size_t(i) * 4));
  // Set before the early returns below, which then leave a classic header with the extended fields
  // at the zeros ReadProgs gave them.
  out->headerFields = kProgsClassicHeaderFields;
  if (in.size < size_t(kProgsHeaderSize)) return;
  int32_t extended[kProgsHeaderFields];
  for (int i = kProgsClassicHeaderFields; i < kProgsHeaderFields; ++i)
    extended[i] = int32_t(U32(in, size_t(i) * 4));
  if (h[HdrVersion] != kProgsVersionExtended) {
    // A first section at offset 60 means that bytes 60 to 91 are section data, not header fields;
    // at 92 or later there is room for the full header.
    if (FirstSectionOffset(in, h) < kProgsHeaderSize) return;
    // Only fields 19 to 22 decide; fields 15 to 18 hold offsets and a count that may be nonzero in
    // a full header.
    for (int i = HdrReserved19; i <= HdrSecondaryVersion; ++i)
      if (extended[i] != 0) return;
  }
  for (int i = kProgsClassicHeaderFields; i < kProgsHeaderFields; ++i)
    h[i] = extended[i];
  out->headerFields = kProgsHeaderFields;
}

}  // namespace

// Statement record size.
int ProgsStatementSize(ProgsLayout layout) {
  // QTest adds a 4-byte line to four 16-bit fields; the others hold four fields of 2 or 4 bytes.
  if (layout == LayoutQtest) return 12;
  return layout == Layout16 ? 8 : 16;
}

// Definition record size.
int ProgsDefSize(ProgsLayout layout) {
  // Two 16-bit fields and a 32-bit name make 8 bytes; three 32-bit words make 12.
  return layout == Layout16 || layout == LayoutKk7 ? 8 : 12;
}

// Function record size.
int ProgsFunctionSize(ProgsLayout layout) {
  return layout == LayoutQtest ? kQtestFunctionRecordSize : kFunctionRecordSize;
}

// The layout of a header.
bool ProgsLayoutOf(int32_t version, int32_t secondaryVersion,
                   ProgsLayout *layout) {
  // Compared unsigned because the secondary version constants are unsigned 32-bit values.
  uint32_t secondary = uint32_t(secondaryVersion);
  // Versions 6 and 3 settle the layout alone; the secondary version matters only for version 7,
  // where 0 selects KK7. On failure the layout is left as it was.
  if (version == kProgsVersionId) *layout = Layout16;
  else if (version == kProgsVersionQtest) *layout = LayoutQtest;
  else if (version != kProgsVersionExtended) return false;
  else if (secondary == kSecondaryVersion16) *layout = Layout16;
  else if (secondary == kSecondaryVersion32) *layout = Layout32;
  else if (secondary == 0) *layout = LayoutKk7;
  else return false;
  return true;
}

// A layout's name.
const char *ProgsLayoutName(ProgsLayout layout) {
  // Indexed by the ProgsLayout value, so the order must follow that enum.
  static const char *const kNames[LayoutCount] = {"16-bit", "32-bit", "KK7",
                                                  "QTest"};
  return layout >= 0 && layout < LayoutCount ? kNames[layout] : "?";
}

// Reads a whole progs file.
bool ReadProgs(const uint8_t *data, size_t size, ProgsFile *out,
               std::string *error) {
  Input in{data, size, error};
  *out = ProgsFile{};
  if (!data || size < size_t(kProgsClassicHeaderSize))
    return Fail(in, "file is too short for a progs header");
  // Goes first because the layout, the banner position and the section checks all depend on the
  // header fields. A later failure returns false with whatever was read so far still in the
  // output.
  ReadHeader(in, out);
  const int32_t *h = out->header;
  // ReadHeader falls back to the classic size for a file under 92 bytes, but version 7 needs its
  // secondary version to choose a layout.
  if (h[HdrVersion] == kProgsVersionExtended &&
      out->headerFields != kProgsHeaderFields)
    return Fail(in, "file is too short for a progs header");
  if (!ProgsLayoutOf(h[HdrVersion], h[HdrSecondaryVersion], &out->layout))
    return Fail(in, "unknown progs version " + std::to_string(h[HdrVersion]));
  // Concerns the main tables only; embedded files carry their own storage method and go through
  // DecodeLump.
  if (h[HdrCompressedLumps] != 0)
    return Fail(in, "compressed lumps are not supported");
  ReadBanner(in, out);
  if (!CheckSection(in, h, HdrStringsOffset, h[HdrStringsSize], 1, "string"))
    return false;
  const char *strings = reinterpret_cast<const char *>(data) + h[HdrStringsOffset];
  // Copied whole, NULs included, since names elsewhere are byte offsets into this table.
  out->strings.assign(strings, strings + h[HdrStringsSize]);
  if (!ReadStatements(in, out) || !ReadFunctions(in, out) ||
      !ReadDefs(in, out, HdrGlobalDefsOffset, HdrGlobalDefCount,
                out->globalDefs, "global definition") ||
      !ReadDefs(in, out, HdrFieldDefsOffset, HdrFieldDefCount, out->fieldDefs,
                "field definition"))
    return false;
  if (!CheckSection(in, h, HdrGlobalsOffset, h[HdrGlobalCount], 4, "globals"))
    return false;
  // Kept as raw 32-bit words, because the table itself does not say which are floats and which are
  // integers.
  out->globals.resize(size_t(h[HdrGlobalCount]));
  for (size_t i = 0; i < out->globals.size(); ++i)
    out->globals[i] = U32(in, size_t(h[HdrGlobalsOffset]) + i * 4);
  if (!ReadBodilessNames(in, out)) return false;
  if (h[HdrLineNumbersOffset] != 0) {
    if (!CheckSection(in, h, HdrLineNumbersOffset, h[HdrStatementCount], 4,
                      "line number"))
      return false;
    out->lineNumbers.resize(size_t(h[HdrStatementCount]));
    for (size_t i = 0; i < out->lineNumbers.size(); ++i)
      out->lineNumbers[i] =
          int32_t(U32(in, size_t(h[HdrLineNumbersOffset]) + i * 4));
  }
  if (!ReadEmbeddedFiles(in, out)) return false;
  // Comes last: the extents use the names and embedded files read above, and their sums rely on
  // the ranges already checked.
  return CheckNoOverlap(in, FileExtents(*out));
}

// Reads a line-number side file.
bool ReadLineNumberFile(const uint8_t *data, size_t size, LineNumberFile *out,
                        std::string *error) {
  Input in{data, size, error};
  *out = LineNumberFile{};
  if (!data || size < size_t(kLnoHeaderSize))
    return Fail(in, "file is too short for a line-number header");
  if (U32(in, 0) != kLnoMagic) return Fail(in, "not a line-number file");
  out->version = int32_t(U32(in, 4));
  if (out->version != kLnoVersion)
    return Fail(in, "unknown line-number file version");
  // The first three counts are only passed on; just the statement count is tested against the
  // data.
  out->numGlobalDefs = int32_t(U32(in, 8));
  out->numGlobals = int32_t(U32(in, 12));
  out->numFieldDefs = int32_t(U32(in, 16));
  out->numStatements = int32_t(U32(in, 20));
  // Three statements need 24 + 12 = 36 bytes; further bytes after the last line are accepted.
  if (!Fits(in, kLnoHeaderSize, out->numStatements, 4))
    return Fail(in, "line numbers run past the end of the file");
  out->lines.resize(size_t(out->numStatements));
  for (size_t i = 0; i < out->lines.size(); ++i)
    out->lines[i] = int32_t(U32(in, kLnoHeaderSize + i * 4));
  return true;
}

// A string of the file's table, bounded by the table's end.
const char *ProgsString(const ProgsFile &file, int32_t offset) {
  // A bad offset gives an empty string rather than null, so callers can print the result directly.
  if (offset < 0 || size_t(offset) >= file.strings.size()) return "";
  const char *start = file.strings.data() + offset;
  // The last string may run to the end of the table without a NUL, and a reader of the returned
  // pointer would then go past it. A valid result points into the file's own table and lasts only
  // as long as that stays unchanged.
  if (!memchr(start, 0, file.strings.size() - size_t(offset))) return "";
  return start;
}
