// Questions about the last compile's definitions, asked between runs by
// hover text, completion, the definition box and go-to-definition. Qt-free,
// so other front ends (a language server) can share them.
#pragma once

#include <string>

#include "compiler/core.h"

// DefinitionsAvailable() and FindGlobalDefinition() come with the core's
// definition queries (compiler/core_queries.h).

// Returns every global definition name starting with the prefix (case
// matters), except "IMMEDIATE" and names holding ':', '.', '*' or '[',
// separated by spaces, at most 64 KiB.
std::string CompletionList(const std::string &prefix);

// Returns the function of a file whose start line is the greatest not past
// a 1-based line, or null.
const QccFunction *EnclosingFunction(const std::string &file, int line);

// What hovering a word shows and what the engine is asked about it.
struct HoverDescription {
  std::string text;         // empty: nothing to show
  std::string expression;   // what "qcinspect" asks for
  std::string scope;        // function whose local it is, or empty
  std::string typeName;
  std::string description;
  bool haveCompile = false; // false: no tip and no engine request
};

// Describes the identifier and expression words at a 1-based line of a file.
HoverDescription DescribeWord(const std::string &file, int line,
                              const std::string &word,
                              const std::string &expression);

// Outcomes of looking up where a name is defined.
enum DefinitionLookup {
  kLookupFound,
  kLookupNoCompile,  // "You need to compile first."
  kLookupNotFound,   // "Global instance of var was not found."
  kLookupNoFile,     // "Global definition of var was not specified."
};

// Finds where a name (blanks trimmed) is defined: a function with a body at
// its first statement's line, anything else at its own file and line
// (1-based).
DefinitionLookup LocateDefinition(const std::string &name, std::string *file,
                                  int *line);

// Returns the message a lookup outcome shows (caption "Not found"), or
// empty for kLookupFound.
const char *DefinitionLookupMessage(DefinitionLookup outcome);
