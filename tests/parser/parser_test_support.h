// Shared helpers of the declaration and function-definition tests: whole
// compiles of one source file through the memory host, the progs file read
// back, and look-ups of its definitions, functions and statements.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/codegen/opcodes.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/progs_reader.h"
#include "compiler/driver/session.h"
#include "tests/support/memory_run.h"

class ParserCompile : public ::testing::Test {
 protected:
  void SetUp() override { ResetMemoryHost(); }

  // Compiles `source` as "test.qc" (with any further files) under the
  // arguments; true when the run succeeded. The progs file, when written,
  // is read into `progs`.
  bool Compile(const std::string &source,
               const std::vector<std::string> &arguments = {},
               const std::vector<std::pair<std::string, std::string>> &more = {}) {
    ResetMemoryHost();
    std::string list = "progs.dat\ntest.qc\n";
    SetMemoryFile("test.qc", source);
    for (const auto &file : more) {
      SetMemoryFile(file.first, file.second);
      list += file.first + "\n";
    }
    SetMemoryFile("progs.src", list);
    std::vector<std::string> args{"-srcfile", "progs.src"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    int result = RunMemoryCompile(args);
    std::string error;
    written = ReadMemoryProgs("progs.dat", &progs, &error);
    if (FindMemoryFile("progs.dat")) {
      EXPECT_TRUE(written) << error;
    }
    return result != 0;
  }

  const std::string &Printed() const { return g_memoryHost.printed; }

  // The global definition record of `name`, or null.
  const ProgsDef *Global(const char *name) const {
    for (const ProgsDef &d : progs.globalDefs)
      if (!strcmp(ProgsString(progs, d.name), name)) return &d;
    return nullptr;
  }
  // The field definition record of `name`, or null.
  const ProgsDef *Field(const char *name) const {
    for (const ProgsDef &d : progs.fieldDefs)
      if (!strcmp(ProgsString(progs, d.name), name)) return &d;
    return nullptr;
  }
  // The function record named `name`, or null.
  const ProgsFunction *Function(const char *name) const {
    for (const ProgsFunction &f : progs.functions)
      if (!strcmp(ProgsString(progs, f.name), name)) return &f;
    return nullptr;
  }
  // The word at a global offset.
  uint32_t Word(uint32_t offset) const {
    return offset < progs.globals.size() ? progs.globals[offset] : 0xDEADBEEF;
  }
  // The float held by global `name` (NaN when it is missing).
  float GlobalFloat(const char *name) const {
    const ProgsDef *d = Global(name);
    if (!d) return __builtin_nanf("");
    uint32_t w = Word(d->offset);
    float f;
    memcpy(&f, &w, sizeof f);
    return f;
  }
  // The opcodes of a function's statements, up to and including its DONE
  // or up to the next function's start.
  std::vector<int> Ops(const char *name) const {
    std::vector<int> ops;
    const ProgsFunction *f = Function(name);
    if (!f || f->firstStatement <= 0) return ops;
    int32_t end = int32_t(progs.statements.size());
    for (const ProgsFunction &g : progs.functions)
      if (g.firstStatement > f->firstStatement && g.firstStatement < end)
        end = g.firstStatement;
    for (int32_t i = f->firstStatement; i < end; ++i)
      ops.push_back(int(progs.statements[size_t(i)].op));
    return ops;
  }
  // The statement at index `i` of function `name`.
  const ProgsStatement &Statement(const char *name, int i) const {
    return progs.statements[size_t(Function(name)->firstStatement + i)];
  }

  ProgsFile progs;
  bool written = false;
};

// Count of `piece` in `text`.
inline int CountText(const std::string &text, const std::string &piece) {
  int count = 0;
  for (size_t at = text.find(piece); at != std::string::npos;
       at = text.find(piece, at + piece.size()))
    ++count;
  return count;
}
