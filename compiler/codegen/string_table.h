// String interning into the program's string table (g_program.strings):
// NUL-terminated strings addressed by byte offset, offsets 0 and 1 being
// empty strings. Equal strings and tails of earlier strings are shared
// when duplicate strings are being removed.
#pragma once

#include <cstdint>

// Forgets the index of the previous string table; the next interning
// indexes the current table afresh. Called at every source-list set-up
// (a changed table is also noticed without it).
void ResetStringTable();

// Frees the index of the current table once no more strings are expected
// (the output is being written); interning after it indexes the table
// again.
void ReleaseStringIndex();

// Enters `text` and returns its string-table offset. The empty string is
// offset 1 (0 with the nullemptystr flag). With the noduplicatestrings
// optimisation, and always for "IMMEDIATE", a string equal to an existing
// one or to the tail of one reuses its offset and the saved bytes are
// counted. A table that would outgrow MAX_STRINGS is a fatal error.
int32_t InternString(const char *text);

// InternString for a text that stays unchanged at its address while the
// current index lasts (the writer's names of definitions, functions and
// files, interned between storage assignment and ReleaseStringIndex): its
// offset is remembered by its address, so interning it again reads only
// the index entries made since. What is remembered goes with the index.
// The same offset as InternString, always.
int32_t InternLastingString(const char *text);

// The text at a string-table offset, or "" for an offset outside the table.
const char *StringAt(int32_t offset);
