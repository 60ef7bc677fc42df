// Finds, loads and starts the front-end module.
#include "frontend/cli/frontend_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Returns the directory of the running executable, with a trailing '/'.
static std::string ExecutableDirectory() {
  std::vector<char> path(4096);
  ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return "./";
  std::string text(path.data(), size_t(n));
  size_t slash = text.rfind('/');
  return slash == std::string::npos ? "./" : text.substr(0, slash + 1);
}

// Returns the path of the front-end module.
std::string FrontendModulePath() {
  const char *over = getenv("JEXQCC_FRONTEND");
  if (over && *over) return over;
  return ExecutableDirectory() + kFrontendModuleName;
}

// Loads the module and calls its entry with the command line.
int RunWindowedFrontEnd(int argc, char **argv) {
  std::string path = FrontendModulePath();
  void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    fprintf(stderr, "jexqcc: cannot load the front end (%s)\n", dlerror());
    fprintf(stderr, "jexqcc: use -stdout for the command-line compiler\n");
    return 1;
  }
  using Entry = int (*)(int, char **);
  auto entry = reinterpret_cast<Entry>(dlsym(module, "JexFrontendMain"));
  if (!entry) {
    fprintf(stderr, "jexqcc: %s has no front-end entry\n", path.c_str());
    return 1;
  }
  return entry(argc, argv);
}
