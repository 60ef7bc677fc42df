// Lists of the last compile's definitions: the globals of one file or of
// the whole project, the locals of a function. Qt-free, beside the queries
// the editors ask (definition_queries.h), for front ends that show symbol
// lists (the language server).
#pragma once

#include <string>
#include <vector>

#include "compiler/core.h"

// One listed definition: its name, kind, type text and where it was made
// (the compiler's file name and a 1-based line).
struct DefinitionSummary {
  std::string name;
  DefinitionKind kind = kDefinitionVariable;
  std::string typeName;
  std::string file;
  int line = 0;
};

// Summarises one definition.
DefinitionSummary SummariseDefinition(const QccDef *d);

// Lists the global definitions made in a file (the editors' comparison of
// file names; an empty file lists every file's) whose names contain the
// query ignoring case (empty: all), each name once, at most `limit`.
std::vector<DefinitionSummary> ListGlobalDefinitions(const std::string &file,
                                                     const std::string &query,
                                                     size_t limit);

// Lists the locals (parameters too) of a function whose names start with
// the prefix.
std::vector<DefinitionSummary> ListLocalDefinitions(const QccFunction *function,
                                                    const std::string &prefix);
