// The engine launch made from the settings: paths, the argument vector and
// the default engine arguments.
#include "frontend/link/engine_launch.h"

#include "frontend/frontend_state.h"

// Splits an engine command line into words, quotes respected.
std::vector<std::string> SplitEngineArguments(const std::string &line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// Turns '\' into '/'.
static std::string ForwardSlashes(std::string path) {
  for (char &c : path)
    if (c == '\\') c = '/';
  return path;
}

// Resolves "." and ".." components and drops repeated and trailing '/'
// (".." above the root of an absolute path stays at the root).
static std::string TidyPath(const std::string &path) {
  bool absolute = !path.empty() && path[0] == '/';
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") parts.pop_back();
      else if (!absolute) parts.push_back(part);
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  std::string tidy = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) tidy += (i ? "/" : "") + parts[i];
  return tidy.empty() ? "." : tidy;
}

// Joins two paths.
std::string CombinePaths(const std::string &base, const std::string &path) {
  std::string second = ForwardSlashes(path);
  if (!second.empty() && second[0] == '/') return TidyPath(second);
  std::string first = ForwardSlashes(base);
  if (first.empty() || second.empty() || second == ".") return TidyPath(first.empty() ? second : first);
  if (first.back() != '/') first += '/';
  return TidyPath(first + second);
}

// Expresses a path relative to a directory when it lies inside it.
std::string RelativePath(const std::string &path, const std::string &directory) {
  std::string p = TidyPath(ForwardSlashes(path)), d = TidyPath(ForwardSlashes(directory));
  if (p == d) return ".";
  if (d == "/") return p.size() > 1 && p[0] == '/' ? p.substr(1) : p;
  if (!d.empty() && p.size() > d.size() && p.compare(0, d.size(), d) == 0 && p[d.size()] == '/')
    return p.substr(d.size() + 1);
  return p;
}

// Builds the launch from the settings and the current directory.
EngineLaunch BuildEngineLaunch(const FrontendSettings &settings, const std::string &currentDirectory) {
  EngineLaunch launch;
  launch.directory = CombinePaths(currentDirectory, settings.baseDirectory);
  launch.executable = CombinePaths(launch.directory, settings.engineBinary);
  launch.argv.push_back(launch.executable);
  for (const std::string &word : SplitEngineArguments(settings.engineArgs)) launch.argv.push_back(word);
  launch.argv.push_back("-qcdebug");
  return launch;
}

// The engine arguments proposed after an engine is chosen.
std::string DefaultEngineArguments(const std::string &currentDirectory, const std::string &baseDirectory) {
  std::string base = CombinePaths(currentDirectory, baseDirectory);
  std::string relative = RelativePath(currentDirectory, base);
  if (relative == "." || relative.empty() || relative[0] == '/' || relative.compare(0, 2, "..") == 0)
    return "-window -nohome";
  std::string game = relative.substr(0, relative.find('/'));
  if (game.find(' ') != std::string::npos) return "-window -nohome -game \"" + game + "\"";
  return "-window -nohome -game " + game;
}

// The parent of the current directory's parent.
std::string GrandparentDirectory(const std::string &currentDirectory) {
  std::string path = TidyPath(ForwardSlashes(currentDirectory));
  for (int i = 0; i < 2; ++i) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return path;
    path = slash == 0 ? "/" : path.substr(0, slash);
  }
  return path;
}
