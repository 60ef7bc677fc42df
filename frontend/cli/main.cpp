// The program entry. With "-stdout" anywhere on the command line it is a
// plain command-line compiler: one compile on the file-system host with
// every message on standard output, exit status 0 when it succeeded.
// Otherwise it loads the windowed front end.
#include <strings.h>

#include <cstdio>
#include <vector>

#include "compiler/driver/driver.h"
#include "compiler/driver/file_host.h"
#include "frontend/cli/frontend_loader.h"

// Tells whether an argument is the command-line switch.
static bool IsStdoutSwitch(const char *argument) {
  return strcasecmp(argument, "-stdout") == 0;
}

// Runs the command-line compile with every argument but "-stdout".
static int RunCommandLineCompile(int argc, char **argv) {
  std::vector<const char *> arguments;
  arguments.push_back(argc > 0 && argv[0] ? argv[0] : "jexqcc");
  for (int i = 1; i < argc; ++i)
    if (!IsStdoutSwitch(argv[i])) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  int succeeded = RunCompile(FileSystemHost(), int(arguments.size() - 1),
                             arguments.data(), nullptr);
  fflush(stdout);
  return succeeded ? 0 : 1;
}

// Chooses between the command-line compiler and the windowed front end.
int main(int argc, char **argv) {
  for (int i = 1; i < argc; ++i)
    if (IsStdoutSwitch(argv[i])) return RunCommandLineCompile(argc, argv);
  return RunWindowedFrontEnd(argc, argv);
}
