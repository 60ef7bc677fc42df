// The program entry: one compile on the file-system host with every
// message on standard output. Exit status 0 when the compile succeeded.
// The "-stdout" switch selects this plain command-line compiler; until the
// windowed front end exists, a command line without it does the same.
#include <strings.h>

#include <cstdio>
#include <vector>

#include "compiler/driver/driver.h"
#include "compiler/driver/file_host.h"

// Runs the command-line compile.
int main(int argc, char **argv) {
  std::vector<const char *> arguments;
  arguments.push_back(argc > 0 && argv[0] ? argv[0] : "jexqcc");
  for (int i = 1; i < argc; ++i)
    if (strcasecmp(argv[i], "-stdout") != 0) arguments.push_back(argv[i]);
  arguments.push_back(nullptr);
  int succeeded = RunCompile(FileSystemHost(), int(arguments.size() - 1),
                             arguments.data(), nullptr);
  fflush(stdout);
  return succeeded ? 0 : 1;
}
