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
#include "compiler/driver/memory_host.h"
#include "compiler/driver/progs_reader.h"
#include "compiler/driver/driver_steps.h"
#include "compiler/driver/progs_writer.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"
#include "compiler/language/hash.h"
#include "compiler/language/lexer.h"
#include "compiler/language/text_loading.h"
#include "compiler/parser/source_text.h"

// A compile run of the listed files driven step by step: the set-up of a
// source list, each file through the file compile entry, then the finish.
inline int RunDirectCompile(const std::vector<std::string> &arguments,
                            const std::vector<std::string> &files) {
  std::vector<const char *> argv{"jexqcc"};
  for (const std::string &a : arguments) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  g_session.host = MemoryHost();
  g_session.argc = int(argv.size() - 1);
  g_session.argv = argv.data();
  g_session.compiling = true;
  g_diag.errorCount = g_diag.warningCount = 0;
  g_diag.firstErrorFile[0] = 0;
  g_diag.currentFunction = nullptr;
  ResetDiagnosticContext();
  g_loadedFiles = nullptr;  // the previous run's list lived in its hunk
  if (!ReserveHunk()) return 0;
  try {
    ResetLimits(g_session.limits);
    SelectHashOps(false);
    FormatDefaultBanner();
    g_session.prototyping = g_session.parseOnly = g_session.secondPass = false;
    RunOptionSetup();
    g_session.optres = OptimisationResults{};
    g_session.functionsWithoutBodies = false;
    ResetParserRun();
    AllocateRunTables();
    ResetOutputTables();
    strcpy(g_session.outputFile, "progs.dat");
    for (const std::string &file : files) {
      HostPrint("compiling %s\n", file.c_str());
      char *name = HunkStrdup(file.c_str());
      g_lexer.fileName = name;
      g_lexer.line = 0;
      char *text = LoadSourceFile(name);
      if (!CompileFileText(text, name)) FatalError(0, "Errors have occured\n");
    }
    FinishSourceList();
  } catch (const FatalCompileError &) {
    g_session.compiling = false;
    return 0;
  }
  return 1;
}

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
    std::vector<std::string> args = arguments;
    args.insert(args.begin(), {"-srcfile", "progs.src"});
    std::vector<std::string> files{"test.qc"};
    for (const auto &file : more) files.push_back(file.first);
    int result = RunDirectCompile(arguments, files);
    progs = ProgsFile{};
    written = false;
    if (const std::string *data = FindMemoryFile("progs.dat")) {
      std::string error;
      written = ReadProgs(reinterpret_cast<const uint8_t *>(data->data()),
                          data->size(), &progs, &error);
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
