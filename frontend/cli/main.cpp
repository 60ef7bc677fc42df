// The program entry. With "-stdout" anywhere on the command line it is a
// plain command-line compiler: one compile with every message on standard
// output (and in jexqcc.log with the log setting), exit status 0 when it
// succeeded. With "-lsp" it is a language server on standard input and
// output. Otherwise it loads the windowed front end.
#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/cli/frontend_loader.h"
#include "frontend/lsp/lsp_server.h"
#include "frontend/runner/command_line.h"
#include "frontend/runner/compile_runner.h"
#include "frontend/settings.h"

// Tells whether an argument is the command-line switch.
static bool IsStdoutSwitch(const char *argument) {
  return strcasecmp(argument, "-stdout") == 0;
}

// Tells whether an argument is the language-server switch.
static bool IsLspSwitch(const char *argument) { return strcasecmp(argument, "-lsp") == 0; }

// Runs the command-line compile: the settings and the command line give
// the choices, and the whole command line goes to the compiler (file names
// stay relative to the directory it was started in).
static int RunCommandLineCompile(int argc, char **argv) {
  InitialiseFrontEndChoices();
  ParseFrontendCommandLine(JoinCommandLine(argc, argv), false);
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i)
    if (!IsStdoutSwitch(argv[i])) words.push_back(argv[i]);
  return RunFrontEndCompile(words, false) ? 0 : 1;
}

// Chooses between the command-line compiler, the language server and the
// windowed front end.
int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (IsLspSwitch(argv[i])) return RunLanguageServer();
  for (int i = 1; i < argc; ++i)
    if (IsStdoutSwitch(argv[i])) return RunCommandLineCompile(argc, argv);
  return RunWindowedFrontEnd(argc, argv);
}
