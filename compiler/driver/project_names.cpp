// Names in project files: the name reader, resolution relative to the
// project file, the lists made from arguments or found files, filetimes.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/driver/project_file.h"
#include "compiler/driver/session.h"
#include "compiler/language/diagnostics.h"

// True for the characters that end a listed name.
static bool EndsProjectName(char c) {
  return c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
         c == '\v' || c == '\f' || c == ',' || c == ';' || c == '(' ||
         c == ')' || c == ']';
}

// Skips blanks, separators and both kinds of comment.
static const char *SkipProjectBlanks(const char *cursor) {
  for (;;) {
    while (*cursor && (EndsProjectName(*cursor))) ++cursor;
    if (cursor[0] == '/' && cursor[1] == '/') {
      while (*cursor && *cursor != '\n') ++cursor;
    } else if (cursor[0] == '/' && cursor[1] == '*') {
      const char *end = strstr(cursor + 2, "*/");
      cursor = end ? end + 2 : cursor + strlen(cursor);
    } else {
      return cursor;
    }
  }
}

// Reads the next listed name.
const char *ReadProjectName(const char *cursor, char *name) {
  name[0] = 0;
  if (!cursor) return nullptr;
  cursor = SkipProjectBlanks(cursor);
  if (!*cursor) return nullptr;
  int length = 0;
  while (!EndsProjectName(*cursor) && !(cursor[0] == '/' && cursor[1] == '/')) {
    if (length >= kMaxProjectNameLength)
      FatalError(kWarnGeneral, "token exceeds %i chars", kMaxProjectNameLength);
    name[length++] = *cursor++;
  }
  name[length] = 0;
  return cursor;
}

// True when `text` begins with the directory prefix `dots` ("." or "..")
// followed by a slash of either kind.
static bool HasDotPrefix(const char *text, const char *dots) {
  size_t length = strlen(dots);
  return strncmp(text, dots, length) == 0 &&
         (text[length] == '/' || text[length] == '\\');
}

// Removes the last directory component of `base`; false when none is left
// that could be removed (empty, or a ".." component).
static bool DropLastComponent(std::string &base) {
  for (;;) {
    if (base.empty()) return false;
    size_t slash = base.find_last_of("/\\");
    std::string last = slash == std::string::npos ? base : base.substr(slash + 1);
    if (last == "..") return false;
    base.resize(slash == std::string::npos ? 0 : slash);
    if (last != "." && !last.empty()) return true;
  }
}

// Resolves a listed name relative to the project file's directory. A
// "../" that finds no component left to remove stays in the result.
void ResolveListedName(const char *projectFile, const char *name, char *out,
                       size_t outSize) {
  std::string base(projectFile);
  size_t slash = base.find_last_of("/\\");
  base.resize(slash == std::string::npos ? 0 : slash);
  for (;;) {
    if (HasDotPrefix(name, ".")) {
      name += 2;
    } else if (HasDotPrefix(name, "..")) {
      name += 3;
      if (!DropLastComponent(base)) base = base.empty() ? ".." : base + "/..";
    } else {
      break;
    }
  }
  std::string result = base;
  if (!base.empty()) result += '/';
  result += name;
  snprintf(out, outSize, "%s", result.c_str());
}

// Copies a built list text into the hunk.
static char *ListTextToHunk(const std::string &text) {
  char *copy = static_cast<char *>(HunkAlloc(text.size() + 2));
  memcpy(copy, text.data(), text.size());
  return copy;
}

// The list made from the file-name arguments.
char *MakeArgumentList(int firstArgument) {
  std::string text = "progs.dat\n";
  for (int i = firstArgument; i < g_session.argc; ++i) {
    const char *argument = g_session.argv[i];
    if (!argument || argument[0] == '-') break;
    text += argument;
    text += '\n';
  }
  return ListTextToHunk(text);
}

// Collects one found file name.
static void AddFoundName(const char *name, void *context) {
  static_cast<std::vector<std::string> *>(context)->push_back(name);
}

// Orders names ignoring letter case.
static bool LessIgnoringCase(const std::string &a, const std::string &b) {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// The list of the *.qc files of the current directory.
char *MakeDiscoveredList() {
  std::vector<std::string> names;
  const CompilerHost *host = g_session.host;
  if (host && host->listFiles) host->listFiles("qc", AddFoundName, &names);
  if (names.empty()) FatalError(kWarnGeneral, "Couldn't find any qc files.");
  std::sort(names.begin(), names.end(), LessIgnoringCase);
  std::string text = "progs.dat\n";
  for (const std::string &name : names) text += name + '\n';
  return ListTextToHunk(text);
}

// Modification time through the host; negative when missing or unknown.
static long long HostFileTime(const char *name) {
  const CompilerHost *host = g_session.host;
  if (!host || !host->fileTime) return -1;
  return host->fileTime(name);
}

// Compares every listed source with the output by modification time.
bool SourcesChanged(const char *cursor) {
  long long outputTime = HostFileTime(g_session.outputFile);
  if (outputTime < 0) return true;
  char name[kPathSize], resolved[kPathSize];
  while ((cursor = ReadProjectName(cursor, name)) != nullptr) {
    if (name[0] == '#') {
      cursor = ProjectDirectiveEnd(cursor);
      continue;
    }
    ResolveListedName(g_session.projectFile, name, resolved, sizeof resolved);
    long long sourceTime = HostFileTime(resolved);
    if (sourceTime < 0 || sourceTime > outputTime) {
      HostPrint("%s changed\n", resolved);
      return true;
    }
  }
  HostPrint("No changes\n");
  return false;
}
