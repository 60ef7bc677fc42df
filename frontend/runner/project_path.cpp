// Choosing and finding the project file.
#include "frontend/runner/project_path.h"

#include <unistd.h>

#include <cstdio>

#include "frontend/frontend_state.h"

// Makes a path the project file.
bool ChooseProjectFile(const std::string &path) {
  size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos) {
    g_frontend.projectFile = path;
    return true;
  }
  std::string directory = path.substr(0, separator);
  if (directory.empty()) directory = "/";
  if (chdir(directory.c_str()) != 0) return false;
  g_frontend.projectFile = path.substr(separator + 1);
  return true;
}

// True when a file can be opened for reading.
static bool CanOpen(const char *name) {
  FILE *file = fopen(name, "rb");
  if (!file) return false;
  fclose(file);
  return true;
}

// Finds the project file when none is known.
bool FindProjectFile() {
  if (!g_frontend.projectFile.empty()) return true;
  for (const char *name : {"preprogs.src", "progs.src"})
    if (CanOpen(name)) {
      g_frontend.projectFile = name;
      return true;
    }
  return false;
}
