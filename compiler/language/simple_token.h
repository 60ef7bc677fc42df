// A whitespace-and-quote tokenizer for project files, pragma arguments and
// the front end's own text formats.
#pragma once

enum : int { kSimpleTokenSize = 1024 };

// The token read by the last ParseSimpleToken call (at most 1023 chars).
extern char simpleToken[kSimpleTokenSize];
// Set when the last call found the end of the text.
extern bool simpleTokenEof;

// Reads one token of `text` into simpleToken and returns the position after
// it; returns null (with simpleToken empty and simpleTokenEof set) at the
// end of the text.
const char *ParseSimpleToken(const char *text);
